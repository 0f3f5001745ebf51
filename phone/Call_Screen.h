// The call in progress, the part of the call view that rings a friend: a popup with the caller's picture and
// name on a calling panel (ordinary callers 1..16) or on a video background with body, waving hands and a
// talking mouth (callers 17, 18 unicorn, 19 robot), and a hang-up button. Every call follows one timeline:
// ring 2.35 s, pick-up 0.5 s, the caller's voice 10 s, engaged tone 3.4 s, then it hangs up by itself;
// the child can hang up at any time.
//
// `Call_View` derives from this class and starts the calls (dial pad, contact list); everything a call
// shows and does once it is started lives here. Nodes belong to the view's node tree.
#pragma once

#include <string>

#include "engine/Label.h"
#include "engine/Sprite.h"
#include "kit/Mini_Game.h"

class Call_Screen : public Mini_Game {
  public:
    // --- fields ---
    gk::Sprite* Call_Popup = nullptr;  // "Phone_Call_Popup.png" or, for video callers, "Calling_BG_Last.png"
    gk::Sprite* Calling_Panel = nullptr;  // behind an ordinary caller
    gk::Sprite* Character = nullptr;      // "Phone_Character_%d.png", anchored at its feet
    gk::Sprite* Lips = nullptr;           // talking mouth, child of Character
    gk::Sprite* Unicorn_Body = nullptr;
    gk::Sprite* Robot_Body = nullptr;
    gk::Sprite* Unicorn_LHand = nullptr;
    gk::Sprite* Unicorn_RHand = nullptr;
    gk::Sprite* Robot_LHand = nullptr;
    gk::Sprite* Robot_RHand = nullptr;
    gk::Label* Caller_Label = nullptr;
    std::string Caller_Text;           // kept between calls
    gk::Sprite* Cut_Btn = nullptr;     // opacity 255 armed, 254 not armed
    gk::Sprite* Answer_Btn = nullptr;  // out of sight; runs the call timeline
    gk::Sprite* Call_Dim = nullptr;    // shade behind the call screen during a call
    bool Call_Active = false;
    int Caller_No = 1;      // 1..19
    unsigned Sound_Id = 0;  // the current step's effect
    // The ring may still sound after pick-up has taken Sound_Id over; kept so hang-up and leaving stop it.
    unsigned Ring_Id = 0;

    static constexpr int Caller_Count = 19;
    static constexpr unsigned Standard_Panel_Mask = 0x139b6;  // bit n set: caller n has the standard panel
    static constexpr float Ring_Time = 2.35f;
    static constexpr float Pickup_Time = 0.5f;
    static constexpr float Voice_Time = 10.0f;
    static constexpr float Engaged_Time = 3.4f;

    // The text of a caller (1..19), empty outside.
    static const char* Caller_Text_Of(int caller);
    static bool Is_Video_Caller(int caller) { return caller >= 17 && caller <= 19; }
    static bool Has_Standard_Panel(int caller) {
        return caller >= 1 && caller <= 16 && ((Standard_Panel_Mask >> caller) & 1u) != 0;
    }

    // --- operations ---
    void Call_From_Popup_Create();  // once, at the view's creation
    void Only_Text_Change();        // Caller_Text from the table for Caller_No, shown in Caller_Label
    // Before a call: the shade, the status icons off, the caller's layout, text and picture.
    void Prepare_Call();
    void Apply_Layout();      // ordinary or video layout for Caller_No
    void Call_Dial_Method();  // Call_Active, then Open_Call_Popup
    void Open_Call_Popup();   // shows the call screen and starts the timeline
    void Character_Animation();
    void Call_Cut_Method();  // hang-up, by the child or at the end of the timeline
    // The view is being left mid-call: the timeline and every sound of the call stop, quietly.
    void Call_Silence();

  protected:
    // The view's share of opening and closing the call screen (contact list, number display).
    virtual void Call_Screen_Shown() {}
    virtual void Call_Screen_Hidden() {}
    void onExit() override;

    void Stop_Call_Sounds();           // the step's effect and the ring
    static void Park(gk::Node* node);  // hidden, far out of sight
};
