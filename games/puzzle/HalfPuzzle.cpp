/*
 * Builds both stages of the half-picture game up front and runs the drag that pairs the halves.
 * One index k ties a box, the two halves in it and a thumbnail to the same picture; only the panel
 * slots are mixed, so a drop is right when the box number equals Selected_Piece. Stage_No, read
 * through First_Box, decides which four indices are in play, and the rest wait at scale 0. A touch
 * picks a thumbnail, Thumb_Set_Call judges the drop, and Placed_Count then schedules the second
 * stage or a new scene.
 */
#include "games/puzzle/HalfPuzzle.h"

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

const gk::Vec2 Box_Place[HalfPuzzle::Per_Stage] = {
    {186.03f, 690.02f}, {463.36f, 690.02f}, {186.03f, 414.4f}, {463.36f, 414.4f}};
// The panel waits with its centre at y -415 and rises by 500 to y 85. Its moves are relative, so a
// rise must be followed by one full fall before the next rise, or the panel drifts.
const gk::Vec2 Panel_Home(320, -415);
const gk::Vec2 Panel_Rise(0, 500);
constexpr float Thumb_Scale = 0.5f;
constexpr float Left_Half_X = 93, Right_Half_X = 279;  // in the box: the halves meet at its middle

}  // namespace

// ---------------------------------------------------------------- creation

bool HalfPuzzle::init() {
    Stage_No = 1;
    Placed_Count = 0;
    Selected_Piece = 0;
    if (!Frame_Begin(HP_STN, HP_Hand)) return false;
    Done_Particle_File = "HP_Tool_Particle.plist";
    Done_Particle_Sound = 1;

    addChild(gk::Node::create());  // the timer node
    BG = gk::Sprite::create("HP_BG.png");
    BG->setPosition(320, 568);
    addChild(BG);
    Half_Panel = gk::Sprite::create("HP_Panel.png");
    Half_Panel->setPosition(Panel_Home);
    Half_Panel->setVisible(false);
    addChild(Half_Panel);

    // The order starts as 1..8 and is changed only by swaps inside that range, so each picture
    // turns up in exactly one box and index 0 stays unused.
    for (int k = 1; k <= Picture_Count; ++k) Picture_Order[k] = k;
    for (int k = 1; k <= Picture_Count; ++k)
        std::swap(Picture_Order[k], Picture_Order[gk::random::platform32() % Picture_Count + 1]);
    // This fills only the slots of stage 1, because Stage_No is 1 here. Thumbnails 5..8 therefore
    // get no position in the loop below; Enter_Effect places them once Set_Slots has run for stage
    // 2.
    Set_Slots();

    for (int k = 1; k <= Picture_Count; ++k) {
        int picture = Picture_Order[k];
        gk::Sprite* thumb = gk::Sprite::create(Numbered("HP_Use_%d_2.png", picture));
        thumb->setScale(0);
        if (k <= Per_Stage) thumb->setPosition(Slot_Pos[Slot_Of[k]]);
        Half_Panel->addChild(thumb);
        Half_Thumb[k] = thumb;

        gk::Sprite* box = gk::Sprite::create("HP_Box.png");
        float mid = box->getContentSize().height / 2;
        gk::Sprite* left = gk::Sprite::create(Numbered("HP_Use_%d_1.png", picture));
        left->setPosition(Left_Half_X, mid);
        box->addChild(left);
        gk::Sprite* right = gk::Sprite::create(Numbered("HP_Use_%d_2.png", picture));
        right->setPosition(Right_Half_X, mid);
        right->setVisible(false);
        box->addChild(right);
        box->setScale(0);
        // Boxes 1 and 5 share a place, as do 2 and 6, and so on. Scale 0 keeps a second-stage box
        // out of sight and out of the drop test until its stage enters.
        box->setPosition(Box_Place[(k - 1) % Per_Stage]);
        addChild(box);
        Half_Box[k] = box;
        Left_Half[k] = left;
        Right_Half[k] = right;
    }

    Create_Tool_Node();
    Frame_End();
    return true;
}

// Uses First_Box, so Stage_No must be set before the call. In stage 2 the slots are 5..8, again at
// x 285, 450, 615 and 780, and Slot_Of[5..8] is a permutation of those four numbers.
void HalfPuzzle::Set_Slots() {
    int first = First_Box();
    for (int s = first; s < first + Per_Stage; ++s) {
        Slot_Of[s] = s;
        Slot_Pos[s] = gk::Vec2(285 + 165 * float(s - first), 150);
    }
    for (int i = 0; i < Per_Stage; ++i)
        std::swap(Slot_Of[first + i], Slot_Of[first + int(gk::random::platform32() % 4)]);
}

void HalfPuzzle::Enter_Effect() {
    gk::Audio::get().playEffect("Tile_effect.mp3");
    int first = First_Box();
    for (int k = first; k < first + Per_Stage; ++k) {
        Half_Box[k]->runAction(gk::EaseBackOut(gk::ScaleTo(1.5f, Item_Scale)));
        Half_Box[k]->runAction(gk::EaseBackOut(gk::RotateBy(2, 360)));
        gk::Sprite* thumb = Half_Thumb[k];
        thumb->setPosition(Slot_Pos[Slot_Of[k]]);
        // The thumbnails pop up from left to right by slot, not by box number: the first slot
        // after 0.8 s, the fourth after 0.8 + 3 * 0.24 = 1.52 s.
        thumb->runAction(gk::Sequence(gk::DelayTime(0.8f + 0.24f * float(Slot_Of[k] - first)),
                                      gk::CallFunc([] { gk::Audio::get().playEffect("Drop_Effets.mp3"); }),
                                      gk::EaseBackOut(gk::ScaleTo(1, Thumb_Scale))));
    }
    // The hint is worked out at the end of the sequence, when the panel has landed, so converting
    // the thumbnail's position gives its resting place. The tag test keeps stage 2 from showing
    // the hint again.
    Half_Panel->runAction(gk::Sequence(
        gk::DelayTime(0.5f), gk::CallFunc([] { gk::Audio::get().playEffect("PanelIn.mp3"); }), gk::Show(),
        gk::EaseBackOut(gk::MoveBy(1, Panel_Rise)), gk::DelayTime(1), gk::CallFunc([this] {
            if (BG->getTag() != -1 || !Hand) return;
            BG->setTag(1);
            gk::Vec2 from = convertToNodeSpace(
                Half_Panel->convertToWorldSpace(Half_Thumb[1]->getPosition() - gk::Vec2(15, 0)));
            Hand->OneWayMove(from, Half_Box[1]->getPosition(), -20, 1, Item_Scale, -1);
        })));
}

// ---------------------------------------------------------------- touches

bool HalfPuzzle::onTouchBegan(gk::Touch* touch, gk::Event*) {
    if (Tool_Busy || PopupOpen || Tool->getNumberOfRunningActions() > 0) return true;
    // Thumbnails are children of the panel, so the touch is brought into panel coordinates before
    // it is compared with their boxes.
    gk::Vec2 at = Half_Panel->convertToNodeSpace(touch->getLocation());
    int first = First_Box();
    for (int k = first; k < first + Per_Stage; ++k) {
        gk::Sprite* thumb = Half_Thumb[k];
        // A thumbnail that is still popping up or is hidden can't be picked.
        if (!thumb->getBoundingBox().containsPoint(at) || thumb->getNumberOfRunningActions() > 0 ||
            !thumb->isVisible())
            continue;
        Selected_Piece = k;
        Click_Common_Action(thumb, Numbered("HP_Use_%d_2.png", Picture_Order[k]), Touch_Point(touch));
        break;
    }
    return true;
}

bool HalfPuzzle::Thumb_Set_Call() {
    gk::Rect carried = Tool->getBoundingBox();
    for (int k = 1; k <= Picture_Count; ++k) {
        gk::Sprite* box = Half_Box[k];
        // The scale test skips second-stage boxes during stage 1, and the visibility test skips
        // first-stage boxes once they have slid away.
        if (!box->getBoundingBox().intersectsRect(carried) || box->getScale() == 0 || !box->isVisible())
            continue;
        if (k != Selected_Piece) {
            BridgeClass::Vibrate(60);
            gk::Audio::get().playEffect("Wrong_tap.mp3");
            return false;  // still carried: the drop sends it back
        }
        if (STN) STN->Show_All_Btn();
        // onTouchBegan refuses new picks while this flag is set, so it has to be cleared for the
        // next half to be taken.
        Tool_Busy = false;
        Placed_Count += 1;
        BridgeClass::Vibrate(45);
        gk::Audio::get().playEffect("Put_Sfx.mp3");
        Tool_Done_Particle(box->getPosition(), 0.2f);
        Tool->setVisible(false);
        Right_Half[k]->setVisible(true);
        box->runAction(gk::Spawn(gk::RotateBy(0.5f, 360),
                                 gk::Sequence(gk::ScaleTo(0.25f, 0.8f), gk::ScaleTo(0.25f, Item_Scale))));
        // Placed_Count runs on through both stages: 4 starts the second stage and 8 ends the
        // scene. The one-second wait outlasts the half-second spin of the box, so the slide starts
        // from a box at rest.
        if (Placed_Count == Per_Stage)
            scheduleOnce([this](float) { Reset_All_Data(); }, 1, "Reset_All_Data");
        else if (Placed_Count == Picture_Count)
            scheduleOnce([this](float) { View_Done(); }, 1, "View_Done");
        return true;
    }
    return false;
}

// The half flies back under its thumbnail, which shows again as it lands.
void HalfPuzzle::Tool_End() {
    Mini_Game::Tool_End();
    gk::Sprite* thumb = Half_Thumb[Selected_Piece];
    // Selected_Piece is 0 until the first pick, and entry 0 of the table is null, so there is
    // nothing to send home.
    if (!thumb) return;
    Send_Tool_Home(Tool_Home(Half_Panel, thumb), thumb);
}

// ---------------------------------------------------------------- timed steps

void HalfPuzzle::Reset_All_Data() {
    // Must come before Set_Slots, which would otherwise shuffle the slots of stage 1 again.
    Stage_No = 2;
    gk::Audio::get().playEffect("PanelOut.mp3");
    Half_Panel->runAction(gk::Sequence(gk::MoveBy(1, -Panel_Rise), gk::Hide()));
    for (int k = 1; k <= Per_Stage; ++k)
        Half_Box[k]->runAction(gk::Sequence(gk::EaseBackOut(gk::MoveBy(1, {-800, 0})), gk::Hide()));
    Set_Slots();
    // One second is the length of the panel's fall, and Enter_Effect waits another half second
    // before its rise, so the two relative moves don't overlap.
    scheduleOnce([this](float) { Enter_Effect(); }, 1, "Enter_Effect");
}

void HalfPuzzle::View_Done() {
    gk::Audio::get().playEffect("PanelOut.mp3");
    Half_Panel->runAction(gk::Sequence(gk::MoveBy(0.5f, -Panel_Rise), gk::Hide()));
    if (STN) {
        STN->Icon_Hide();
        STN->Log_Print();
    }
    gk::Director::getInstance()->replaceScene(createScene(), 1);
}
