/*
 * Runs endless rounds of matching four creatures to their shadows. Enter_Effect draws the
 * creatures and deals the sprites, Tool_Entry_Exit moves Round_State on, Shadow_Match judges a
 * drop, and Reset_Level_Data clears the round and schedules the next deal. Shadow k and thumbnail
 * k show the same creature, Creature_Pick[k], so a match is simply equal indices. Sprites and
 * skeletons are made once in init and reused; Shake_Lock covers the time from a wrong drop until
 * the fish is home.
 */
#include "games/puzzle/FishShadow_Match_View.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "app/Globals.h"
#include "bridge/BridgeClass.h"
#include "engine/Action.h"
#include "engine/Audio.h"
#include "engine/Particles.h"
#include "engine/Platform.h"
#include "engine/WaveGrid.h"
#include "kit/Conventions.h"
#include "kit/Effects.h"
#include "kit/Hand_Indication.h"
#include "kit/Particle_Support.h"
#include "kit/Setting_Panel.h"

namespace {

// Each creature's skeleton: its JSON and atlas files.
const char* const Skeleton_File[FishShadow_Match_View::Creature_Count + 1][2] = {
    {"", ""},
    {"sea_horse_2.json", "sea_horse_2.atlas"},
    {"sea_horse_3.json", "sea_horse_3.atlas"},
    {"sea_horse_4.json", "sea_horse_4.atlas"},
    {"sea_horse_1.json", "sea_horse_1.atlas"},
    {"jellyfish_1.json", "jellyfish_1.atlas"},
    {"jellyfish_2.json", "jellyfish_2.atlas"},
    {"jellyfish_3.json", "jellyfish_3.atlas"},
    {"jellyfish_4.json", "jellyfish_4.atlas"},
    {"fish_1.json", "fish_1.atlas"},
    {"fish_2.json", "fish_2.atlas"},
    {"fish_3.json", "fish_3.atlas"},
    {"fish_4.json", "fish_4.atlas"},
    {"crob.json", "crob.atlas"},
    {"star_fish.json", "star_fish.atlas"},
};
const gk::Vec2 Shadow_Place[FishShadow_Match_View::Per_Round + 1] = {
    {}, {183, 727}, {460, 723}, {195, 437}, {472, 438}};
const gk::Vec2 Bottom_Spot[FishShadow_Match_View::Per_Round + 1] = {
    {}, {80, 102}, {257, 106}, {427, 116}, {573, 110}};
constexpr float Hit_Side = 50;  // the drop squares' side

gk::Vec2 Box_Centre(const gk::Node* node) {
    gk::Rect box = node->getBoundingBox();
    return {box.getMidX(), box.getMidY()};
}

// A uniform shuffle of 1..n from a generator seeded by the device.
template <size_t N>
void Shuffle_One_To(std::array<int, N>& out, int n) {
    std::vector<int> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), 1);
    std::mt19937 generator(gk::random::deviceSeed());
    std::shuffle(order.begin(), order.end(), generator);
    // Index 0 of out stays as it was. N - 1 entries are read, so n must be at least N - 1: the
    // draw of creatures fills 14 from 14, the draw of spots 4 from 4.
    for (size_t k = 1; k < N; ++k) out[k] = order[k - 1];
}

}  // namespace

// ---------------------------------------------------------------- creation

bool FishShadow_Match_View::init() {
    if (!Frame_Begin(FSMV_STN, FSMV_Hand)) return false;
    BG = gk::Sprite::create("FSMV_BG.png");
    BG->setPosition(320, 568);
    addChild(BG);
    gk::WaveGrid* grid = gk::WaveGrid::create({1200, 1136});
    gk::Sprite* waving = gk::Sprite::create("FSMV_BG.png");
    waving->setPosition(600, 568);
    grid->addChild(waving);
    // The picture stands at 600 inside the grid, and 600 - 280 = 320 lays it exactly over the
    // still background.
    grid->setPosition(-280, 0);
    addChild(grid);
    grid->startWaves(25, {5, 5}, 4, 8, false, true);
    if (gk::ParticleSystem* bubbles = particles::Create("FSMV_Bubbles_Particls.plist")) {
        gk::Node* node = particles::Node_Of(bubbles);
        node->setPosition(320, 299);
        addChild(node);
    }

    for (int k = 1; k <= Per_Round; ++k) {
        // Shadows and thumbnails start without a picture; Enter_Effect gives them one for the
        // round.
        Shadow[k] = gk::Sprite::create();
        Shadow[k]->setPosition(Shadow_Place[k]);
        Shadow[k]->setScale(0);
        // Places 1 and 3 are the left column. The thumbnail gets the same flip, so it faces the
        // way its shadow does.
        Shadow[k]->setFlippedX(Mirrored(k));
        addChild(Shadow[k]);
        Fish_Thumb[k] = gk::Sprite::create();
        Fish_Thumb[k]->setScale(0);
        Fish_Thumb[k]->setFlippedX(Mirrored(k));
        addChild(Fish_Thumb[k]);
    }
    for (int c = 1; c <= Creature_Count; ++c) {
        gk::Skeleton* creature =
            gk::Skeleton::createWithJsonFile(Skeleton_File[c][0], Skeleton_File[c][1], 1);
        if (!creature) continue;  // the loader has logged the missing file; the round plays without it
        creature->setAnimation(0, "normal", true);
        creature->setScale(0.5f);
        creature->setPosition(Parked);
        addChild(creature, 1);
        Creature[c] = creature;
    }
    Create_Tool_Node();
    Frame_End();
    return true;
}

void FishShadow_Match_View::Enter_Effect() {
    Round_State = -1;
    std::array<int, Creature_Count + 1> all{};
    Shuffle_One_To(all, Creature_Count);
    // The first four of a shuffled 1..14 are four different creatures. Each round draws afresh, so
    // a creature may come again in the next one.
    for (int k = 1; k <= Per_Round; ++k) Creature_Pick[k] = all[k];
    for (int k = 1; k <= Per_Round; ++k) {
        gk::Sprite* shadow = Shadow[k];
        gk::Sprite* thumb = Fish_Thumb[k];
        std::string thumbFile = Numbered("FSMV_Fish_Thumb_%d.png", Creature_Pick[k]);
        shadow->setScale(0);
        shadow->setVisible(true);
        shadow->setTexture(Numbered("FSMV_Fish_Shadow_%d.png", Creature_Pick[k]));
        thumb->setScale(0);
        thumb->setVisible(true);
        thumb->setTexture(thumbFile);
        // The name keeps the picture file, which onTouchBegan hands on when this thumbnail is
        // picked up.
        thumb->setName(thumbFile);
        shadow->runAction(gk::Sequence(gk::DelayTime(0.1f * float(k)),
                                       gk::CallFunc([] { gk::Audio::get().playEffect("Button_Scale.mp3"); }),
                                       gk::EaseBackOut(gk::ScaleTo(0.5f, Item_Scale - 0.1f))));
        // Delay and growth end together at 1 s, just as Tool_Entry_Exit opens the round; the last
        // shadow is full size at 0.9 s.
        thumb->runAction(
            gk::Sequence(gk::DelayTime(0.5f), gk::EaseBackOut(gk::ScaleTo(0.5f, Item_Scale - 0.25f))));
    }
    // A second shuffle mixes the bottom row, or each fish would lie in the order of its shadow.
    // With 3 first in the order, thumbnail 3 lies leftmost while its shadow stays at place 3.
    std::array<int, Per_Round + 1> order{};
    Shuffle_One_To(order, Per_Round);
    for (int spot = 1; spot <= Per_Round; ++spot) Fish_Thumb[order[spot]]->setPosition(Bottom_Spot[spot]);
    scheduleOnce([this](float) { Tool_Entry_Exit(); }, 1, "Tool_Entry_Exit");
}

// One step per call: -1 opens the round, 0 finishes it, and in state 1 a call does nothing.
void FishShadow_Match_View::Tool_Entry_Exit() {
    if (Round_State == -1) {
        Round_State = 0;
        scheduleOnce([this](float) { Tool_Indication(); }, 0.51f, "Tool_Indication");
    } else if (Round_State == 0) {
        Round_State = 1;
        scheduleOnce([this](float) { Reset_Level_Data(); }, 0.2f, "Reset_Level_Data");
    }
}

// The hand shows the first pair still open, from the thumbnail to its own shadow. A call that
// comes outside play just hides it.
void FishShadow_Match_View::Tool_Indication() {
    if (Hand) Hand->Hide_All();
    if (Round_State != 0 || !Hand) return;
    for (int k = 1; k <= Per_Round; ++k) {
        if (Shadow[k]->getTag() != -1) continue;
        Hand->OneWayMove(Fish_Thumb[k]->getPosition(), Shadow[k]->getPosition(), -180, 0, 0.5f, -1);
        return;
    }
}

// ---------------------------------------------------------------- touches

bool FishShadow_Match_View::onTouchBegan(gk::Touch* touch, gk::Event*) {
    // A running action on the tool means the last fish is still shaking or on its way home, so no
    // new one can be taken.
    if (Is_Dragging || PopupOpen || Tool->getNumberOfRunningActions() > 0 || Round_State != 0) return true;
    gk::Vec2 at = Touch_Point(touch);
    for (int k = 1; k <= Per_Round; ++k) {
        gk::Sprite* thumb = Fish_Thumb[k];
        if (!thumb->getBoundingBox().containsPoint(at)) continue;
        // The thumbnail under the finger settles the touch: if it is matched, hidden or moving, no
        // other is tried.
        if (thumb->getNumberOfRunningActions() > 0 || thumb->getTag() != -1 || !thumb->isVisible()) break;
        Selected_Thumb = k;
        // Drops a hint that is still waiting, so the hand does not appear in the middle of a drag.
        unschedule("Tool_Indication");
        Click_Common_Action(thumb, thumb->getName(), at);
        Is_Dragging = true;
        Tool->setScale(Item_Scale - 0.1f);
        Tool->setFlippedX(Mirrored(k));
        break;
    }
    return true;
}

// A wrong shadow shakes the fish first; its way back starts when the shake ends.
bool FishShadow_Match_View::Drop_Tool() {
    if (Round_State == 0) Shadow_Match();
    // Still set after a wrong shadow, so the result is true; a miss or a right match gives false.
    return Shake_Lock;
}

void FishShadow_Match_View::Shadow_Match() {
    gk::Vec2 carried = Box_Centre(Tool);
    for (int k = 1; k <= Per_Round; ++k) {
        gk::Sprite* shadow = Shadow[k];
        gk::Vec2 d = carried - Box_Centre(shadow);
        // Both centre distances must be at most 50, as when two squares of side 50 touch: an
        // offset of (50, -20) hits, (51, 0) misses. Matched shadows are passed over.
        if (std::fabs(d.x) > Hit_Side || std::fabs(d.y) > Hit_Side || Shake_Lock || shadow->getTag() != -1)
            continue;
        if (Hand) Hand->Hide_All();
        if (STN) STN->Show_All_Btn();
        Is_Dragging = false;
        Tool_Busy = false;
        // Set for either outcome. A right match clears it a few lines on; a wrong one keeps it
        // until Tool_End has brought the fish home.
        Shake_Lock = true;
        BridgeClass::Vibrate(30);
        if (k != Selected_Thumb) {
            gk::Audio::get().playEffect("FOV_Wrong_Tap.mp3");
            // The moves cancel out, so after 0.4 s the fish is back where it was dropped and
            // Tool_End takes it from there.
            Tool->runAction(
                gk::Sequence(gk::Repeat(gk::Sequence(gk::MoveBy(0.1f, {-5, 0}), gk::MoveBy(0.1f, {5, 0})), 2),
                             gk::CallFunc([this] { Tool_End(); })));
            return;
        }
        gk::Audio::get().playEffect("FSMV_Put_SFX.mp3");
        Shake_Lock = false;
        Tool->setVisible(false);
        // Tag 1 keeps later drops and the hint off this shadow; the same tag on the thumbnail
        // stops it from being picked up again.
        shadow->setTag(1);
        shadow->setVisible(false);
        Fish_Thumb[k]->setTag(1);
        int c = Creature_Pick[k];
        Particle_Use(this, "FSMV_Blast_Particls.plist", 0, shadow->getPosition(), 2, 4);
        // Null if the skeleton did not load: the match still counts, just without the swim.
        if (gk::Skeleton* creature = Creature[c]) {
            creature->stopAllActions();
            // Creatures 1 to 8, the sea horses and jellyfish, stand 120 below the shadow's centre,
            // the rest 70. Creature 5 on shadow 1 goes from y 727 to 607.
            creature->setPosition(shadow->getPosition() - gk::Vec2(0, c >= 9 ? 70 : 120));
            float scale = c == 14 ? 0.7f : 0.5f;
            creature->setScaleY(scale);
            creature->setScaleX(Mirrored(k) ? -scale : scale);
            creature->setVisible(true);
            // Mirrored creatures swim left, the others right, at 200 per second. After the last
            // match the reset comes at 4.2 s, when that creature has swum 3.2 s, or 640, the full
            // width of the scene.
            creature->runAction(
                gk::Sequence(gk::DelayTime(1), gk::MoveBy(5, {Mirrored(k) ? -1000.0f : 1000.0f, 0})));
        }
        bool all = true;
        for (int j = 1; j <= Per_Round; ++j) all = all && Shadow[j]->getTag() == 1;
        if (all) {
            Appriciation();
            scheduleOnce([this](float) { Tool_Entry_Exit(); }, 4, "Tool_Entry_Exit");
        } else {
            scheduleOnce([this](float) { Tool_Indication(); }, 1.5f, "Tool_Indication");
        }
        return;
    }
}

void FishShadow_Match_View::Tool_End() {
    if (Round_State == 0 && Selected_Thumb >= 1) {
        gk::Sprite* thumb = Fish_Thumb[Selected_Thumb];
        Tool->stopAllActions();
        // The lock opens on arrival, not at the start of the way back.
        Send_Tool_Home(Tool_Home(this, thumb), thumb, 0.2f, [this] { Shake_Lock = false; });
    } else {
        // No round to go back to: the carried picture must not stay hanging on the screen.
        Tool->stopAllActions();
        Tool->setVisible(false);
        Shake_Lock = false;
    }
    Reset_Began();
    Is_Dragging = false;
}

// ---------------------------------------------------------------- timed steps

void FishShadow_Match_View::Reset_Level_Data() {
    for (int k = 1; k <= Per_Round; ++k) {
        Shadow[k]->setTag(-1);
        Fish_Thumb[k]->setTag(-1);
    }
    for (gk::Skeleton* creature : Creature) {
        if (!creature) continue;
        creature->stopAllActions();
        // Undoes the negative scale of a mirrored creature; Shadow_Match sets both scales anew at
        // its next match.
        creature->setScaleX(0.5f);
        creature->setPosition(Parked);
        creature->setVisible(true);
    }
    // The matched shadows stay hidden through this pause; Enter_Effect shows them again with new
    // pictures.
    scheduleOnce([this](float) { Enter_Effect(); }, 0.5f, "Enter_Effect");
}
