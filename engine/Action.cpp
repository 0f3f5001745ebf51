/*
 * Builds the animations that move, scale, turn, fade and otherwise change scene nodes over time.
 * Simple actions read the node's state when they start and then set it from a progress value that
 * normally runs from 0 to 1; composites pass seconds down to their children and use remaining() to
 * split a frame between them. An action must be started on its target before it is stepped, and
 * starting it again resets it, which is how repeats work. The starting values live inside the
 * action object, so one object cannot drive two nodes at the same time.
 */
#include "engine/Action.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Node.h"
#include "engine/Sprite.h"

namespace gk {

namespace {
// Time within this distance of the end counts as finished, so rounding in the summed frame times
// does not cost an extra frame.
constexpr double kEps = 1e-7;
constexpr double kInf = std::numeric_limits<double>::infinity();

// An interval action defined by two lambdas: what to read at start and what to do at time t.
class Lambda : public ActionInterval {
  public:
    using Start = std::function<void(Node*)>;
    using Update = std::function<void(Node*, float)>;
    // Either function may be empty; a plain delay passes neither and only takes up time.
    Lambda(float d, Start s, Update u) : ActionInterval(d), start_(std::move(s)), update_(std::move(u)) {}
    void startWithTarget(Node* n) override {
        ActionInterval::startWithTarget(n);
        if (start_) start_(n);
    }
    void update(float t) override {
        if (update_ && target_) update_(target_, t);
    }

  private:
    Start start_;
    Update update_;
};

ActionPtr lambda(float d, Lambda::Start s, Lambda::Update u) {
    return std::make_shared<Lambda>(d, std::move(s), std::move(u));
}

// Fires its body once, the first time it is stepped.
ActionPtr instant(std::function<void(Node*)> fn) {
    // Shared by both functions below: the start clears it, so the body fires again in each round
    // of a repeat, but not twice within one round.
    auto fired = std::make_shared<bool>(false);
    return lambda(
        0, [fired](Node*) { *fired = false; },
        [fired, fn](Node* n, float) {
            if (*fired) return;
            *fired = true;
            // The flag is already set here, so a body that leads back into this action does not
            // run again.
            fn(n);
        });
}

uint8_t lerpByte(uint8_t a, uint8_t b, float t) {
    // The end value is returned exactly. Otherwise the fraction is cut off, so 0 to 255 at 0.5
    // gives 127, and the clamp catches eases that overshoot: at 1.1 the sum of 280 becomes 255
    // instead of wrapping round.
    if (t == 1.0f) return b;
    return uint8_t(std::clamp(int(float(a) + (float(b) - float(a)) * t), 0, 255));
}
}  // namespace

// ---------------------------------------------------------------- base

void Action::startWithTarget(Node* target) {
    target_ = target;
}

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    // Both are cleared so that the same object can run again from the beginning.
    elapsed_ = 0;
    stepped_ = false;
}

void ActionInterval::step(float dt) {
    stepped_ = true;
    elapsed_ += dt;
    // Snapping to the duration makes the last progress exactly 1, which the updates that test for
    // 1.0f rely on to land on their target. A zero duration skips the division below and goes
    // straight to 1.
    if (elapsed_ >= double(duration_) - kEps) elapsed_ = duration_;
    float t = duration_ > 0 ? float(std::min(1.0, elapsed_ / double(duration_))) : 1.0f;
    if (elapsed_ >= duration_) t = 1.0f;
    update(t);
}

// ---------------------------------------------------------------- instants

ActionPtr CallFunc(std::function<void()> fn) {
    return std::make_shared<CallFuncAction>(std::move(fn));
}

void CallFuncAction::update(float) {
    if (called_) return;
    // Set before the call, so a callback that comes back here cannot run twice.
    called_ = true;
    if (fn_) fn_();
}

ActionPtr CallFuncN(std::function<void(Node*)> fn) {
    return instant(std::move(fn));
}
ActionPtr Show() {
    return instant([](Node* n) { n->setVisible(true); });
}
ActionPtr Hide() {
    return instant([](Node* n) { n->setVisible(false); });
}
ActionPtr ToggleVisibility() {
    return instant([](Node* n) { n->setVisible(!n->isVisible()); });
}
ActionPtr Place(Vec2 p) {
    return instant([p](Node* n) { n->setPosition(p); });
}
ActionPtr RemoveSelf() {
    return instant([](Node* n) { n->removeFromParent(); });
}
ActionPtr FlipX(bool f) {
    return instant([f](Node* n) { n->setFlippedX(f); });
}
ActionPtr FlipY(bool f) {
    return instant([f](Node* n) { n->setFlippedY(f); });
}

// ---------------------------------------------------------------- intervals

ActionPtr DelayTime(float d) {
    return lambda(d, nullptr, nullptr);
}

ActionPtr MoveTo(float d, Vec2 to) {
    // Filled at the start, not when the action is made, so in a sequence the move begins wherever
    // the previous step left the node. Position changes made by others during the move are
    // overwritten.
    auto from = std::make_shared<Vec2>();
    return lambda(
        d, [from](Node* n) { *from = n->getPosition(); },
        [from, to](Node* n, float t) { n->setPosition(t == 1.0f ? to : *from + (to - *from) * t); });
}

ActionPtr MoveBy(float d, Vec2 delta) {
    // Tracks the position it set last, so moves made by others meanwhile add up instead of being undone.
    struct S {
        Vec2 start, previous;
    };
    auto s = std::make_shared<S>();
    return lambda(
        d, [s](Node* n) { s->start = s->previous = n->getPosition(); },
        [s, delta](Node* n, float t) {
            // With start 100 and delta 50, half way sets 125. If something else then shifts the
            // node to 135, the start becomes 110 and the move ends at 160.
            Vec2 cur = n->getPosition();
            s->start += cur - s->previous;
            Vec2 p = s->start + delta * t;
            n->setPosition(p);
            s->previous = p;
        });
}

ActionPtr ScaleTo(float d, float s) {
    return ScaleTo(d, s, s);
}
ActionPtr ScaleTo(float d, float sx, float sy) {
    auto from = std::make_shared<Vec2>();
    return lambda(
        d, [from](Node* n) { *from = Vec2(n->getScaleX(), n->getScaleY()); },
        [from, sx, sy](Node* n, float t) {
            if (t == 1.0f)
                n->setScale(sx, sy);
            else
                n->setScale(from->x + (sx - from->x) * t, from->y + (sy - from->y) * t);
        });
}
ActionPtr ScaleBy(float d, float s) {
    return ScaleBy(d, s, s);
}
ActionPtr ScaleBy(float d, float sx, float sy) {
    auto from = std::make_shared<Vec2>();
    return lambda(
        d, [from](Node* n) { *from = Vec2(n->getScaleX(), n->getScaleY()); },
        [from, sx, sy](Node* n, float t) {
            // The factor applies to the scale found at the start: from 2 by 1.5 ends at 3 and
            // passes 2.5 half way. Repeating the action therefore compounds.
            float ex = from->x * sx, ey = from->y * sy;
            n->setScale(from->x + (ex - from->x) * t, from->y + (ey - from->y) * t);
        });
}

namespace {
// Rotations take the short way round, as a turn "to" an angle is expected to.
ActionPtr rotateTo(float d, float deg, bool aboutY) {
    struct S {
        float start = 0, diff = 0;
    };
    auto s = std::make_shared<S>();
    return lambda(
        d,
        [s, deg, aboutY](Node* n) {
            float cur = aboutY ? n->getRotationY() : n->getRotation();
            // Full turns are dropped first. From 350 to 10 the difference of -340 becomes 20, so
            // the node turns on to 370, which looks the same as 10.
            s->start = std::fmod(cur, 360.0f);
            float diff = std::fmod(deg, 360.0f) - s->start;
            if (diff > 180) diff -= 360;
            if (diff < -180) diff += 360;
            s->diff = diff;
        },
        [s, aboutY](Node* n, float t) {
            float v = s->start + s->diff * t;
            aboutY ? n->setRotationY(v) : n->setRotation(v);
        });
}
ActionPtr rotateBy(float d, float deg, bool aboutY) {
    auto start = std::make_shared<float>(0);
    return lambda(
        d, [start, aboutY](Node* n) { *start = aboutY ? n->getRotationY() : n->getRotation(); },
        [start, deg, aboutY](Node* n, float t) {
            // Unlike rotateTo the angle is not reduced, so 720 makes two full turns.
            float v = *start + deg * t;
            aboutY ? n->setRotationY(v) : n->setRotation(v);
        });
}
}  // namespace

ActionPtr RotateTo(float d, float deg) {
    return rotateTo(d, deg, false);
}
ActionPtr RotateBy(float d, float deg) {
    return rotateBy(d, deg, false);
}
ActionPtr RotateYTo(float d, float deg) {
    return rotateTo(d, deg, true);
}
ActionPtr RotateYBy(float d, float deg) {
    return rotateBy(d, deg, true);
}

ActionPtr FadeTo(float d, uint8_t opacity) {
    auto from = std::make_shared<uint8_t>(255);
    return lambda(
        d, [from](Node* n) { *from = n->getOpacity(); },
        [from, opacity](Node* n, float t) { n->setOpacity(lerpByte(*from, opacity, t)); });
}
ActionPtr FadeIn(float d) {
    // Starts from the node's current opacity, so a node that is already opaque shows no change; it
    // has to be made transparent beforehand.
    return FadeTo(d, 255);
}
ActionPtr FadeOut(float d) {
    return FadeTo(d, 0);
}

ActionPtr TintTo(float d, Color3B c) {
    auto from = std::make_shared<Color3B>();
    return lambda(
        d, [from](Node* n) { *from = n->getColor(); },
        [from, c](Node* n, float t) {
            n->setColor(
                Color3B(lerpByte(from->r, c.r, t), lerpByte(from->g, c.g, t), lerpByte(from->b, c.b, t)));
        });
}

ActionPtr TintBy(float d, int dr, int dg, int db) {
    auto from = std::make_shared<Color3B>();
    return lambda(
        d, [from](Node* n) { *from = n->getColor(); },
        [from, dr, dg, db](Node* n, float t) {
            auto ch = [t](uint8_t f, int delta) {
                // The sum is made in wider types and clamped before it becomes a byte: 250 with a
                // delta of 20 ends at 255. Each step works from the starting colour, so rounding
                // does not build up.
                return uint8_t(std::clamp(int(std::lround(float(f) + float(delta) * t)), 0, 255));
            };
            n->setColor(Color3B(ch(from->r, dr), ch(from->g, dg), ch(from->b, db)));
        });
}

ActionPtr JumpBy(float d, Vec2 delta, float height, int jumps) {
    struct S {
        Vec2 start, previous;
    };
    auto s = std::make_shared<S>();
    return lambda(
        d, [s](Node* n) { s->start = s->previous = n->getPosition(); },
        [s, delta, height, jumps](Node* n, float t) {
            Vec2 cur = n->getPosition();
            // Takes over moves made by others in the same way as MoveBy.
            s->start += cur - s->previous;
            float frac = std::fmod(t * float(jumps), 1.0f);
            // A parabola for each hop, zero at both ends and equal to height in the middle. With
            // two jumps, t = 0.25 gives frac 0.5 and so the first peak; the straight move by delta
            // is added underneath.
            float y = t >= 1 ? 0 : height * 4 * frac * (1 - frac);
            Vec2 p = s->start + Vec2(delta.x * t, delta.y * t + y);
            n->setPosition(p);
            s->previous = p;
        });
}

ActionPtr JumpTo(float d, Vec2 to, float height, int jumps) {
    struct S {
        Vec2 start;
    };
    auto s = std::make_shared<S>();
    return lambda(
        d, [s](Node* n) { s->start = n->getPosition(); },
        [s, to, height, jumps](Node* n, float t) {
            // Lands exactly on the target. The path is always measured from the fixed start, so
            // unlike JumpBy it does not take over moves made by others.
            if (t == 1.0f) {
                n->setPosition(to);
                return;
            }
            float frac = std::fmod(t * float(jumps), 1.0f);
            Vec2 delta = to - s->start;
            n->setPosition(s->start + Vec2(delta.x * t, delta.y * t + height * 4 * frac * (1 - frac)));
        });
}

ActionPtr Blink(float d, int blinks) {
    auto original = std::make_shared<bool>(true);
    return lambda(
        d, [original](Node* n) { *original = n->isVisible(); },
        [original, blinks](Node* n, float t) {
            if (t >= 1) {
                // Puts back the visibility found at the start, so a node that was hidden is shown
                // during the blinks and hidden again afterwards.
                n->setVisible(*original);
                return;
            }
            // Each blink is hidden for its first half and visible for its second: with two blinks
            // the node is hidden up to t = 0.25 and visible until 0.5. At least one blink is
            // assumed, which keeps the division valid.
            float slice = 1.0f / float(std::max(1, blinks));
            n->setVisible(std::fmod(t, slice) > slice / 2);
        });
}

ActionPtr ActionFloat(float d, float from, float to, std::function<void(float)> fn) {
    // The node is not passed on, but the action still needs a target, because Lambda skips its
    // update without one. The function must be callable.
    return lambda(d, nullptr,
                  [from, to, fn](Node*, float t) { fn(t == 1.0f ? to : from + (to - from) * t); });
}

// ---------------------------------------------------------------- frame animation

std::shared_ptr<Animation> Animation::fromFiles(const std::vector<std::string>& files, float delay,
                                                bool restoreOriginal, int loops) {
    auto a = std::make_shared<Animation>();
    a->delayPerUnit = delay;
    a->restoreOriginalFrame = restoreOriginal;
    a->loops = loops;
    for (auto& f : files) a->addFrame(f);
    return a;
}

void Animation::addFrame(const std::string& file) {
    files.push_back(file);
    // Both lists grow together, so one index fits either. Loading happens here, while the
    // animation is being built, not when the frame is first shown.
    frames.push_back(TextureCache::get().load(file));
}

ActionPtr Animate(std::shared_ptr<Animation> anim) {
    struct S {
        TexturePtr original;
        std::string originalFile;
        int lastFrame = -1;
    };
    auto s = std::make_shared<S>();
    // Read once, when the action is made; frames added to the animation later do not lengthen it.
    float d = anim ? anim->getDuration() : 0;
    return lambda(
        d,
        [s](Node* n) {
            // Forces the first frame to be set on every start, also when the last round ended on
            // the same index.
            s->lastFrame = -1;
            if (auto* sp = dynamic_cast<Sprite*>(n)) {
                s->original = sp->getTexture();
                s->originalFile = sp->getFileName();
            }
        },
        [s, anim](Node* n, float t) {
            auto* sp = dynamic_cast<Sprite*>(n);
            if (!sp || !anim || anim->frames.empty()) return;
            size_t count = anim->frames.size();
            size_t total = count * size_t(std::max(1, anim->loops));
            if (t >= 1) {
                // The original comes back by file name where there is one, otherwise by texture;
                // without restoring, the last file stays on the sprite.
                if (anim->restoreOriginalFrame) {
                    if (!s->originalFile.empty())
                        sp->setTexture(s->originalFile);
                    else if (s->original)
                        sp->setTexture(s->original);
                } else {
                    sp->setTexture(anim->files.back());
                }
                return;
            }
            // Counts frames across all loops: 4 frames in 2 loops make 8, so t = 0.6 gives index
            // 4, which is frame 0 of the second loop. The minimum keeps rounding near the end
            // inside the list.
            size_t idx = std::min(total - 1, size_t(t * float(total)));
            if (int(idx) == s->lastFrame) return;
            s->lastFrame = int(idx);
            sp->setTexture(anim->files[idx % count]);
        });
}

// ---------------------------------------------------------------- sequence

ActionPtr Sequence(std::vector<ActionPtr> actions) {
    auto s = std::make_shared<SequenceAction>();
    for (auto& a : actions)
        if (a) s->actions_.push_back(std::move(a));
    return s;
}

void SequenceAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    index_ = 0;
    childStarted_ = false;
    // Children are not started here: each starts in step when its turn comes, so it reads the node
    // as its predecessor left it. They do get the run state now, so nested composites share it.
    for (auto& a : actions_) a->setRunState(run_);
}

void SequenceAction::step(float dt) {
    double left = dt;
    while (index_ < actions_.size()) {
        auto a = actions_[index_];  // keeps the child alive even if the sequence is stopped meanwhile
        if (!childStarted_) {
            a->setRunState(run_);
            a->startWithTarget(target_);
            childStarted_ = true;
        }
        double rem = a->remaining();
        // Time left over goes to the next child within the same frame: with children of 0.1 and
        // 0.5 s and a frame of 0.25 s, the second starts at once and gets 0.15 s. Because equality
        // counts, an instant action runs even when no time is left.
        if (left >= rem) {
            a->step(float(rem));
            left -= rem;
        } else {
            a->step(float(left));
            left = 0;
        }
        // The child may have stopped this very sequence, for example by removing its node, so
        // nothing more may be started.
        if (wasStopped()) return;
        if (!a->isDone()) break;
        ++index_;
        childStarted_ = false;
    }
}

float SequenceAction::getDuration() const {
    double d = 0;
    for (auto& a : actions_) d += a->getDuration();
    return float(d);
}

double SequenceAction::remaining() const {
    double r = 0;
    for (size_t i = index_; i < actions_.size(); ++i) {
        // Only the running child can be partly done; those after it count in full and those before
        // it not at all.
        double ri = (i == index_ && childStarted_) ? actions_[i]->remaining() : actions_[i]->getDuration();
        r += ri;
    }
    return r;
}

// ---------------------------------------------------------------- spawn

ActionPtr Spawn(std::vector<ActionPtr> actions) {
    auto s = std::make_shared<SpawnAction>();
    for (auto& a : actions)
        if (a) s->actions_.push_back(std::move(a));
    return s;
}

void SpawnAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    for (auto& a : actions_) {
        a->setRunState(run_);
        // All children start together and so read the same state of the node, before any of them
        // has changed it.
        a->startWithTarget(target);
    }
}

void SpawnAction::step(float dt) {
    for (size_t i = 0; i < actions_.size(); ++i) {
        auto a = actions_[i];
        if (a->isDone()) continue;
        // Each child gets the whole frame, cut to what it still needs; a finished one is skipped
        // while longer ones go on. The local copy above keeps the child alive if its own step
        // stops the group.
        a->step(float(std::min<double>(dt, a->remaining())));
        if (wasStopped()) return;
    }
}

bool SpawnAction::isDone() const {
    for (auto& a : actions_)
        if (!a->isDone()) return false;
    // Also reached with no children, so an empty group is done at once.
    return true;
}

float SpawnAction::getDuration() const {
    float d = 0;
    for (auto& a : actions_) d = std::max(d, a->getDuration());
    return d;
}

double SpawnAction::remaining() const {
    double r = 0;
    for (auto& a : actions_)
        if (!a->isDone()) r = std::max(r, a->remaining());
    return r;
}

// ---------------------------------------------------------------- repeat

ActionPtr Repeat(ActionPtr inner, int times) {
    auto r = std::make_shared<RepeatAction>();
    r->inner_ = std::move(inner);
    // Any negative count is stored as -1 and means forever.
    r->times_ = times < 0 ? -1 : times;
    return r;
}

ActionPtr RepeatForever(ActionPtr inner) {
    return Repeat(std::move(inner), -1);
}

void RepeatAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    done_ = 0;
    if (inner_) {
        inner_->setRunState(run_);
        // The body is started here, not in step as a sequence does it, so step can ask for its
        // remaining time straight away.
        inner_->startWithTarget(target);
    }
}

void RepeatAction::step(float dt) {
    if (!inner_) {
        // Without a body all rounds count as done; an endless repeat simply stays where it is.
        done_ = times_ < 0 ? 0 : times_;
        return;
    }
    double left = dt;
    // Guard: an instantaneous body repeated forever runs once per frame instead of spinning.
    int guard = 0;
    while (!isDone()) {
        double rem = inner_->remaining();
        // Several rounds can fit in one frame: a body of 0.3 s and a frame of 0.7 s complete two
        // rounds and put 0.1 s into the third.
        if (left >= rem) {
            inner_->step(float(rem));
            left -= rem;
        } else {
            inner_->step(float(left));
            left = 0;
        }
        if (wasStopped()) return;
        if (!inner_->isDone()) break;
        ++done_;
        // Checked before the restart, so the body is not started again after the last round.
        if (isDone()) break;
        inner_->startWithTarget(target_);
        // The body is already restarted and waits for the next frame when no time is left. The
        // last condition limits how many rounds a very short body can run in one step.
        if (left <= 0 || (inner_->getDuration() <= 0 && times_ < 0) || ++guard > 100000) break;
    }
}

float RepeatAction::getDuration() const {
    // An endless repeat reports infinite time, so a sequence that contains one does not reach the
    // steps behind it.
    if (times_ < 0 || !inner_) return times_ < 0 ? std::numeric_limits<float>::infinity() : 0;
    return inner_->getDuration() * float(times_);
}

double RepeatAction::remaining() const {
    if (times_ < 0) return kInf;
    if (!inner_ || isDone()) return 0;
    // The rest of the current round plus the full rounds after it: with 3 rounds, 1 done and 0.4 s
    // left of a 1 s body, this is 0.4 + 1 * (3 - 1 - 1) = 1.4 s.
    return inner_->remaining() + double(inner_->getDuration()) * double(times_ - done_ - 1);
}

// ---------------------------------------------------------------- easing

namespace easing {
float backIn(float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    const float s = 1.70158f;
    // Dips below zero before rising: t = 0.5 gives about -0.088, so the inner action first moves
    // slightly backwards. The exact 0 and 1 above keep both ends in place.
    return t * t * ((s + 1) * t - s);
}
float backOut(float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    const float s = 1.70158f;
    t -= 1;
    // The mirror image of backIn: t = 0.5 gives about 1.088, past the target, and the curve then
    // settles back to 1.
    return t * t * ((s + 1) * t + s) + 1;
}
}  // namespace easing

namespace {
class Ease : public ActionInterval {
  public:
    // Keeps the inner action twice: inner_ is set only if it is an interval action, whose progress
    // can be set freely, while any_ also covers the composites.
    Ease(ActionPtr inner, std::function<float(float)> f)
        : ActionInterval(inner ? inner->getDuration() : 0),
          any_(inner),
          inner_(std::dynamic_pointer_cast<ActionInterval>(inner)),
          f_(std::move(f)) {}
    void startWithTarget(Node* n) override {
        ActionInterval::startWithTarget(n);
        steppedTo_ = 0;
        if (any_) {
            any_->setRunState(run_);
            any_->startWithTarget(n);
        }
    }
    void update(float t) override {
        if (inner_) {
            // Sets the progress directly, past the inner action's own clock, so the eased value
            // may go backwards or beyond 1.
            inner_->update(f_(t));
        } else if (any_) {
            // A composite inside an ease can only move forward: step it by the eased time gained.
            double to = double(std::max(0.0f, f_(t))) * duration_;
            // steppedTo_ is the furthest eased time reached. With a duration of 2 s, eased values
            // of 0.25 and then 0.75 step the composite by 0.5 s and then 1 s; where the curve
            // falls back, it waits.
            if (to > steppedTo_) {
                any_->step(float(to - steppedTo_));
                steppedTo_ = to;
            }
        }
    }

  private:
    ActionPtr any_;
    std::shared_ptr<ActionInterval> inner_;
    std::function<float(float)> f_;
    double steppedTo_ = 0;
};
}  // namespace

ActionPtr EaseBackIn(ActionPtr inner) {
    return std::make_shared<Ease>(std::move(inner), easing::backIn);
}
ActionPtr EaseBackOut(ActionPtr inner) {
    return std::make_shared<Ease>(std::move(inner), easing::backOut);
}
ActionPtr EaseIn(ActionPtr inner, float rate) {
    return std::make_shared<Ease>(std::move(inner),
                                  [rate](float t) { return t >= 1 ? 1.0f : std::pow(t, rate); });
}
ActionPtr EaseOut(ActionPtr inner, float rate) {
    return std::make_shared<Ease>(std::move(inner),
                                  [rate](float t) { return t >= 1 ? 1.0f : std::pow(t, 1.0f / rate); });
}
ActionPtr EaseInOut(ActionPtr inner, float rate) {
    return std::make_shared<Ease>(std::move(inner), [rate](float t) {
        if (t >= 1) return 1.0f;
        // Each half gets its own curve over 0 to 1, and they meet at 0.5: with rate 2, t = 0.25
        // gives 0.125 and t = 0.75 gives 0.875.
        t *= 2;
        if (t < 1) return 0.5f * std::pow(t, rate);
        return 1.0f - 0.5f * std::pow(2 - t, rate);
    });
}
ActionPtr EaseSineInOut(ActionPtr inner) {
    return std::make_shared<Ease>(std::move(inner), [](float t) {
        if (t >= 1) return 1.0f;
        // Half a cosine wave, slow at both ends: t = 0.25 gives about 0.146 and t = 0.5 gives 0.5.
        // The end is returned as an exact 1 because the shortened value of pi would only come
        // close.
        return -0.5f * (std::cos(3.14159265f * t) - 1);
    });
}

}  // namespace gk
