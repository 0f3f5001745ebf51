/*
 * Builds the level menu and turns touches into page turns or a level start. Arrow taps and page
 * view events both end in Set_Current_Page and Set_Arrows, which keep Current_Page, the saved
 * MaintainLVL and the arrow dimming in step. A thumbnail tap stores the level, locks further taps
 * by running a delay on BG, and lets a timer call the level table, which reads the stored level.
 * Locked() guards the three click handlers, while update() keeps the page view itself disabled
 * under a popup.
 */
#include "app/LevelScreen.h"

#include <algorithm>
#include <cstdio>

#include "app/Globals.h"
#include "app/LevelTable.h"
#include "bridge/BridgeClass.h"
#include "engine/Action.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Particles.h"
#include "engine/Platform.h"
#include "kit/Conventions.h"
#include "kit/Effects.h"
#include "phone/MainScreen.h"

namespace {

// ---------------------------------------------------------------- fields of the layout

// Page slots, in page coordinates: three columns on three rows.
constexpr float kColumn[3] = {118, 322, 521};
// Y grows upwards, so the first row, 890, is the top one.
constexpr float kRow[3] = {890, 620, 350};
constexpr float kArrowY = 165;
// The arrows' resting places, 130 units either side of the centre line at 320. Turn_Page puts an
// interrupted arrow back here.
constexpr float kNextX = 450, kPrevX = 190;
constexpr float kIndicatorY = 150;
constexpr uint8_t kArrowDim = 100;  // an arrow with no page beyond it
// Must stay longer than kStartDelay: the level starts at 1.0 s, and a lock that ended sooner would
// let a second tap change Selected_Level first.
constexpr float kLockSeconds = 1.2f;
constexpr float kStartDelay = 1.0f;
constexpr float kEnterDelay = 0.5f;
constexpr int kVibrateMs = 30;
constexpr int kShakeTag = 71;

// The phone buttons' wobble: factors of their own scale, 0.5 s a step, forever.
struct Wobble_Step {
    float fx, fy;
};
// Six steps of 0.5 s make a 3 s cycle. The last step is the button's own scale, so the repeat
// starts without a jump.
constexpr Wobble_Step kWobble[] = {{0.8f, 1.0f}, {1.0f, 0.8f}, {1.0f, 1.0f},
                                   {1.1f, 0.9f}, {0.9f, 1.0f}, {1.0f, 1.0f}};
constexpr float kWobbleStep = 0.5f;

bool Is_Phone_Level(int level) {
    return level == 24 || level == 25;
}

// Converts through world space because the two nodes can have different parents. A node without a
// parent has no space to convert from, so its position is returned as it is.
gk::Vec2 Position_In(gk::Node* node, gk::Node* into) {
    gk::Node* parent = node->getParent();
    if (!parent) return node->getPosition();
    return into->convertToNodeSpace(parent->convertToWorldSpace(node->getPosition()));
}

}  // namespace

// ---------------------------------------------------------------- creation

gk::Vec2 LevelScreen::Paged_Place(int k, int shown) {
    k = std::clamp(k, 1, Thumb_Count);
    // Page 2's last row holds the 25th paged thumbnail and, only when a phone level is not among the shown
    // ones, the 26th and 27th. They read left to right in order: one is centred, two stand at the sides.
    constexpr int Row_Start = 25;
    // The row's layout follows from how many of its slots are shown. With shown = 26, in_row is 2,
    // so k = 25 goes to x = 118 and k = 26 to x = 521. With 25 or fewer, in_row is 1 and this
    // row's places all fall on the centre column.
    if (k >= Row_Start) {
        const int in_row = std::clamp(shown - Row_Start + 1, 1, 3);
        static constexpr int Columns[3][3] = {{1, 1, 1}, {0, 2, 2}, {0, 1, 2}};
        const int at = std::min(k - Row_Start, 2);
        return {kColumn[Columns[in_row - 1][at]], kRow[2]};
    }
    // For k = 14 the index on the page is 13 % 9 = 4, which is column 1, row 1: (322, 620).
    int index = (k - 1) % Per_Page;
    return {kColumn[index % 3], kRow[index / 3]};
}

// k = 9 is the last on page 0 and k = 10 the first on page 1. The clamp keeps the result a valid
// index into Pages for k outside 1..27.
int LevelScreen::Paged_Page(int k) {
    return std::clamp((k - 1) / Per_Page, 0, Page_Count - 1);
}

// Lowered by the vertical gap so the buttons stay near the real bottom edge: a gap of 125 gives y
// = -35. Any level other than 24 gets the right-hand place.
gk::Vec2 LevelScreen::Phone_Place(int level) {
    return {level == 24 ? 60.0f : 580.0f, 90 - Max_Gap_HEIGHT};
}

bool LevelScreen::init() {
    Direction = 1;
    Selected_Level = 0;
    // Cleared because Locked() and update() read it: a flag left set by the previous screen would
    // leave this one deaf to touches.
    PopupOpen = false;
    IS_Print = false;

    BG = gk::Sprite::create("LD_BG.png");
    BG->setPosition(320, 568);
    addChild(BG);

    float iconY = 1090 + 0.6f * Max_Gap_HEIGHT;
    Battery_Icon = gk::Sprite::create("Battery_Use_1.png");
    Battery_Icon->setScale(Item_Scale);
    Battery_Icon->setPosition(590, iconY);
    addChild(Battery_Icon);
    Frame_Animation_WO_SOUND(Battery_Icon, 0, 1, 4, "Battery_Use_", -1, 5.0f);
    Network_Icon = gk::Sprite::create("Network_1.png");
    Network_Icon->setScale(Item_Scale);
    Network_Icon->setPosition(510, iconY);
    addChild(Network_Icon);
    Frame_Animation_WO_SOUND(Network_Icon, 0, 1, 4, "Network_", -1, 2.0f);

    Click_Particle = gk::ParticleSystem::create("Level_Click.plist");
    Click_Particle->setScale(Item_Scale);
    // Kept silent until Level_Thumb_Click moves it to the tapped thumbnail and restarts it.
    Click_Particle->stopSystem();
    Click_Particle->setPosition(Parked);
    addChild(Click_Particle, 2);

    Next_Arrow = Make_Arrow("LS_Right_arrow.png", {kNextX, kArrowY});
    Next_Arrow->addTouchEventListener([this](gk::Ref* s, gk::TouchEventType t) { Next_Click(s, t); });
    Prev_Arrow = Make_Arrow("LS_Left_arrow.png", {kPrevX, kArrowY});
    Prev_Arrow->addTouchEventListener([this](gk::Ref* s, gk::TouchEventType t) { Prev_Click(s, t); });
    Prev_Arrow->setOpacity(kArrowDim);

    // Needs both arrows to exist already, because it ends by calling Set_Arrows.
    Build_Pages();

    // Touches on the screen itself only need converting; the widgets do the work.
    auto touch = gk::TouchOneByOneListener::create();
    touch->onTouchBegan = [this](gk::Touch* t, gk::Event*) {
        (void)convertToNodeSpace(t->getLocation());
        return true;
    };
    auto keys = gk::KeyboardListener::create();
    keys->onKeyReleased = [this](int raw, gk::KeyCode key, gk::Event*) { onKeyReleased(raw, key); };
    auto& input = gk::Director::getInstance()->input();
    input.addListenerWithSceneGraphPriority(touch, this);
    input.addListenerWithSceneGraphPriority(keys, this);

    Fit_Screen();
    scheduleUpdate();
    scheduleOnce([this](float) { Enter_Effect(); }, kEnterDelay, "Enter_Effect");
    return true;
}

gk::Button* LevelScreen::Make_Arrow(const char* picture, gk::Vec2 place) {
    gk::Button* arrow = gk::Button::create(picture);
    arrow->setPressedActionEnabled(false);
    arrow->setScale(Item_Scale);
    arrow->setPosition(place);
    addChild(arrow, 2);
    return arrow;
}

void LevelScreen::Build_Pages() {
    gk::Size win = gk::Director::getInstance()->getWinSize();
    Page_View = gk::PageView::create();
    Page_View->setContentSize(win);
    Page_View->setIndicatorEnabled(true);
    Page_View->setIndicatorPosition({win.width / 2, kIndicatorY});
    Page_View->setIndicatorIndexNodesColor(gk::Color3B(255, 255, 255));
    Page_View->setIndicatorSelectedIndexColor(gk::Color3B(255, 255, 255));
    Page_View->setInertiaScrollEnabled(true);
    Page_View->setBounceEnabled(true);
    for (int p = 0; p < Page_Count; ++p) {
        Pages[p] = gk::Layout::create();
        Pages[p]->setContentSize(win);
        Page_View->insertPage(Pages[p], p);
    }

    // Counted in a pass of its own because Paged_Place needs the total before the first button is
    // placed. With all 27 levels shown, two are phone levels, so 25 are paged and the last row
    // holds one centred thumbnail.
    int shown_paged = 0;
    for (int j = 1; j <= std::min(Total_Show_Lvl, int(Thumb_Count)); ++j)
        shown_paged += !Is_Phone_Level(Show_Lvl_Thumb[j]);
    int paged = 0;
    // A button is made for every display index, hidden ones too, so Thumbs[1..27] is never null
    // after this loop and Enter_Effect can use it unchecked.
    for (int j = 1; j <= Thumb_Count; ++j) {
        int v = Show_Lvl_Thumb[j];
        gk::Button* thumb = gk::Button::create();
        // Display indexes past the shown ones carry no level (0): they stay hidden without a picture.
        if (v >= 1 && v <= Total_Level) {
            thumb->loadTextureNormal(Numbered("LS_Thumb_%d.png", v));
        }
        // The tag is the display index, not the level; Level_Thumb_Click looks the level up
        // through it.
        thumb->setTag(j);
        thumb->setPressedActionEnabled(false);
        thumb->setScale(Item_Scale);
        if (j > Total_Show_Lvl) {
            thumb->setVisible(false);
            thumb->setEnabled(false);
        }
        // Added to the screen rather than to a page, so it stays put while pages scroll. It does
        // not advance the paged count, so it leaves no empty slot among the thumbnails.
        if (Is_Phone_Level(v)) {
            thumb->setPosition(Phone_Place(v));
            addChild(thumb, 1);
        } else {
            ++paged;
            thumb->setPosition(Paged_Place(paged, shown_paged));
            Pages[Paged_Page(paged)]->addChild(thumb);
        }
        thumb->addTouchEventListener([this](gk::Ref* s, gk::TouchEventType t) { Level_Thumb_Click(s, t); });
        Thumbs[j] = thumb;
    }

    Page_View->addEventListener([this](gk::Ref* s, gk::PageViewEventType t) { Level_PageViewEvent(s, t); });
    addChild(Page_View);
    Page_View->setCurrentPageIndex(MaintainLVL);
    // Takes the index the view reports after the restore. Set_Arrows reads Current_Page, so it has
    // to follow.
    Set_Current_Page(Page_View->getCurrentPageIndex());
    Set_Arrows();
}

// ---------------------------------------------------------------- touches

bool LevelScreen::Locked() const {
    // The lock is any action running on BG, so animating the background for another purpose would
    // block the buttons as well.
    return BG->getNumberOfRunningActions() > 0 || PopupOpen;
}

void LevelScreen::Next_Click(gk::Ref*, gk::TouchEventType type) {
    if (type != gk::TouchEventType::ENDED || Locked()) return;
    // On the last page the tap does nothing at all: no sound, shake or vibration.
    if (Current_Page < Page_Count - 1) Turn_Page(Current_Page + 1, Next_Arrow, 5);
}

void LevelScreen::Prev_Click(gk::Ref*, gk::TouchEventType type) {
    if (type != gk::TouchEventType::ENDED || Locked()) return;
    if (Current_Page > 0) Turn_Page(Current_Page - 1, Prev_Arrow, -5);
}

void LevelScreen::Turn_Page(int page, gk::Button* arrow, float dx) {
    gk::Audio::get().playEffect("Common_Button_Click.mp3");
    // A shake still running from a quick earlier tap ends where it started, so shakes never drift.
    if (arrow->getActionByTag(kShakeTag)) {
        arrow->stopActionByTag(kShakeTag);
        arrow->setPosition(arrow == Next_Arrow ? kNextX : kPrevX, kArrowY);
    }
    // Out and back by the same dx, twice, takes 0.4 s and ends where it began.
    auto shake = gk::Repeat(gk::Sequence(gk::MoveBy(0.1f, {dx, 0}), gk::MoveBy(0.1f, {-dx, 0})), 2);
    shake->setTag(kShakeTag);
    arrow->runAction(shake);
    BridgeClass::Vibrate(kVibrateMs);
    Page_View->scrollToPage(page);
    // The page reached with the arrows is the page the child leaves, as after a swipe.
    Set_Current_Page(page);
    Set_Arrows();
}

void LevelScreen::Level_Thumb_Click(gk::Ref* sender, gk::TouchEventType type) {
    if (type != gk::TouchEventType::ENDED || Locked()) return;
    auto* thumb = static_cast<gk::Node*>(sender);
    int j = thumb->getTag();
    // Keeps the tag inside the array before it is used as an index.
    if (j < 1 || j > Thumb_Count) return;
    // Stored now but read a second later, when Replace_Scene asks the level table for this level's
    // scene.
    Selected_Level = Show_Lvl_Thumb[j];

    gk::Audio::get().playEffect("Tool_Enable_SFX.mp3");
    BG->runAction(gk::DelayTime(kLockSeconds));
    // A paged thumbnail's position is relative to its page, while the particles belong to the
    // screen, so it has to be converted.
    Click_Particle->setPosition(Position_In(thumb, this));
    Click_Particle->resetSystem();
    // Shrinks from 0.6 to 0.5 and back in 0.3 s, well before the level starts.
    thumb->runAction(gk::Sequence(gk::ScaleTo(0.15f, Item_Scale - 0.1f), gk::ScaleTo(0.15f, Item_Scale)));
    scheduleOnce([this](float) { Replace_Scene(); }, kStartDelay, "Replace_Scene");
}

// The event type is ignored: whatever happened, the index is read afresh from the view.
void LevelScreen::Level_PageViewEvent(gk::Ref*, gk::PageViewEventType) {
    Set_Current_Page(Page_View->getCurrentPageIndex());
    Set_Arrows();
}

void LevelScreen::Set_Current_Page(int page) {
    Current_Page = page;
    MaintainLVL = page;
}

void LevelScreen::Set_Arrows() {
    Prev_Arrow->setOpacity(Current_Page > 0 ? 255 : kArrowDim);
    Next_Arrow->setOpacity(Current_Page < Page_Count - 1 ? 255 : kArrowDim);
}

// Keys other than Back are only logged. The page needs no saving here, since MaintainLVL is
// updated at every turn.
void LevelScreen::onKeyReleased(int rawCode, gk::KeyCode key) {
    gk::log("Key with keycode %d released", rawCode);
    if (key != gk::KeyCode::Back) return;
    Touch_Disable();
    gk::Audio::get().stopAllEffects();
    gk::Director::getInstance()->replaceScene(MainScreen::createScene(), 0.5f);
}

// ---------------------------------------------------------------- timed steps

void LevelScreen::Replace_Scene() {
    Level_Table_Replace_Scene();
}

void LevelScreen::Enter_Effect() {
    for (int j = 1; j <= Thumb_Count; ++j) {
        if (!Is_Phone_Level(Show_Lvl_Thumb[j])) continue;
        gk::Button* thumb = Thumbs[j];
        // The factors multiply the scale found here, so a button at 0.6 narrows to 0.48 at the 0.8
        // step.
        float sx = thumb->getScaleX(), sy = thumb->getScaleY();
        std::vector<gk::ActionPtr> steps;
        for (const Wobble_Step& s : kWobble) steps.push_back(gk::ScaleTo(kWobbleStep, s.fx * sx, s.fy * sy));
        // The lowest random bit makes the wait 1 or 2 s, drawn for each button, so the two phones
        // may wobble out of step.
        float wait = 1.0f + float(gk::random::platform32() & 1u);
        thumb->runAction(gk::Sequence(gk::DelayTime(wait), gk::RepeatForever(gk::Sequence(steps))));
    }
    if (PLAY_LEVEL_COUNT >= 4) {
        // Reset before prompting, so the next prompt needs another four finished levels.
        PLAY_LEVEL_COUNT = 0;
        BridgeClass::RateGame();
    }
}

// ---------------------------------------------------------------- per-frame step

void LevelScreen::update(float) {
    // Polled each frame because PopupOpen is a plain global that announces no change. Without it,
    // pages could still be swiped under a popup, as Locked() covers only the click handlers.
    Page_View->setEnabled(!PopupOpen);
}
