/*
 * Runs a drag-and-snap jigsaw over two pictures in one scene. Each piece exists twice: a thumbnail
 * in the panel, whose tag is its current slot, and a hidden full-size sprite standing at its
 * target, which is both what the drop is measured against and what appears on success. A
 * thumbnail's opacity records whether its piece is placed, and touch handling and slot renumbering
 * both rely on that. After a placement Thumb_Reset closes the gap; after the ninth, Reset_Data
 * reuses the same sprites for the other picture, and after the second picture a new scene replaces
 * this one.
 */
#include "games/puzzle/Jigsaw_View.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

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

// Where each piece's picture centres on the whole picture; the pieces have tabs, so the centres stray
// from a regular grid.
const gk::Vec2 Targets[2][Jigsaw_View::Piece_Count] = {
    {{139.09f, 716.48f},
     {321.71f, 716.48f},
     {500.91f, 719.04f},
     {120.32f, 538.13f},
     {321.71f, 515.94f},
     {523.09f, 512.53f},
     {118.61f, 360.64f},
     {320.85f, 335.89f},
     {522.24f, 331.62f}},
    {{142.51f, 743.78f},
     {341.33f, 742.93f},
     {521.39f, 723.30f},
     {139.95f, 567.14f},
     {318.29f, 539.84f},
     {496.64f, 515.94f},
     {118.61f, 361.49f},
     {298.67f, 336.74f},
     {500.91f, 335.04f}},
};
// The panel's centre travels from y -403 to y 97 and back. The moves are relative, so rise and
// fall must stay paired.
const gk::Vec2 Panel_Home(320, -403);
const gk::Vec2 Panel_Rise(0, 500);
constexpr float Snap_Distance = 20;  // half the side of the drop squares plus half of the target's

gk::Vec2 Box_Centre(const gk::Node* node) {
    gk::Rect box = node->getBoundingBox();
    return {box.getMidX(), box.getMidY()};
}

}  // namespace

// Out-of-range arguments still give a valid entry: a picture other than 2 reads the first row, and
// the piece is clamped, so 0 reads piece 1 and 12 reads piece 9.
gk::Vec2 Jigsaw_View::Target(int picture, int piece) {
    return Targets[picture == 2 ? 1 : 0][std::clamp(piece, 1, Piece_Count) - 1];
}

// ---------------------------------------------------------------- creation

bool Jigsaw_View::init() {
    Picture_No = (gk::random::platform32() & 1u) ? 2 : 1;
    Done_Count = 0;
    Placed_Count = 0;
    Selected_Piece = 0;
    if (!Frame_Begin(JV_STN, JV_Hand)) return false;
    Done_Particle_File = "JV_Particle.plist";
    Done_Particle_Sound = 1;

    Timer_Node = gk::Node::create();
    addChild(Timer_Node);
    White_Splash = gk::Sprite::create("JV_White_Splash.png");
    White_Splash->setScale(3);
    White_Splash->setPosition(320, 568);
    White_Splash->setOpacity(0);
    // Drawn at z-order 3, above the picture, panel and pieces, so that its flash can cover them
    // while Reset_Data swaps textures.
    addChild(White_Splash, 3);
    BG = gk::Sprite::create("JV_BG.png");
    BG->setPosition(320, 568);
    addChild(BG);
    Full_Picture = gk::Sprite::create(Numbered("JV_Picture_%d.png", Picture_No));
    Full_Picture->setPosition(320, 536.42f);
    Full_Picture->setScale(Item_Scale);
    addChild(Full_Picture);
    Piece_Panel = gk::Sprite::create("JV_Panel.png");
    Piece_Panel->setScale(Item_Scale);
    Piece_Panel->setPosition(Panel_Home);
    Piece_Panel->setVisible(false);
    addChild(Piece_Panel);

    // Has to run before the loop, which reads the slot positions and the shuffled slot numbers.
    Shuffle_Value();
    for (int i = 1; i <= Piece_Count; ++i) {
        gk::Sprite* thumb = gk::Sprite::create(Numbered("JV_Thumb_%d_%d.png", Picture_No, i));
        // The tag carries the slot from here on. Thumb_Reset changes the tag and leaves Piece_Slot
        // as it was dealt, so read the tag to learn where a thumbnail stands now.
        thumb->setTag(Piece_Slot[i]);
        thumb->setPosition(Thumb_Pos[Piece_Slot[i]]);
        thumb->setScale(0);
        Piece_Panel->addChild(thumb);
        Thumb[i] = thumb;
        gk::Sprite* piece = gk::Sprite::create(Numbered("JV_Use_%d_%d.png", Picture_No, i));
        piece->setScale(Item_Scale);
        piece->setVisible(false);
        addChild(piece);
        Piece[i] = piece;
    }
    // Needs the piece sprites, so it follows the loop that creates them.
    Use_Picture_Position();

    Create_Tool_Node();
    Frame_End();
    return true;
}

void Jigsaw_View::Shuffle_Value() {
    for (int k = 1; k <= Piece_Count; ++k) {
        // Slots lie 350 apart in panel coordinates: slot 1 at x 190, slot 2 at 540, slot 3 at 890.
        // Slots 4..9 continue to the right, and their thumbnails stay at scale 0.
        Thumb_Pos[k] = gk::Vec2(190 + 350 * float(k - 1), 160);
        Piece_Slot[k] = k;
    }
    // Swapping entries keeps Piece_Slot a permutation of 1..9, so no two thumbnails share a slot.
    for (int i = 1; i <= Piece_Count; ++i)
        std::swap(Piece_Slot[i], Piece_Slot[gk::random::platform32() % Piece_Count + 1]);
}

void Jigsaw_View::Use_Picture_Position() {
    for (int i = 1; i <= Piece_Count; ++i) Piece[i]->setPosition(Target(Picture_No, i));
}

void Jigsaw_View::Enter_Effect() {
    gk::Audio::get().playEffect("PanelIn.mp3");
    Piece_Panel->setVisible(true);
    Piece_Panel->runAction(gk::EaseBackOut(gk::MoveBy(1, Panel_Rise)));
    for (int i = 1; i <= Piece_Count; ++i) {
        gk::Sprite* thumb = Thumb[i];
        int tag = thumb->getTag();
        // Only the first three slots pop in, after 0.5, 0.74 and 0.98 s. The others keep scale 0
        // until Thumb_Reset moves them up.
        if (tag < 1 || tag > Visible_Slots) continue;
        thumb->runAction(gk::Sequence(gk::DelayTime(0.5f + 0.24f * float(tag - 1)),
                                      gk::CallFunc([] { gk::Audio::get().playEffect("Button_Press.mp3"); }),
                                      gk::EaseBackOut(gk::ScaleTo(1, 1.0f))));
    }
    if (BG->getTag() != -1 || !Hand) return;
    BG->setTag(1);
    for (int i = 1; i <= Piece_Count; ++i) {
        if (Thumb[i]->getTag() != 1) continue;
        // The panel is still rising: aim at where slot 1 will stand when it lands.
        gk::Vec2 landed = Piece_Panel->getPosition() + Panel_Rise;
        // Slot positions count from the panel's lower left corner while the panel's position is
        // its centre, so half the panel's size is taken off first. The result is scaled because
        // the panel itself is drawn at Item_Scale.
        gk::Vec2 offset = (Thumb_Pos[1] - gk::Vec2(Piece_Panel->getContentSize().width / 2,
                                                   Piece_Panel->getContentSize().height / 2)) *
                          Item_Scale;
        gk::Vec2 from = landed + offset - gk::Vec2(15, 0);
        Hand->OneWayMove(from, Target(Picture_No, i), -20, 1, Item_Scale, -1);
        break;
    }
}

// ---------------------------------------------------------------- touches

bool Jigsaw_View::onTouchBegan(gk::Touch* touch, gk::Event*) {
    if (Tool_Busy || PopupOpen || Tool->getNumberOfRunningActions() > 0) return true;
    gk::Vec2 at = Piece_Panel->convertToNodeSpace(touch->getLocation());
    for (int i = 1; i <= Piece_Count; ++i) {
        gk::Sprite* thumb = Thumb[i];
        // Opacity below 255 means the piece is already placed, and scale 0 means it still waits
        // beyond the third slot. A thumbnail in motion is skipped too.
        if (!thumb->getBoundingBox().containsPoint(at) || thumb->getNumberOfRunningActions() > 0 ||
            !thumb->isVisible() || thumb->getOpacity() != 255 || thumb->getScale() == 0)
            continue;
        Selected_Piece = i;
        Click_Common_Action(thumb, Numbered("JV_Use_%d_%d.png", Picture_No, i), Touch_Point(touch));
        break;
    }
    return true;
}

bool Jigsaw_View::Drop_Tool() {
    return Thumb_Set();
}

bool Jigsaw_View::Thumb_Set() {
    int i = Selected_Piece;
    if (i < 1 || i > Piece_Count) return false;
    // Only the selected piece's own target is measured, so a drop on another piece's place fails
    // like a drop on empty ground. The hidden sprite still has a bounding box to measure.
    gk::Vec2 carried = Box_Centre(Tool), target = Box_Centre(Piece[i]);
    if (!Within_Reach(carried, target, Snap_Distance)) {
        BridgeClass::Vibrate(60);
        gk::Audio::get().playEffect("Wrong_tap.mp3");
        return false;  // still carried: the drop sends it back
    }
    if (Hand) Hand->Hide_All();
    if (STN) STN->Show_All_Btn();
    Tool_Busy = false;
    Tool->setVisible(false);
    gk::Sprite* piece = Piece[i];
    piece->setVisible(true);
    // Opacity, not visibility, marks the piece as placed: a thumbnail being carried is hidden too,
    // yet must still count as waiting in Thumb_Reset.
    Thumb[i]->setOpacity(0);
    Jelly_effect(piece, 0, 1);
    BridgeClass::Vibrate(45);
    gk::Audio::get().playEffect("Put_Sfx.mp3");
    Tool_Done_Particle(piece->getPosition(), 0.2f);

    Placed_Count += 1;
    if (Placed_Count < Piece_Count) {
        // The half second lets the placed piece settle before the row moves. Touches stay open
        // meanwhile, so another piece may be placed before this fires.
        Timer_Node->runAction(gk::Sequence(gk::DelayTime(0.5f), gk::CallFunc([this] { Thumb_Reset(); })));
        return true;
    }
    Placed_Count = 0;
    Done_Count += 1;
    // Switched here, well before the new textures load. The pieces on show keep their old textures
    // and places until Reset_Data reads the new number.
    Picture_No = Picture_No == 1 ? 2 : 1;
    // The panel waits 2 s and falls for 1 s before the next step is scheduled. Done_Count is
    // already raised, so 1 means the first picture has just been finished.
    Piece_Panel->runAction(
        gk::Sequence(gk::DelayTime(2), gk::CallFunc([] { gk::Audio::get().playEffect("PanelOut.mp3"); }),
                     gk::EaseBackIn(gk::MoveBy(1, -Panel_Rise)), gk::Hide(), gk::CallFunc([this] {
                         if (Done_Count == 1)
                             scheduleOnce([this](float) { Reset_Data(); }, 3, "Reset_Data");
                         else
                             scheduleOnce([this](float) { View_Done(); }, 2, "View_Done");
                     })));
    return true;
}

// The piece flies back under its thumbnail, which shows again as it lands.
void Jigsaw_View::Tool_End() {
    Mini_Game::Tool_End();
    if (Selected_Piece < 1 || Selected_Piece > Piece_Count) return;
    gk::Sprite* thumb = Thumb[Selected_Piece];
    Send_Tool_Home(Tool_Home(Piece_Panel, thumb), thumb);
}

// ---------------------------------------------------------------- timed steps

// The pieces still waiting move up to close the gap, so the panel always shows the next three. The slots
// are renumbered from the waiting pieces' order rather than by one step per placement: two placements
// within the half second would otherwise both shift the same thumbnails and leave two on one slot.
void Jigsaw_View::Thumb_Reset() {
    // If slot 2 was placed, the waiting tags 1, 3, 4..9 become 1, 2, 3..8. When two were placed
    // quickly, the first call closes both gaps and the second finds the order already right. The
    // list may be empty if the ninth piece landed within the half second.
    std::vector<gk::Sprite*> waiting;
    for (int i = 1; i <= Piece_Count; ++i)
        if (Thumb[i]->getOpacity() == 255) waiting.push_back(Thumb[i]);
    std::sort(waiting.begin(), waiting.end(),
              [](const gk::Sprite* a, const gk::Sprite* b) { return a->getTag() < b->getTag(); });
    for (size_t k = 0; k < waiting.size(); ++k) {
        gk::Sprite* thumb = waiting[k];
        int slot = int(k) + 1;
        thumb->setTag(slot);
        if (slot > Visible_Slots) {
            thumb->setScale(0);
            thumb->setPosition(Thumb_Pos[slot]);
            continue;
        }
        // A pop-in may still be running; it is cut short, so position, visibility and scale are
        // set outright below.
        thumb->stopAllActions();
        thumb->setPosition(Thumb_Pos[slot]);
        // The thumbnail of the piece under the finger takes its new slot but stays hidden,
        // otherwise the piece would be seen twice.
        bool carried = Tool_Busy && Thumb[Selected_Piece] == thumb;
        thumb->setVisible(!carried);
        thumb->setScale(1);
        Jelly_effect(thumb, 0, 1);
    }
    gk::Audio::get().playEffect("Tile_effect.mp3");
}

void Jigsaw_View::Reset_Data() {
    gk::Audio::get().playEffect("Scroll_Level.mp3");
    White_Splash->runAction(
        gk::Sequence(gk::FadeIn(0.2f), gk::CallFunc([this] {
                         Shuffle_Value();
                         Full_Picture->setTexture(Numbered("JV_Picture_%d.png", Picture_No));
                         for (int i = 1; i <= Piece_Count; ++i) {
                             gk::Sprite* thumb = Thumb[i];
                             thumb->stopAllActions();
                             thumb->setTexture(Numbered("JV_Thumb_%d_%d.png", Picture_No, i));
                             thumb->setTag(Piece_Slot[i]);
                             thumb->setPosition(Thumb_Pos[Piece_Slot[i]]);
                             // Opacity 255 makes the piece waiting again, and scale 0 leaves it
                             // ready for the pop-in of Enter_Effect.
                             thumb->setOpacity(255);
                             thumb->setScale(0);
                             thumb->setVisible(true);
                             Piece[i]->setTexture(Numbered("JV_Use_%d_%d.png", Picture_No, i));
                             Piece[i]->setVisible(false);
                         }
                         // The two pictures are cut differently, so the drop targets have to move
                         // along with the textures.
                         Use_Picture_Position();
                     }),
                     gk::DelayTime(0.5f), gk::FadeOut(0.2f)));
    // Counted from the start of the flash, which lasts 0.2 + 0.5 + 0.2 = 0.9 s, so the new picture
    // stands alone for about two seconds before the panel rises.
    scheduleOnce([this](float) { Enter_Effect(); }, 3, "Enter_Effect");
}

void Jigsaw_View::View_Done() {
    if (STN) {
        STN->Icon_Hide();
        STN->Log_Print();
    }
    gk::Director::getInstance()->replaceScene(createScene(), 1);
}
