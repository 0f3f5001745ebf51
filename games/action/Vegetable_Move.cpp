/*
 * Tosses vegetables on a timer and turns each one that meets the sliding board into a point.
 * Vegetable_Generate throws one, stores its handle in Flying and schedules its own next run, so
 * the stream keeps itself going once init has started it. The touch handlers move the board and
 * the hidden Catch_Zone together and hold Dragging, which update needs before it compares Flying
 * with the zone. A hit goes to Catch, whose hop into the pot ends in the splash and
 * Generate_Label, the place where Score grows.
 */
#include "games/action/Vegetable_Move.h"

#include <algorithm>
#include <string>

#include "app/Globals.h"
#include "engine/Action.h"
#include "engine/Audio.h"
#include "engine/Platform.h"
#include "kit/Conventions.h"
#include "kit/Effects.h"
#include "kit/Hand_Indication.h"

namespace {

constexpr gk::Vec2 Pot_At{325, 410};
constexpr gk::Vec2 Board_At{320, 190};
constexpr gk::Vec2 Zone_At{320, 200};
constexpr int Vegetable_Kinds = 7;

uint32_t Draw() {
    return gk::random::platform32();
}

}  // namespace

// ---------------------------------------------------------------- creation

bool Vegetable_Move::init() {
    if (!Frame_Begin(VM_STN, VM_Hand)) return false;

    BG = gk::Sprite::create("VM_BG.png");
    BG->setPosition(320, 568);
    addChild(BG);

    Score_Label = Create_Score_Box(Score_Box, {97.28f, 800}, gk::Color4B(0, 0, 0, 255), 1);

    // The pot: a vegetable dropping in goes behind its front, in front of its back.
    Pot_Back = gk::Sprite::create("VM_Utensil_Back.png");
    Pot_Water = gk::Sprite::create("VM_Utensil_Water.png");
    Pot_Front = gk::Sprite::create("VM_Utensil_Up.png");
    // The back gets z 0, the water and the front z 1. A flying vegetable is also at z 1 but added
    // later, so it passes over the pot until Catch lowers it to 0.
    int z = 0;
    for (gk::Sprite* part : {Pot_Back, Pot_Water, Pot_Front}) {
        part->setPosition(Pot_At);
        part->setScale(Item_Scale);
        addChild(part, z);
        z = 1;
    }
    Splash = gk::ParticleSystem::create("VM_Water_Splash.plist");
    Splash->setPosition(Pot_At);
    addChild(Splash, 1);
    // Kept quiet until a catch restarts it with resetSystem.
    Splash->stopSystem();

    Board = gk::Sprite::create("VM_Chopping_Board.png");
    Board->setPosition(Board_At);
    Board->setScale(0.75f);
    addChild(Board, 1);
    Arrow = gk::Sprite::create("VM_Arrow.png");
    // The arrow is placed in the board's own coordinates and is its child, so it travels with
    // every drag.
    gk::Size board = Board->getContentSize();
    Arrow->setPosition(board.width / 2, board.height / 2 - 120);
    Board->addChild(Arrow);
    Catch_Zone = gk::Sprite::create("VM_Chopping_Board_Dummy.png");
    Catch_Zone->setPosition(Zone_At);
    Catch_Zone->setColor(gk::Color3B::BLACK());
    Catch_Zone->setScaleX(2.2f);
    // Never drawn: only its bounding box counts, widened 2.2 times by the scale above.
    Catch_Zone->setVisible(false);
    addChild(Catch_Zone, 1);

    Vegetable_Generate();
    Frame_End({.Enter_Delay = -1, .Update = true});
    scheduleOnce([this](float) { Indication_Show(); }, 0.1f, "Indication_Show");
    return true;
}

void Vegetable_Move::Tap_Sound() {
    unschedule("Indication_Show");
    Mini_Game::Tap_Sound();
}

// ---------------------------------------------------------------- touches

bool Vegetable_Move::onTouchBegan(gk::Touch* touch, gk::Event*) {
    // While one finger holds the board a second one is refused, so two fingers cannot pull it to
    // and fro.
    if (PopupOpen || Dragging || !Board->getBoundingBox().containsPoint(Touch_Point(touch))) return false;
    Tap_Sound();
    Dragging = true;
    return true;
}

void Vegetable_Move::onTouchMoved(gk::Touch* touch, gk::Event*) {
    if (!Dragging) return;
    // Only x follows the finger. The zone must get the same x, or catches would be tested away
    // from the visible board.
    float x = Touch_Point(touch).x;
    Board->setPositionX(x);
    Catch_Zone->setPositionX(x);
}

void Vegetable_Move::onTouchEnded(gk::Touch*, gk::Event*) {
    if (!Dragging) return;
    Dragging = false;
    scheduleOnce([this](float) { Indication_Show(); }, 1.0f, "Indication_Show");
}

// ---------------------------------------------------------------- timed steps

void Vegetable_Move::Vegetable_Generate() {
    Vegetable_Counter += 1;
    int n = gk::random::uniformInt(1, Vegetable_Kinds);
    // 100 to 540, since the remainder runs from 0 to 440.
    Target_X = 100 + float(Draw() % 441);
    gk::Sprite* vegetable = gk::Sprite::create(Numbered("VM_Vegetable_%d.png", n));
    // The lowest bit picks the side: 20 units beyond the left edge or beyond the right one.
    float startX = (Draw() & 1) ? -20.0f : 660.0f;
    vegetable->setPosition(startX, 400 + float(Draw() % 101));
    vegetable->setTag(Vegetable_Counter);
    vegetable->setScale(Item_Scale);
    addChild(vegetable, 1);
    float height = 400 + float(Draw() % 101);
    // The arc ends below the screen after 1 s, and RemoveSelf then disposes of a missed vegetable.
    vegetable->runAction(gk::Sequence(
        gk::Spawn(gk::JumpTo(1, {Target_X, -90 - Max_Gap_HEIGHT}, height, 1), gk::RotateBy(1, 360)),
        gk::RemoveSelf()));
    // Handles of removed sprites are swept out here, once per throw; in between, update skips them
    // because get() gives null.
    std::erase_if(Flying, [](const gk::Handle<gk::Sprite>& h) { return h.expired(); });
    Flying.emplace_back(vegetable);

    // Every third throw shortens the wait: 1.5 s becomes 1.2 at vegetable 3, 0.9 at 6, 0.6 at 9,
    // and from 12 on it stays at 0.5.
    if (Vegetable_Counter % 3 == 0) Throw_Interval = std::max(Min_Interval, Throw_Interval - 0.3f);
    scheduleOnce([this](float) { Vegetable_Generate(); }, Throw_Interval, "Vegetable_Generate");
}

// The drag hint: from the board 150 towards the middle of the kitchen.
void Vegetable_Move::Indication_Show() {
    gk::Vec2 from = Board->getPosition();
    gk::Vec2 to = from + gk::Vec2(from.x >= 320 ? -150.0f : 150.0f, 0);
    Hand->OneWayMove(from, to, -30, 0, 0.5f, -1);
}

void Vegetable_Move::Generate_Label() {
    gk::Label* plus = gk::Label::createWithTTF("+1", "MilkyNice-Clean.ttf", 60);
    plus->setTextColor(gk::Color4B(255, 255, 255, 255));
    plus->setPosition(Pot_Water->getPosition() + gk::Vec2(0, 80));
    addChild(plus, 1);
    plus->runAction(gk::Sequence(gk::Spawn(gk::MoveBy(0.5f, {0, 100}), gk::FadeOut(0.5f)), gk::RemoveSelf()));
    Score += 1;
    Score_Label->setString(std::to_string(Score));
}

// ---------------------------------------------------------------- per-frame step

void Vegetable_Move::update(float) {
    if (!Dragging) return;
    gk::Rect zone = Catch_Zone->getBoundingBox();
    // Every vegetable on the board this frame is caught, newest first.
    for (auto it = Flying.rbegin(); it != Flying.rend(); ++it)
        if (gk::Sprite* vegetable = it->get();
            vegetable && Is_Live(vegetable) && vegetable->getBoundingBox().intersectsRect(zone))
            Catch(vegetable);
}

void Vegetable_Move::Catch(gk::Sprite* vegetable) {
    // This also cancels the toss's RemoveSelf, so the sequence below has to bring its own.
    vegetable->stopAllActions();
    // The handle stays in Flying during the hop, so the mark is needed to keep update from
    // catching the same vegetable again.
    Mark_Handled(vegetable);
    vegetable->setPositionY(Catch_Zone->getPositionY() + 42);
    // The hop into the pot: behind the pot's front after 0.37 s, the splash and the point 0.16 s later.
    // The vegetable goes only after the splash, so the point that the splash brings is never lost.
    auto splash = gk::CallFunc([this] {
        auto& audio = gk::Audio::get();
        audio.stopEffect(Splash_Sound_ID);
        Splash_Sound_ID = audio.playEffect("Veg_Drop_In_Water.mp3");
        Splash->resetSystem();
        Generate_Label();
    });
    auto sink = gk::CallFuncN([](gk::Node* n) { n->setLocalZOrder(0); });
    // The inner sequence takes 0.37 + 0.16 = 0.53 s, longer than the 0.5 s hop, so the spawn ends
    // with the splash and the removal follows it.
    vegetable->runAction(
        gk::Sequence(gk::Spawn(gk::JumpTo(0.5f, Pot_Water->getPosition(), 250, 1), gk::RotateBy(0.5f, 180),
                               gk::Sequence(gk::DelayTime(0.37f), sink, gk::DelayTime(0.16f), splash)),
                     gk::RemoveSelf()));

    // A catch during the 0.2 s knock adds no second one. The two moves cancel out, so the board
    // returns to its height.
    if (Board->getNumberOfRunningActions() == 0) {
        auto& audio = gk::Audio::get();
        audio.stopEffect(Put_Sound_ID);
        Put_Sound_ID = audio.playEffect("VM_Put.mp3");
        Board->runAction(gk::Sequence(gk::MoveBy(0.1f, {0, -10}), gk::MoveBy(0.1f, {0, 10})));
    }
}
