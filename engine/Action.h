// Actions: small composable values that change a node over time.
//
// Composition is step-based: a sequence hands each child exactly the time it has left, and every child ends
// with update(1), so relative actions chained in a sequence end exactly where their sum says.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Texture.h"
#include "engine/Types.h"

namespace gk {

class Node;
class Action;
using ActionPtr = std::shared_ptr<Action>;

class Action {
  public:
    virtual ~Action() = default;
    // Called when the action (re)starts on a node.
    virtual void startWithTarget(Node* target);
    // Advances by dt seconds.
    virtual void step(float dt) = 0;
    virtual bool isDone() const = 0;
    virtual float getDuration() const { return 0; }
    // Seconds left until done (infinity for forever actions); a sequence hands each child exactly this much.
    virtual double remaining() const = 0;
    Node* getTarget() const { return target_; }
    void setTag(int t) { tag_ = t; }
    int getTag() const { return tag_; }

    // True once the action was stopped from outside (for instance from a callback of its own sequence);
    // composite actions check it after every child step.
    bool wasStopped() const { return run_ && run_->stopped; }
    struct RunState {
        bool stopped = false;
    };
    void setRunState(std::shared_ptr<RunState> r) { run_ = std::move(r); }
    const std::shared_ptr<RunState>& runState() const { return run_; }

  protected:
    Node* target_ = nullptr;
    int tag_ = -1;
    std::shared_ptr<RunState> run_;
};

// An action with a duration that maps normalised time 0..1 through update(t).
class ActionInterval : public Action {
  public:
    explicit ActionInterval(float d) : duration_(d < 0 ? 0 : d) {}
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return stepped_ && elapsed_ >= duration_; }
    float getDuration() const override { return duration_; }
    double remaining() const override {
        return stepped_ && elapsed_ >= duration_ ? 0.0 : duration_ - elapsed_;
    }
    double getElapsed() const { return elapsed_; }
    // t in 0..1; t = 1 exactly at the end.
    virtual void update(float t) = 0;

  protected:
    float duration_;
    double elapsed_ = 0;
    bool stepped_ = false;
};

// ---- instant actions ----
class CallFuncAction : public ActionInterval {
  public:
    explicit CallFuncAction(std::function<void()> fn) : ActionInterval(0), fn_(std::move(fn)) {}
    void update(float t) override;

  private:
    std::function<void()> fn_;
    bool called_ = false;
    void startWithTarget(Node* n) override {
        ActionInterval::startWithTarget(n);
        called_ = false;
    }
};
ActionPtr CallFunc(std::function<void()> fn);
// A callback that receives the node the action runs on.
ActionPtr CallFuncN(std::function<void(Node*)> fn);
ActionPtr Show();
ActionPtr Hide();
ActionPtr ToggleVisibility();
ActionPtr Place(Vec2 p);
ActionPtr RemoveSelf();
ActionPtr FlipX(bool flipped);
ActionPtr FlipY(bool flipped);

// ---- interval actions ----
ActionPtr DelayTime(float d);
ActionPtr MoveTo(float d, Vec2 to);
ActionPtr MoveBy(float d, Vec2 delta);
ActionPtr ScaleTo(float d, float s);
ActionPtr ScaleTo(float d, float sx, float sy);
ActionPtr ScaleBy(float d, float s);
ActionPtr ScaleBy(float d, float sx, float sy);
ActionPtr RotateTo(float d, float deg);
ActionPtr RotateBy(float d, float deg);
// Turns about the vertical axis.
ActionPtr RotateYTo(float d, float deg);
ActionPtr RotateYBy(float d, float deg);
ActionPtr FadeIn(float d);
ActionPtr FadeOut(float d);
ActionPtr FadeTo(float d, uint8_t opacity);
ActionPtr TintTo(float d, Color3B c);
ActionPtr TintBy(float d, int dr, int dg, int db);
ActionPtr JumpTo(float d, Vec2 to, float height, int jumps);
ActionPtr JumpBy(float d, Vec2 delta, float height, int jumps);
ActionPtr Blink(float d, int blinks);
// Calls fn(value) with value going from `from` to `to`.
ActionPtr ActionFloat(float d, float from, float to, std::function<void(float)> fn);

// Frame animation: shows each picture for `delayPerUnit` seconds; loops times (the Animate plays them once).
struct Animation {
    std::vector<TexturePtr> frames;
    std::vector<std::string> files;
    float delayPerUnit = 0.1f;
    bool restoreOriginalFrame = false;
    int loops = 1;
    static std::shared_ptr<Animation> fromFiles(const std::vector<std::string>& files, float delay,
                                                bool restoreOriginal = false, int loops = 1);
    void addFrame(const std::string& file);
    float getDuration() const { return float(frames.size()) * delayPerUnit * float(loops); }
};
ActionPtr Animate(std::shared_ptr<Animation> anim);

// ---- composition ----
class SequenceAction : public Action {
  public:
    friend ActionPtr Sequence(std::vector<ActionPtr> actions);
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return index_ >= actions_.size(); }
    float getDuration() const override;
    double remaining() const override;

  private:
    std::vector<ActionPtr> actions_;
    size_t index_ = 0;
    bool childStarted_ = false;
};
ActionPtr Sequence(std::vector<ActionPtr> actions);
template <class... A>
ActionPtr Sequence(ActionPtr first, A... rest) {
    return Sequence(std::vector<ActionPtr>{first, rest...});
}

class SpawnAction : public Action {
  public:
    friend ActionPtr Spawn(std::vector<ActionPtr> actions);
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    float getDuration() const override;
    double remaining() const override;

  private:
    std::vector<ActionPtr> actions_;
};
ActionPtr Spawn(std::vector<ActionPtr> actions);
template <class... A>
ActionPtr Spawn(ActionPtr first, A... rest) {
    return Spawn(std::vector<ActionPtr>{first, rest...});
}

// Repeats an action `times` times; -1 repeats forever.
class RepeatAction : public Action {
  public:
    friend ActionPtr Repeat(ActionPtr inner, int times);
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return times_ >= 0 && done_ >= times_; }
    float getDuration() const override;
    double remaining() const override;

  private:
    ActionPtr inner_;
    int times_ = 1;
    int done_ = 0;
};
ActionPtr Repeat(ActionPtr inner, int times);
ActionPtr RepeatForever(ActionPtr inner);

// Easing wraps an interval action and reshapes its time.
ActionPtr EaseBackIn(ActionPtr inner);
ActionPtr EaseBackOut(ActionPtr inner);
ActionPtr EaseIn(ActionPtr inner, float rate);
ActionPtr EaseOut(ActionPtr inner, float rate);
ActionPtr EaseInOut(ActionPtr inner, float rate);
ActionPtr EaseSineInOut(ActionPtr inner);

// Easing curves, exact at 0 and 1.
namespace easing {
float backIn(float t);
float backOut(float t);
}  // namespace easing

}  // namespace gk
