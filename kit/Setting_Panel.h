// The in-game panel: the folded button row (settings, sound, music, level) at the top left, the done button,
// the exit popup (YES / NO), the scored level's game-over popup, the analytics of the level, the background
// music restart, the shared time counter and the phone-style status icons.
//
// It reads `Selected_Level` at creation: -1 on the home screen, 1..27 in a level. The host adds it at z-order
// 3, stores it in its panel global and, being a fitted screen, undoes its fitting on the panel
// (Screen::Fit_Screen).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/Button.h"
#include "engine/Input.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/Node.h"
#include "engine/Sprite.h"

class Setting_Panel : public gk::Layer {
  public:
    static Setting_Panel* create();
    virtual bool init();

    // --- used by the host screens ---
    void Touch_Enable();           // the panel's own touch listener on
    void Touch_Disable();          // ... and off (the scene's dispatch is untouched)
    void Touch_Duration(float t);  // off now, on again after t s (a pending re-enable is cancelled)
    void Tap_Sound();              // "Common_Button_Click.mp3"
    void Hide_All_Btn();
    void Show_All_Btn();
    void Icon_Hide();
    void Mbl_Object_Show();  // status icons (call view)
    void Mbl_Object_Hide();
    void Level_Complete_Call();  // Log_Print, then the level screen 0.31 s later
    void Level_GameOver_Call();  // scored level: game-over popup 0.5 s later
    void Log_Print();            // analytics event "<screen name>_End"

    // Analytics screen name of a level (1..27); empty for anything else.
    static std::string Screen_Name(int level);

    // The most the done button covers while it pulses, in the space of a fitted layer (as the host level's
    // own pieces are placed), for the current screen fitting.
    static gk::Rect Done_Area();
    // The smallest move, down or to the right, that takes `box` (fitted-layer space) clear of the done
    // button with a small margin; zero when it is clear already.
    static gk::Vec2 Clear_Of_Done(const gk::Rect& box);
    // Asked before the done button acts on a touch (world point): true when the host level has an item of
    // its own there, which then takes the touch instead.
    std::function<bool(gk::Vec2)> Level_Item_At;

    // --- internal operations (public so tests and the driver can reach them by name) ---
    void Sound_Button_Action();
    void Music_Button_Action();
    void Level_btn_Action();
    void Setting_Button_Action();
    void Open_Panel();
    void Enable_Done_Btn();
    void Popup_false_Call();
    void Show_Top_Banner_Call();
    void Open_Exit_Popup();
    void Close_Exit_Popup();
    void YesClick();
    void NoClick();
    void Replace_Sceen();
    void Replace_LevelScreen();
    void Open_GameOver_Popup();
    void update(float dt) override;

    // --- parts (owned by the node tree) ---
    gk::Layer* Btn_Layer = nullptr;   // fitted; holds every button and popup
    gk::Sprite* Key_Guard = nullptr;  // runs 2 s after each accepted back key or popup button
    gk::Button* Sound_Btn = nullptr;
    gk::Button* Music_Btn = nullptr;
    gk::Button* Level_Btn = nullptr;
    gk::Button* Setting_Btn = nullptr;
    gk::Sprite* Done_Btn = nullptr;  // "BT_HOME_STN.png"
    gk::Sprite* Icon_Ad = nullptr;   // on the panel itself
    gk::Sprite* Exit_Shade = nullptr;
    gk::Sprite* Exit_Popup = nullptr;
    gk::Node* Exit_Menu = nullptr;
    gk::Node* Yes_Item = nullptr;
    gk::Node* No_Item = nullptr;
    gk::Sprite* Over_Shade = nullptr;
    gk::Sprite* Over_Popup = nullptr;
    gk::Label* Score_Title = nullptr;
    gk::Label* Score_Value = nullptr;
    gk::Label* Best_Title = nullptr;
    gk::Label* Best_Value = nullptr;
    gk::Sprite* Over_Level_Btn = nullptr;
    gk::Sprite* Over_Replay_Btn = nullptr;
    gk::Sprite* Battery_Icon = nullptr;  // levels only
    gk::Sprite* Network_Icon = nullptr;

    // --- values and flags ---
    float Top_Row_Height = 0;     // 940 + 0.6 * Max_Gap_HEIGHT
    int Base_X = 0, Base_Y = 0;   // fan base point
    int Step_X = 90, Step_Y = 0;  // fan step
    int Panel_Flag = 0;           // 1 while fanned out or while the exit popup is open
    int GameOver_Ready = 0;       // 1 once the game-over popup has opened
    bool Popup_Shown = false;     // an exit or game-over popup of this panel is open (or still closing)
    std::shared_ptr<gk::TouchAllAtOnceListener> Touch_Listener;

  protected:
    Setting_Panel() = default;
    void onTouchesBegan(const std::vector<gk::Touch*>& touches);
    void onKeyReleased(int rawCode, gk::KeyCode key);
    gk::Button* Make_Button(const std::string& picture);
    void Set_Button_Picture(gk::Button* b, const std::string& picture);
    // The sound and music buttons: flip the stored key, show its picture, apply the volume.
    void Toggle_Button(gk::Button* button, const char* key, const char* onPicture, const char* offPicture,
                       void (*apply)(bool on));
    gk::Vec2 Base() const;

  private:
    // The creation steps, in their order.
    void Start_Fresh();
    void Restart_Music();
    void Report_Level_Start();
    void Lay_Out_Row();
    void Build_Status_Icons();
    void Build_Button_Row();
    void Build_Done_Button();
    void Build_Ad_Icon();
    void Build_Exit_Popup();
    void Build_GameOver_Popup();
    void Show_Row_For_Screen();
    void Listen_To_Input();
    void Start_Timers();
};
