/*
 * Throws balloons at touched points and turns each into a coloured splash where it lands.
 * Create_Balloon picks a number from 1 to 9, animates the flight and ends it with Burst, which
 * changes the texture of the same sprite, so the balloon itself becomes the stain. Splashes keeps
 * handles in throwing order, so the oldest can be faded out beyond the limit.
 */
#include "games/action/BalloonSplash.h"

#include <array>
#include <cstdio>
#include <string>

#include "app/Globals.h"
#include "bridge/BridgeClass.h"
#include "engine/Action.h"
#include "engine/Audio.h"
#include "engine/Particles.h"
#include "engine/Platform.h"
#include "kit/Effects.h"
#include "kit/Hand_Indication.h"

namespace {

// Entry 0 is a filler, so balloon numbers 1 to 9 index the table directly.
constexpr std::array<gk::Color3B, 10> Splash_Colour{{{},
                                                     {233, 102, 46},
                                                     {95, 204, 241},
                                                     {151, 88, 31},
                                                     {40, 84, 244},
                                                     {133, 237, 74},
                                                     {226, 57, 159},
                                                     {166, 34, 196},
                                                     {230, 60, 49},
                                                     {242, 229, 78}}};
constexpr int Balloon_Count = 9;
constexpr int Splash_Shapes = 6;
// The balloon starts below and left of the touch and jumps onto it.
constexpr gk::Vec2 Throw_From{-70, -90};
constexpr float Flight_Time = 0.5f;

}  // namespace

gk::Color3B BalloonSplash::Colour(int number) {
    return number >= 1 && number <= Balloon_Count ? Splash_Colour[number] : gk::Color3B{};
}

// ---------------------------------------------------------------- creation

bool BalloonSplash::init() {
    if (!Frame_Begin(BS_STN, BS_Hand)) return false;
    BG = gk::Sprite::create("BS_BG.png");
    BG->setPosition(320, 568);
    addChild(BG);
    Frame_End();
    return true;
}

void BalloonSplash::Enter_Effect() {
    if (Hand)
        Hand->FourMove({142.51f, 730.98f}, {448.85f, 616.64f}, {77.65f, 305.17f}, {527.36f, 154.13f}, 30, 0,
                       Item_Scale, -1);
}

// ---------------------------------------------------------------- touches

bool BalloonSplash::onTouchBegan(gk::Touch* touch, gk::Event*) {
    Touch_At = Touch_Point(touch);
    // The touch is claimed even under a popup, so later steps still keep Touch_At current; only
    // the throw is held back.
    if (!PopupOpen) Create_Balloon();
    return true;
}

void BalloonSplash::onTouchMoved(gk::Touch* touch, gk::Event*) {
    Touch_At = Touch_Point(touch);
    if (!PopupOpen) Create_Balloon();
}

void BalloonSplash::onTouchEnded(gk::Touch* touch, gk::Event*) {
    Touch_At = Touch_Point(touch);
}

void BalloonSplash::Create_Balloon() {
    // A request that comes during the gap is dropped, not queued, so a fast drag leaves spaced
    // splashes.
    if (BG->getNumberOfRunningActions() > 0) return;
    if (BG->getTag() == -1) {
        // The hint may still be waiting on its timer or already be showing, so both are ended on
        // the first throw.
        unschedule("Enter_Effect");
        if (Hand) Hand->Hide_All();
        BG->setTag(1);
    }
    BG->runAction(gk::DelayTime(Throw_Gap));

    // The remainder is 0..8; adding one matches the image names and the colour table.
    int number = int(gk::random::platform32() % Balloon_Count) + 1;
    gk::Sprite* balloon = gk::Sprite::create(Numbered("BS_Balloon_%d.png", number));
    balloon->setPosition(Touch_At + Throw_From);
    balloon->setScale(0.4f);
    balloon->setRotation(-90);
    addChild(balloon);
    // The jump undoes the starting offset: a touch at (300, 500) starts the balloon at (230, 410)
    // and moves it by (70, 90). The turn ends at 0.3 s, and Burst waits for the full 0.5 s flight.
    balloon->runAction(gk::Sequence(gk::Spawn(gk::ScaleTo(Flight_Time, 0.16f), gk::RotateTo(0.3f, 0),
                                              gk::JumpBy(Flight_Time, -Throw_From, 50, 1)),
                                    gk::CallFunc([this, balloon, number] { Burst(balloon, number); })));

    // Counted from the throw on, so balloons still in flight use up the limit too.
    Splashes.emplace_back(balloon);
    while (Splashes.size() > Splash_Limit) {
        // The entry leaves the queue at once while its sprite fades for half a second, so the
        // scene can briefly hold more than the limit.
        if (gk::Sprite* oldest = Splashes.front().get())
            oldest->runAction(gk::Sequence(gk::FadeOut(0.5f), gk::RemoveSelf()));
        Splashes.pop_front();
    }
}

// ---------------------------------------------------------------- timed steps

void BalloonSplash::Burst(gk::Sprite* balloon, int number) {
    BridgeClass::Vibrate(35);
    gk::Audio::get().playEffect("Pop_Blast_2.mp3");
    gk::Size size = balloon->getContentSize();
    // The blast becomes a child of the balloon, so its position is the sprite's centre in the
    // sprite's own coordinates, measured before the texture changes.
    Particle_Create(number, {size.width / 2, size.height / 2}, balloon);
    balloon->setTexture(Numbered("BS_Balloon_Splash_%d.png", gk::random::uniformInt(1, Splash_Shapes)));
    balloon->setColor(Colour(number));
    // Replaces the small scale the balloon had shrunk to in flight.
    balloon->setScale(Item_Scale);
}

void BalloonSplash::Particle_Create(int number, gk::Vec2 position, gk::Sprite* balloon) {
    gk::Color3B c = Colour(number);
    gk::Color4F colour{float(c.r) / 255, float(c.g) / 255, float(c.b) / 255, 1};
    gk::ParticleSystem* blast = gk::ParticleSystem::create("BS_Pop_Blast.plist");
    // Equal start and end colours keep the particles in the balloon's colour throughout their
    // life.
    blast->setStartColor(colour);
    blast->setEndColor(colour);
    blast->setScale(2);
    blast->setPosition(position);
    balloon->addChild(blast);
    blast->runAction(gk::Sequence(gk::DelayTime(3), gk::RemoveSelf()));
}
