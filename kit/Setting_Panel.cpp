/*
 * Builds the panel's nodes, listeners and timers in one fixed sequence and then lives on
 * callbacks. The row buttons act through their own touch handlers, the done and game-over buttons
 * through the panel's touch listener, and the exit popup through its menu items and the back key.
 * Running actions double as locks: a node that is still animating refuses new input, while
 * PopupOpen keeps the row and the screen underneath quiet. Leaving goes through timers or action
 * callbacks that replace the scene once the button animation has been seen.
 */
#include "kit/Setting_Panel.h"

#include <cstdio>

#include "app/Globals.h"
#include "app/LevelScreen.h"
#include "app/LevelTable.h"
#include "bridge/BridgeClass.h"
#include "engine/Action.h"
#include "engine/Audio.h"
#include "engine/Button.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/Store.h"
#include "engine/Texture.h"
#include "kit/Effects.h"
#include "kit/Screen.h"

namespace {

// Indexed directly by level number, so slot 0 is a filler and the order must follow the levels: 1
// gives "Unicorn_Jump_View", 27 gives "Dressup_View_Two". Analytics event names are built from
// these strings, so a changed spelling starts a new event.
const char* const kScreenNames[28] = {"",
                                      "Unicorn_Jump_View",
                                      "Caterpiller_View",
                                      "Vegetable_View ",
                                      "Cupcake_View",
                                      "Donut_View",
                                      "Balloon_Pop_View",
                                      "Smart_Shape_View",
                                      "Fridgemagnet_View",
                                      "Underwater_Match_the_Shadow_View",
                                      "Hot_Air_Balloon_View",
                                      "Character_Join_Part_View",
                                      "Memory_Match_View",
                                      "Popit_View",
                                      "Jigsaw_View",
                                      "Expression_Making_View",
                                      "Balloon_Splash_View",
                                      "Dot_Connect_View",
                                      "Even_Odd_View",
                                      "Musical_View",
                                      "Category_Item_Collect_View",
                                      "Maze_View",
                                      "Half_Jigsaw_View",
                                      "Pony_Run_View",
                                      "Calling_View",
                                      "Message_View",
                                      "Dressup_View",
                                      "Dressup_View_Two"};

constexpr const char* kClick = "Common_Button_Click.mp3";
// Shared by Build_Done_Button and Done_Area, so that the measured area belongs to the picture that
// is drawn.
constexpr const char* kDonePicture = "BT_HOME_STN.png";
// Used at restart and by the music toggle, so switching music off and on again returns to the same
// level.
constexpr float kMusicVolume = 0.03f;
// Sound off means this tiny volume. The effects are still started, because the play calls in this
// class don't consult SoundOn.
constexpr float kEffectsOff = 0.001f;

// The press bounce of the panel's buttons: to 0.7 and back to 0.8, 0.15 s each.
gk::ActionPtr pressBounce() {
    // The bounce has to end on the 0.8 that Make_Button sets as rest scale, or the button would
    // change size with the first tap.
    return gk::Sequence(gk::ScaleTo(0.15f, 0.7f), gk::ScaleTo(0.15f, 0.8f));
}

// Running actions serve as a lock that releases itself when the animation ends, so there is no
// flag to clear. A null node counts as idle. A node with an endless action, such as the pulsing
// done button, would stay busy, so it needs other tests.
bool busy(const gk::Node* n) {
    return n && n->getNumberOfRunningActions() > 0;
}

// The format must hold exactly one %s and no other conversion. Results longer than 127 characters
// are cut off by snprintf.
std::string format(const char* fmt, const std::string& name) {
    char buf[128];
    std::snprintf(buf, sizeof(buf), fmt, name.c_str());
    return buf;
}

}  // namespace

std::string Setting_Panel::Screen_Name(int level) {
    // Home (-1), the level screen's 0 and numbers above 27 give an empty name instead of reading
    // outside the table.
    return (level >= 1 && level <= 27) ? kScreenNames[level] : "";
}

// The node pointers are null until init has run, and most methods use them without a test, so a
// panel has to be made through here.
Setting_Panel* Setting_Panel::create() {
    auto* p = adopt(new Setting_Panel());
    return p->init() ? p : nullptr;
}

// Needs Btn_Layer and the base point from Lay_Out_Row. The row buttons start stacked on that one
// point, which is the folded state. The button's own press action is switched off because the
// handlers animate the scale themselves.
gk::Button* Setting_Panel::Make_Button(const std::string& picture) {
    gk::Button* b = gk::Button::create(picture);
    b->setScale(0.8f);
    b->setPressedActionEnabled(false);
    b->setPosition(Base());
    Btn_Layer->addChild(b);
    return b;
}

// Both pictures change together; otherwise a finger on the button would bring back the old on or
// off state.
void Setting_Panel::Set_Button_Picture(gk::Button* b, const std::string& picture) {
    b->loadTextureNormal(picture);
    b->loadTexturePressed(picture);
}

gk::Vec2 Setting_Panel::Base() const {
    return gk::Vec2(float(Base_X), float(Base_Y));
}

// The order matters. Lay_Out_Row sets the coordinates the builders read, Btn_Layer must exist
// before they add to it, and Show_Row_For_Screen touches the finished buttons and Icon_Ad.
// Listeners and timers come after the nodes because their callbacks use them unchecked.
bool Setting_Panel::init() {
    Start_Fresh();
    Restart_Music();
    Report_Level_Start();
    Lay_Out_Row();

    Btn_Layer = gk::Layer::create();
    addChild(Btn_Layer);
    Build_Status_Icons();
    Build_Button_Row();
    Build_Done_Button();
    Build_Ad_Icon();
    Build_Exit_Popup();
    Build_GameOver_Popup();
    Show_Row_For_Screen();

    Listen_To_Input();
    Screen::Fit_Layer(Btn_Layer);
    Start_Timers();
    return true;
}

// A fresh panel starts with nothing pending and no popup.
void Setting_Panel::Start_Fresh() {
    unscheduleAllCallbacks();
    GameOver_Ready = 0;
    // PopupOpen is not a member but is shared with the screen underneath, so a value left by the
    // previous panel would otherwise carry over into this one.
    PopupOpen = false;
    BridgeClass::Hide_Banner_Box_Ad();
}

// The one background track restarts at the in-game volume.
void Setting_Panel::Restart_Music() {
    auto& audio = gk::Audio::get();
    audio.stopAllEffects();
    audio.stopBackgroundMusic();
    audio.playBackgroundMusic("MainBgSound.mp3", true);
    // With music off the track still runs, at volume 0. That is why Music_Button_Action can make
    // it audible by changing the volume, without starting it again.
    audio.setBackgroundMusicVolume(gk::Store::get().getBool("MusicOn", true) ? kMusicVolume : 0.0f);
}

// Analytics only for the first panel after a level start.
void Setting_Panel::Report_Level_Start() {
    // Level 6, for instance, reports the screen "Balloon_Pop_View_Screen" and then the event
    // "Balloon_Pop_View_Start".
    if (IS_Print && Selected_Level >= 1) {
        std::string name = Screen_Name(Selected_Level);
        std::string screen = format("%s_Screen", name);
        Analytics::Set_Current_Screen(screen, screen);
        Analytics::Log_Event(format("%s_Start", name));
    }
    // Cleared outside the test, so a panel made on the home screen uses up the flag as well.
    IS_Print = false;
}

// Layout of the only button row any screen uses (Direction 1).
void Setting_Panel::Lay_Out_Row() {
    // With gaps of 20 wide and 50 high the row height is 940 + 30 = 970 and the base point is (30,
    // 970). Steps of 90 then put the unfolded level, music and sound buttons at x 120, 210 and
    // 300. The base is cut to whole units.
    Top_Row_Height = float(940.0 + 0.6 * double(Max_Gap_HEIGHT));
    Base_X = int(50 - Max_Gap_WIDTH);
    Base_Y = int(Top_Row_Height);
    Step_X = 90;
    Step_Y = 0;
}

// The phone-style battery and network icons of the levels, hidden until a view shows them.
void Setting_Panel::Build_Status_Icons() {
    // Outside a level both pointers stay null, which is why Mbl_Object_Show and Mbl_Object_Hide
    // test them.
    if (Selected_Level >= 1) {
        // The panel itself is not fitted: the icons take the fitting's scale so they keep their shape.
        Battery_Icon = gk::Sprite::create("Battery_Use_1.png");
        Battery_Icon->setScale(Item_Scale * Max_ScaleX, Item_Scale * Max_ScaleY);
        Battery_Icon->setPosition(590, Top_Row_Height);
        Battery_Icon->setVisible(false);
        addChild(Battery_Icon);
        Frame_Animation_WO_SOUND(Battery_Icon, 0, 1, 4, "Battery_Use_", -1, 5.0f);
        Network_Icon = gk::Sprite::create("Network_1.png");
        Network_Icon->setScale(Item_Scale * Max_ScaleX, Item_Scale * Max_ScaleY);
        Network_Icon->setPosition(510, Top_Row_Height);
        Network_Icon->setVisible(false);
        addChild(Network_Icon);
        Frame_Animation_WO_SOUND(Network_Icon, 0, 1, 4, "Network_", -1, 2.0f);
    }
}

// The folded row; the settings button last so that it covers the folded ones.
void Setting_Panel::Build_Button_Row() {
    // A sprite without a picture, used as a clock: a DelayTime running on it makes busy(Key_Guard)
    // true and holds off the back key.
    Key_Guard = gk::Sprite::create();
    Btn_Layer->addChild(Key_Guard);
    auto& store = gk::Store::get();
    // A missing key reads as on, the same default Toggle_Button uses, so picture and first toggle
    // agree.
    Sound_Btn = Make_Button(store.getBool("SoundOn", true) ? "BT_Sound_on.png" : "BT_Sound_off.png");
    Music_Btn = Make_Button(store.getBool("MusicOn", true) ? "BT_Music_on.png" : "BT_Music_off.png");
    Level_Btn = Make_Button("BT_Level.png");
    Setting_Btn = Make_Button("BT_SETTING.png");
    // Wraps a member function so that it runs when the finger goes down; the later phases of the
    // touch are ignored.
    auto onBegan = [this](void (Setting_Panel::*fn)()) {
        return [this, fn](gk::Ref*, gk::TouchEventType type) {
            if (type == gk::TouchEventType::BEGAN) (this->*fn)();
        };
    };
    Sound_Btn->addTouchEventListener(onBegan(&Setting_Panel::Sound_Button_Action));
    Music_Btn->addTouchEventListener(onBegan(&Setting_Panel::Music_Button_Action));
    Level_Btn->addTouchEventListener(onBegan(&Setting_Panel::Level_btn_Action));
    Setting_Btn->addTouchEventListener(onBegan(&Setting_Panel::Setting_Button_Action));
}

// The done button under the row, invisible until the level has run Btn_Show_Time.
void Setting_Panel::Build_Done_Button() {
    Done_Btn = gk::Sprite::create(kDonePicture);
    Done_Btn->setScale(0.8f);
    // Hidden by opacity, not by visibility. onTouchesBegan asks for opacity 255, so the button
    // can't be tapped before Enable_Done_Btn has run.
    Done_Btn->setOpacity(0);
    // Done_Area computes this same centre from the globals; position, scale and picture have to
    // change in both places.
    Done_Btn->setPosition(50 - Max_Gap_WIDTH, Top_Row_Height - 100);
    Btn_Layer->addChild(Done_Btn);
}

// The advertisement icon, on the panel itself, hidden.
void Setting_Panel::Build_Ad_Icon() {
    Icon_Ad = gk::Sprite::create("Icon_Ad.png");
    Icon_Ad->setPosition(565, 900);
    Icon_Ad->setVisible(false);
    addChild(Icon_Ad);
    Icon_Ad->runAction(
        gk::RepeatForever(gk::Sequence(gk::ScaleTo(0.5f, 0.95f, 1.1f), gk::ScaleTo(0.5f, 1.0f, 1.05f))));
}

// The exit popup (YES / NO) over its shade, closed.
void Setting_Panel::Build_Exit_Popup() {
    Exit_Shade = gk::Sprite::create("Black_Screen.png");
    Exit_Shade->setScale(5);
    // Closed means opacity 0 for the shade and scale 0 for the popup. Opening and closing merely
    // animate these two values, and the nodes stay in the tree.
    Exit_Shade->setOpacity(0);
    Exit_Shade->setPosition(320, 568);
    Btn_Layer->addChild(Exit_Shade);
    Exit_Popup = gk::Sprite::create("BT_EXIT_POPUP.png");
    Exit_Popup->setScale(0);
    Exit_Popup->setPosition(330, 300);
    Btn_Layer->addChild(Exit_Popup);
    // The menu becomes a child of the popup, so both items grow and shrink with it. Their
    // positions are in the popup's own space.
    auto* yes = gk::MenuItemImage::create("BT_YES.png", "BT_YES.png", [this](gk::Ref*) { YesClick(); });
    auto* no = gk::MenuItemImage::create("BT_NO.png", "BT_NO.png", [this](gk::Ref*) { NoClick(); });
    yes->setPosition(210, 170);
    no->setPosition(500, 170);
    Yes_Item = yes;
    No_Item = no;
    Exit_Menu = gk::Menu::create(yes, no);
    Exit_Popup->addChild(Exit_Menu);
}

// The scored level's game-over popup over its shade: score and best labels and two buttons, closed.
void Setting_Panel::Build_GameOver_Popup() {
    Over_Shade = gk::Sprite::create("Black_Screen.png");
    Over_Shade->setScale(5);
    Over_Shade->setOpacity(0);
    Over_Shade->setPosition(320, 568);
    Btn_Layer->addChild(Over_Shade);
    Over_Popup = gk::Sprite::create("BT_GameOver_Popup.png");
    Over_Popup->setScale(0);
    Over_Popup->setPosition(320, 568);
    Btn_Layer->addChild(Over_Popup);
    // Makes a label inside Over_Popup, in the popup's coordinates, so that it scales along with
    // it.
    auto label = [this](const std::string& text, float x, float y) {
        gk::Label* l = gk::Label::createWithTTF(text, "MilkyNice-Clean.ttf", 50);
        l->setTextColor(gk::Color4B(139, 69, 19, 255));
        l->setPosition(x, y);
        Over_Popup->addChild(l);
        return l;
    };
    Score_Title = label("Score : ", 272.75f, 353.5f);
    Score_Value = label("0", 422.75f, 353.5f);
    Best_Title = label("Best : ", 291.5f, 267.25f);
    // Stays empty until Open_GameOver_Popup fills in the stored High_Score.
    Best_Value = label("", 422.75f, 267.25f);
    // These two are plain sprites without handlers of their own; onTouchesBegan does their hit
    // test.
    Over_Level_Btn = gk::Sprite::create("BT_Level.png");
    Over_Level_Btn->setPosition(267.75f, 114.75f);
    Over_Popup->addChild(Over_Level_Btn);
    Over_Replay_Btn = gk::Sprite::create("BT_REPLAY.png");
    Over_Replay_Btn->setPosition(471.5f, 114.75f);
    Over_Popup->addChild(Over_Replay_Btn);
}

// The row shows; the home screen has no level button and keeps the advertisement icon at its bottom left.
void Setting_Panel::Show_Row_For_Screen() {
    // Has to come first, because it shows the level button too, which the home screen then hides
    // again. The hidden button is also dead, since Level_btn_Action tests its visibility.
    Show_All_Btn();
    if (Selected_Level == -1) {
        Icon_Ad->setPosition(80, 100);
        Level_Btn->setVisible(false);
    }
}

// The panel's own touches (all at once) and the back key.
void Setting_Panel::Listen_To_Input() {
    auto* input = &gk::Director::getInstance()->input();
    // Kept as a member so that Touch_Enable and Touch_Disable can switch it. The keyboard listener
    // isn't kept: the back key is held off by Key_Guard and PopupOpen instead.
    Touch_Listener = gk::TouchAllAtOnceListener::create();
    Touch_Listener->onTouchesBegan = [this](const std::vector<gk::Touch*>& t, gk::Event*) {
        onTouchesBegan(t);
    };
    input->addListenerWithSceneGraphPriority(Touch_Listener, this);
    auto keys = gk::KeyboardListener::create();
    keys->onKeyReleased = [this](int raw, gk::KeyCode key, gk::Event*) { onKeyReleased(raw, key); };
    input->addListenerWithSceneGraphPriority(keys, this);
}

// The per-frame time counter; a second after creation the banner shows and PopupOpen clears; in a level,
// the done button comes once it has run Btn_Show_Time.
void Setting_Panel::Start_Timers() {
    scheduleUpdate();
    // The name is the handle for cancelling: the popups unschedule "Show_Top_Banner_Call" so that
    // a pending banner doesn't appear over them.
    scheduleOnce([this](float) { Show_Top_Banner_Call(); }, 1.0f, "Show_Top_Banner_Call");
    scheduleOnce([this](float) { Popup_false_Call(); }, 1.0f, "Popup_false_Call");
    if (Selected_Level >= 1)
        scheduleOnce([this](float) { Enable_Done_Btn(); }, float(Btn_Show_Time), "Enable_Done_Btn");
}

void Setting_Panel::update(float dt) {
    // Adds up frame times, so the counter is in seconds. It lives outside the panel.
    Full_Ad_CNT += dt;
}

// ---------------------------------------------------------------- touch gate

void Setting_Panel::Touch_Enable() {
    if (Touch_Listener) Touch_Listener->setEnabled(true);
}

void Setting_Panel::Touch_Disable() {
    if (Touch_Listener) Touch_Listener->setEnabled(false);
}

// Cancelling the earlier timer makes the last call win: calls at 0 s and 0.2 s with t = 0.3 switch
// touches on at 0.5 s, not at 0.3 s.
void Setting_Panel::Touch_Duration(float t) {
    unschedule("Touch_Enable");
    Touch_Disable();
    scheduleOnce([this](float) { Touch_Enable(); }, t, "Touch_Enable");
}

void Setting_Panel::Tap_Sound() {
    gk::Audio::get().playEffect(kClick);
}

// ---------------------------------------------------------------- buttons

void Setting_Panel::Hide_All_Btn() {
    // Visibility is more than looks here: the row handlers return early for a hidden button, and
    // onKeyReleased ignores the back key while Sound_Btn is hidden.
    for (gk::Node* b :
         {(gk::Node*)Sound_Btn, (gk::Node*)Music_Btn, (gk::Node*)Setting_Btn, (gk::Node*)Level_Btn})
        b->setVisible(false);
}

void Setting_Panel::Show_All_Btn() {
    for (gk::Node* b :
         {(gk::Node*)Sound_Btn, (gk::Node*)Music_Btn, (gk::Node*)Setting_Btn, (gk::Node*)Level_Btn})
        b->setVisible(true);
}

void Setting_Panel::Icon_Hide() {
    Icon_Ad->setVisible(false);
}

void Setting_Panel::Mbl_Object_Show() {
    if (Battery_Icon) Battery_Icon->setVisible(true);
    if (Network_Icon) Network_Icon->setVisible(true);
}

void Setting_Panel::Mbl_Object_Hide() {
    if (Battery_Icon) Battery_Icon->setVisible(false);
    if (Network_Icon) Network_Icon->setVisible(false);
}

void Setting_Panel::Setting_Button_Action() {
    // Sound_Btn makes the longest trip, 0.6 s when unfolding and 1.0 s when folding, so its being
    // idle means the whole row has arrived. The lock on Setting_Btn itself lasts 0.15 + 0.15 +
    // 0.33 = 0.63 s.
    if (PopupOpen || !Setting_Btn->isVisible() || busy(Setting_Btn) || busy(Sound_Btn)) return;
    gk::Audio::get().playEffect(kClick);
    // The whole sequence doubles as the button's busy lock.
    Setting_Btn->runAction(
        gk::Sequence(gk::ScaleTo(0.15f, 0.7f), gk::ScaleTo(0.15f, 0.8f), gk::DelayTime(0.33f)));
    Open_Panel();
}

void Setting_Panel::Open_Panel() {
    // The panel's touches stay off while the row moves. The matching enable hangs on the end of
    // Sound_Btn's sequence, since no other button finishes later.
    Touch_Disable();
    gk::Vec2 B = Base();
    gk::Vec2 S{float(Step_X), float(Step_Y)};
    auto move = [](gk::Vec2 to) { return gk::MoveTo(0.2f, to); };
    auto enable = gk::CallFunc([this] { Touch_Enable(); });
    Setting_Btn->setPosition(B);
    if (Panel_Flag == 0) {
        Panel_Flag = 1;
        // The buttons leave the base together and drop off one by one: level stops after one step,
        // music after two, sound after three, at 0.2 s a step.
        Level_Btn->runAction(move(B + S));
        Music_Btn->runAction(gk::Sequence(move(B + S), move(B + S * 2.0f)));
        Sound_Btn->runAction(gk::Sequence(move(B + S), move(B + S * 2.0f), move(B + S * 3.0f), enable));
    } else {
        Panel_Flag = 0;
        // The delays make the row gather from the far end. The first move of a sequence goes to
        // where the button already stands and merely holds it for 0.2 s. Sound starts at 0.4 s and
        // meets music at 0.6 s, both meet level at 0.8 s, and all three reach the base at 1.0 s.
        Level_Btn->runAction(gk::Sequence(gk::DelayTime(0.6f), move(B + S), move(B)));
        Music_Btn->runAction(gk::Sequence(gk::DelayTime(0.4f), move(B + S * 2.0f), move(B + S), move(B)));
        Sound_Btn->runAction(gk::Sequence(gk::DelayTime(0.2f), move(B + S * 3.0f), move(B + S * 2.0f),
                                          move(B + S), move(B), enable));
    }
}

// The button bounces first, which locks it for 0.3 s, then the new state is stored and flushed
// before it is shown and applied. Because apply is a plain function pointer, the lambdas passed in
// can't capture anything.
void Setting_Panel::Toggle_Button(gk::Button* button, const char* key, const char* onPicture,
                                  const char* offPicture, void (*apply)(bool on)) {
    if (PopupOpen || !button->isVisible() || busy(button)) return;
    button->runAction(pressBounce());
    auto& store = gk::Store::get();
    bool on = !store.getBool(key, true);  // both toggled keys read as on when missing
    store.setBool(key, on);
    store.flush();
    Set_Button_Picture(button, on ? onPicture : offPicture);
    apply(on);
    // Played after apply, so the click is already heard at the new effects volume.
    gk::Audio::get().playEffect(kClick);
    Touch_Duration(0.3f);
}

void Setting_Panel::Sound_Button_Action() {
    Toggle_Button(Sound_Btn, "SoundOn", "BT_Sound_on.png", "BT_Sound_off.png",
                  [](bool on) { gk::Audio::get().setEffectsVolume(on ? 1.0f : kEffectsOff); });
}

void Setting_Panel::Music_Button_Action() {
    Toggle_Button(Music_Btn, "MusicOn", "BT_Music_on.png", "BT_Music_off.png",
                  [](bool on) { gk::Audio::get().setBackgroundMusicVolume(on ? kMusicVolume : 0.0f); });
}

void Setting_Panel::Level_btn_Action() {
    if (PopupOpen || !Level_Btn->isVisible() || busy(Level_Btn)) return;
    // The popup opens from the end of the bounce, 0.3 s after the touch. Until then the running
    // sequence turns away a second tap.
    Level_Btn->runAction(gk::Sequence(gk::ScaleTo(0.15f, 0.7f), gk::ScaleTo(0.15f, 0.8f),
                                      gk::CallFunc([this] { Open_Exit_Popup(); })));
    gk::Audio::get().playEffect(kClick);
    Touch_Duration(0.3f);
}

// ---------------------------------------------------------------- done button and level end

void Setting_Panel::Enable_Done_Btn() {
    gk::Audio::get().playEffect("Enable_Home_Btn.mp3");
    Done_Btn->setVisible(true);
    Done_Btn->setOpacity(255);
    // The pulse never ends, so busy() is no use for this button; onTouchesBegan checks visibility,
    // tag and opacity instead.
    Done_Btn->runAction(gk::RepeatForever(gk::Sequence(gk::ScaleTo(0.3f, 0.7f), gk::ScaleTo(0.3f, 0.8f))));
}

void Setting_Panel::onTouchesBegan(const std::vector<gk::Touch*>& touches) {
    if (touches.empty()) return;
    // Touches are dropped while the settings button is locked or a shade is fading, so a popup
    // can't be used halfway through opening.
    if (busy(Setting_Btn) || busy(Exit_Shade) || busy(Over_Shade)) return;
    gk::Vec2 world = touches.front()->getLocation();
    // A bounding box is in its parent's space, so the one touch is converted twice: p for the done
    // button in Btn_Layer, q for the buttons inside Over_Popup. Fingers after the first are
    // ignored.
    gk::Vec2 p = Btn_Layer->convertToNodeSpace(world);
    gk::Vec2 q = Over_Popup->convertToNodeSpace(world);

    // The tag is the one-shot lock: it is set to 0 below, after which this test fails and the
    // level can't be completed twice. A Level_Item_At that was never set counts as no item there.
    if (Done_Btn->getBoundingBox().containsPoint(p) && !PopupOpen && Done_Btn->isVisible() &&
        Done_Btn->getTag() == -1 && Done_Btn->getOpacity() == 255 &&
        !(Level_Item_At && Level_Item_At(world))) {
        PLAY_LEVEL_COUNT += 1;
        Hide_All_Btn();
        PopupOpen = true;
        // The endless pulse must stop before the scale is set, or it would keep working against
        // the closing bounce.
        Done_Btn->stopAllActions();
        Done_Btn->setTag(0);
        Done_Btn->setScale(0.8f);
        Icon_Hide();
        Done_Btn->runAction(gk::Sequence(gk::ScaleTo(0.15f, 0.7f), gk::ScaleTo(0.15f, 0.8f), gk::Hide()));
        gk::Audio::get().playEffect(kClick);
        Level_Complete_Call();
        return;
    }
    // GameOver_Ready keeps the buttons dead until the popup has reached full size, and busy(b)
    // ignores a repeated tap on the button already chosen.
    auto overButton = [&](gk::Sprite* b) {
        return b->getBoundingBox().containsPoint(q) && PopupOpen && b->isVisible() && !busy(b) &&
               GameOver_Ready == 1;
    };
    // Bounces the button, waits, and runs the given step after 0.15 + 0.15 + 0.5 = 0.8 s.
    auto leave = [](gk::Sprite* b, std::function<void()> then) {
        gk::Audio::get().playEffect(kClick);
        b->runAction(gk::Sequence(gk::ScaleTo(0.15f, 0.9f), gk::ScaleTo(0.15f, 1.0f), gk::DelayTime(0.5f),
                                  gk::CallFunc(std::move(then))));
    };
    if (overButton(Over_Level_Btn)) {
        leave(Over_Level_Btn, [this] {
            Icon_Hide();
            BridgeClass::Hide_Banner_Box_Ad();
            gk::Director::getInstance()->replaceScene(LevelScreen::createScene(), 1.0f);
        });
    } else if (overButton(Over_Replay_Btn)) {
        leave(Over_Replay_Btn, [] { gk::Director::getInstance()->replaceScene(Level_Scene(1), 0.5f); });
    }
}

// Static and computed from globals and the texture, so a level can place its pieces without having
// a panel. With no gaps and the 110 x 110 fallback size the centre is (50, 840) and the scaled
// side 88, which gives x 6 to 94 and y 796 to 884.
gk::Rect Setting_Panel::Done_Area() {
    constexpr float Widest = 0.8f;  // the pulse's largest scale
    gk::TexturePtr picture = gk::TextureCache::get().load(kDonePicture);
    const gk::Size size = picture ? picture->size() : gk::Size(110, 110);
    const float top_row = float(940.0 + 0.6 * double(Max_Gap_HEIGHT));
    const gk::Vec2 centre(50 - Max_Gap_WIDTH, top_row - 100);
    return {centre.x - size.width * Widest / 2, centre.y - size.height * Widest / 2, size.width * Widest,
            size.height * Widest};
}

gk::Vec2 Setting_Panel::Clear_Of_Done(const gk::Rect& box) {
    constexpr float Margin = 4;
    const gk::Rect done = Done_Area();
    if (!box.intersectsRect(done)) return {};
    // Take a done area of x 6 to 94, y 796 to 884, and a box of x 80 to 180, y 780 to 830. Down
    // needs 830 - 796 + 4 = 38, right needs 94 - 80 + 4 = 18, so the box moves right by 18. On a
    // tie it goes down.
    const float down = box.getMaxY() - done.getMinY() + Margin;
    const float right = done.getMaxX() - box.getMinX() + Margin;
    return down <= right ? gk::Vec2(0, -down) : gk::Vec2(right, 0);
}

void Setting_Panel::Level_Complete_Call() {
    // Must come before the timer fires: Replace_LevelScreen sets Selected_Level to 0, and the
    // event would then lose its level name.
    Log_Print();
    Icon_Hide();
    BridgeClass::Hide_Banner_Box_Ad();
    // Just longer than the done button's 0.3 s bounce, so the bounce is seen to its end.
    scheduleOnce([this](float) { Replace_LevelScreen(); }, 0.31f, "Replace_LevelScreen");
}

void Setting_Panel::Level_GameOver_Call() {
    Icon_Hide();
    BridgeClass::Hide_Banner_Box_Ad();
    scheduleOnce([this](float) { Open_GameOver_Popup(); }, 0.5f, "Open_GameOver_Popup");
}

void Setting_Panel::Log_Print() {
    Analytics::Log_Event(format("%s_End", Screen_Name(Selected_Level)));
}

void Setting_Panel::Replace_LevelScreen() {
    Icon_Hide();
    BridgeClass::Hide_Banner_Box_Ad();
    // Neither home nor a level; set before the level screen is created, so that it already finds
    // the new value.
    Selected_Level = 0;
    gk::Director::getInstance()->replaceScene(LevelScreen::createScene(), 1.0f);
}

// ---------------------------------------------------------------- popups

void Setting_Panel::Popup_false_Call() {
    // A popup opened within the first second owns PopupOpen until it closes; clearing it here would leave YES
    // and NO deaf while the screen underneath reacts again.
    if (Popup_Shown) return;
    PopupOpen = false;
}

void Setting_Panel::Show_Top_Banner_Call() {
    BridgeClass::Show_Top_Banner_Ad();
}

void Setting_Panel::Open_Exit_Popup() {
    // An opening or closing still under way wins over the new request.
    if (busy(Exit_Popup)) return;
    Panel_Flag = 1;
    Popup_Shown = true;
    unschedule("Show_Top_Banner_Call");
    Touch_Disable();
    PopupOpen = true;
    Exit_Popup->stopAllActions();
    Exit_Shade->stopAllActions();
    gk::Audio::get().playEffect("PanelIn.mp3");
    Exit_Popup->runAction(gk::EaseBackOut(gk::ScaleTo(0.5f, 0.8f)));
    // Fade and delay add up to the popup's 0.5 s growth, so touches return when the popup has
    // settled.
    Exit_Shade->runAction(gk::Sequence(gk::EaseBackOut(gk::FadeTo(0.2f, 200)), gk::DelayTime(0.3f),
                                       gk::CallFunc([this] { Touch_Enable(); })));
    BridgeClass::Show_Box_Ad();
    Icon_Hide();
}

void Setting_Panel::Close_Exit_Popup() {
    if (busy(Exit_Popup)) return;
    Panel_Flag = 0;
    gk::Audio::get().playEffect(kClick);
    Exit_Popup->stopAllActions();
    Exit_Shade->stopAllActions();
    gk::Audio::get().playEffect("PanelOut.mp3");
    Exit_Popup->runAction(gk::EaseBackIn(gk::ScaleTo(0.5f, 0)));
    // PopupOpen stays true through the 0.5 s closing and clears in this callback. Clearing it
    // earlier would let the screen underneath take touches while the popup still covers it.
    Exit_Shade->runAction(gk::Sequence(gk::FadeTo(0.2f, 0), gk::DelayTime(0.3f), gk::CallFunc([this] {
                                           BridgeClass::Show_Top_Banner_Ad();
                                           scheduleOnce([this](float) { Show_Top_Banner_Call(); }, 1.0f,
                                                        "Show_Top_Banner_Call");
                                           Popup_Shown = false;
                                           PopupOpen = false;
                                       })));
}

void Setting_Panel::YesClick() {
    if (!PopupOpen || busy(Exit_Shade)) return;
    // YES clears PopupOpen at once, which blocks a second tap on either item but would free the
    // back key. The 2 s guard covers that gap and outlasts the 0.5 s until Replace_Sceen.
    Key_Guard->runAction(gk::DelayTime(2.0f));
    Yes_Item->runAction(gk::Sequence(gk::ScaleTo(0.1f, 0.9f), gk::ScaleTo(0.1f, 1.0f)));
    PopupOpen = false;
    BridgeClass::Hide_Box_Ad();
    gk::Audio::get().playEffect(kClick);
    scheduleOnce([this](float) { Replace_Sceen(); }, 0.5f, "Replace_Sceen");
}

void Setting_Panel::NoClick() {
    // PopupOpen is still true while the popup closes, so the shade's running fade is what turns a
    // second tap away.
    if (!PopupOpen || busy(Exit_Shade)) return;
    Key_Guard->runAction(gk::DelayTime(2.0f));
    No_Item->runAction(gk::Sequence(gk::ScaleTo(0.1f, 0.9f), gk::ScaleTo(0.1f, 1.0f)));
    Close_Exit_Popup();
}

void Setting_Panel::Replace_Sceen() {
    Icon_Hide();
    BridgeClass::Hide_Banner_Box_Ad();
    auto* d = gk::Director::getInstance();
    // YES on the home screen ends the application; in a level it goes back to the level screen.
    // The test has to read Selected_Level before it is reset below.
    if (Selected_Level == -1) {
        d->end();
        return;
    }
    Selected_Level = 0;
    d->replaceScene(LevelScreen::createScene(), 1.0f);
}

void Setting_Panel::Open_GameOver_Popup() {
    if (busy(Over_Popup)) return;
    auto& store = gk::Store::get();
    Score_Value->setString(std::to_string(Best_Score));
    // The record is updated before Best_Value reads it. With 12 stored, a score of 15 shows 15 and
    // 15, and a score of 9 shows 9 and 12.
    if (store.getInt("High_Score") < Best_Score) {
        store.setInt("High_Score", Best_Score);
        store.flush();
    }
    Best_Value->setString(std::to_string(store.getInt("High_Score")));
    unschedule("Show_Top_Banner_Call");
    Touch_Disable();
    // Nothing closes this popup again: both of its buttons leave the scene, and the next panel's
    // Start_Fresh clears PopupOpen.
    PopupOpen = true;
    Popup_Shown = true;
    Over_Popup->stopAllActions();
    Over_Shade->stopAllActions();
    gk::Audio::get().playEffect("PanelIn.mp3");
    Over_Popup->runAction(
        gk::Sequence(gk::EaseBackOut(gk::ScaleTo(0.5f, 0.8f)), gk::CallFunc([this] { GameOver_Ready = 1; })));
    Over_Shade->runAction(gk::Sequence(gk::EaseBackOut(gk::FadeTo(0.2f, 200)), gk::DelayTime(0.3f),
                                       gk::CallFunc([this] { Touch_Enable(); })));
}

// ---------------------------------------------------------------- back key

void Setting_Panel::onKeyReleased(int rawCode, gk::KeyCode key) {
    // An open popup ignores the back key, so it has to be answered with its own buttons.
    if (busy(Key_Guard) || PopupOpen) return;
    Key_Guard->runAction(gk::DelayTime(2.0f));
    gk::log("Key with keycode %d released", rawCode);
    // Sound_Btn stands for the whole row: once Hide_All_Btn has run, as at the end of a level,
    // back does nothing.
    if (key != gk::KeyCode::Back || !Sound_Btn->isVisible()) return;
    if (Panel_Flag == 1)
        Close_Exit_Popup();
    else
        Open_Exit_Popup();
}
