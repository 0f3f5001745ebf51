/*
 * Builds the loading scene and drives it with timers that hand over to one another. init() lays
 * out the nodes and, for the first instance in the process, schedules Enter_Effect(), which starts
 * the preloading, the counter and the advertisement poll. AdLoad() speeds the counter up by
 * scheduling it again under the same key, "progress_done", while Step_Count keeps its value. At
 * the last step progress_done() stops both repeating timers, preloads the remaining sounds and
 * opens the home screen.
 */
#include "app/Loading_Screen.h"

#include <cstdio>
#include <string>

#include "app/Globals.h"
#include "bridge/BridgeClass.h"
#include "engine/Action.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Input.h"
#include "kit/Effects.h"
#include "phone/MainScreen.h"

namespace {

// Numbered sound families, preloaded while the counter starts: each format for 1..last.
struct Sound_Family {
    // A printf format with exactly one %d, which takes the sound's number.
    const char* format;
    int last;
};
constexpr Sound_Family kFamilies[] = {
    {"MV_Emoji_SFX_%d.mp3", 36},       {"FMV_Animal_SFX_%d.mp3", 5},    {"FMV_Shape_SFX_%d.mp3", 8},
    {"FMV_Num_SFX_%d.mp3", 10},        {"FMV_Alphabet_SFX_%d.mp3", 26}, {"Musical_Guitar_%d.mp3", 4},
    {"Musical_Flute_%d.mp3", 6},       {"Musical_Harp_%d.mp3", 6},      {"Musical_XYLOPHONE_1_%d.mp3", 7},
    {"Musical_XYLOPHONE_2_%d.mp3", 8}, {"Musical_Trumpet_%d.mp3", 8},   {"Musical_Drum_%d.mp3", 10},
    {"Dial_Ring_%d.mp3", 4},           {"Dail_Number_%d.mp3", 9},       {"Phone_Character_%d_SFX.mp3", 19},
    {"EMV_Sound_Effect_%d.mp3", 8},
};
// Must be at least the largest `last` above (36, the emoji family), since it bounds the outer
// preload loop; a longer family would lose its tail.
constexpr int kLongestFamily = 36;

// Named effects, preloaded at the last step after the six praise sounds.
constexpr const char* kNamedSounds[] = {
    "Right.wav",
    "Wrong.wav",
    "Notification_4.wav",
    "Notification_3.wav",
    "FMV_Wrong_SFX.mp3",
    "SLV_Put_SFX.mp3",
    "URV_JumpSound.mp3",
    "URV_Star_Collect_SFX.mp3",
    "FSMV_Put_SFX.mp3",
    "MV_Kiss.mp3",
    "Call_Hangup.mp3",
    "Call_Pickup.mp3",
    "Dail_Number_0.mp3",
    "Engage_Tone.mp3",
    "apply_Cream.mp3",
    "Apply_Nail_Paint.mp3",
    "BallThrow_SFX.mp3",
    "Bomb_Blast.mp3",
    "Button_Press.mp3",
    "Button_Scale.mp3",
    "CE_eat_cake.mp3",
    "CE_Pony_Sad.mp3",
    "CH_Girl_Happy.mp3",
    "Ch_Girl_Oh_No.mp3",
    "Ch_uhoh1.mp3",
    "ClickOnButton.mp3",
    "Common_Button_Click.mp3",
    "Donut_Collide.mp3",
    "Donut_Enter.mp3",
    "Donut_pick.mp3",
    "Donut_Put.mp3",
    "DoorOpen.mp3",
    "Drop_Effets.mp3",
    "DropFood.mp3",
    "Egg_Shell_Remove.mp3",
    "EMV_Object_Put_SFX.mp3",
    "Enable_Home_Btn.mp3",
    "ETV_Eating.mp3",
    "FC_Cracker_Blast_SFX.mp3",
    "FC_Move_Whistle.mp3",
    "FOV_Tap_SFX.mp3",
    "FOV_Wrong_Tap.mp3",
    "Frying_Food.mp3",
    "FUV_Coin_Spred.mp3",
    "FUV_Failed_SFX_1.mp3",
    "FUV_Failed_SFX_2.mp3",
    "FUV_Unicorn_Tap.mp3",
    "Gift_Open_sfx.mp3",
    "Glass_Move.mp3",
    "hit_sfx.mp3",
    "Join_Dot_SFX.mp3",
    "Kill_Insect.mp3",
    "Memmory_Wrong_1.mp3",
    "Memmory_Wrong_2.mp3",
    "MMV_Match_Done_SFX.mp3",
    "move_06.mp3",
    "MS_Call_Dial.mp3",
    "MS_CH_Happy_1.mp3",
    "MS_CH_Happy.mp3",
    "MS_Princess_Happy.mp3",
    "Nail_Filer.mp3",
    "New_Heart_broken.mp3",
    "New_Phone_Ring.mp3",
    "New_scale_up.mp3",
    "Notification_1.mp3",
    "Notification_2.mp3",
    "ohono.mp3",
    "OkTap.mp3",
    "ovan_running.mp3",
    "PanelIn.mp3",
    "PanelOut.mp3",
    "Phase_complete.mp3",
    "Phone_Call_Talk.mp3",
    "Phone_Ring_Sfx.mp3",
    "PlayareaBgSound.mp3",
    "Pop_Blast_1.mp3",
    "Pop_Blast_2.mp3",
    "Popit_Scale.mp3",
    "pour_liquid.mp3",
    "Put_Sfx.mp3",
    "RightSound.mp3",
    "Rocket_Bomb_Blast.mp3",
    "Scroll_Level.mp3",
    "Sparkle_4.mp3",
    "Sparkle.mp3",
    "tap.mp3",
    "Tile_effect.mp3",
    "Title_SFX.mp3",
    "Tool_Enable_SFX.mp3",
    "Tool_Exit.mp3",
    "tool_particle.mp3",
    "Veg_Drop_In_Water.mp3",
    "Ch_Cry_SFX.mp3",
    "Play_1.mp3",
    "Play_2.mp3",
    "Play_3.mp3",
    "Play_4.mp3",
    "Play_5.mp3",
    "glimmerkin is waiting for your call.mp3",
    "View_Done_Particle.mp3",
    "VM_Put.mp3",
    "Wrong_tap.mp3",
    "WrongSound.mp3",
};

}  // namespace

// ---------------------------------------------------------------- creation

bool Loading_Screen::init() {
    gk::Audio::get().stopAllEffects();

    Fitted = gk::Layer::create();
    Fit_Layer(Fitted);
    addChild(Fitted);

    Background = gk::Sprite::create("LD_BG.png");
    Background->setPosition(320, 568);
    Fitted->addChild(Background);

    Phone_Shadow = gk::Sprite::create("LD_Phone_Shadow.png");
    Phone_Shadow->setScale(Item_Scale);
    Phone_Shadow->setPosition(320, 408);
    Fitted->addChild(Phone_Shadow);
    // The shadow shrinks while the phone is in the air, in step with its hops.
    Phone_Shadow->runAction(
        gk::RepeatForever(gk::Sequence(gk::ScaleTo(0.25f, 0.5f, 0.6f), gk::ScaleTo(0.25f, Item_Scale))));

    Phone = gk::Sprite::create("LD_Phone.png");
    Phone->setScale(Item_Scale);
    Phone->setPosition(320, 568);
    Fitted->addChild(Phone);
    // One hop lasts 0.5 s: a jump 50 high that lands where it began, with a turn to the given
    // tilt. The shadow's two scalings of 0.25 s add up to the same 0.5 s, so changing one duration
    // means changing the other.
    auto hop = [](float tilt) {
        return gk::Spawn(gk::RotateTo(0.5f, tilt), gk::JumpBy(0.5f, gk::Vec2(0, 0), 50, 1));
    };
    Phone->runAction(gk::RepeatForever(gk::Sequence(hop(3), hop(-3))));

    // The ring's position is in the phone's own coordinates, so it hops, tilts and scales with the
    // phone.
    Ring = gk::Sprite::create();
    Ring->setPosition(150, 670);
    Phone->addChild(Ring);

    Caption = gk::Sprite::create();
    Caption->setScale(Item_Scale);
    Caption->setPosition(320, 200);
    Fitted->addChild(Caption);

    Percentage = gk::Label::createWithTTF("0%", "MilkyNice-Clean.ttf", 70);
    Percentage->setTextColor(gk::Color4B(255, 255, 255, 255));
    Percentage->setPosition(320, 300);
    // Hidden until the first counted step, so no figure shows while the counter waits for consent.
    Percentage->setVisible(false);
    Fitted->addChild(Percentage);

    // First_Time_Enter is global and outlives the screen: it keeps the caption, the ring and the
    // whole chain of timed steps from being started a second time.
    if (!First_Time_Enter) {
        First_Time_Enter = true;
        Frame_Animation_WO_SOUND(Caption, 0, 1, 4, "LD_Loading_Text_", -1, 0.18f);
        Frame_Animation_WO_SOUND(Ring, 0, 1, 3, "LD_Phone_Ring_", -1, 0.17f);
        scheduleOnce([this](float) { Enter_Effect(); }, 0.2f, "Enter_Effect");
    }

    // ---------------------------------------------------------------- touches
    // Heard but unused: the screen only has to own the touches while it counts.
    auto touches = gk::TouchAllAtOnceListener::create();
    touches->onTouchesBegan = [](const std::vector<gk::Touch*>&, gk::Event*) {};
    gk::Director::getInstance()->input().addListenerWithSceneGraphPriority(touches, this);
    return true;
}

// ---------------------------------------------------------------- timed steps

void Loading_Screen::Enter_Effect() {
    // The one-second delay lets the screen draw and animate before the big batch of preload calls.
    // The other two timers repeat until they are unscheduled by key.
    scheduleOnce([this](float) { Preload_Sound_Call(); }, 1.0f, "Preload_Sound_Call");
    schedule([this](float dt) { progress_done(dt); }, Slow_Interval, "progress_done");
    schedule([this](float dt) { AdLoad(dt); }, 1.0f, "AdLoad");
}

// Goes by number first and family second, so the low numbers of all families are requested before
// the high ones. At n = 9, for example, families that end at 8 are skipped while the emoji family
// goes on to 36.
void Loading_Screen::Preload_Sound_Call() {
    auto& audio = gk::Audio::get();
    for (int n = 1; n <= kLongestFamily; ++n)
        for (const Sound_Family& family : kFamilies)
            if (n <= family.last) audio.preloadEffect(Numbered(family.format, n));
}

// Polls once a second and returns until the advertisement is loaded, then ends its own timer. The
// slow counter is removed before the fast one takes over its key. With 20 steps done, the
// remaining 81 take about 4 s instead of about 49 s.
void Loading_Screen::AdLoad(float) {
    if (!PromoDeck::isInterstitalADLoaded()) return;
    Early = true;
    unschedule("AdLoad");
    unschedule("progress_done");
    schedule([this](float dt) { progress_done(dt); }, Fast_Interval, "progress_done");
}

// One step of the counter. A waiting call returns before Step_Count changes, so the count resumes
// where it stopped. An offline device, or one whose connection cannot be checked, does not wait.
void Loading_Screen::progress_done(float) {
    // The counter waits while the consent dialog is pending on an online device.
    if (!BridgeClass::Get_Consent() && BridgeClass::Can_Check_Connection() && BridgeClass::Is_Connected())
        return;

    Percentage->setVisible(true);
    Step_Count += 1;
    char text[16];
    std::snprintf(text, sizeof(text), "%d%%", Step_Count);
    // Step 101 writes "101%" but hides the label further down in the same call, so "100%" is the
    // last figure drawn.
    Percentage->setString(text);
    if (Step_Count < Last_Step) return;

    // Both timers must end here: Step_Count stays at the limit, so another step during the
    // one-second fade would log the event and replace the scene again.
    unschedule("AdLoad");
    unschedule("progress_done");
    Percentage->setVisible(false);
    PromoDeck::setFirebaseEvent(Early ? "Below60" : "Above60");
    PreLoadSound();
    gk::Director::getInstance()->replaceScene(MainScreen::createScene(), 1.0f);
}

// Runs once, at the last step, before the scene change, so these sounds are requested before the
// home screen is created.
void Loading_Screen::PreLoadSound() {
    auto& audio = gk::Audio::get();
    for (int n = 1; n <= 6; ++n) audio.preloadEffect(Numbered("Appriciation_%d.mp3", n));
    for (const char* name : kNamedSounds) audio.preloadEffect(name);
}
