/*
 * Scrolls a larger inner container inside a fixed view by moving that container along one axis.
 * The scroll position is the container's own position: 0 at one end and a negative minimum, view
 * length minus inner length, at the other. Touches arrive from the view's own listener or from
 * child widgets through interceptTouchEvent, and both paths meet in handleBegan, handleMoved and
 * handleEnded. Lifting the finger after a drag leads to onRelease, which starts a glide or a
 * bounce, and update advances that motion frame by frame. visit draws the children inside a
 * renderer clip rectangle.
 */
#include "engine/ScrollView.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/AppInfo.h"
#include "engine/Director.h"
#include "engine/DrawLog.h"
#include "engine/Render.h"

namespace gk {

namespace {
constexpr float kSampleWindow = 0.1f;  // seconds of finger motion that make the release speed
constexpr float kGlideKeep = 0.05f;    // share of the glide speed left after one second
constexpr float kOutsideKeep = 1e-6f;  // the same beyond the ends: gliding out stops almost at once
constexpr float kStopSpeed = 10;       // units per second
constexpr float kMaxSpeed = 6000;      // units per second
constexpr float kBounceSeconds = 0.3f;

double now() {
    auto* d = Director::getInstance();
    return d ? d->getTime() : 0;
}

float easeOut(float t) {
    return 1 - (1 - t) * (1 - t) * (1 - t);
}

// A thin bar along the right (or bottom) edge that shows where the view is within the inner container.
class ScrollBar : public Node {
  public:
    static ScrollBar* create(ScrollView* owner) {
        auto* b = adopt(new ScrollBar());
        b->owner_ = owner;
        return b;
    }
    void draw(RenderContext& ctx, const DrawState& state) override {
        if (!owner_ || state.opacity == 0) return;
        Size view = owner_->getContentSize(), inner = owner_->getInnerContainerSize();
        bool vertical = owner_->getDirection() == ScrollView::Direction::VERTICAL;
        float viewLen = vertical ? view.height : view.width, innerLen = vertical ? inner.height : inner.width;
        if (innerLen <= viewLen || viewLen <= 0) return;
        // The bar takes the same share of the view as the view takes of the content: a view of 400
        // over an inner length of 1000 gives 160 units. At offset -600 t is 1, so start is 240 and
        // the bar ends exactly at 400. The floor of 20 keeps it visible for very long content.
        float len = std::max(20.0f, viewLen * viewLen / innerLen);
        float range = innerLen - viewLen;
        // Offset runs from -range (start) to 0 (end).
        float t = std::clamp(-owner_->getScrollOffset() / range, 0.0f, 1.0f);
        float start = t * (viewLen - len);
        float x0, y0, x1, y1;
        if (vertical) {
            x0 = view.width - 8, x1 = view.width - 2, y0 = start, y1 = start + len;
        } else {
            x0 = start, x1 = start + len, y0 = 2, y1 = 8;
        }
        drawTriangles(ctx, state.transform, {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y0}, {x1, y1}, {x0, y1}},
                      Color4B(60, 60, 60, uint8_t(state.opacity * 0.6f)));
    }

  private:
    ScrollView* owner_ = nullptr;
};
}  // namespace

ScrollView::ScrollView() {
    anchor_ = Vec2(0, 0);
}

ScrollView* ScrollView::create() {
    auto* s = adopt(new ScrollView());
    s->initScrollView();
    return s;
}

void ScrollView::initScrollView() {
    inner_ = Layout::create();
    inner_->setAnchorPoint(Vec2(0, 0));
    // The qualified call is needed: ScrollView's own addChild forwards to inner_, which would make
    // the container its own child.
    Node::addChild(inner_, 0);
    bar_ = ScrollBar::create(this);
    bar_->setOpacity(0);
    Node::addChild(bar_, 1000);
    Size win = Director::getInstance() ? Director::getInstance()->getWinSize() : appInfo().design;
    setContentSize(win);
    initTouch();
    scheduleUpdate();
}

void ScrollView::addChild(Node* c) {
    inner_->addChild(c);
}
void ScrollView::addChild(Node* c, int z) {
    inner_->addChild(c, z);
}
void ScrollView::addChild(Node* c, int z, int tag) {
    inner_->addChild(c, z, tag);
}
void ScrollView::addChild(Node* c, int z, const std::string& name) {
    inner_->addChild(c, z, name);
}

void ScrollView::setContentSize(Size s) {
    Node::setContentSize(s);
    if (!inner_) return;
    // Keeps the top in place when the view changes.
    setInnerContainerSize(inner_->getContentSize());
}

void ScrollView::setInnerContainerSize(Size s) {
    if (!inner_) return;
    s.width = std::max(s.width, contentSize_.width);
    s.height = std::max(s.height, contentSize_.height);
    inner_->setContentSize(s);
    jumpToTop();
}

Size ScrollView::getInnerContainerSize() const {
    return inner_ ? inner_->getContentSize() : Size();
}

float ScrollView::viewLength() const {
    return direction_ == Direction::VERTICAL ? contentSize_.height : contentSize_.width;
}

float ScrollView::getScrollOffset() const {
    return inner_ ? axisOf(inner_->getPosition()) : 0;
}

// With a view of 400 and an inner length of 1000 the range is -600 to 0. Content no longer than
// the view gives 0, so there is nothing to scroll.
float ScrollView::getMinScrollOffset() const {
    Size in = getInnerContainerSize();
    return std::min(0.0f, viewLength() - (direction_ == Direction::VERTICAL ? in.height : in.width));
}

// Does not limit v: callers clamp where the ends must hold, and the bounce relies on passing them.
void ScrollView::setScrollOffset(float v) {
    if (!inner_) return;
    if (direction_ == Direction::VERTICAL)
        inner_->setPositionY(v);
    else
        inner_->setPositionX(v);
    if (scrollBar_) barShown_ = 0.8f;
}

void ScrollView::stopMotion() {
    animating_ = false;
    velocity_ = 0;
}

void ScrollView::jumpToTop() {
    stopMotion();
    // With y up, the top shows when the container is pushed down as far as it goes, at the minimum
    // offset. Horizontally the start is offset 0.
    setScrollOffset(direction_ == Direction::VERTICAL ? getMinScrollOffset() : 0);
}

void ScrollView::jumpToBottom() {
    stopMotion();
    setScrollOffset(direction_ == Direction::VERTICAL ? 0 : getMinScrollOffset());
}

void ScrollView::scrollToTop(float seconds) {
    animateTo(direction_ == Direction::VERTICAL ? getMinScrollOffset() : 0, seconds);
}

void ScrollView::scrollToBottom(float seconds) {
    animateTo(direction_ == Direction::VERTICAL ? 0 : getMinScrollOffset(), seconds);
}

// Takes over from a glide by clearing velocity_. Zero or negative seconds jump at once and call
// onScrollEnded before returning, which also keeps animDuration_ above zero for the division in
// update.
void ScrollView::animateTo(float offset, float seconds) {
    velocity_ = 0;
    if (seconds <= 0) {
        animating_ = false;
        setScrollOffset(offset);
        onScrollEnded();
        return;
    }
    animating_ = true;
    animFrom_ = getScrollOffset();
    animTo_ = offset;
    animDuration_ = seconds;
    animElapsed_ = 0;
}

void ScrollView::update(float dt) {
    if (bar_) {
        barShown_ = std::max(0.0f, barShown_ - dt);
        // Opaque while at least 0.3 s remain, then fading: after a move sets 0.8 s the bar holds
        // for 0.5 s and vanishes over the last 0.3 s.
        bar_->setOpacity(scrollBar_ ? uint8_t(255 * std::min(1.0f, barShown_ / 0.3f)) : 0);
    }
    if (dragging_) return;
    if (animating_) {
        animElapsed_ += dt;
        float t = std::min(1.0f, animElapsed_ / animDuration_);
        setScrollOffset(animFrom_ + (animTo_ - animFrom_) * easeOut(t));
        if (t >= 1) {
            // Cleared before the call, so that an onScrollEnded override can start another scroll
            // without it being switched off here.
            animating_ = false;
            onScrollEnded();
        }
        return;
    }
    if (velocity_ == 0) return;
    float lo = getMinScrollOffset(), off = getScrollOffset() + velocity_ * dt;
    bool outside = off < lo || off > 0;
    if (outside && !bounce_) {
        setScrollOffset(std::clamp(off, lo, 0.0f));
        velocity_ = 0;
        return;
    }
    setScrollOffset(off);
    // Raising the share to the power dt makes the decay independent of the frame rate: a speed of
    // 1000 falls to about 951 after 1/60 s and to 50 after a second. Beyond the ends the same
    // frame leaves about 794.
    velocity_ *= std::pow(outside ? kOutsideKeep : kGlideKeep, dt);
    if (std::fabs(velocity_) < kStopSpeed) {
        velocity_ = 0;
        // A glide that died past an end is brought back; one that dies inside the range just
        // stops, without onScrollEnded.
        if (outside) animateTo(std::clamp(off, lo, 0.0f), kBounceSeconds);
    }
}

void ScrollView::onRelease(float v) {
    float lo = getMinScrollOffset(), off = getScrollOffset();
    if (off < lo || off > 0) {
        animateTo(std::clamp(off, lo, 0.0f), kBounceSeconds);
        return;
    }
    velocity_ = inertia_ ? std::clamp(v, -kMaxSpeed, kMaxSpeed) : 0;
}

void ScrollView::visit(RenderContext& ctx, const DrawState& parentState) {
    Affine m = parentState.transform * getNodeToParentTransform();
    // The renderer's clip is an upright rectangle, so a rotated or skewed view is drawn without
    // clipping.
    if (!visible_ || !ctx.renderer || std::fabs(m.b) > 1e-6f || std::fabs(m.c) > 1e-6f) {
        Node::visit(ctx, parentState);
        return;
    }
    Rect px = m.applyRect(Rect(0, 0, contentSize_.width, contentSize_.height));
    SDL_Rect clip{int(std::floor(px.getMinX())), int(std::floor(px.getMinY())), 0, 0};
    clip.w = int(std::ceil(px.getMaxX())) - clip.x;
    clip.h = int(std::ceil(px.getMaxY())) - clip.y;
    SDL_Rect previous{};
    bool hadClip = SDL_RenderIsClipEnabled(ctx.renderer);
    // Inside another clipped view only the overlap may be drawn, and the outer rectangle is kept
    // to be put back afterwards.
    if (hadClip) {
        SDL_RenderGetClipRect(ctx.renderer, &previous);
        SDL_Rect both;
        if (!SDL_IntersectRect(&previous, &clip, &both)) both = SDL_Rect{0, 0, 0, 0};
        clip = both;
    }
    if (clip.w <= 0 || clip.h <= 0) return;  // nothing of the view is on screen
    if (ctx.signatureOnly) {
        int c[4] = {clip.x, clip.y, clip.w, clip.h};
        ctx.fold(c, sizeof c);
    }
    SDL_RenderSetClipRect(ctx.renderer, &clip);
    if (ctx.log) logRendererCall(ctx, DrawOp{.kind = DrawOp::Kind::Clip, .clipOn = true, .clip = clip});
    Node::visit(ctx, parentState);
    // A null rectangle turns clipping off in SDL, which is the right state to return to when no
    // clip was set before.
    SDL_RenderSetClipRect(ctx.renderer, hadClip ? &previous : nullptr);
    if (ctx.log)
        logRendererCall(ctx, DrawOp{.kind = DrawOp::Kind::Clip, .clipOn = hadClip, .clip = previous});
}

bool ScrollView::clipContains(Vec2 world) const {
    Vec2 p = convertToNodeSpace(world);
    return Rect(0, 0, contentSize_.width, contentSize_.height).containsPoint(p);
}

// ---------------------------------------------------------------- touches

void ScrollView::handleBegan(Touch* t) {
    if (!enabled_ || !touchEnabled_) return;
    if (tracking_ && t->getId() == touchId_) return;  // the same touch, seen by our listener and a child
    tracking_ = true;
    dragging_ = false;
    touchId_ = t->getId();
    lastLoc_ = t->getLocation();
    samples_.clear();
    lastMoveTime_ = now();
    stopMotion();
}

void ScrollView::handleMoved(Touch* t, Widget* sender) {
    if (!tracking_ || t->getId() != touchId_) return;
    // The distance counts from where the touch began. lastLoc_ also stays there until the drag
    // starts, so the first step moves the content by the full distance and it catches up with the
    // finger.
    if (!dragging_ && t->getLocation().distance(t->getStartLocation()) > kDragThreshold) {
        dragging_ = true;
        if (sender && sender != this) sender->cancelTouch();
    }
    if (!dragging_) return;
    Vec2 local = getWorldToNodeTransform().applyVector(t->getLocation() - lastLoc_);
    lastLoc_ = t->getLocation();
    float d = axisOf(local);
    if (!std::isfinite(d)) return;  // scaled to nothing: no way to tell how far the finger went
    float lo = getMinScrollOffset(), off = getScrollOffset();
    // At offset -595 with a minimum of -600, a step of -10 is halved to -5 when bouncing. Without
    // bounce the clamp also gives -5, but the next step gives 0.
    if (off + d < lo || off + d > 0) {
        if (bounce_)
            d *= 0.5f;  // resistance beyond the ends
        else
            d = std::clamp(off + d, lo, 0.0f) - off;
    }
    setScrollOffset(off + d);
    double tNow = now();
    // The stored delta is what the content really moved, after resistance or clamping, so the
    // release speed fits the content and not the finger.
    samples_.push_back({lastMoveTime_, tNow, d});
    lastMoveTime_ = tNow;
}

void ScrollView::handleEnded() {
    if (!tracking_) return;
    tracking_ = false;
    touchId_ = -1;
    if (!dragging_) return;
    dragging_ = false;
    double tNow = now();
    float sum = 0;
    double from = tNow;
    for (auto& s : samples_) {
        // Older motion does not count: 30 units begun 0.05 s before the lift give 600 units per
        // second, while a finger that rested for longer than the window leaves a sum of 0 and no
        // glide.
        if (s.to < tNow - kSampleWindow) continue;
        sum += s.delta;
        from = std::min(from, s.from);
    }
    // At least one frame of 1/60 s, so samples with equal times cannot divide by zero.
    double span = std::max(tNow - from, 1.0 / 60.0);
    samples_.clear();
    onRelease(float(sum / span));
}

bool ScrollView::onTouchBegan(Touch* t, Event*) {
    if (!hitTest(t->getLocation())) return false;
    handleBegan(t);
    return true;
}
void ScrollView::onTouchMoved(Touch* t, Event*) {
    handleMoved(t, this);
}
void ScrollView::onTouchEnded(Touch*, Event*) {
    handleEnded();
}
void ScrollView::onTouchCancelled(Touch*, Event*) {
    handleEnded();
}

void ScrollView::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* t) {
    switch (type) {
        case TouchEventType::BEGAN:
            handleBegan(t);
            break;
        case TouchEventType::MOVED:
            handleMoved(t, sender);
            break;
        case TouchEventType::ENDED:
        case TouchEventType::CANCELED:
            if (t->getId() == touchId_) handleEnded();
            break;
    }
}

void ScrollView::dumpProps(nlohmann::json& out) const {
    Widget::dumpProps(out);
    out["scrollOffset"] = std::round(getScrollOffset() * 1000.0) / 1000.0;
}

}  // namespace gk
