/*
 * Drops donuts on a timer that books itself again and, while a finger is down, tests them against
 * an invisible zone on the unicorn's horn. Enter_Effect makes the first drop; dragging moves the
 * character, and the zone and the stacked donuts follow as its children. A hit ends one of two
 * ways: a landing adds a new front and back pair to the horn and a point, while a side touch sends
 * the donut tumbling away. The number stored as a donut's name picks the pictures used on the
 * horn.
 */
#include "games/action/Donut_Collect.h"

#include <algorithm>
#include <string>

#include "app/Globals.h"
#include "engine/Action.h"
#include "engine/Audio.h"
#include "engine/Particles.h"
#include "engine/Platform.h"
#include "kit/Conventions.h"
#include "kit/Effects.h"
#include "kit/Hand_Indication.h"

namespace {

constexpr gk::Vec2 Character_Home{320, 130};
constexpr gk::Vec2 Horn_Tip{360, 570};  // the catch zone, in the character's space
constexpr int Donut_Kinds = 11;
constexpr float Fall = -1500;
constexpr int Front_Tag = 5000;  // a horn donut's front picture: its back's tag + this
// Donuts fall in lanes x 150..480: the unicorn's catch (80 wide about the horn, which goes as far right as
// x 440) reaches a donut there by a good half of the donut's landing spot.
constexpr int Lane_Left = 150, Lane_Count = 331;

uint32_t Draw() {
    return gk::random::platform32();
}

}  // namespace

// ---------------------------------------------------------------- creation

bool Donut_Collect::init() {
    if (!Frame_Begin(Donut_STN, Donut_Hand)) return false;

    BG = gk::Sprite::create("Donut_Bg.png");
    BG->setPosition(320, 568);
    addChild(BG);

    Score_Label = Create_Score_Box(Score_Box, {97.28f, 800}, gk::Color4B(183, 101, 36, 255), 1);

    Character = gk::Sprite::create("Donut_Character.png");
    Character->setPosition(Character_Home);
    // Raised above the falling donuts, which are added at the default order and so pass behind the
    // character.
    addChild(Character, 1);
    Catch_Zone = gk::Sprite::create("Donut_Dummy.png");
    Catch_Zone->setPosition(Horn_Tip);
    Catch_Zone->setScale(0.63f, 3);
    // Fully transparent but still a sized node: its box is the catch area, and its position is
    // where horn donuts are placed.
    Catch_Zone->setOpacity(0);
    Character->addChild(Catch_Zone);

    Frame_End({.Enter_Delay = 1.0f, .Update = true});
    return true;
}

void Donut_Collect::Enter_Effect() {
    Donut_Create();
    gk::Vec2 at = Character->getPosition();
    Hand->OneWayMove(at + gk::Vec2(50, 100), at + gk::Vec2(-300, 100), -15, 0, Item_Scale, -1);
}

// ---------------------------------------------------------------- touches

bool Donut_Collect::onTouchBegan(gk::Touch*, gk::Event*) {
    if (PopupOpen || Dragging) return false;
    Tap_Sound();
    Dragging = true;
    return true;
}

void Donut_Collect::onTouchMoved(gk::Touch* touch, gk::Event*) {
    if (!Dragging) return;
    // Moves by the finger's step and not to its position, so the character does not jump when
    // touched off centre. Both points are converted first so the step is in layer units.
    float dx =
        convertToNodeSpace(touch->getLocation()).x - convertToNodeSpace(touch->getPreviousLocation()).x;
    Character->setPositionX(std::clamp(Character->getPositionX() + dx, Min_X, Max_X));
}

void Donut_Collect::onTouchEnded(gk::Touch*, gk::Event*) {
    Dragging = false;
}

// ---------------------------------------------------------------- timed steps

void Donut_Collect::Donut_Create() {
    Donut_Counter += 1;
    int n = int(Draw() % Donut_Kinds) + 1;
    gk::Sprite* donut = gk::Sprite::create(Numbered("Donut_No_%d.png", n));
    // Create_Horn_Donut turns this name back into a number, so it must stay plain digits.
    donut->setName(std::to_string(n));
    donut->setPosition(float(Lane_Left) + float(Draw() % Lane_Count), 1200);
    donut->setTag(Donut_Counter);
    addChild(donut);
    // The same 1500 drop takes 2, 3 or 4 seconds, giving speeds of 750, 500 or 375 units a second;
    // a later donut can overtake an earlier one.
    float time = 2 + float(Draw() % 3);
    donut->runAction(gk::Sequence(gk::MoveBy(time, {0, Fall}), gk::RemoveSelf()));
    std::erase_if(Falling, [](const gk::Handle<gk::Sprite>& h) { return h.expired(); });
    Falling.emplace_back(donut);

    if (Donut_Counter % 4 == 0) Drop_Interval = std::max(Min_Interval, Drop_Interval - 0.5f);
    scheduleOnce([this](float) { Donut_Create(); }, Drop_Interval, "Donut_Create");
}

void Donut_Collect::Create_Horn_Donut(const std::string& name) {
    Score += 1;
    Score_Label->setString(std::to_string(Score));
    gk::Audio::get().playEffect("Donut_Enter.mp3");

    int old = Stack_Level;
    Stack_Level += 1;
    Horn_Count += 1;
    gk::Vec2 tip = Catch_Zone->getPosition();
    // Horn_Count is already the new donut's number, so minus 1 is the upper donut and minus 2 the
    // lower. Stopping the upper one first matters if it is still dropping in, since that move
    // would compete with the slide.
    if (old > 1) {
        // Only two donuts show: the one below slides down to the lower seat, the one under it goes.
        Stack_Level = 2;
        for (int tag : {Horn_Count - 1, Horn_Count - 1 + Front_Tag})
            if (gk::Node* part = Character->getChildByTag(tag)) {
                part->stopAllActions();
                part->runAction(gk::MoveTo(0.2f, {tip.x, tip.y - 35}));
            }
        for (int tag : {Horn_Count - 2, Horn_Count - 2 + Front_Tag})
            if (gk::Node* part = Character->getChildByTag(tag)) part->removeFromParent();
    }

    int n = std::atoi(name.c_str());
    gk::Sprite* back = gk::Sprite::create(Numbered("Donut_No_%d.png", n));
    gk::Sprite* front = gk::Sprite::create(Numbered("Donut_Front_No_%d.png", n));
    back->setName(std::to_string(n));
    back->setTag(Horn_Count);
    front->setTag(Horn_Count + Front_Tag);
    // The back half goes behind the character and the front half before it, so the horn seems to
    // pass through the ring.
    Character->addChild(back, -1);
    Character->addChild(front);
    for (gk::Sprite* part : {back, front}) {
        part->setPosition(tip.x, tip.y + 100);
        // Both halves start 100 above the tip. At level 1 the move is -135, ending 35 below it,
        // the same seat the slide above uses; at level 2 it is -85, ending 15 above it.
        part->runAction(gk::MoveBy(0.3f, {0, 50.0f * float(Stack_Level) - 185}));
    }

    // The wait equals the 0.3 second drop, so praise for each eighth donut comes once it is
    // seated.
    if (Horn_Count % 8 == 0) scheduleOnce([this](float) { Appriciation_Call(); }, 0.3f, "Appriciation_Call");
}

void Donut_Collect::Particle_Create(gk::Vec2 position) {
    gk::Audio::get().playEffect("Donut_Collide.mp3");
    int kind = int(Draw() & 1) + 1;
    gk::ParticleSystem* burst =
        gk::ParticleSystem::create(Numbered("Donut_Sprinkle_Particle_%d.plist", kind));
    burst->setScale(1);
    burst->setPosition(position);
    addChild(burst, 1);
    burst->runAction(gk::Sequence(gk::DelayTime(3), gk::RemoveSelf()));
}

void Donut_Collect::Appriciation_Call() {
    Appriciation();
}

// ---------------------------------------------------------------- per-frame step

gk::Rect Donut_Collect::Catch_Rect() const {
    return Box_In(this, Character, Catch_Zone);
}

namespace {
// The donut's hole: landing it on the horn is a catch, touching the horn elsewhere a bounce.
gk::Rect Landing_Box(const gk::Sprite* donut) {
    const gk::Rect bounds = donut->getBoundingBox();
    // A 40 by 30 box centred on the middle of the bottom edge: for a donut with its middle at x
    // 300 and bottom at y 600 it spans 280 to 320 and 585 to 615.
    return {bounds.getMidX() - 20, bounds.getMinY() - 15, 40, 30};
}
}  // namespace

void Donut_Collect::update(float) {
    if (!Dragging) return;
    const gk::Rect zone = Catch_Rect();
    // At most one catch or bounce a frame.
    gk::Sprite* donut = Newest_Live(Falling, [&](gk::Sprite* d) {
        // Both tests are needed because the landing box reaches 15 below the donut's own bounds,
        // so it can touch the zone first. The choice between catch and bounce is made again below,
        // with the catch winning.
        return Landing_Box(d).intersectsRect(zone) || d->getBoundingBox().intersectsRect(zone);
    });
    if (!donut) return;
    if (Landing_Box(donut).intersectsRect(zone)) {
        donut->stopAllActions();
        // Must come before the removal, since the name belongs to the donut.
        Create_Horn_Donut(donut->getName());
        donut->removeFromParent();
    } else {
        Bounce(donut, zone);
    }
}

// A side hit: sprinkles, then the donut tumbles off the screen on the side it came from.
void Donut_Collect::Bounce(gk::Sprite* donut, const gk::Rect& zone) {
    Particle_Create(donut->getPosition());
    donut->stopAllActions();
    // The donut stays on the layer while it tumbles, and the mark keeps it from being hit again on
    // the next frames.
    Mark_Handled(donut);
    float turn = 0.8f + 0.5f * gk::random::uniform01();
    float height = 100 + float(Draw() % 201);
    float u2 = gk::random::uniform01();
    // Right-side hits land at x 800 to 1000, left-side ones at -150 to -300, both beyond the
    // screen edge.
    float x =
        donut->getPositionX() > zone.getMidX() ? float(int(800 + 200 * u2)) : -float(int(150 + 150 * u2));
    // The jump lasts one turn, 0.8 to 1.3 seconds, but the removal waits for three, so the donut
    // is already out of sight when it goes. Stopping its fall also dropped the old removal, which
    // this one replaces.
    donut->runAction(gk::Spawn(gk::Sequence(gk::Repeat(gk::RotateBy(turn, 360), 3), gk::RemoveSelf()),
                               gk::JumpTo(turn, {x, -100}, height, 1)));
}
