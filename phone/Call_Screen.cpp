/*
 * Plays a pretend phone call in a popup: a ring, a pick-up sound, the caller's voice, an engaged
 * tone, then the hang-up. The pieces are built once and reused, so Prepare_Call first fits layout,
 * text and pictures to Caller_No, and Call_Dial_Method then opens the popup and starts the call.
 * Its timing is one action sequence on the hidden Answer_Btn, so stopping that node's actions
 * stops the call's progress. Call_Cut_Method ends a call and closes the popup, while Call_Silence
 * stops timer and sounds but leaves the popup as it is.
 */
#include "phone/Call_Screen.h"

#include <cstdio>

#include "bridge/BridgeClass.h"
#include "engine/Action.h"
#include "engine/Audio.h"
#include "engine/Platform.h"
#include "kit/Conventions.h"
#include "kit/Effects.h"
#include "kit/Setting_Panel.h"

namespace {

// Row = caller number; 18 is the one text on two lines.
const char* const kCallerText[Call_Screen::Caller_Count + 1] = {
    "",
    "Sheep Calling....",
    "Cow Calling....",
    "BUBOO Calling....",
    "Dog Calling....",
    "Frog Calling....",
    "LELA Calling....",
    "Cat Calling....",
    "Pig Calling....",
    "YOYO Calling....",
    "Fluffy Calling....",
    "Zebra Calling....",
    "Giraffe Calling....",
    "Sheep Calling....",
    "BOBO Calling....",
    "ZUZU Calling....",
    "Fox Calling....",
    "Unicorn Calling....",
    "Glimmerkin \n Calling....",
    "Robot Calling....",
};

// Where the pieces stand, in the popup's coordinates.
struct Caller_Layout {
    gk::Vec2 Character, Label, Cut;
};
const Caller_Layout kOrdinaryLayout{{400, 850}, {426, 680}, {426, 500}};
const Caller_Layout kVideoLayout{{426, 775}, {426, 520}, {426, 400}};
const gk::Vec2 kBodyAt{426, 850};

// The two video rigs differ only in where hands and mouth sit and which mouth pictures they use.
struct Video_Look {
    gk::Vec2 Left_Hand, Right_Hand, Lips;  // hands in the popup, lips in the caller's picture
    const char* Lips_Prefix;
};
const Video_Look kUnicornLook{{300, 750}, {545, 695}, {354, 110}, "Phone_Unicorn_Lips_"};
const Video_Look kRobotLook{{277, 760}, {618, 740}, {450, 220}, "Phone_Robot_Lips_"};

// Rest scale of the character, bodies and hands. Character_Animation puts the character back to it
// before a new breath starts.
constexpr float kItemScale = 0.6f;

// The idle motion every caller shares: a slow breath between (sx, sy) and `back`, and a one-degree sway.
void Breathe_And_Sway(gk::Node* node, float sx, float sy, float back) {
    node->runAction(gk::RepeatForever(gk::Sequence(gk::ScaleTo(1.0f, sx, sy), gk::ScaleTo(1.0f, back))));
    node->runAction(gk::RepeatForever(gk::Sequence(gk::RotateTo(0.5f, 1), gk::RotateTo(0.5f, -1))));
}

// A picture of the call screen at its display scale.
gk::Sprite* Part(const std::string& picture, float scale) {
    gk::Sprite* s = gk::Sprite::create(picture);
    s->setScale(scale);
    return s;
}

}  // namespace

// The range check keeps the index inside the table, whose row 0 is a filler that lets caller
// numbers start at 1.
const char* Call_Screen::Caller_Text_Of(int caller) {
    return (caller >= 1 && caller <= Caller_Count) ? kCallerText[caller] : "";
}

// Changes both visibility and position, so whoever brings a parked node back has to set both
// again.
void Call_Screen::Park(gk::Node* node) {
    node->setVisible(false);
    node->setPosition(Parked);
}

// ---------------------------------------------------------------- creation

void Call_Screen::Call_From_Popup_Create() {
    Call_Popup = gk::Sprite::create("Phone_Call_Popup.png");
    Call_Popup->setName("Call_Popup");
    Call_Popup->setPosition(320, 568);
    Call_Popup->setVisible(false);
    addChild(Call_Popup, 2);

    Calling_Panel = Part("Calling_Panel_1.png", 1);
    Calling_Panel->setName("Calling_Panel");
    Calling_Panel->setPosition(426, 800);
    Call_Popup->addChild(Calling_Panel);

    Unicorn_Body = Part("UnicornBody.png", kItemScale);
    Robot_Body = Part("RobotBody.png", kItemScale);
    Unicorn_Body->setName("Unicorn_Body");
    Robot_Body->setName("Robot_Body");
    for (gk::Sprite* body : {Unicorn_Body, Robot_Body}) {
        Park(body);
        Call_Popup->addChild(body);
    }

    Character = Part("Phone_Character_1.png", kItemScale);
    Character->setName("Character");
    Character->setPosition(kOrdinaryLayout.Character);
    // Anchored at the bottom centre, so the breathing stretches the picture upwards while its
    // lower edge stays in place.
    Character->setAnchorPoint({0.5f, 0.0f});
    Call_Popup->addChild(Character);

    Lips = gk::Sprite::create("Phone_Unicorn_Lips_1.png");
    Lips->setName("Lips");
    Park(Lips);
    // As a child of Character the mouth follows its breath and sway, which is why its position is
    // given in the caller's picture and not in the popup.
    Character->addChild(Lips);

    Unicorn_LHand = Part("Unicorn_Lefthand.png", kItemScale);
    Unicorn_RHand = Part("Unicorn_Righthand.png", kItemScale);
    Robot_LHand = Part("Robot_LHand.png", kItemScale);
    Robot_RHand = Part("Robot_RHand.png", kItemScale);
    // The left hands sway, so their anchor is moved off centre to serve as the pivot of the turn.
    // The right hands stay still and keep the default one.
    Unicorn_LHand->setAnchorPoint({0.75f, 0.15f});
    Robot_LHand->setAnchorPoint({0.8f, 0.2f});
    Unicorn_LHand->setName("Unicorn_LHand");
    Unicorn_RHand->setName("Unicorn_RHand");
    Robot_LHand->setName("Robot_LHand");
    Robot_RHand->setName("Robot_RHand");
    for (gk::Sprite* hand : {Unicorn_LHand, Unicorn_RHand, Robot_LHand, Robot_RHand}) {
        Park(hand);
        Call_Popup->addChild(hand, 1);
    }

    Caller_Label = gk::Label::createWithTTF(Caller_Text, "MilkyNice-Clean.ttf", 50);
    Caller_Label->setName("Caller_Label");
    Caller_Label->setAlignment(gk::TextHAlign::Center);
    Caller_Label->setPosition(kOrdinaryLayout.Label);
    Caller_Label->setTextColor(gk::Color4B(88, 23, 23, 255));
    Call_Popup->addChild(Caller_Label);

    Answer_Btn = gk::Sprite::create("Phone_Receive.png");
    Answer_Btn->setName("Answer_Btn");
    // Far outside the popup: the node serves as the timer that carries the call's sequence, not as
    // a button to see.
    Answer_Btn->setPosition(285000, 330000);
    Call_Popup->addChild(Answer_Btn);

    Cut_Btn = Part("Phone_Cut.png", 0.5f);
    Cut_Btn->setName("Cut_Btn");
    Cut_Btn->setPosition(kOrdinaryLayout.Cut);
    Mark_Handled(Cut_Btn);
    Cut_Btn->runAction(gk::RepeatForever(gk::Sequence(gk::RotateTo(0.15f, -5), gk::RotateTo(0.15f, 5))));
    Call_Popup->addChild(Cut_Btn);
}

// ---------------------------------------------------------------- preparing a call

void Call_Screen::Only_Text_Change() {
    // A number outside the table leaves the previous Caller_Text in place, unlike Caller_Text_Of.
    if (Caller_No >= 1 && Caller_No <= Caller_Count) Caller_Text = kCallerText[Caller_No];
    Caller_Label->setString(Caller_Text);
}

void Call_Screen::Prepare_Call() {
    Call_Dim->setVisible(true);
    if (STN) STN->Mbl_Object_Hide();
    Apply_Layout();
    Only_Text_Change();
    Character->setTexture(Numbered("Phone_Character_%d.png", Caller_No));
}

// Sets every piece that differs between ordinary and video callers in both directions, because the
// same nodes still hold the previous call's state. The hands and mouth of the current caller are
// left to Character_Animation.
void Call_Screen::Apply_Layout() {
    bool video = Is_Video_Caller(Caller_No);
    const Caller_Layout& at = video ? kVideoLayout : kOrdinaryLayout;
    Character->setPosition(at.Character);
    Caller_Label->setPosition(at.Label);
    Cut_Btn->setPosition(at.Cut);
    Park(Unicorn_Body);
    Park(Robot_Body);
    if (!video) {
        // The remainder runs from 0 to 5 and 0 is turned into 6, so a draw of 12 gives cartoon 6
        // and a draw of 13 gives cartoon 1.
        int cartoon = int(gk::random::platform32() % 6u);
        Calling_Panel->setTexture(Has_Standard_Panel(Caller_No)
                                      ? std::string("Calling_Panel_1.png")
                                      : Numbered("Calling_Panel_Cartoon_%d.png", cartoon == 0 ? 6 : cartoon));
        Calling_Panel->setVisible(true);
        Call_Popup->setTexture("Phone_Call_Popup.png");
        return;
    }
    // Caller 19 gets the robot rig and any other video caller the unicorn rig. Character_Animation
    // makes the same choice, so a new video caller needs both places changed.
    bool robot = Caller_No == 19;
    gk::Sprite* body = robot ? Robot_Body : Unicorn_Body;
    body->setPosition(kBodyAt);
    body->setVisible(true);
    // Character_Animation places just the hands of the current rig, so those of the other one must
    // be cleared here when one video call follows another.
    Park(robot ? Unicorn_LHand : Robot_LHand);
    Park(robot ? Unicorn_RHand : Robot_RHand);
    Calling_Panel->setVisible(false);
    Call_Popup->setTexture("Calling_BG_Last.png");
}

// ---------------------------------------------------------------- the call

void Call_Screen::Call_Dial_Method() {
    // Call_Silence does nothing while this flag is false, so it has to be set before the sounds
    // start.
    Call_Active = true;
    Open_Call_Popup();
}

void Call_Screen::Open_Call_Popup() {
    Character_Animation();
    Call_Popup->setVisible(true);
    Call_Screen_Shown();
    Cut_Btn->setOpacity(255);
    Character->setTexture(Numbered("Phone_Character_%d.png", Caller_No));

    auto& audio = gk::Audio::get();
    Answer_Btn->setVisible(false);
    // Both ids name the ring at first. Sound_Id moves on to each later sound, while Ring_Id keeps
    // the ring within reach of Stop_Call_Sounds.
    Ring_Id = Sound_Id = audio.playEffect(Numbered("Dial_Ring_%d.mp3", gk::random::uniformInt(1, 4)));

    auto pick_up = [this] { Sound_Id = gk::Audio::get().playEffect("Call_Pickup.mp3"); };
    auto voice = [this] {
        gk::Audio::get().stopEffect(Sound_Id);
        Sound_Id = gk::Audio::get().playEffect(Numbered("Phone_Character_%d_SFX.mp3", Caller_No), true);
    };
    // The mouth stops together with the voice, on whichever picture it had reached.
    auto engaged = [this] {
        Lips->stopAllActions();
        gk::Audio::get().stopEffect(Sound_Id);
        Sound_Id = gk::Audio::get().playEffect("Engage_Tone.mp3");
    };
    // Clears an earlier timeline, so that two sequences never step through the sounds and hang up
    // at different moments.
    Answer_Btn->stopAllActions();
    Answer_Btn->runAction(
        gk::Sequence(gk::DelayTime(Ring_Time), gk::CallFunc(pick_up), gk::DelayTime(Pickup_Time),
                     gk::CallFunc(voice), gk::DelayTime(Voice_Time), gk::CallFunc(engaged),
                     gk::DelayTime(Engaged_Time), gk::CallFunc([this] { Call_Cut_Method(); })));
}

void Call_Screen::Character_Animation() {
    // Stopping an action leaves the node wherever it was in its swing, hence the reset of the
    // character's rotation and scale below.
    Character->stopAllActions();
    Unicorn_LHand->stopAllActions();
    Robot_LHand->stopAllActions();
    Character->setRotation(0);
    Character->setScale(kItemScale);
    Lips->stopAllActions();

    if (!Is_Video_Caller(Caller_No)) {
        Breathe_And_Sway(Character, 0.9f, 0.85f, 0.9f);
        for (gk::Sprite* hand : {Unicorn_LHand, Unicorn_RHand, Robot_LHand, Robot_RHand}) Park(hand);
        Park(Lips);
        return;
    }
    bool robot = Caller_No == 19;
    const Video_Look& look = robot ? kRobotLook : kUnicornLook;
    gk::Sprite* left = robot ? Robot_LHand : Unicorn_LHand;
    gk::Sprite* right = robot ? Robot_RHand : Unicorn_RHand;
    Breathe_And_Sway(Character, 0.5f, 0.45f, 0.5f);
    Breathe_And_Sway(left, 0.6f, 0.55f, 0.6f);
    left->setPosition(look.Left_Hand);
    left->setVisible(true);
    right->setPosition(look.Right_Hand);
    right->setVisible(true);
    // The mouth starts moving the moment the caller's voice begins.
    Lips->setTexture(std::string(look.Lips_Prefix) + "1.png");
    Lips->setPosition(look.Lips);
    Lips->setVisible(true);
    // The delay equals the two waits before the voice step in Open_Call_Popup. If a wait is added
    // there, it must be added here too.
    Frame_Animation_WO_SOUND(Lips, Ring_Time + Pickup_Time, 1, 3, look.Lips_Prefix, -1, 0.12f);
}

// Also the last step of the timeline, so a call nobody cuts closes itself. It undoes what
// Prepare_Call did to Call_Dim and STN, then leaves Call_Active false, which makes a later
// Call_Silence a no-op.
void Call_Screen::Call_Cut_Method() {
    Call_Dim->setVisible(false);
    if (STN) STN->Mbl_Object_Show();

    Stop_Call_Sounds();
    gk::Audio::get().playEffect("Call_Hangup.mp3");
    BridgeClass::Vibrate(30);
    if (BG) BG->runAction(gk::DelayTime(0.15f));

    Answer_Btn->stopAllActions();
    // A pulse still running from the last hang-up must not leave the button smaller.
    Cut_Btn->setScale(0.5f);
    Scale_In_out(Cut_Btn, 0, 1);
    Mark_Handled(Cut_Btn);
    // Nothing of the call goes on moving behind the closed popup.
    Character->stopAllActions();
    // The right hands are not listed because no action is ever run on them here.
    Unicorn_LHand->stopAllActions();
    Robot_LHand->stopAllActions();
    Lips->stopAllActions();

    Call_Active = false;
    Call_Popup->setVisible(false);
    Call_Screen_Hidden();
}

// For leaving in the middle of a call: no hang-up sound, no vibration and no change to the popup.
// The early return makes repeated calls harmless to sounds started after the call.
void Call_Screen::Call_Silence() {
    if (!Call_Active) return;
    Answer_Btn->stopAllActions();
    Lips->stopAllActions();
    Stop_Call_Sounds();
    Mark_Handled(Cut_Btn);
    Call_Active = false;
}

void Call_Screen::Stop_Call_Sounds() {
    auto& audio = gk::Audio::get();
    audio.stopEffect(Sound_Id);
    // Until the pick-up both ids are the same and one stop is enough; after it the ring needs its
    // own. Zeroing both keeps a later stop from using the old ids.
    if (Ring_Id != Sound_Id) audio.stopEffect(Ring_Id);
    Sound_Id = Ring_Id = 0;
}

void Call_Screen::onExit() {
    // Runs before the base class exit, so the timer and sounds of a running call end with the
    // screen.
    Call_Silence();
    Mini_Game::onExit();
}
