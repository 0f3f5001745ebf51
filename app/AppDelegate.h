// The application object: start-up (fitting, first-run keys, background music, analytics, first scene) and
// the background / foreground switches of the frame loop.
#pragma once

#include "engine/Application.h"
#include "engine/Types.h"

class AppDelegate : public gk::Application {
  public:
    bool onLaunch() override;
    void onBackground() override;
    void onForeground() override;

    // Fitting globals from the screen size in pixels (single precision).
    static void Fit_Screen(gk::Size screen);
    // First-run keys when "First_Time" reads false.
    static void First_Run_Defaults();
    // "MainBgSound.mp3" looping at 0.05 (or 0), effects at 1.0 (or 0.001) from the stored keys.
    static void Start_Background_Music();
};
