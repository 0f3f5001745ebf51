// The pretend phone's calling screen (level 24): a dial pad whose digits appear on the phone's display, a
// green call button that rings a random animal friend, and a contact list to call a friend by picture. The
// call itself (ringing, voice, video callers, hang-up) is the call screen this class derives from.
//
// Idle (dial pad) -> contact list open -> calling (a contact released); idle -> calling (call button);
// calling -> idle at hang-up. During a call the dial pad and the contacts button are inert; the child leaves
// the view only through the in-game panel.
#pragma once

#include <array>

#include "engine/Button.h"
#include "engine/ScrollView.h"
#include "phone/Call_Screen.h"

class Call_View : public Call_Screen {
  public:
    static gk::Scene* createScene();
    static constexpr int Contact_Count = 19;

    // --- fields ---
    gk::Layer* Phone_Layer = nullptr;  // number display, dial pad, bottom buttons, contact list
    gk::Sprite* Number_Panel = nullptr;
    std::array<gk::Sprite*, 9> Dial_Btn{};  // keys 1..9 at [key - 1]
    gk::Sprite* Contacts_Btn = nullptr;
    gk::Sprite* Call_Btn = nullptr;
    std::array<gk::Sprite*, 5> Digit_Slot{};  // slot i at [i - 1], children of Number_Panel
    int Digit_Count = 0;                      // slot written last, 0 while the display is empty
    bool Digit_Wrapped = false;               // a sixth digit came since the display was cleared
    gk::Sprite* Contacts_Popup = nullptr;     // the contact list's background
    gk::ScrollView* Contact_List = nullptr;
    std::array<gk::Button*, Contact_Count> Contact_Btn{};     // contact n at [n - 1], tag n
    std::array<gk::Button*, Contact_Count> Contact_No_Btn{};  // the name under each contact
    int Own_Level = 24;  // the level number the view was opened as; any other value means it is being left

    // --- creation ---
    bool init() override;
    void Contact_Popup_Create();
    void Enter_Effect() override {}

    // --- touches ---
    bool onTouchBegan(gk::Touch* touch, gk::Event* event) override;  // the tap dispatcher; always claims
    void Touch_Enable() override;  // the contact list and the scene's dispatch together
    void Touch_Disable() override;
    void Tap_Sound() override;  // also the 0.15 s tap lock on the background
    void Dial_Key(int key);
    void Number_Click(int digit);
    void Contact_Click_Method();
    void Level_ThumbClick(gk::Ref* button, gk::TouchEventType event);  // acts on release only
    void Random_Call();

    // --- timed steps ---
    void Contact_Call(gk::Button* contact);  // after the contact's press bounce
    void Clear_Number_Display();
    // The panel's done button or the exit popup's YES has started to leave the view.
    bool View_Leaving() const;

    // --- per-frame step ---
    void update(float dt) override;

  protected:
    void Call_Screen_Shown() override;
    void Call_Screen_Hidden() override;
};
