#include "games/puzzle/Character_Match.h"

#include <cstdio>
#include <string>
#include <utility>

#include "app/Globals.h"
#include "engine/Action.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Platform.h"
#include "kit/Conventions.h"
#include "kit/Effects.h"
#include "kit/Hand_Indication.h"
#include "kit/Setting_Panel.h"

namespace {

const char* const Band_Format[Character_Match::Band_Count] = {"CM_Bg_Top_%d.png", "CM_Bg_Mid_%d.png",
                                                              "CM_Bg_Bottom_%d.png"};
constexpr float Arrow_Y[Character_Match::Band_Count] = {750, 450, 150};
const gk::Vec2 Centre(320, 568);

int Step(int index, int by) {
    return (index - 1 + by + Character_Match::Character_Count) % Character_Match::Character_Count + 1;
}

}  // namespace

// ---------------------------------------------------------------- creation

bool Character_Match::init() {
    Tap_Sound_File = "Common_Button_Click.mp3";
    if (!Frame_Begin(CM_STN, CM_Hand)) return false;

    Done_Marker = gk::Sprite::create();
    Done_Marker->setPosition(Centre);
    Done_Marker->setTag(-1);
    addChild(Done_Marker);

    Pictures_Layer = gk::Layer::create();
    addChild(Pictures_Layer);

    Shuffle_Data();
    for (int band = 0; band < Band_Count; ++band)
        for (int n = 1; n <= Character_Count; ++n) {
            int character = Band_Order[band][n];
            gk::Sprite* picture = gk::Sprite::create(Numbered(Band_Format[band], character));
            picture->setTag(character);
            picture->setPosition(n == 1 ? Centre : Parked);
            Pictures_Layer->addChild(picture);
            Band_Pic[band][n] = picture;
        }

    // The pop-it's arrow picture, at its own size as the pop-it shows it.
    for (int band = 0; band < Band_Count; ++band) {
        gk::Sprite* next = gk::Sprite::create("Popit_Btn.png");
        next->setPosition(590, Arrow_Y[band]);
        addChild(next, 1);
        gk::Sprite* prev = gk::Sprite::create("Popit_Btn.png");
        prev->setPosition(50, Arrow_Y[band]);
        prev->setFlippedX(true);
        addChild(prev, 1);
        Next_Arrow[band] = next;
        Prev_Arrow[band] = prev;
    }

    Frame_End();
    return true;
}

// The body and legs orders are the head order turned by two and by one, so the start (every band on its
// picture 1) shows three different characters and is never solved.
void Character_Match::Shuffle_Data() {
    std::array<int, Character_Count + 1> p{0, 1, 2, 3, 4, 5};
    for (int i = 1; i <= Character_Count; ++i)
        std::swap(p[i], p[gk::random::platform32() % Character_Count + 1]);
    const int turn[Band_Count] = {0, 2, 1};
    for (int band = 0; band < Band_Count; ++band)
        for (int n = 1; n <= Character_Count; ++n) Band_Order[band][n] = p[size_t(Step(n, turn[band]))];
}

// ---------------------------------------------------------------- touches

bool Character_Match::Own_Item_At(gk::Vec2 p) const {
    for (int band = 0; band < Band_Count; ++band)
        for (const gk::Sprite* arrow : {Next_Arrow[band], Prev_Arrow[band]})
            if (arrow && arrow->isVisible() && arrow->getBoundingBox().containsPoint(p)) return true;
    return false;
}

// Taken when the finger lifts; an arrow still pulsing from its last tap is passed over.
void Character_Match::onTouchEnded(gk::Touch* touch, gk::Event*) {
    if (PopupOpen) return;
    gk::Vec2 p = Touch_Point(touch);
    for (int band = 0; band < Band_Count; ++band)
        for (gk::Sprite* arrow : {Next_Arrow[band], Prev_Arrow[band]})
            if (arrow->getBoundingBox().containsPoint(p) && arrow->getNumberOfRunningActions() == 0 &&
                arrow->isVisible()) {
                Common_Next_Prev(arrow, band, arrow == Next_Arrow[band] ? Slide : -Slide);
                return;
            }
}

// A next slide brings the new strip in from the left and pushes the old one off to the right; a previous
// slide the other way round.
void Character_Match::Common_Next_Prev(gk::Sprite* arrow, int band, float dx) {
    gk::Sprite* old = Shown(band);
    bool next = dx > 0;
    int& index = Band_Index[band];
    index = Step(index, next ? 1 : -1);
    gk::Sprite* incoming = Shown(band);
    incoming->setPosition(old->getPositionX() + (next ? -Slide : Slide), Centre.y);

    if (Hand) Hand->Hide_All();
    gk::Audio::get().playEffect("Common_Button_Click.mp3");
    Scale_In_out(arrow, 0, 1);

    // Moves add up, so a slide the other way started mid-slide still ends with the strips in place.
    for (gk::Sprite* picture : {old, incoming})
        picture->runAction(
            gk::Sequence(gk::MoveBy(0.5f, {dx, 0}), gk::CallFunc([this] { View_Done_Check(); })));
}

// ---------------------------------------------------------------- timed steps

void Character_Match::View_Done_Check() {
    int head = Shown(0)->getTag();
    if (head != Shown(1)->getTag() || head != Shown(2)->getTag() || Done_Marker->getTag() != -1) return;
    Done_Marker->setTag(1);
    View_Done();
    Appriciation();
}

void Character_Match::View_Done() {
    gk::Audio::get().playEffect("MV_Emoji_SFX_11.mp3");
    for (int band = 0; band < Band_Count; ++band) {
        Next_Arrow[band]->runAction(gk::EaseBackIn(gk::MoveBy(1.0f, {500, 0})));
        Prev_Arrow[band]->runAction(gk::EaseBackIn(gk::MoveBy(1.0f, {-500, 0})));
    }
    Scale_In_out(Pictures_Layer, 0, 3);
    if (STN) STN->Icon_Hide();
    Particle(this, Centre, 1.0f, true, 1);
    scheduleOnce(
        [](float) { gk::Director::getInstance()->replaceScene(Character_Match::createScene(), 1.0f); }, 3.0f,
        "Fresh_Deal");
}
