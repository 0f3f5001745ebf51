#include "phone/MainScreen.h"

#include "app/Globals.h"
#include "app/LevelScreen.h"
#include "app/Parents_Corner.h"
#include "app/RemoteConfig.h"
#include "bridge/BridgeClass.h"
#include "engine/Action.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Store.h"
#include "kit/Effects.h"
#include "kit/Setting_Panel.h"

namespace {

constexpr float kButtonScale = 0.8f;
constexpr float kMusicVolume = 0.03f;
constexpr float kEffectsOff = 0.001f;

// The cubes wait off the left edge and hop to a stack: three on the ground, the fourth onto them. Every
// cube's dip starts 2.75 s into the entrance, the moment the fourth lands.
struct Cube_Path {
    gk::Vec2 start;
    float wait;       // before the hop-in
    float distance;   // of the hop-in, to the right
    float rest;       // after the hop-in, before the dip (the lower three)
    bool onto_stack;  // the fourth jumps onto the others instead of resting
};
constexpr Cube_Path kCubes[4] = {
    {{-118.24f, 120.0f}, 0.0f, 300, 1.75f, false},
    {{-196.75f, 117.44f}, 0.5f, 300, 1.25f, false},
    {{-145.55f, 78.18f}, 1.0f, 300, 0.75f, false},
    {{-157.49f, 146.45f}, 1.5f, 200, 0.0f, true},
};

// Effects are never fully silenced: 0.001 is the off volume.
const MainScreen::Toggle_Setting kSound = {"SoundOn", "BT_Sound_on.png", "BT_Sound_off.png", [](bool on) {
                                               gk::Audio::get().setEffectsVolume(on ? 1.0f : kEffectsOff);
                                           }};
const MainScreen::Toggle_Setting kMusic = {
    "MusicOn", "BT_Music_on.png", "BT_Music_off.png",
    [](bool on) { gk::Audio::get().setBackgroundMusicVolume(on ? kMusicVolume : 0); }};

bool idle(const gk::Node* n) {
    return n->getNumberOfRunningActions() == 0;
}
bool free_mark(const gk::Node* n) {
    return n->getTag() == -1;
}
bool hit(const gk::Node* n, gk::Vec2 p) {
    return n->getBoundingBox().containsPoint(p);
}

// Wait, then the pop sound and a slightly overshooting grow to the button's size.
void Pop_In(gk::Node* button, float wait, float scale) {
    button->runAction(gk::Sequence(gk::DelayTime(wait),
                                   gk::CallFunc([] { gk::Audio::get().playEffect("Button_Scale.mp3"); }),
                                   gk::EaseBackOut(gk::ScaleTo(0.5f, scale))));
}

}  // namespace

// ---------------------------------------------------------------- creation

bool MainScreen::init() {
    IS_Print = false;
    Direction = 1;
    Selected_Level = -1;

    Read_Remote_Config();
    if (!Build_Panel()) return false;
    const gk::Vec2 S = MS_STN->Setting_Btn->getPosition();

    Build_Background();
    Build_Unicorn();
    Build_Cubes();
    Build_Buttons(S);
    Build_Toggles(S);
    Build_Grownups_Button();
    Listen_To_Touches();

    Fit_Screen(MS_STN);

    scheduleOnce([this](float) { Enter_Effect(); }, 1.0f, "Enter_Effect");
    return true;
}

// The level screen reached from here shows what this reading leaves in Show_Lvl_Thumb.
void MainScreen::Read_Remote_Config() {
    FIR_CONFIG* config = FIR_CONFIG::create();
    if (config) {
        config->Level_Count = 27;
        config->setVisible(false);
        addChild(config);
        config->Firebase_Init();
    }
}

// The panel brings the back key and the exit popup; the home screen draws its own toggles instead of the
// panel's row, which is laid out from the panel's settings button.
bool MainScreen::Build_Panel() {
    MS_STN = Setting_Panel::create();
    if (!MS_STN) return false;
    addChild(MS_STN, 3);
    for (gk::Node* b : {(gk::Node*)MS_STN->Level_Btn, (gk::Node*)MS_STN->Setting_Btn,
                        (gk::Node*)MS_STN->Music_Btn, (gk::Node*)MS_STN->Sound_Btn})
        b->setScale(0);
    return true;
}

// The wallpaper and the rainbow that draws itself, fades and starts again.
void MainScreen::Build_Background() {
    Background = gk::Sprite::create("MS_BG.png");
    Background->setPosition(320, 568);
    addChild(Background);

    Rainbow_Timer = gk::ProgressTimer::create("MS_Rainbow.png");
    Rainbow_Timer->setType(gk::ProgressTimer::Type::RADIAL);
    Rainbow_Timer->setPosition(0 - Max_Gap_WIDTH, 661.86f);
    Rainbow_Timer->setPercentage(0);
    addChild(Rainbow_Timer);
    Rainbow_Timer->runAction(gk::RepeatForever(
        gk::Sequence(gk::FadeIn(0), gk::ProgressTo(5, 100), gk::DelayTime(3), gk::FadeOut(1),
                     gk::DelayTime(3), gk::ProgressTo(0.1f, 0), gk::DelayTime(1))));
}

// The baby unicorn, greeting at once.
void MainScreen::Build_Unicorn() {
    Unicorn_Anim = gk::Skeleton::createWithJsonFile("Baby_Unicorn.json", "Baby_Unicorn.atlas", 1);
    addChild(Unicorn_Anim);
    Unicorn_Anim->setScale(0.65f);
    Unicorn_Anim->setPosition(325, 230);
    Animation_Play();
}

// The four toy cubes, waiting off the left edge for their hop-in.
void MainScreen::Build_Cubes() {
    for (int i = 0; i < 4; ++i) {
        Cube[i] = gk::Sprite::create(Numbered("MS_Cube_%d.png", i + 1));
        Cube[i]->setScale(0.8f);
        Cube[i]->setPosition(kCubes[i].start);
        addChild(Cube[i]);
    }
}

// Play with its particle, more apps and the privacy page, shrunk to nothing until they pop in; S is the
// panel's hidden settings button, the anchor of the row.
void MainScreen::Build_Buttons(gk::Vec2 S) {
    Play_Btn = gk::Sprite::create("MS_Play.png");
    Play_Btn->setScale(0);
    Play_Btn->setPosition(450, 109.23f);
    addChild(Play_Btn, 1);

    More_Btn = gk::Sprite::create("BT_MORE.png");
    More_Btn->setScale(0);
    More_Btn->setPosition(50 - Max_Gap_WIDTH, S.y - 100);
    addChild(More_Btn, 1);

    Play_Particle = gk::ParticleSystem::create("PlayParticle.plist");
    Play_Particle->setPosition(Play_Btn->getPosition());
    Play_Particle->stopSystem();
    addChild(Play_Particle, 1);

    Privacy_Btn = gk::Sprite::create("BT_privacy_policy.png");
    Privacy_Btn->setScale(0);
    Privacy_Btn->setPosition(S);
    addChild(Privacy_Btn, 1);
}

// The sound and music toggles showing their stored setting; the music plays at its volume when on.
void MainScreen::Build_Toggles(gk::Vec2 S) {
    auto& store = gk::Store::get();
    Sound_Btn = gk::Sprite::create("BT_Sound_on.png");
    Sound_Btn->setScale(0);
    Sound_Btn->setPosition(Max_Gap_WIDTH + 590, S.y);
    if (!store.getBool("SoundOn", true)) Sound_Btn->setTexture("BT_Sound_off.png");
    addChild(Sound_Btn);

    Music_Btn = gk::Sprite::create("BT_Music_on.png");
    Music_Btn->setScale(0);
    Music_Btn->setPosition(Max_Gap_WIDTH + 590, S.y - 100);
    if (store.getBool("MusicOn", true))
        gk::Audio::get().setBackgroundMusicVolume(kMusicVolume);
    else
        Music_Btn->setTexture("BT_Music_off.png");
    addChild(Music_Btn);
}

// The grown-ups' way to their corner: small, top centre, clear of every button and the rainbow.
void MainScreen::Build_Grownups_Button() {
    if (Parents_Button* grownups = Parents_Button::create()) {
        grownups->setScale(0.7f);
        grownups->setPosition(320, 1100 + Max_Gap_HEIGHT);
        addChild(grownups, 2);
    }
}

// The first button hit acts (onTouchBegan).
void MainScreen::Listen_To_Touches() {
    auto touch = gk::TouchOneByOneListener::create();
    touch->onTouchBegan = [this](gk::Touch* t, gk::Event*) { return onTouchBegan(t); };
    gk::Director::getInstance()->input().addListenerWithSceneGraphPriority(touch, this);
}

// ---------------------------------------------------------------- touches

// The first button hit acts; the touch is always claimed.
bool MainScreen::onTouchBegan(gk::Touch* touch) {
    if (PopupOpen) return true;
    const gk::Vec2 p = convertToNodeSpace(touch->getLocation());

    if (hit(Play_Btn, p) && free_mark(Play_Btn)) {
        // The greeting stops, its pending voice included.
        unschedule("Animation_Play");
        Unicorn_Anim->stopAllActions();
        gk::Audio::get().stopAllEffects();
        Play_Btn->setTag(1);
        gk::Audio::get().playEffect("Sparkle.mp3");
        Play_Particle->resetSystem();
        // Input stays off here: the fade to the level screen switches it on again when it ends.
        Touch_Disable();
        MS_STN->Icon_Hide();
        Play_Btn->stopAllActions();
        Play_Btn->setScale(Item_Scale);
        Play_Btn->runAction(gk::Sequence(
            gk::ScaleTo(0.15f, Item_Scale - 0.1f), gk::ScaleTo(0.15f, Item_Scale), gk::DelayTime(2),
            gk::CallFunc([] { gk::Director::getInstance()->replaceScene(LevelScreen::createScene(), 1.0f); }),
            gk::DelayTime(1)));
    } else if (hit(More_Btn, p) && idle(More_Btn) && free_mark(More_Btn)) {
        Press_Then(More_Btn, [] { BridgeClass::MoreGame(); });
    } else if (hit(Privacy_Btn, p) && idle(Privacy_Btn) && free_mark(Privacy_Btn)) {
        Press_Then(Privacy_Btn, [] { BridgeClass::Open_Privacy_Page(); });
    } else if (hit(Music_Btn, p) && Music_Btn->isVisible() && idle(Music_Btn) && free_mark(Music_Btn)) {
        Toggle(Music_Btn, kMusic);
    } else if (hit(Sound_Btn, p) && Sound_Btn->isVisible() && idle(Sound_Btn) && free_mark(Sound_Btn)) {
        Toggle(Sound_Btn, kSound);
    }
    return true;
}

// More apps and the privacy page: a press bounce, then the platform opens its page.
void MainScreen::Press_Then(gk::Sprite* button, void (*then)()) {
    Tap_Sound();
    Touch_Duration(1.0f);
    button->runAction(
        gk::Sequence(gk::ScaleTo(0.15f, 0.9f), gk::ScaleTo(0.15f, kButtonScale), gk::CallFunc(then)));
}

// Sound and music: flip the stored key, apply the new volume, show the new picture; the press sound comes
// last, so after switching sound off it is heard at the new volume.
void MainScreen::Toggle(gk::Sprite* button, const Toggle_Setting& setting) {
    auto& store = gk::Store::get();
    const bool on = !store.getBool(setting.key, true);  // both toggled keys read as on when missing
    store.setBool(setting.key, on);
    store.flush();
    setting.apply(on);
    button->setTexture(on ? setting.on_picture : setting.off_picture);
    Scale_In_out(button, 0, 1);
    Tap_Sound();
}

// ---------------------------------------------------------------- timed steps

void MainScreen::Enter_Effect() {
    Cube_Action();
    Pop_In(Privacy_Btn, 1.0f, kButtonScale);
    Pop_In(Sound_Btn, 1.24f, kButtonScale);
    Pop_In(Music_Btn, 1.5f, kButtonScale);
    Pop_In(More_Btn, 1.7f, kButtonScale);
    Pop_In(Play_Btn, 1.72f, Item_Scale);
}

// Greeting "1", then the idle loop "2"; the next greeting comes after five passes of the idle loop.
void MainScreen::Animation_Play() {
    gk::Audio::get().playEffect("MS_Call_Dial.mp3");
    Unicorn_Anim->setAnimation(0, "1", false);
    Unicorn_Anim->addAnimation(0, "2", true, 0);
    Unicorn_Anim->runAction(gk::Sequence(
        gk::DelayTime(1.1f), gk::CallFunc([] { gk::Audio::get().playEffect("MS_Princess_Happy.mp3"); })));
    // A skeleton without its idle loop would greet every frame; it greets once instead.
    float again = 5 * Unicorn_Anim->getAnimationDuration("2");
    if (again <= 0) {
        gk::log("Home screen: the unicorn has no idle animation \"2\"; it greets only once");
        return;
    }
    scheduleOnce([this](float) { Animation_Play(); }, again, "Animation_Play");
}

// Each hop-in is five hops of height 50 while turning once, over 1 s.
void MainScreen::Cube_Action() {
    auto dip = [] { return gk::Sequence(gk::MoveBy(0.25f, {0, -20}), gk::MoveBy(0.25f, {0, 20})); };
    for (int i = 0; i < 4; ++i) {
        const Cube_Path& c = kCubes[i];
        auto hop_in = gk::Spawn(gk::JumpBy(1, {c.distance, 0}, 50, 5), gk::RotateBy(1, 360));
        auto settle = c.onto_stack ? gk::JumpBy(0.25f, {100, 0}, 100, 1) : gk::DelayTime(c.rest);
        Cube[i]->runAction(gk::Sequence(gk::DelayTime(c.wait), hop_in, settle, dip()));
    }
}
