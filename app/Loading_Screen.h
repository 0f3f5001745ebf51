// The first scene: a hopping toy phone that rings, an animated "loading" caption and a percentage counter.
// While it counts to 101 steps it preloads every sound effect, waits while a consent answer is pending on an
// online device, and gives the platform's full-screen advertisement time to load; then it fades to the home
// screen. It runs once per process.
//
// Counting: a step every 0.6 s (about a minute in all) until the platform reports a loaded advertisement,
// then a step every 0.05 s. The "Below60" / "Above60" event says which of the two finished the count.
#pragma once

#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "kit/Screen.h"

class Loading_Screen : public Screen {
  public:
    static gk::Scene* createScene() { return Screen::createScene<Loading_Screen>(); }
    static Loading_Screen* create() { return make<Loading_Screen>(); }

    static constexpr int Last_Step = 101;
    static constexpr float Slow_Interval = 0.6f;
    static constexpr float Fast_Interval = 0.05f;

    // --- fields ---
    gk::Layer* Fitted = nullptr;  // every node below lives in this fitted layer
    gk::Sprite* Background = nullptr;
    gk::Sprite* Phone_Shadow = nullptr;
    gk::Sprite* Phone = nullptr;
    gk::Sprite* Ring = nullptr;  // child of the phone
    gk::Sprite* Caption = nullptr;
    gk::Label* Percentage = nullptr;
    int Step_Count = 0;
    bool Early = false;  // the advertisement reported loaded before the count ended

    // --- timed steps ---
    void Enter_Effect();
    void Preload_Sound_Call();
    void progress_done(float dt);
    void AdLoad(float dt);
    void PreLoadSound();

  protected:
    friend class Screen;
    Loading_Screen() = default;
    bool init() override;
};
