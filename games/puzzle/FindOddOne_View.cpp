/*
 * Deals nine sprites onto a 3 x 3 grid and waits for a tap on sprite 1, whose picture differs.
 * Enter_Effect shuffles the places and spins the sprites in, Tool_Entry_Exit opens the touches,
 * onTouchBegan judges a tap, and Reset_All_Data spins the grid away and schedules Enter_Effect
 * again. The sprites are made once and keep their index; a new deal changes just their positions
 * and textures.
 */
#include "games/puzzle/FindOddOne_View.h"

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <string>

#include "app/Globals.h"
#include "bridge/BridgeClass.h"
#include "engine/Action.h"
#include "engine/Audio.h"
#include "engine/Platform.h"
#include "kit/Effects.h"

namespace {

const gk::Vec2 Grid_Place[FindOddOne_View::Object_Count] = {{106, 715}, {320, 715}, {534, 715},
                                                            {106, 481}, {320, 481}, {534, 481},
                                                            {106, 247}, {320, 247}, {534, 247}};

}  // namespace

// ---------------------------------------------------------------- creation

bool FindOddOne_View::init() {
    // The remainder is 0 to 4, so the first set is 1 to 5.
    Object_Set = int(gk::random::platform32() % Set_Count) + 1;
    Shuffle_Source.seed(gk::random::deviceSeed());
    if (!Frame_Begin(FOOV_STN, FOOV_Hand)) return false;
    Done_Particle_File = "FOOV_Right_Particls.plist";
    Done_Particle_Sound = 1000;  // the tap sound is enough

    addChild(gk::Node::create());  // the timer node
    BG = gk::Sprite::create("FOOV_BG.png");
    BG->setPosition(320, 568);
    addChild(BG);
    for (int k = 1; k <= Object_Count; ++k) {
        gk::Sprite* object = gk::Sprite::create(
            Numbered(k == 1 ? "FOOV_Objects_%d_2.png" : "FOOV_Objects_%d_1.png", Object_Set));
        // Scale 0 hides the object and also makes onTouchBegan skip it until Enter_Effect has
        // grown it.
        object->setScale(0);
        object->setPosition(Grid_Place[k - 1]);
        addChild(object);
        Odd_Object[k] = object;
    }
    Create_Tool_Node();
    Frame_End({.Tool_Entry = true});
    return true;
}

void FindOddOne_View::Set_Box_Postion() {
    // The list is a permutation of 1..9, so no two objects share a place. If it starts 4, 1,
    // object 4 goes top left and the odd one top middle.
    std::array<int, Object_Count> list{};
    std::iota(list.begin(), list.end(), 1);
    std::shuffle(list.begin(), list.end(), Shuffle_Source);
    for (int place = 0; place < Object_Count; ++place)
        Odd_Object[list[place]]->setPosition(Grid_Place[place]);
}

void FindOddOne_View::Enter_Effect() {
    Set_Box_Postion();
    gk::Audio::get().playEffect("Tile_effect.mp3");
    for (int k = 1; k <= Object_Count; ++k) {
        gk::Sprite* object = Odd_Object[k];
        object->setTexture(Numbered(k == 1 ? "FOOV_Objects_%d_2.png" : "FOOV_Objects_%d_1.png", Object_Set));
        object->runAction(gk::EaseBackOut(gk::ScaleTo(1, Item_Scale)));
        object->runAction(gk::EaseBackOut(gk::RotateBy(1, 360)));
    }
}

// The game shows no hint: the first call only opens it for taps.
void FindOddOne_View::Tool_Entry_Exit() {
    Hint_Counter += 1;
    // Nothing in this class closes this again; between deals the tags, running actions and scale 0
    // keep taps out.
    Touch_Open = true;
}

// ---------------------------------------------------------------- touches

bool FindOddOne_View::Own_Item_At(gk::Vec2 p) const {
    for (int k = 1; k <= Object_Count; ++k) {
        const gk::Sprite* object = Odd_Object[k];
        if (object && object->isVisible() && object->getScale() != 0 &&
            object->getBoundingBox().containsPoint(p))
            return true;
    }
    return false;
}

bool FindOddOne_View::onTouchBegan(gk::Touch* touch, gk::Event*) {
    if (PopupOpen || !Touch_Open) return true;
    gk::Vec2 p = Touch_Point(touch);
    for (int k = 1; k <= Object_Count; ++k) {
        gk::Sprite* object = Odd_Object[k];
        if (!object->getBoundingBox().containsPoint(p) || object->getTag() != -1 ||
            object->getNumberOfRunningActions() > 0 || object->getScale() == 0)
            continue;  // scale 0: spun away, waiting for the next deal
        BridgeClass::Vibrate(60);
        if (k == 1) {
            gk::Audio::get().playEffect("FOV_Tap_SFX.mp3");
            // All nine are locked, so a second tap during the 1 s wait cannot start another
            // celebration.
            for (int j = 1; j <= Object_Count; ++j) Odd_Object[j]->setTag(1);
            Scale_In_out(object, 0, -1);
            Tool_Done_Particle(object->getPosition(), 0.2f);
            scheduleOnce([this](float) { Reset_All_Data(); }, 1, "Reset_All_Data");
        } else {
            gk::Audio::get().playEffect("FOV_Wrong_Tap.mp3");
            // Each pair of moves cancels out, so after 0.4 s the object stands exactly on its
            // place again.
            object->runAction(
                gk::Repeat(gk::Sequence(gk::MoveBy(0.1f, {-5, 0}), gk::MoveBy(0.1f, {5, 0})), 2));
        }
        break;
    }
    return true;
}

// ---------------------------------------------------------------- timed steps

void FindOddOne_View::Reset_All_Data() {
    for (int k = 1; k <= Object_Count; ++k) {
        gk::Sprite* object = Odd_Object[k];
        object->stopAllActions();
        // Unlocked already here: the running spin, and after it scale 0, still refuse taps.
        object->setTag(-1);
        object->runAction(gk::EaseBackIn(gk::ScaleTo(1, 0)));
        object->runAction(gk::EaseBackIn(gk::RotateBy(1, 360)));
    }
    Object_Set = Object_Set == Set_Count ? 1 : Object_Set + 1;
    // 0.1 s longer than the spin, so the objects change places and pictures while they are at
    // scale 0.
    scheduleOnce([this](float) { Enter_Effect(); }, 1.1f, "Enter_Effect");
}
