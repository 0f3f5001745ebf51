// The director owns the running scene, the clock, the scheduler, the action manager and input dispatch.
//
// Scene changes are fades: the outgoing scene is frozen (no updates, timers, actions or input) while the
// screen goes to black and back; the incoming scene runs from the start of the fade. Input is off during the
// fade and on at its end. A replace asked for during a fade is carried out after it, in order.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "engine/ActionManager.h"
#include "engine/AppInfo.h"
#include "engine/Input.h"
#include "engine/Node.h"
#include "engine/Render.h"
#include "engine/Scheduler.h"

namespace gk {

class Director {
  public:
    static Director* getInstance();
    // Replaces the process-wide director (tests and the runtime make a fresh one).
    static void setInstance(Director* d);

    Director();
    ~Director();

    // --- scenes ---
    void runWithScene(Scene* s);
    // Fade through black over `duration` seconds (0: at the start of the next frame).
    void replaceScene(Scene* s, float fadeDuration = 0);
    Scene* getRunningScene() const { return running_; }
    bool isInTransition() const { return fade_.active; }
    // Asks to end the application; a guard that answers false holds the request (it may call endNow later).
    void end() {
        if (endGuard && !endGuard()) return;
        ended_ = true;
    }
    void endNow() { ended_ = true; }
    bool hasEnded() const { return ended_; }
    // Consulted by end(); empty: every request ends at once.
    std::function<bool()> endGuard;
    // Called once at the end of every frame with its duration (a clock that runs across scenes).
    std::function<void(float)> onFrame;

    // --- clock ---
    void setAnimationInterval(double seconds) { interval_ = seconds; }
    double getAnimationInterval() const { return interval_; }
    double getTime() const { return time_; }
    uint64_t getFrameCount() const { return frames_; }
    // Frame loop switch (background / foreground).
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }

    // --- design space ---
    Size getWinSize() const { return design_; }  // the design frame once set
    Vec2 getVisibleOrigin() const { return {0, 0}; }
    void setDesignResolution(Size design) { design_ = design; }
    // The window size in pixels (readable before the design resolution is set).
    Size getFrameSize() const { return frame_; }
    void setFrameSize(Size s) { frame_ = s; }
    // Where the frame is drawn, in window pixels (origin top-left): the whole window unless the runtime
    // letterboxes it. The exact fit stretches the design space over this rectangle.
    void setViewport(Rect r) { viewport_ = r; }
    Rect getViewport() const {
        return viewport_.size.width > 0 ? viewport_ : Rect(0, 0, frame_.width, frame_.height);
    }
    // Window pixel (origin top-left) to design units (origin bottom-left), through the exact fit.
    Vec2 pixelToDesign(Vec2 px) const;
    Affine designToPixels() const;

    // --- frame ---
    // One frame: scene change bookkeeping, timers, actions, clean-up. Input is fed before, drawing after.
    void step(float dt);
    void render(RenderContext& ctx);

    Scheduler& scheduler() { return scheduler_; }
    ActionManager& actions() { return actions_; }
    InputDispatcher& input() { return input_; }

    // --- node bookkeeping (used by Node) ---
    void addOrphan(Node* n);
    void adoptOrphan(Node* n);
    void bury(Node* n);
    // True when `n` may run: it belongs to the running scene and that scene is not frozen.
    bool isNodeActive(const Node* n) const;
    void flushDeadNodes();

    // Called when a scene has been replaced and destroyed (the texture cache purges here).
    std::function<void(Scene*)> onSceneChanged;

  private:
    struct Fade {
        bool active = false;
        double duration = 0, elapsed = 0;
        Scene* outgoing = nullptr;
    };
    void beginReplace(Scene* s, float duration);
    void finishFade();

    Scene* running_ = nullptr;
    Fade fade_;
    std::deque<std::pair<Scene*, float>> pending_;
    std::vector<Node*> orphans_;
    std::vector<Node*> graveyard_;
    Scheduler scheduler_;
    ActionManager actions_;
    InputDispatcher input_;
    Size design_ = appInfo().design;
    Size frame_ = appInfo().design;
    Rect viewport_;
    double interval_ = 1.0 / 60.0;
    double time_ = 0;
    uint64_t frames_ = 0;
    bool ended_ = false;
    bool animating_ = true;
    bool destroying_ = false;
};

}  // namespace gk
