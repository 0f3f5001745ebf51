// What the game gives the runtime: the three entry points the platform calls.
#pragma once

namespace gk {

class Application {
  public:
    virtual ~Application() = default;
    // Once, when the window (or the headless surface) exists; runs the first scene.
    virtual bool onLaunch() = 0;
    virtual void onBackground() = 0;
    virtual void onForeground() = 0;
};

}  // namespace gk
