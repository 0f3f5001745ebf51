/*
 * Dresses a breathing kitty: a category button fills the side panel with thumbnails, and a
 * thumbnail changes the picture in that category's Wear_Slot. Category and Item hold the current
 * choice and are set before anything that reads them. An open item is worn at once through
 * Apply_Move; a locked one asks for a reward ad, whose callback raises Unlock_Item, and update
 * then unlocks, wears and saves the item. Several sprites double as state: a thumbnail's colour
 * tells whether it is locked, an arrow's opacity whether it works, BG's tag how far the first
 * visit to the panel has come, and actions running on BG and the panels hold touches off.
 */
#include "games/puzzle/Dressup_View.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "app/Globals.h"
#include "engine/Action.h"
#include "engine/Audio.h"
#include "engine/Log.h"
#include "engine/Store.h"
#include "kit/Conventions.h"
#include "kit/Effects.h"
#include "kit/Hand_Indication.h"

namespace {

// Categories count from 1, so entry 0 is only a filler, here and in the position tables below.
const char* const Thumb_Format[Dressup_View::Category_Count + 1] = {
    "", "DV_Hair_Thumb_%d.png", "DV_Neckles_Thumb_%d.png", "DV_Top_Thumb_%d.png", "DV_Bottom_Thumb_%d.png"};
// The five rows of the side panel, top to bottom; both pages use the same rows.
constexpr float Thumb_Y[5] = {1200, 965, 730, 495, 260};

// The shared kitty is drawn at 1/Item_Scale pixels per design unit, so it stands at scale 1 where a body
// drawn at the usual density would stand at Item_Scale; the breath keeps the same 0.61 : 0.6 swell.
constexpr float Body_Scale = 1.0f;
// About 1.017, a swell of under two percent.
constexpr float Breath_Scale = Body_Scale * 0.61f / 0.6f;
// Where each category's piece sits on its parent (face for hair, body for the rest), and where its finish
// particle bursts on the screen; both follow the kitty's drawing.
const gk::Vec2 Wear_At[Dressup_View::Category_Count + 1] = {
    {}, {180, 213.3f}, {146.7f, 243.3f}, {146.7f, 208.3f}, {146.7f, 85}};
const gk::Vec2 Done_At[Dressup_View::Category_Count + 1] = {
    {}, {239, 660}, {239, 423}, {239, 388}, {239, 265}};
constexpr float Praise_Cooldown = 5.0f;
// More than a look: onTouchBegan accepts an arrow only at opacity 255, so this value also disables
// it.
constexpr uint8_t Arrow_Off = 150;
// Doubles as the lock flag: a thumbnail in exactly this colour is treated as locked when tapped,
// so do not tint an open one with it.
const gk::Color3B Locked_Grey{128, 128, 128};

// Swings for ever between two angles, half a second each way.
void Swing(gk::Node* node, float first, float second) {
    node->runAction(gk::RepeatForever(gk::Sequence(gk::RotateTo(0.5f, first), gk::RotateTo(0.5f, second))));
}

// The point must be in the coordinates of the node's parent, as the bounding box is. A node with
// an action running is refused, so nothing can be tapped while it pops in or pulses.
bool Hit(gk::Node* node, gk::Vec2 pointInParent) {
    return node->isVisible() && node->getNumberOfRunningActions() == 0 &&
           node->getBoundingBox().containsPoint(pointInParent);
}

}  // namespace

// ---------------------------------------------------------------- creation

bool Dressup_View::init() {
    PromoDeck::setPromoDeckRewardListener(this);
    Side_Page = 1;
    IS_Print = true;
    if (!Frame_Begin(DV_STN, DV_Hand)) return false;

    BG = gk::Sprite::create("DV_BG.png");
    BG->setPosition(320, 568);
    addChild(BG);

    Character_Create();

    // Starts transparent and is shown only by Enter_Effect; afterwards it serves
    // Tool_Done_Particle as a timer.
    Shade = Add_Picture(this, "DV_Shade.png", {220, 200}, 2, {0.5f, 0});
    Shade->setScale(0.6f);
    Shade->setOpacity(0);

    Star_Particle = gk::ParticleSystem::create("DV_Star_Particls.plist");
    Star_Particle->setPosition(250, 180);
    Star_Particle->setPositionType(gk::ParticleSystem::PositionType::GROUPED);
    Star_Particle->stopSystem();
    addChild(Star_Particle, 3);

    Main_Panel_Create();
    Side_Panel_Create();

    // One burst per category, created stopped and fired by Tool_Done_Particle.
    for (int k = 1; k <= Category_Count; ++k) {
        gk::ParticleSystem* p = gk::ParticleSystem::create(Numbered("Tool_Complete_Particle_%d.plist", k));
        p->setPosition(Done_At[k]);
        p->setPositionType(gk::ParticleSystem::PositionType::GROUPED);
        p->stopSystem();
        addChild(p, 3);
        Done_Particle[k] = p;
    }

    Frame_End({.Update = true});
    return true;
}

// The kitty: the body breathes; everything else hangs on it or on the face, in their own coordinates.
void Dressup_View::Character_Create() {
    // Anchored at the bottom centre, so the breathing swells upwards and the feet stay on the
    // floor.
    Body = Add_Picture(this, "DV_Body.png", {239, 180}, 1, {0.5f, 0});
    Body->setScale(Body_Scale);
    Body->runAction(
        gk::RepeatForever(gk::Sequence(gk::ScaleTo(1.0f, Breath_Scale), gk::ScaleTo(1.0f, Body_Scale))));

    Add_Picture(Body, "DV_Shadow.png", {146.7f, 3.3f}, -1);
    Swing(Add_Picture(Body, "DV_Tail.png", {291.7f, 215}, -1, {0, 0.4f}), -5, 5);
    // The pieces from here to the necklace share one z, so the order of adding is the order of
    // layers: bottom, hands, top, necklace. Each slot starts with item 1, and Show_Slot later
    // swaps only its texture.
    Wear_Slot[4] = Add_Picture(Body, Numbered("DV_Use_Item_%d_%d.png", 4, 1), Wear_At[4]);
    Add_Picture(Body, "DV_Hands.png", {146.7f, 218.3f});
    Wear_Slot[3] = Add_Picture(Body, Numbered("DV_Use_Item_%d_%d.png", 3, 1), Wear_At[3]);
    Wear_Slot[2] = Add_Picture(Body, Numbered("DV_Use_Item_%d_%d.png", 2, 1), Wear_At[2]);

    // The face has holes for the eyes: the whites and eyeballs sit behind it, the ears too, so their roots
    // hide under the head.
    Face = Add_Picture(Body, "DV_Face.png", {146.7f, 266.7f}, 1, {0.5f, 0});
    const gk::Vec2 centre(180, 165);
    Add_Picture(Face, "DV_Lips_1.png", centre);
    Add_Picture(Face, "DV_Nose.png", centre);
    Add_Picture(Face, "DV_L_Eyebrow.png", centre);
    Add_Picture(Face, "DV_R_Eyebrow.png", centre);
    // Each ear turns about the edge next to the head, and the two get opposite angles so that they
    // move as mirror images.
    Swing(Add_Picture(Face, "DV_L_Ear.png", {140, 246.7f}, -3, {1, 0.5f}), -5, 5);
    Swing(Add_Picture(Face, "DV_R_Ear.png", {220, 246.7f}, -3, {0, 0.5f}), 5, -5);
    Add_Picture(Face, "DV_EyesWhite.png", centre, -2);
    Add_Picture(Face, "DV_Eyeball.png", {130, 126.7f}, -1);
    Add_Picture(Face, "DV_Eyeball.png", {230, 126.7f}, -1);
    Wear_Slot[1] = Add_Picture(Face, Numbered("DV_Use_Item_%d_%d.png", 1, 1), Wear_At[1]);
}

void Dressup_View::Main_Panel_Create() {
    // Waits 500 below its final place, the distance Main_Panel_Entry_Exit moves it up.
    Category_Panel = Add_Picture(this, "DV_MainPanel.png", {320, -430 - Max_Gap_HEIGHT}, 2);
    Category_Panel->setScale(Item_Scale);
    Category_Panel->setVisible(false);
    for (int i = 1; i <= Category_Count; ++i) {
        gk::Sprite* button = Add_Picture(Category_Panel, Numbered("DV_Main_Item_%d.png", i),
                                         {150.0f + 175.0f * float(i - 1), 117});
        // Hidden until the bar has arrived; Main_Panel_Next_Prev then pops the buttons in.
        button->setVisible(false);
        Category_Alert[i] = Add_Picture(button, "DV_Thumb_Exclamate.png", {127, 109});
        Category_Button[i] = button;
    }
    Main_Panel_Entry_Exit(-1);
}

void Dressup_View::Side_Panel_Create() {
    // Waits off the right side at x 1062; the entry moves it by -500 to 562 and the exit takes it
    // back.
    Item_Panel = Add_Picture(this, "DV_SidePanel.png", {1062, 500}, 2);
    Item_Panel->setScale(0.5f);
    Item_Panel->setVisible(false);
    Up_Button = Add_Picture(Item_Panel, "DV_UP_Btn.png", {140, 1370});
    Down_Button = Add_Picture(Item_Panel, "DV_Down_Btn.png", {140, 80});
    for (int i = 1; i <= Slot_Count; ++i) {
        // The row repeats after five: slot 6 gives (6 - 1) % 5 = 0 and stands at 1200, just like
        // slot 1. The two never show together, as Side_Panel_Next_Prev reveals one page at a time.
        gk::Sprite* thumb =
            Add_Picture(Item_Panel, Numbered(Thumb_Format[1], 1), {140, Thumb_Y[(i - 1) % 5]});
        thumb->setScale(0);
        thumb->setVisible(false);
        thumb->setColor(Locked_Grey);
        gk::Size size = thumb->getContentSize();
        Ad_Badge[i] = Add_Picture(thumb, "DV_Reward_Ad.png", {size.width / 2, size.height / 2});
        Item_Thumb[i] = thumb;
    }
}

// ---------------------------------------------------------------- touches

bool Dressup_View::onTouchBegan(gk::Touch* touch, gk::Event*) {
    // Touches do nothing while a panel slides. BG itself never moves here; its delay actions act
    // as a lock during a change of category.
    if (PopupOpen || Category_Panel->getNumberOfRunningActions() > 0 || BG->getNumberOfRunningActions() > 0 ||
        Item_Panel->getNumberOfRunningActions() > 0)
        return true;

    // The thumbnails and arrows are children of the panel, so the touch has to be brought into its
    // space before Hit can compare.
    const gk::Vec2 inItems = Item_Panel->convertToNodeSpace(touch->getLocation());
    for (gk::Sprite* arrow : {Up_Button, Down_Button})
        if (Item_Panel->isVisible() && Hit(arrow, inItems) && arrow->getOpacity() == 255) {
            Tap_Sound();
            // The closing delay keeps the arrow busy for 0.6 s in all, and Hit refuses it for that
            // long.
            arrow->runAction(
                gk::Sequence(gk::ScaleTo(0.15f, 0.9f), gk::ScaleTo(0.15f, 1), gk::DelayTime(0.3f)));
            // Set before the call, which reads it to choose the slots. The thumbnails it reveals
            // are still popping in, so the loop below cannot take this same touch for one of them.
            Side_Page = arrow == Up_Button ? 1 : 2;
            Side_Panel_Next_Prev();
            break;
        }

    for (int i = 1; i <= Slot_Count; ++i) {
        gk::Sprite* thumb = Item_Thumb[i];
        if (!Item_Panel->isVisible() || !Hit(thumb, inItems)) continue;
        Tap_Sound();
        // Remembered beyond this touch: after an ad, update uses it to know which item to unlock.
        Item = i;
        // A thumbnail stopped in mid-pulse would keep an odd size, so all return to 1 before the
        // new one pulses.
        for (int k = 1; k <= Slot_Count; ++k) {
            Item_Thumb[k]->stopAllActions();
            Item_Thumb[k]->setScale(1);
        }
        Scale_In_out(thumb, 0, 1);
        BridgeClass::Vibrate(25);
        if (thumb->getColor() == Locked_Grey) {
            // Registered again for each ad, because update removes the listener after every
            // reward.
            PromoDeck::setPromoDeckRewardListener(this);
            BridgeClass::Show_Reward_Ad();
        } else {
            Apply_Move();
        }
        break;
    }

    const gk::Vec2 inBar = Category_Panel->convertToNodeSpace(touch->getLocation());
    for (int i = 1; i <= Category_Count; ++i) {
        gk::Sprite* button = Category_Button[i];
        if (!Hit(button, inBar)) continue;
        Tap_Sound();
        Category = i;
        for (int k = 1; k <= Category_Count; ++k) {
            Category_Button[k]->stopAllActions();
            Category_Button[k]->setScale(1);
        }
        Scale_In_out(button, 0, -1);
        // Tag -1 means no category has been chosen yet: the panel is still outside, so it comes
        // straight in without first sliding out.
        if (BG->getTag() == -1) {
            BG->setTag(1);
            Side_Panel_Entry_Exit(-1);
        } else {
            // The button pulses for 0.5 s before the panel leaves. The second delay keeps BG busy
            // during the slide out, and after that the panel's own entry blocks touches.
            BG->runAction(gk::Sequence(gk::DelayTime(0.5f),
                                       gk::CallFunc([this] { Side_Panel_Entry_Exit(1); }),
                                       gk::DelayTime(0.5f)));
        }
        break;
    }
    return true;
}

// The way for items already open; update does the same steps for one just earned.
void Dressup_View::Apply_Move() {
    Category_Alert[Category]->setVisible(false);
    Show_Slot();
}

// Reads Category and Item, so both must be set before the call.
void Dressup_View::Show_Slot() {
    gk::Sprite* slot = Wear_Slot[Category];
    slot->setVisible(true);
    slot->setTexture(Numbered("DV_Use_Item_%d_%d.png", Category, Item));
    Tool_Done_Particle();
}

void Dressup_View::onUserEarnedReward() {
    // Only a flag: the sprites and the store are changed by update on a following frame.
    Unlock_Item = true;
}

// ---------------------------------------------------------------- timed steps

void Dressup_View::Enter_Effect() {
    Star_Particle->resetSystem();
    // Runs for 1.25 s, and Tool_Done_Particle gives no praise while it does.
    Shade->runAction(gk::Sequence(gk::Spawn(gk::FadeTo(0.25f, 255), gk::ScaleTo(0.25f, Item_Scale)),
                                  gk::DelayTime(0.5f), gk::FadeTo(0.5f, 0)));
    gk::Audio::get().playEffect("Sparkle.mp3");
}

// Only the way in (-1) is ever asked for: the bar stays for the whole visit.
void Dressup_View::Main_Panel_Entry_Exit(int way) {
    if (way != -1) return;
    gk::Audio::get().playEffect("PanelIn.mp3");
    // The bar is shown first and its buttons are started only once it has arrived.
    Category_Panel->runAction(gk::Sequence(gk::Show(), gk::EaseBackOut(gk::MoveBy(0.5f, {0, 500})),
                                           gk::CallFunc([this] { Main_Panel_Next_Prev(); })));
}

void Dressup_View::Main_Panel_Next_Prev() {
    Touch_Duration(0.5f);
    gk::Audio::get().playEffect("Tool_Exit.mp3");
    for (int i = 1; i <= Category_Count; ++i) {
        gk::Sprite* button = Category_Button[i];
        button->stopAllActions();
        button->setScale(0);
        button->setVisible(true);
        button->runAction(gk::EaseBackOut(gk::ScaleTo(0.5f, 1)));
    }
    gk::Sprite* first = Category_Button[1];
    const gk::Vec2 at = Position_In(this, Category_Panel, first);
    if (Hand) Hand->TapEffect(at, 0, 0.6f, -1, 180);
}

// -1 brings the panel in; any other value sends it out and then calls this again with -1. The
// thumbnails are thus exchanged while the panel is hidden.
void Dressup_View::Side_Panel_Entry_Exit(int way) {
    if (way != -1) {
        gk::Audio::get().playEffect("PanelOut.mp3");
        Item_Panel->runAction(gk::Sequence(gk::MoveBy(0.5f, {500, 0}), gk::Hide(),
                                           gk::CallFunc([this] { Side_Panel_Entry_Exit(-1); })));
        return;
    }
    gk::Audio::get().playEffect("PanelIn.mp3");
    gk::Store& store = gk::Store::get();
    for (int i = 1; i <= Slot_Count; ++i) {
        gk::Sprite* thumb = Item_Thumb[i];
        thumb->stopAllActions();
        thumb->setScale(0);
        thumb->setVisible(false);
        // An item with no stored entry counts as locked. The first five get grey here too, but
        // Side_Panel_Next_Prev opens them when it shows page one.
        const bool open = store.getBool(Numbered("Dress_Item_Lock_%d_%d", Category, i), false);
        Ad_Badge[i]->setVisible(!open);
        thumb->setColor(open ? gk::Color3B::WHITE() : Locked_Grey);
    }
    Side_Page = 1;
    // Page two of hair and necklace has one item: its unused slots keep a real picture all the same.
    const int shown = Category <= 2 ? 6 : 9;
    for (int i = 1; i <= Slot_Count; ++i)
        Item_Thumb[i]->setTexture(Numbered(Thumb_Format[Category], std::min(i, shown)));

    Item_Panel->runAction(gk::Sequence(gk::Show(), gk::MoveBy(0.5f, {-500, 0}), gk::CallFunc([this] {
                                           Side_Panel_Next_Prev();
                                           // The hand hint belongs to the first entry only: the
                                           // tag goes from 1 to 2 here, and later entries return
                                           // early.
                                           if (BG->getTag() != 1) return;
                                           gk::Sprite* first = Item_Thumb[1];
                                           const gk::Vec2 at = Position_In(this, Item_Panel, first);
                                           if (Hand) Hand->TapEffect(at - gk::Vec2(10, 0), 0, 0.6f, -1, 90);
                                           BG->setTag(2);
                                       })));
}

// Hides every slot of both pages, then pops in those of Side_Page.
void Dressup_View::Side_Panel_Next_Prev() {
    for (int i = 1; i <= Slot_Count; ++i) {
        Item_Thumb[i]->stopAllActions();
        Item_Thumb[i]->setScale(0);
        Item_Thumb[i]->setVisible(false);
    }
    // Both arrows are restored first, then the last line dims the one for the page already shown,
    // so it cannot be tapped.
    Up_Button->setOpacity(255);
    Down_Button->setOpacity(255);
    gk::Audio::get().playEffect("Tool_Exit.mp3");

    const int first = Side_Page == 1 ? 1 : 6;
    // Page one is slots 1 to 5. Page two starts at 6, so with one item on it first and last are
    // both 6.
    const int last = Side_Page == 1 ? 5 : 5 + Items_On_Page_Two();
    for (int i = first; i <= last; ++i) {
        gk::Sprite* thumb = Item_Thumb[i];
        thumb->setVisible(true);
        thumb->runAction(gk::EaseBackOut(gk::ScaleTo(0.5f, 1)));
        if (Side_Page == 1) {  // the first five items are always open
            Ad_Badge[i]->setVisible(false);
            thumb->setColor(gk::Color3B::WHITE());
        }
    }
    (Side_Page == 1 ? Up_Button : Down_Button)->setOpacity(Arrow_Off);
}

// Praise at most once per cool-down; the Shade's own idle state is the timer.
void Dressup_View::Tool_Done_Particle() {
    // The burst comes with every item put on; only the praise and the head movement below are
    // limited.
    Done_Particle[Category]->resetSystem();
    if (Shade->getNumberOfRunningActions() > 0) return;
    Shade->runAction(gk::DelayTime(Praise_Cooldown));
    Appriciation();
    // Takes 1.5 + 3 × 0.5 = 3 s, which fits within the 5 s cool-down, so two of these never
    // overlap. It ends at angle 0, leaving the head upright.
    Face->runAction(gk::Sequence(gk::DelayTime(1.5f), gk::RotateTo(0.5f, 3), gk::RotateTo(0.5f, -3),
                                 gk::RotateTo(0.5f, 0)));
}

// ---------------------------------------------------------------- per-frame step

void Dressup_View::update(float) {
    if (!Unlock_Item) return;
    gk::log("Unlock_Item = false");
    // Cleared before the work, so one reward is applied once and not on every frame.
    Unlock_Item = false;
    Ad_Badge[Item]->setVisible(false);
    Item_Thumb[Item]->setColor(gk::Color3B::WHITE());
    Category_Alert[Category]->setVisible(false);
    Show_Slot();
    // The same key that Side_Panel_Entry_Exit reads, so the item comes up open the next time this
    // category is shown. If the format changes in one place, it must change in the other.
    gk::Store::get().setBool(Numbered("Dress_Item_Lock_%d_%d", Category, Item), true);
    gk::Store::get().flush();
    PromoDeck::removePromoDeckRewardListener();
}
