/*
 * Runs a drag-and-match game in which shape cards are carried onto the outlined holes of a
 * balloon. Thumb_Reset drives it: each call advances Placed_Count and drops the next card, and the
 * call after the last shape sends the balloon off instead. Touches lead from onTouchBegan to the
 * carried Tool, and Set_Shape_Call decides on release whether it fills its hole and schedules the
 * next Thumb_Reset. Shape_Order[Placed_Count] tells the card, the drag picture and the drop test
 * which shape is due. Enter_Effect empties the holes and loads the pictures again, so it must run
 * after Design changes.
 */
#include "games/action/Hot_Air_Balloon.h"

#include <cstdio>
#include <string>
#include <utility>

#include "app/Globals.h"
#include "bridge/BridgeClass.h"
#include "engine/Action.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Platform.h"
#include "kit/Conventions.h"
#include "kit/Effects.h"
#include "kit/Hand_Indication.h"
#include "kit/Setting_Panel.h"

namespace {

const gk::Vec2 Balloon_Start(-200, -500), Balloon_Place(320, 240);
// Low enough that the envelope's crown stays under the dropping card, high enough to show the passenger.
const gk::Vec2 Balloon_Anchor(0.5f, 0.33f);
constexpr float Balloon_Start_Scale = 0.3f, Balloon_Away_Scale = 0.35f;
const gk::Vec2 Card_Place(322.56f, 772.8f), Card_Drop(0, -500);
const gk::Vec2 Passenger_Place(427, 125);
// Positions are in the balloon picture's own coordinates, since the slots are its children and
// move and scale with it. Entry 0 is a filler that lets shape k use index k.
const gk::Vec2 Slot_Place[Hot_Air_Balloon::Shape_Count + 1] = {{},
                                                               {634.07f, 928.28f},
                                                               {379.49f, 1032.11f},
                                                               {171.84f, 847.22f},
                                                               {681, 628.2f},
                                                               {459.13f, 394.95f},
                                                               {447.75f, 760.46f},
                                                               {230.15f, 585.53f}};
constexpr float Drop_Half = 10;  // the 20 x 20 drop box

}  // namespace

// ---------------------------------------------------------------- creation

bool Hot_Air_Balloon::init() {
    if (!Frame_Begin(HAB_STN, HAB_Hand)) return false;
    Done_Particle_File = "Shape_Particle.plist";
    Done_Particle_Sound = 1;
    // The low random bit is 0 or 1, so Design becomes 1 or 2, the numbers used in the picture
    // names.
    Design = int(gk::random::platform32() & 1) + 1;

    Host = gk::Sprite::create();
    addChild(Host);
    BG = gk::Sprite::create("HAB_BG.png");
    BG->setPosition(320, 568);
    addChild(BG);

    Balloon = gk::Sprite::create(Numbered("HAB_Balloon_%d.png", Design));
    Balloon->setAnchorPoint(Balloon_Anchor);
    Balloon->setPosition(Balloon_Start);
    Balloon->setScale(Balloon_Start_Scale);
    addChild(Balloon);
    Passenger = gk::Sprite::create("HAB_Character_1.png");
    Passenger->setAnchorPoint({0.5f, 0});
    Passenger->setPosition(Passenger_Place);
    Balloon->addChild(Passenger);
    // The outline and the coloured shape share one place and anchor, so a match only has to hide
    // one and show the other.
    for (int k = 1; k <= Shape_Count; ++k) {
        Slot[k] = gk::Sprite::create(Numbered("HAB_Balloon_Shape_%d.png", k));
        Filled[k] = gk::Sprite::create(Numbered("HAB_Use_Shape_%d_%d.png", Design, k));
        for (gk::Sprite* s : {Slot[k], Filled[k]}) {
            s->setAnchorPoint({0.5f, 0});
            s->setPosition(Slot_Place[k]);
            Balloon->addChild(s);
        }
        Filled[k]->setVisible(false);
    }

    // Made without a picture: Thumb_Reset gives the card its texture each time it drops.
    Card = gk::Sprite::create();
    Card->setScale(Item_Scale);
    Card->setVisible(false);
    addChild(Card);
    Create_Tool_Node();

    Shuffle_Value();
    Frame_End();
    return true;
}

// Swaps each entry with a random one, so the order stays a permutation of 1 to 7 with no shape
// lost or repeated. The index 1 + r % 7 runs from 1 to 7, which leaves entry 0 alone.
void Hot_Air_Balloon::Shuffle_Value() {
    for (int k = 1; k <= Shape_Count; ++k) Shape_Order[k] = k;
    for (int k = 1; k <= Shape_Count; ++k)
        std::swap(Shape_Order[k], Shape_Order[1 + gk::random::platform32() % Shape_Count]);
}

void Hot_Air_Balloon::Enter_Effect() {
    Balloon->setTexture(Numbered("HAB_Balloon_%d.png", Design));
    for (int k = 1; k <= Shape_Count; ++k) {
        Slot[k]->setVisible(true);
        Filled[k]->setTexture(Numbered("HAB_Use_Shape_%d_%d.png", Design, k));
        Filled[k]->setVisible(false);
    }
    Balloon->stopAllActions();
    Balloon->setPosition(Balloon_Start);
    Balloon->setScale(Balloon_Start_Scale);
    Balloon->runAction(gk::Sequence(
        gk::Spawn(gk::MoveTo(2, Balloon_Place), gk::ScaleTo(2, Item_Scale)), gk::CallFunc([this] {
            if (BG->getTag() == 1 || !Hand) return;  // the first hint, once per scene
            BG->setTag(1);
            // By now, 2 s in, the Thumb_Reset set for 1 s has raised Placed_Count to 1, so
            // Shape_Order[1] is the shape on the card.
            Hand->OneWayMove(Card_Place, Slot_Point(Shape_Order[1]) + gk::Vec2(0, 50), 15, 1.0f, Item_Scale,
                             -1);
        })));
    scheduleOnce([this](float) { Thumb_Reset(); }, 1.0f, "Thumb_Reset");
    // The second balloon comes through here too; without the stop, another blinking loop would run
    // beside the first.
    Passenger->stopAllActions();
    Passenger->runAction(gk::RepeatForever(gk::Sequence(
        gk::DelayTime(1), gk::CallFunc([this] { Passenger->setTexture("HAB_Character_2.png"); }),
        gk::DelayTime(0.25f), gk::CallFunc([this] { Passenger->setTexture("HAB_Character_1.png"); }))));
}

gk::Vec2 Hot_Air_Balloon::Slot_Point(int k) const {
    return Position_In(this, Balloon, Slot[k]);
}

// ---------------------------------------------------------------- touches

bool Hot_Air_Balloon::onTouchBegan(gk::Touch* touch, gk::Event*) {
    // A new drag waits until the card has finished dropping and turning and the carried picture
    // has finished moving.
    if (Tool_Busy || PopupOpen || Card->getNumberOfRunningActions() > 0 ||
        Tool->getNumberOfRunningActions() > 0)
        return true;
    gk::Vec2 at = Touch_Point(touch);
    if (!Card->isVisible() || !Card->getBoundingBox().containsPoint(at)) return true;
    Click_Common_Action(Card, Numbered("HAB_Thumb_Shape_%d_%d.png", Design, Wanted_Shape()), at);
    return true;
}

// Tests a small box around the carried picture's centre against the wanted hole only, so a drop on
// some other hole counts as a miss. A miss leaves Placed_Count unchanged, and the same shape stays
// due.
bool Hot_Air_Balloon::Set_Shape_Call() {
    gk::Vec2 c = Tool->getBoundingBox().center();
    gk::Rect drop(c.x - Drop_Half, c.y - Drop_Half, 2 * Drop_Half, 2 * Drop_Half);
    const int wanted = Wanted_Shape();
    for (int k = 1; k <= Shape_Count; ++k) {
        gk::Vec2 at = Slot_Point(k);
        gk::Size size = Slot[k]->getContentSize();
        gk::Rect slot(at.x - size.width / 2, at.y - size.height / 2, size.width, size.height);
        if (k != wanted || !slot.intersectsRect(drop)) continue;
        if (Hand) Hand->Hide_All();
        if (STN) STN->Show_All_Btn();
        Tool_Busy = false;
        BridgeClass::Vibrate(45);
        gk::Audio::get().playEffect("Put_Sfx.mp3");
        Tool_Done_Particle(at + gk::Vec2(0, 70), 0.2f);
        Tool->setVisible(false);
        Filled[k]->setVisible(true);
        Slot[k]->setVisible(false);
        Jelly_effect(Filled[k], 0, 1);
        scheduleOnce([this](float) { Thumb_Reset(); }, 0.2f, "Thumb_Reset");
        return true;
    }
    BridgeClass::Vibrate(60);
    gk::Audio::get().playEffect("Wrong_tap.mp3");
    return false;
}

void Hot_Air_Balloon::Tool_End() {
    // The drag picture stands on its bottom edge; the card is centred.
    Send_Tool_Home(Card->getPosition() - gk::Vec2(0, Card->getBoundingBox().size.height / 2), Card);
    Reset_Began();
}

// ---------------------------------------------------------------- timed steps

void Hot_Air_Balloon::Thumb_Reset() {
    // The first call finds 0 and makes Placed_Count 1, so the card shows Shape_Order[1]. After the
    // seventh shape the eighth call finds 7, and the reset to 0 lets the next balloon start again
    // at 1. Without it Wanted_Shape would read past the table at index 8.
    const int before = Placed_Count++;
    if (before == Shape_Count) {
        Placed_Count = 0;
        // Turns 1 into 2 and 2 into 1. The departing balloon keeps its old pictures until
        // Enter_Effect loads the new ones.
        Design = 3 - Design;
        // A wait of 1 s plus 4 s of flight ends at 5 s, just when Enter_Effect brings the second
        // balloon. After the second one View_Done comes at 3 s, with the flight still under way.
        Balloon->runAction(gk::Sequence(
            gk::DelayTime(1), gk::Spawn(gk::Sequence(gk::MoveBy(1, {300, 250}), gk::MoveBy(3, {-800, 1000})),
                                        gk::ScaleTo(4, Balloon_Away_Scale))));
        if (Balloons_Done++ == 0)
            scheduleOnce([this](float) { Enter_Effect(); }, 5.0f, "Enter_Effect");
        else
            scheduleOnce([this](float) { View_Done(); }, 3.0f, "View_Done");
        return;
    }
    gk::Audio::get().playEffect("PanelIn.mp3");
    Card->stopAllActions();
    // Starts 500 above its place, at y 1272.8, so the fall ends exactly at 772.8. The turn ends at
    // 0.8 s, and until then onTouchBegan refuses the card.
    Card->setPosition(Card_Place - Card_Drop);
    Card->setVisible(true);
    Card->setTexture(Numbered("HAB_Thumb_Shape_%d_%d.png", Design, Wanted_Shape()));
    Card->runAction(gk::MoveBy(0.6f, Card_Drop));
    Card->runAction(gk::Sequence(gk::DelayTime(0.5f), gk::RotateYBy(0.3f, 180)));
}

void Hot_Air_Balloon::View_Done() {
    if (Restarting) return;
    Restarting = true;
    if (STN) {
        STN->Icon_Hide();
        STN->Log_Print();
    }
    gk::Director::getInstance()->replaceScene(Hot_Air_Balloon::createScene(), 1.0f);
}
