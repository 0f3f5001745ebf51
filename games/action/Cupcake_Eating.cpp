/*
 * Drops cupcakes on a timer that books itself again and tests them against the monster's mouth on
 * each frame while a finger is down. Enter_Effect makes the first drop and so starts the chain;
 * touches just move and turn the monster and set Dragging, which update reads. A touched cupcake
 * goes through Eat, which takes it out of play, scores it and starts the swallow, crumbs and mouth
 * animation. The file name stored on a cupcake when it is made later becomes the picture of its
 * crumbs.
 */
#include "games/action/Cupcake_Eating.h"

#include <algorithm>
#include <cstdio>

#include "app/Globals.h"
#include "engine/Action.h"
#include "engine/Audio.h"
#include "engine/Particles.h"
#include "engine/Platform.h"
#include "kit/Conventions.h"
#include "kit/Effects.h"
#include "kit/Hand_Indication.h"

namespace {

constexpr float Fall_Time = 6;
constexpr gk::Vec2 Fall{0, -1300};
constexpr float Fastest_Interval = 0.8f;
constexpr float Interval_Step = 0.4f;  // every fourth cupcake
constexpr float Eat_Sound_Gap = 1.1f;
constexpr float Swallow_Time = 0.12f;
constexpr int Praise_Every = 10;

// A picture child of the eater at `at` (in the body picture's pixels).
// Waves a hand for ever: `first` degrees over 1 s, then back.
void Wave(gk::Sprite* hand, float first) {
    // The two turns cancel out, so the hand returns to its starting angle every 2 seconds and does
    // not drift.
    hand->runAction(gk::RepeatForever(gk::Sequence(gk::RotateBy(1, first), gk::RotateBy(1, -first))));
}

}  // namespace

// ---------------------------------------------------------------- creation

bool Cupcake_Eating::init() {
    if (!Frame_Begin(CE_STN, CE_Hand)) return false;

    BG = gk::Sprite::create("CE_Bg.png");
    BG->setPosition(320, 568);
    addChild(BG);
    Rays = gk::Sprite::create("CE_Rays.png");
    Rays->setPosition(320, 250);
    addChild(Rays);
    Rays->runAction(gk::RepeatForever(gk::RotateBy(5, 360)));
    gk::ParticleSystem* snow = gk::ParticleSystem::create("CE_Snow_Particle.plist");
    snow->setPosition(320, 250);
    addChild(snow);
    Ground = gk::Sprite::create("CE_Bg_Up.png");
    Ground->setPosition(320, 40);
    addChild(Ground);

    Score_Label = Create_Score_Box(Score_Box, {97.28f, 800}, gk::Color4B(183, 101, 36, 255), 0);

    Character_Create();
    Frame_End({.Update = true});
    return true;
}

void Cupcake_Eating::Character_Create() {
    Eater = gk::Sprite::create("CE_Character.png");
    Eater->setPosition(499.2f, 7.36f);
    Eater->setScale(Item_Scale);
    Eater->setAnchorPoint({0.5f, 0});
    addChild(Eater);

    Back_Hand = Add_Picture(Eater, "CE_Character_Back_Hand.png", {155.31f, 289.81f}, -1);
    // The anchor on the right edge makes the hand swing about that edge instead of its middle.
    // Back and front hands start with opposite signs, so they wave against each other.
    Back_Hand->setAnchorPoint({1, 0.5f});
    Wave(Back_Hand, -10);
    Front_Hand = Add_Picture(Eater, "CE_Character_Front_Hand.png", {268.8f, 257.38f});
    Front_Hand->setAnchorPoint({1, 0.7f});
    Wave(Front_Hand, 10);
    Eyes = Add_Picture(Eater, "CE_Character_eye.png", {214.19f, 452.8f});
    Blink = Add_Picture(Eater, "CE_Character_blink.png", {214.19f, 455.36f});
    Blink->setVisible(false);
    Mouth = Add_Picture(Eater, "CE_Ch_Mouth_Normal.png", {181.76f, 393.92f});
    Eyeblink();
}

// Eyes and Blink run the same 2 and 0.25 second waits with show and hide swapped, so starting them
// together keeps one of them visible. Nothing is stopped first, so a second call needs
// Character_Sad, or another stop of both, before it.
void Cupcake_Eating::Eyeblink() {
    Eyes->setTexture("CE_Character_eye.png");
    Mouth->setTexture("CE_Ch_Mouth_Normal.png");
    Eyes->runAction(
        gk::RepeatForever(gk::Sequence(gk::DelayTime(2), gk::Hide(), gk::DelayTime(0.25f), gk::Show())));
    Blink->runAction(
        gk::RepeatForever(gk::Sequence(gk::DelayTime(2), gk::Show(), gk::DelayTime(0.25f), gk::Hide())));
}

// Kept for a sad ending; the endless game never reaches one.
void Cupcake_Eating::Character_Sad() {
    // The blink may be stopped while the eyes are hidden, so visibility is set explicitly
    // afterwards. Stopping the mouth too keeps a pending bite callback from putting the normal
    // mouth back.
    Eyes->stopAllActions();
    Blink->stopAllActions();
    Blink->setVisible(false);
    Eyes->setVisible(true);
    Eyes->setTexture("CE_Character_eye_Sad.png");
    Mouth->stopAllActions();
    Mouth->setTexture("CE_Ch_Mouth_Sad.png");
}

void Cupcake_Eating::Enter_Effect() {
    Cupcake_Create();
    gk::Vec2 at = Eater->getPosition();
    if (Hand) Hand->OneWayMove(at + gk::Vec2(0, 100), at + gk::Vec2(-300, 100), -15, 0, Item_Scale, -1);
}

// ---------------------------------------------------------------- touches

bool Cupcake_Eating::onTouchBegan(gk::Touch*, gk::Event*) {
    // A second finger is turned down while one is dragging, so a single touch controls the
    // monster.
    if (PopupOpen || Dragging) return false;
    Tap_Sound();
    Dragging = true;
    return true;
}

void Cupcake_Eating::onTouchMoved(gk::Touch* touch, gk::Event*) {
    if (!Dragging) return;
    float x = Touch_Point(touch).x;
    // Measured before the move, so it compares the finger with the monster's last place. With the
    // monster at 544 and the finger at 600 it is -56: the monster turns right but the clamp keeps
    // it at 544.
    float d = Eater->getPositionX() - x;
    if (d >= Turn_Distance) Eater->setScaleX(Item_Scale);  // as drawn, facing left
    if (d <= -Turn_Distance) Eater->setScaleX(-Item_Scale);
    Eater->setPositionX(std::clamp(x, Eater_Min_X, Eater_Max_X));
}

void Cupcake_Eating::onTouchEnded(gk::Touch*, gk::Event*) {
    Dragging = false;
}

// ---------------------------------------------------------------- timed steps

void Cupcake_Eating::Cupcake_Create() {
    Cupcake_Count += 1;
    std::string file = Numbered("CE_Cupcake_%d.png", gk::random::uniformInt(1, 3));
    gk::Sprite* cupcake = gk::Sprite::create(file);
    // Not just a label: Eat passes this name on as the crumbs' texture.
    cupcake->setName(file);
    cupcake->setTag(Cupcake_Count);
    cupcake->setScale(0.5f);
    cupcake->setPosition(200 + float(gk::random::platform32() % 301), 1200);
    addChild(cupcake);
    // Falls from 1200 to -100 in 6 seconds, then removes itself, which expires its handle. The
    // next drop clears such handles from the list.
    cupcake->runAction(gk::Sequence(gk::MoveBy(Fall_Time, Fall), gk::RemoveSelf()));
    std::erase_if(Cupcakes, [](const gk::Handle<gk::Sprite>& h) { return h.expired(); });
    Cupcakes.emplace_back(cupcake);

    // The wait goes from 2 to 1.6, 1.2 and 0.8 seconds at cupcakes 4, 8 and 12, then holds.
    // Changing it before the booking makes it count for the very next drop.
    if (Cupcake_Count % 4 == 0) Drop_Interval = std::max(Fastest_Interval, Drop_Interval - Interval_Step);
    scheduleOnce([this](float) { Cupcake_Create(); }, Drop_Interval, "Cupcake_Create");
}

void Cupcake_Eating::Tool_Done_Appriciation() {
    Appriciation();
}

// ---------------------------------------------------------------- per-frame step

gk::Rect Cupcake_Eating::Mouth_Box() const {
    return Box_In(this, Eater, Mouth);
}

void Cupcake_Eating::update(float) {
    if (!Dragging) return;
    const gk::Rect mouth = Mouth_Box();
    // At most one cupcake is eaten per frame; another one touching the mouth waits for a later
    // frame.
    if (gk::Sprite* cupcake =
            Newest_Live(Cupcakes, [&](gk::Sprite* c) { return c->getBoundingBox().intersectsRect(mouth); }))
        Eat(cupcake);
}

void Cupcake_Eating::Eat(gk::Sprite* cupcake) {
    // The delay on Ground acts as the timer, so Ground must run no other action or the sound would
    // be held back by it. Bites within the 1.1 seconds still score, silently.
    if (Ground->getNumberOfRunningActions() == 0) {
        Ground->runAction(gk::DelayTime(Eat_Sound_Gap));
        gk::Audio::get().playEffect("CE_eat_cake.mp3");
    }

    gk::Vec2 mouth = Position_In(this, Eater, Mouth);
    // Stopping the fall also drops its self-removal, so the swallow below carries its own. The
    // cupcake stays on the layer for another 0.12 seconds, and the mark keeps it from being eaten
    // twice in that time.
    cupcake->stopAllActions();
    Mark_Handled(cupcake);
    cupcake->runAction(gk::Sequence(gk::Spawn(gk::ScaleTo(Swallow_Time, 0), gk::MoveTo(Swallow_Time, mouth)),
                                    gk::RemoveSelf()));

    Score += 1;
    Score_Label->setString(std::to_string(Score));
    if (Score % Praise_Every == 0) {
        // Clearing a pending call first leaves at most one praise waiting, one second after the
        // latest tenth point.
        unschedule("Tool_Done_Appriciation");
        scheduleOnce([this](float) { Tool_Done_Appriciation(); }, 1, "Tool_Done_Appriciation");
    }

    Particle_Create(cupcake->getName());

    // A new bite cancels the previous closing, so the mouth stays open a full 0.15 seconds after
    // the latest cupcake.
    Mouth->stopAllActions();
    Mouth->setTexture("CE_Ch_Mouth_Open.png");
    Mouth->runAction(gk::Sequence(gk::DelayTime(0.15f),
                                  gk::CallFunc([this] { Mouth->setTexture("CE_Ch_Mouth_Normal.png"); })));
}

// Crumbs of the eaten cupcake's own picture, flying from the mouth.
void Cupcake_Eating::Particle_Create(const std::string& picture) {
    gk::ParticleSystem* crumbs = gk::ParticleSystem::create("CE_Eating_Particle.plist");
    crumbs->setTexture(picture);
    crumbs->setScale(Item_Scale);
    crumbs->setPosition(Mouth->getPosition());
    // As a child of the eater the crumbs use the mouth's local position directly, and they move
    // and mirror with the eater.
    Eater->addChild(crumbs);
    crumbs->runAction(gk::Sequence(gk::DelayTime(3), gk::RemoveSelf()));
}
