// The home screen: a phone's home screen with a rainbow that draws itself again and again, a baby unicorn
// that greets the child, four toy cubes that hop in and stack up, and a row of buttons: play (the way on to
// the level screen), more apps, the privacy page, and the sound and music toggles. The in-game panel is
// present for its back key and exit popup only; its own buttons are shrunk away and its hidden settings
// button anchors the row of home buttons.
//
// Every button's tag is its busy mark: -1 free. The play button sets its tag to 1, so it acts once per visit.
#pragma once

#include "engine/Input.h"
#include "engine/Node.h"
#include "engine/Particles.h"
#include "engine/ProgressTimer.h"
#include "engine/Skeleton.h"
#include "engine/Sprite.h"
#include "kit/Screen.h"

class MainScreen : public Screen {
  public:
    static gk::Scene* createScene() { return Screen::createScene<MainScreen>(); }
    static MainScreen* create() { return make<MainScreen>(); }

    // --- fields ---
    gk::Sprite* Background = nullptr;
    gk::ProgressTimer* Rainbow_Timer = nullptr;
    gk::Skeleton* Unicorn_Anim = nullptr;
    gk::Sprite* Cube[4] = {};
    gk::Sprite* Play_Btn = nullptr;
    gk::Sprite* More_Btn = nullptr;
    gk::Sprite* Privacy_Btn = nullptr;
    gk::Sprite* Sound_Btn = nullptr;
    gk::Sprite* Music_Btn = nullptr;
    gk::ParticleSystem* Play_Particle = nullptr;

    // --- timed steps ---
    void Enter_Effect();    // 1 s after creation: the cubes, then the buttons pop in
    void Animation_Play();  // the unicorn's greeting; reschedules itself
    void Cube_Action();

    // A stored on/off setting with its two pictures and what switching it does.
    struct Toggle_Setting {
        const char* key;
        const char* on_picture;
        const char* off_picture;
        void (*apply)(bool on);
    };

  protected:
    friend class Screen;
    MainScreen() = default;
    bool init() override;
    bool onTouchBegan(gk::Touch* touch);
    void Press_Then(gk::Sprite* button, void (*then)());
    void Toggle(gk::Sprite* button, const Toggle_Setting& setting);

  private:
    // The creation steps, in their order.
    void Read_Remote_Config();
    bool Build_Panel();
    void Build_Background();
    void Build_Unicorn();
    void Build_Cubes();
    void Build_Buttons(gk::Vec2 S);
    void Build_Toggles(gk::Vec2 S);
    void Build_Grownups_Button();
    void Listen_To_Touches();
};
