/*
 * Runs a matching round: a hint card shows an expression, and the player drags first its two eye
 * halves, then its two mouth halves, from a panel onto a blank face. Build_Step drives the round;
 * Tool_Entry_Exit advances it from -1 (entering) through 0 (eyes) and 1 (mouth) to the exit, after
 * which Enter_Effect starts again with the next target. Picture file names double as identity: a
 * thumb fits a slot when their names are equal. Slides are relative moves, so each one must finish
 * and be undone by an equal one.
 */
#include "games/puzzle/Expression_Making_View.h"

#include <algorithm>
#include <cstdio>

#include "app/Globals.h"
#include "bridge/BridgeClass.h"
#include "engine/Action.h"
#include "engine/Audio.h"
#include "engine/Platform.h"
#include "kit/Conventions.h"
#include "kit/Effects.h"
#include "kit/Hand_Indication.h"
#include "kit/Setting_Panel.h"

namespace {

using Thumb_Row = std::array<gk::Sprite*, Expression_Making_View::Face_Total + 1>;

const float Face_Scale = Item_Scale - 0.1f;
// Used for both raising and lowering the panel; unequal distances would make it drift a little
// further with each part shown.
constexpr float Panel_Rise = 500;

// The order eye L, eye R, mouth L, mouth R is shared with Slot_Place, Drop_Rect and Slots;
// reordering one table means reordering all of them.
const char* const Slot_File[Expression_Making_View::Slot_Total] = {
    "EMV_Eye_L_%d.png", "EMV_Eye_R_%d.png", "EMV_Mouth_L_%d.png", "EMV_Mouth_R_%d.png"};

// Slot places on the face (Face_Node's coordinates) of expressions 1..8: eye L, eye R, mouth L, mouth R.
constexpr gk::Vec2 Slot_Place[Expression_Making_View::Face_Total + 1][Expression_Making_View::Slot_Total] = {
    {},
    {{221.5f, 511.49f}, {445.5f, 485.49f}, {249.5f, 199.5f}, {431.5f, 219.5f}},
    {{245.5f, 535.49f}, {499.5f, 521.49f}, {233.5f, 263.5f}, {473.5f, 269.5f}},
    {{211.5f, 501.49f}, {483.5f, 503.49f}, {255.5f, 227.5f}, {463.5f, 235.5f}},
    {{235.5f, 539.49f}, {459.5f, 531.49f}, {273.5f, 251.5f}, {429.5f, 255.5f}},
    {{251.5f, 509.49f}, {445.5f, 505.49f}, {295.5f, 243.5f}, {463.5f, 257.5f}},
    {{279.5f, 525.49f}, {451.5f, 509.49f}, {211.5f, 225.5f}, {497.5f, 177.5f}},
    {{249.5f, 453.49f}, {423.5f, 545.49f}, {253.5f, 205.5f}, {443.5f, 197.5f}},
    {{261.5f, 475.49f}, {433.5f, 511.49f}, {257.5f, 193.5f}, {437.5f, 303.5f}},
};

// The drop test uses fixed rectangles in the view, not the slot places.
const gk::Rect Drop_Rect[Expression_Making_View::Slot_Total] = {
    {177, 444, 120, 120}, {338, 444, 120, 120}, {188, 288, 120, 120}, {343, 288, 120, 120}};

// Two rows of four places, counted from 0, unlike the thumbs, which count from 1.
constexpr gk::Vec2 Panel_Place[Expression_Making_View::Face_Total] = {
    {115, 292.33f}, {376.67f, 292.33f}, {655, 292.33f}, {913.33f, 292.33f},
    {110, 90.66f},  {365, 90.66f},      {650, 90.66f},  {908.33f, 90.66f}};

}  // namespace

// ---------------------------------------------------------------- creation

bool Expression_Making_View::init() {
    Build_Step = -1;
    // The mask gives 0..7, so the target is 1..8; this fits only while Face_Total is 8.
    Target_No = int(gk::random::platform32() & 7) + 1;
    Random.seed(gk::random::deviceSeed());
    if (!Frame_Begin(EMV_STN, EMV_Hand)) return false;

    BG = gk::Sprite::create("EMV_BG.png");
    BG->setPosition(320, 568);
    addChild(BG);

    // Hint and face start off to the sides, at x -480 and 1120; Enter_Effect moves them by 800 and
    // -800, so both stop at x 320.
    Hint_Card = gk::Sprite::create(Numbered("EMV_Hint_Image_%d.png", Target_No));
    Hint_Card->setScale(Item_Scale - 0.3f);
    Hint_Card->setPosition(-480, 744);
    addChild(Hint_Card);
    Face_Node = gk::Sprite::create(Numbered("EMV_Rectangle_Image_%d.png", Target_No));
    Face_Node->setScale(Face_Scale);
    Face_Node->setPosition(1120, 435);
    addChild(Face_Node);
    // The slots are children of the face, so they slide and scale with it. They stay hidden until
    // filled, and a visible slot counts as filled.
    for (gk::Sprite*& slot : Slots) {
        slot = gk::Sprite::create();
        slot->setVisible(false);
        Face_Node->addChild(slot);
    }

    Bottom_Panel = gk::Sprite::create("EMV_Bottom_Panel.png");
    Bottom_Panel->setScale(Item_Scale);
    Bottom_Panel->setPosition(320, -377 - Max_Gap_HEIGHT);
    addChild(Bottom_Panel);
    for (Thumb_Row* row : {&Eye_Thumb, &Mouth_Thumb})
        for (int i = 1; i <= Face_Total; ++i) {
            // The thumbs are made once, without pictures, and reused in every round; Thumb_Set
            // gives them new pictures, names and places.
            gk::Sprite* thumb = gk::Sprite::create();
            thumb->setScale(0.5f);
            thumb->setVisible(false);
            Bottom_Panel->addChild(thumb);
            (*row)[i] = thumb;
        }
    Eye_Thumb_Set();
    Mouth_Thumb_Set();

    Drag_Piece = Create_Tool_Node();
    Frame_End();
    return true;
}

// Everything for the new target is set while the cards are still outside. The panel follows after
// 1 s, when the half-second slides are over.
void Expression_Making_View::Enter_Effect() {
    Build_Step = -1;
    gk::Audio::get().playEffect("Tile_effect.mp3");
    Postion_Set();
    Hint_Card->runAction(gk::EaseBackOut(gk::MoveBy(0.5f, {800, 0})));
    Face_Node->runAction(gk::EaseBackOut(gk::MoveBy(0.5f, {-800, 0})));
    scheduleOnce([this](float) { Tool_Entry_Exit(); }, 1.0f, "Tool_Entry_Exit");
}

// Besides preparing the slots, this puts the blank face back, since a finished round leaves the
// complete picture on Face_Node.
void Expression_Making_View::Postion_Set() {
    for (int s = 0; s < Slot_Total; ++s) {
        std::string file = Numbered(Slot_File[s], Target_No);
        Slots[s]->setPosition(Slot_Place[Target_No][s]);
        Slots[s]->setTexture(file);
        // The name is what Place_Expression compares with the thumb's name.
        Slots[s]->setName(file);
    }
    Face_Node->setTexture(Numbered("EMV_Rectangle_Image_%d.png", Target_No));
    Hint_Card->setTexture(Numbered("EMV_Hint_Image_%d.png", Target_No));
}

// Each position swaps with a random one from itself to the end, which leaves every order possible.
// Writing the test as i + 1 < size keeps an empty list from wrapping the unsigned size below zero.
void Expression_Making_View::Shuffle(std::vector<int>& list) {
    for (size_t i = 0; i + 1 < list.size(); ++i) {
        std::uniform_int_distribution<size_t> pick(i, list.size() - 1);
        std::swap(list[i], list[pick(Random)]);
    }
}

// Shuffles the allowed numbers 1..8 and keeps the first ones, so none repeats. With 6 wanted and
// {3} excluded, seven candidates remain and six are returned. A negative count gives an empty
// list, and too large a count gives all candidates.
std::vector<int> Expression_Making_View::generate_non_repeating_random_numbers(
    int count, const std::vector<int>& excluded) {
    std::vector<int> list;
    for (int n = 1; n <= Face_Total; ++n)
        if (std::find(excluded.begin(), excluded.end(), n) == excluded.end()) list.push_back(n);
    Shuffle(list);
    list.resize(std::min(list.size(), size_t(std::max(count, 0))));
    return list;
}

// Three left and five right halves, the target's pair among them, in random panel places.
void Expression_Making_View::Thumb_Set(Thumb_Row& thumbs, const char* left, const char* right) {
    // Only the places are shuffled: thumbs 1 and 2 hold the target's pair in every deal. If
    // order[0] is 2, the target's right half lands on the first panel place.
    std::vector<int> order{1, 2, 3, 4, 5, 6, 7, 8};
    Shuffle(order);
    // Excluding the target leaves seven numbers, so the six read below exist and differ, and the
    // target's halves appear only once.
    std::vector<int> others = generate_non_repeating_random_numbers(6, {Target_No});
    const std::string files[Face_Total + 1] = {"",
                                               Numbered(left, Target_No),
                                               Numbered(right, Target_No),
                                               Numbered(left, others[0]),
                                               Numbered(left, others[1]),
                                               Numbered(right, others[2]),
                                               Numbered(right, others[3]),
                                               Numbered(right, others[4]),
                                               Numbered(right, others[5])};
    for (int i = 1; i <= Face_Total; ++i) {
        thumbs[i]->setTexture(files[i]);
        thumbs[i]->setName(files[i]);
    }
    for (int j = 0; j < Face_Total; ++j) thumbs[order[j]]->setPosition(Panel_Place[j]);
}

void Expression_Making_View::Eye_Thumb_Set() {
    Thumb_Set(Eye_Thumb, Slot_File[Eye_L], Slot_File[Eye_R]);
}

void Expression_Making_View::Mouth_Thumb_Set() {
    Thumb_Set(Mouth_Thumb, Slot_File[Mouth_L], Slot_File[Mouth_R]);
}

// ---------------------------------------------------------------- touches

bool Expression_Making_View::onTouchBegan(gk::Touch* touch, gk::Event*) {
    // A piece that is still shaking or gliding home has running actions and must arrive before
    // another can be picked.
    if (Is_Dragging || PopupOpen || Drag_Piece->getNumberOfRunningActions() > 0) return true;
    if (Build_Step != 0 && Build_Step != 1) return true;
    // The thumbs' boxes are in the panel's coordinates, so the touch is converted to them; the
    // drag itself starts from a point in the view.
    gk::Vec2 p = Bottom_Panel->convertToNodeSpace(touch->getLocation());
    Thumb_Row& thumbs = Thumbs();
    for (int i = 1; i <= Face_Total; ++i) {
        gk::Sprite* thumb = thumbs[i];
        // Tag -1 marks a thumb that can still be picked; placed thumbs, and the whole row once its
        // pair is complete, carry 1.
        if (!thumb->isVisible() || thumb->getTag() != -1 || !thumb->getBoundingBox().containsPoint(p))
            continue;
        Picked_Thumb = i;
        Click_Common_Action(i, thumb->getName(), Touch_Point(touch));
        break;
    }
    return true;
}

void Expression_Making_View::Click_Common_Action(int thumb, const std::string& picture, gk::Vec2 point) {
    Mini_Game::Click_Common_Action(Thumbs()[thumb], picture, point);
    Is_Dragging = true;
    // The slots inherit the face's scale, so the dragged half takes the same one and matches the
    // size it will have there.
    Drag_Piece->setScale(Face_Scale);
}

// Returns false, with nothing changed, when the piece is over no drop rectangle. True means the
// drop was dealt with, whether the half fitted or was refused.
bool Expression_Making_View::Place_Expression() {
    gk::Rect box = Drag_Piece->getBoundingBox();
    // The probe starts at the middle of the piece and reaches 50 to the right and up. With the
    // middle at (290, 450) it spans x 290..340 and touches both eye rectangles; the lower index
    // wins, so the left eye is taken.
    gk::Rect probe(box.getMidX(), box.getMidY(), 50, 50);
    int hit = -1;
    for (int s = 0; s < Slot_Total && hit < 0; ++s)
        if (Drop_Rect[s].intersectsRect(probe)) hit = s;
    if (hit < 0) return false;

    gk::Sprite* slot = Slots[hit];
    gk::Vec2 at = Position_In(this, Face_Node, slot);
    if (Hand) Hand->Hide_All();
    if (STN) STN->Show_All_Btn();
    Is_Dragging = false;
    Tool_Busy = false;
    Drop_Checking = true;

    gk::Sprite* thumb = Thumbs()[Picked_Thumb];
    // A half is refused if it belongs to another expression or side, or if the slot is already
    // filled. The target's right eye dropped on the left eye is refused too, as the file names
    // differ.
    if (thumb->getName() != slot->getName() || slot->isVisible()) {
        BridgeClass::Vibrate(30);
        gk::Audio::get().playEffect("FOV_Wrong_Tap.mp3");
        // The two moves cancel out, so after 0.4 s of shaking the piece is back where it was
        // dropped and Tool_End sends it home from there.
        auto shake = gk::Sequence(gk::MoveBy(0.1f, {-5, 0}), gk::MoveBy(0.1f, {5, 0}));
        Drag_Piece->runAction(
            gk::Sequence(gk::Repeat(std::move(shake), 2), gk::CallFunc([this] { Tool_End(); })));
        return true;
    }

    gk::Audio::get().playEffect("EMV_Object_Put_SFX.mp3");
    // A fitting half needs no trip home, so the check ends here; after a refusal it lasts until
    // the glide has arrived.
    Drop_Checking = false;
    Drag_Piece->setVisible(false);
    // The slot already has its picture from Postion_Set; showing it is all that placing takes.
    slot->setVisible(true);
    slot->setTag(1);
    thumb->setTag(1);
    Particle_Use(this, "EMV_Put_Particls.plist", 0, at, 2, 1000);

    // The part is complete only when both of its slots are visible; after the first half the step
    // stays as it is.
    bool eyes = Build_Step == 0;
    if (!Slots[eyes ? Eye_L : Mouth_L]->isVisible() || !Slots[eyes ? Eye_R : Mouth_R]->isVisible())
        return true;
    // Build_Step does not change until the delayed call, so without this the leftover halves could
    // still be picked during the wait.
    Mark_Used(Thumbs());
    if (eyes) {
        scheduleOnce([this](float) { Tool_Entry_Exit(); }, 0.5f, "Tool_Entry_Exit");
        return true;
    }
    // The finished picture replaces the face together with its four separate halves, so those are
    // hidden first.
    for (gk::Sprite* s : Slots) s->setVisible(false);
    gk::Audio::get().playEffect(Numbered("EMV_Sound_Effect_%d.mp3", Target_No));
    Face_Node->setTexture(Numbered("EMV_Hint_Image_%d.png", Target_No));
    Jelly_effect(Face_Node, 0, -1);
    scheduleOnce([this](float) { Tool_Entry_Exit(); }, 0.51f, "Tool_Entry_Exit");
    return true;
}

// The dragged half glides back to its thumb, which shows again once it has arrived.
void Expression_Making_View::Tool_End() {
    gk::Sprite* thumb = Thumbs()[Picked_Thumb];
    Send_Tool_Home(Position_In(this, Bottom_Panel, thumb), thumb, 0.2f, [this] { Drop_Checking = false; });
    Reset_Began();
    Is_Dragging = false;
}

// ---------------------------------------------------------------- timed steps

void Expression_Making_View::Tool_Entry_Exit() {
    // The counter is raised before the case runs, so each label names the step being left: case 0
    // runs with Build_Step already 1.
    switch (Build_Step++) {
        case -1:
            Show_Part(true);
            break;
        case 0:
            Bottom_Panel->runAction(gk::MoveBy(0.5f, {0, -Panel_Rise}));
            // The wait is slightly longer than the slide, so the eyes are swapped for mouths only
            // once the panel is down, and the upward move does not overlap the downward one.
            scheduleOnce([this](float) { Show_Part(false); }, 0.51f, "Show_Part");
            break;
        case 1:
            Bottom_Panel->runAction(gk::MoveBy(0.5f, {0, -Panel_Rise}));
            scheduleOnce([this](float) { Tool_Entry_Exit(); }, 0.51f, "Tool_Entry_Exit");
            break;
        case 2:
            // Ends whatever the jelly effect left running and restores the scale, so the exit
            // slide and the next round start from a normal face.
            Face_Node->stopAllActions();
            Face_Node->setScale(Face_Scale);
            Hint_Card->runAction(gk::EaseBackIn(gk::MoveBy(0.5f, {-800, 0})));
            Face_Node->runAction(
                gk::Sequence(gk::EaseBackIn(gk::MoveBy(0.5f, {800, 0})), gk::CallFunc([this] {
                                 for (gk::Sprite* s : Slots) s->setTag(-1);
                                 // Expressions follow in order and wrap: 3 gives 4, and 8 % 8 + 1
                                 // gives 1. This runs only after the face has slid out, so the
                                 // change is not seen.
                                 Target_No = Target_No % Face_Total + 1;
                                 scheduleOnce([this](float) { Enter_Effect(); }, 0.5f, "Enter_Effect");
                             })));
            break;
        default:
            break;
    }
}

// Shows one row and hides the other, frees the shown row's thumbs for picking and deals them anew,
// all before the panel starts to rise.
void Expression_Making_View::Show_Part(bool eyes) {
    for (int i = 1; i <= Face_Total; ++i) {
        Eye_Thumb[i]->setVisible(eyes);
        Mouth_Thumb[i]->setVisible(!eyes);
        (eyes ? Eye_Thumb : Mouth_Thumb)[i]->setTag(-1);
    }
    eyes ? Eye_Thumb_Set() : Mouth_Thumb_Set();
    gk::Audio::get().playEffect("Tool_Exit.mp3");
    Bottom_Panel->setVisible(true);
    Bottom_Panel->runAction(gk::MoveBy(0.5f, {0, Panel_Rise}));
}

void Expression_Making_View::Mark_Used(Thumb_Row& thumbs) {
    for (int i = 1; i <= Face_Total; ++i) thumbs[i]->setTag(1);
}
