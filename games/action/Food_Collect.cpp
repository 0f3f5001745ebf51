/*
 * Runs a drag-and-match game in which a thought bubble names one shelf picture at a time and the
 * child drags the matching item into the bag. init builds the scene and draws the order of wishes,
 * and Enter_Effect opens play and schedules the first bubble. A touch hides the shelf item and
 * moves the shared Drag_Picture in its place, and the release compares the item's name with the
 * name on Wish_Picture. A match closes the bubble and schedules the next opening, which is what
 * advances Wish_Index, or ends the level through View_Done. A miss sends the picture back to its
 * shelf.
 */
#include "games/action/Food_Collect.h"

#include <cmath>
#include <cstdio>
#include <random>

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

// Entry 0 is a filler, so that the index equals the item number used in the picture names. The
// rest are three shelves of six.
const gk::Vec2 Shelf_Pos[Food_Collect::Item_Count + 1] = {{},
                                                          {79.36f, 771.09f},
                                                          {172.37f, 772.8f},
                                                          {261.97f, 774.5f},
                                                          {357.55f, 778.77f},
                                                          {457.39f, 779.62f},
                                                          {558.93f, 774.5f},
                                                          {76.8f, 618.34f},
                                                          {165.55f, 632.85f},
                                                          {261.12f, 623.46f},
                                                          {366.08f, 629.44f},
                                                          {452.27f, 641.38f},
                                                          {554.67f, 621.76f},
                                                          {82.77f, 511.68f},
                                                          {170.67f, 511.68f},
                                                          {261.12f, 510.82f},
                                                          {355.84f, 508.26f},
                                                          {461.65f, 499.73f},
                                                          {560.64f, 508.26f}};

// RotateTo takes absolute angles, so the part swings between a and b without drifting, however
// long it runs. A full swing lasts 2t.
gk::ActionPtr Rock(float a, float b, float t) {
    return gk::RepeatForever(gk::Sequence(gk::RotateTo(t, a), gk::RotateTo(t, b)));
}

// Three wiggles of 0.5 s and a 1.5 s rest make a 3 s cycle. The ear rests at -a, where the last
// wiggle leaves it, so the two ears get opposite signs to mirror each other.
gk::ActionPtr Ear_Wiggle(float a) {
    return gk::RepeatForever(gk::Sequence(
        gk::Repeat(gk::Sequence(gk::RotateTo(0.25f, a), gk::RotateTo(0.25f, -a)), 3), gk::DelayTime(1.5f)));
}

// One part of the unicorn: picture, parent, position, anchor, z-order.
}  // namespace

// ---------------------------------------------------------------- creation

bool Food_Collect::init() {
    if (!Frame_Begin(FCV_STN, FCV_Hand)) return false;

    BG = gk::Sprite::create("FC_BG.png");
    BG->setPosition(320, 568);
    addChild(BG);
    gk::Sprite* cupboard = gk::Sprite::create("FC_Cupbord.png");
    cupboard->setPosition(320, 630);
    cupboard->setScale(Item_Scale);
    addChild(cupboard);
    for (int i = 1; i <= Item_Count; ++i) {
        gk::Sprite* item = gk::Sprite::create(Numbered("FC_Shop_Thumb_%d.png", i));
        // The name is the key of the match: onTouchEnded compares it with the name that the bubble
        // puts on Wish_Picture, so both must be built from the same pattern.
        item->setName(Numbered("FC_Shop_Thumb_%d.png", i));
        item->setScale(Item_Scale);
        item->setPosition(Shelf_Pos[i]);
        item->setTag(-1);
        addChild(item);
        Item[i] = item;
    }

    // One picture serves every drag and gets its texture at pick-up. Its z-order of 2 keeps it
    // above the shelf items and the bag.
    Drag_Picture = gk::Sprite::create();
    Drag_Picture->setScale(Item_Scale);
    Drag_Picture->setVisible(false);
    addChild(Drag_Picture, 2);

    Bag_Back = gk::Sprite::create("FC_BagBack.png");
    Bag_Back->setPosition(470, 170);
    Bag_Back->setScale(Item_Scale);
    addChild(Bag_Back);
    // The bag's front is a child at z-order 1. Gifts join Bag_Back later at the default order, so
    // they show in front of the back and behind this piece.
    Bag_Up = gk::Sprite::create("FC_BagUp.png");
    Bag_Up->setPosition(Bag_Back->getContentSize().width / 2, Bag_Back->getContentSize().height / 2);
    Bag_Back->addChild(Bag_Up, 1);

    Charcter_Create();
    Think_Popup = gk::Sprite::create("FC_Think_Popup.png");
    // The name holds the bubble's open or closed state, which Thinking_Popup_Open_Close reads and
    // flips. It has to agree with the scale of 0 set below.
    Think_Popup->setName("CLOSE");
    Think_Popup->setAnchorPoint({0.65f, 0});
    Think_Popup->setPosition(400, 245);
    Think_Popup->setScale(0);
    Face->addChild(Think_Popup, 5);
    Wish_Picture = gk::Sprite::create();
    Wish_Picture->setPosition(230, 200);
    Wish_Picture->setScale(1.2f);
    Think_Popup->addChild(Wish_Picture);

    Frame_End();
    generateRandom(Item_Count);
    return true;
}

// Builds the figure as a tree: tail, hands and face hang on Body, and ears, eyes, mouth and hair
// on Face. Scaling Body or tilting Face therefore carries everything below it, the thought bubble
// included.
void Food_Collect::Charcter_Create() {
    gk::Sprite* shadow = Add_Picture(this, "FC_Shadow.png", {147.63f, 44.85f}, 0, {0.5f, 0.5f});
    shadow->setScale(Item_Scale);
    Body = Add_Picture(this, "FC_Body.png", {150, 30}, 0, {0.5f, 0});
    Body->setScale(Item_Scale);
    // ScaleTo is absolute, so once this runs these two numbers set the body's size, not
    // Item_Scale. Change them together.
    Body->runAction(gk::RepeatForever(gk::Sequence(gk::ScaleTo(1, 0.61f), gk::ScaleTo(1, 0.6f))));
    Add_Picture(Body, "FC_Tail.png", {365, 118}, -1, {0.25f, 0.25f})->runAction(Rock(-5, 5, 0.5f));
    Face = Add_Picture(Body, "FC_Face.png", {205, 192}, 0, {0.5f, 0});
    Face->runAction(gk::RepeatForever(gk::Sequence(gk::DelayTime(1.5f), gk::RotateTo(0.5f, 5),
                                                   gk::RotateTo(0.5f, -5), gk::RotateTo(0.5f, 0))));
    Add_Picture(Body, "FC_Left_Hand.png", {100, 162}, 0, {0.25f, 0.8f})->runAction(Rock(-5, 5, 0.5f));
    Add_Picture(Body, "FC_Right_Hand.png", {320, 162}, 0, {0.75f, 0.8f})->runAction(Rock(5, -5, 0.5f));
    Add_Picture(Face, "FC_Left_Ear.png", {65, 250}, 0, {0.8f, 0.3f})->runAction(Ear_Wiggle(5));
    Add_Picture(Face, "FC_Right_Ear.png", {336, 245}, 0, {0.3f, 0.3f})->runAction(Ear_Wiggle(-5));
    Add_Picture(Face, "FC_Mouth.png", {189, 81}, 0, {0.5f, 0.5f});
    // Six frames of the first eye picture and one of the second, at 0.2 s a frame, give 1.2 s of
    // the one and 0.2 s of the other.
    std::vector<std::string> blink(6, "FC_Eye_1.png");
    blink.push_back("FC_Eye_2.png");
    Add_Picture(Face, "FC_Eye_1.png", {189, 143}, 0, {0.5f, 0.5f})
        ->runAction(gk::RepeatForever(gk::Animate(gk::Animation::fromFiles(blink, 0.2f))));
    Add_Picture(Face, "FC_Eyebrow.png", {195, 225}, 0, {0.5f, 0.5f});
    Add_Picture(Face, "FC_Horn.png", {199, 295}, 0, {0.5f, 0});
    Add_Picture(Face, "FC_Hair.png", {202, 305}, 0, {0.5f, 0.5f});
}

void Food_Collect::Enter_Effect() {
    Play_Phase = 1;
    scheduleOnce([this](float) { Thinking_Popup_Open_Close(); }, 1.0f, "Thinking_Popup_Open_Close");
}

// Fills Order_List with the numbers 1 to count in mixed order, without repeats, because getNum
// takes each drawn number out of work.
void Food_Collect::generateRandom(int count) {
    std::vector<int> work;
    for (int i = 1; i <= count; ++i) work.push_back(i);
    Order_List.clear();
    for (int i = 0; i < count; ++i) Order_List.push_back(getNum(work));
}

// Seeded by the scene clock's whole second, so scenes built within one second wish in the same order.
int Food_Collect::getNum(std::vector<int>& list) {
    // The generator is seeded anew on every call, so calls within one second get the same source
    // number and it is the shrinking list that varies the pick. With 40, a list of 18 gives index
    // 4 (item 5, replaced by 18), then a list of 17 gives index 6 (item 7). The list must not be
    // empty, or the remainder divides by zero.
    std::mt19937 source(uint32_t(std::floor(gk::Director::getInstance()->getTime())));
    size_t k = size_t(source()) % list.size();
    int picked = list[k];
    std::swap(list[k], list.back());
    list.pop_back();
    return picked;
}

// ---------------------------------------------------------------- touches

bool Food_Collect::Own_Item_At(gk::Vec2 p) const {
    for (int i = 1; i <= Item_Count; ++i) {
        const gk::Sprite* item = Item[i];
        // Not its visibility: the level may already have lifted the item off the shelf for this touch.
        if (item && item->getTag() == -1 && item->getBoundingBox().containsPoint(p)) return true;
    }
    return false;
}

bool Food_Collect::onTouchBegan(gk::Touch* touch, gk::Event*) {
    // True is returned even when nothing is picked up; the move and end handlers rely on
    // Is_Dragging to ignore such touches.
    if (PopupOpen || Play_Phase != 1) return true;
    const gk::Vec2 p = Touch_Point(touch);
    for (int i = 1; i <= Item_Count; ++i) {
        gk::Sprite* item = Item[i];
        // An item still on its way back has a running action and can't be picked until it is
        // showing again. Where boxes overlap, the lowest number wins.
        if (!item->getBoundingBox().containsPoint(p) || item->getNumberOfRunningActions() > 0 ||
            item->getTag() != -1)
            continue;
        if (Hand) Hand->Hide_All();
        gk::Audio::get().playEffect("Button_Press.mp3");
        Is_Dragging = true;
        if (STN) STN->Hide_All_Btn();
        Drag_Item = i;
        item->setVisible(false);
        Drag_Picture->setTexture(Numbered("FC_Shop_Thumb_%d.png", i));
        // The picture may still be flying back from a wrong drop. Without this stop, that sequence
        // would drag it away and hide it in the middle of the new drag.
        Drag_Picture->stopAllActions();
        Drag_Picture->setPosition(p);
        Drag_Picture->setVisible(true);
        break;
    }
    return true;
}

void Food_Collect::onTouchMoved(gk::Touch* touch, gk::Event*) {
    if (Is_Dragging) Drag_Picture->setPosition(Touch_Point(touch) + Finger_Lift({0, 65}));
}

void Food_Collect::onTouchEnded(gk::Touch*, gk::Event*) {
    if (!Is_Dragging) return;
    gk::Sprite* item = Item[Drag_Item];
    // The picture's box decides, not the finger, which may be well below it. Touching the edge of
    // the bag area is enough.
    const bool over_bag = Drag_Picture->getBoundingBox().intersectsRect(Bag_Area());
    if (over_bag && Wish_Picture->getName() == item->getName()) {
        Is_Dragging = false;
        item->setTag(1);
        Drag_Picture->setVisible(false);
        // This must run while Wish_Index still points at the food just bagged, since the gift's
        // picture comes from Wanted().
        Trolly_Gifts_Create();
        Thinking_Popup_Open_Close();
        // Wish_Index counts the bubbles opened so far, so it reaches the total on the last food.
        // The 1.1 s wait outlasts the 0.5 s closing move, so the two scalings never overlap.
        if (Wish_Index < TOTAL_SHOP_ITEM)
            scheduleOnce([this](float) { Thinking_Popup_Open_Close(); }, 1.1f, "Thinking_Popup_Open_Close");
        else
            View_Done();
    } else {
        if (over_bag) gk::Audio::get().playEffect("WrongSound.mp3");
        Is_Dragging = false;
        // Both sequences take 0.2 s, so the shelf item reappears just as the flying picture
        // arrives and hides. The item runs its own, and so returns even if a new drag stops the
        // picture's.
        Drag_Picture->runAction(gk::Sequence(gk::MoveTo(0.2f, item->getPosition()), gk::Hide()));
        item->runAction(gk::Sequence(gk::DelayTime(0.2f), gk::Show()));
        Start_Hint();
    }
    if (STN) STN->Show_All_Btn();
}

// ---------------------------------------------------------------- timed steps

int Food_Collect::Wanted() const {
    // Guards the remainder below against an empty list. Wish_Index is already 1 at the first
    // bubble, so wishes start at Order_List[1], and entry 0 would come up only at the 18th. A 19th
    // would ask for a food already bagged.
    if (Order_List.empty()) return 1;
    return Order_List[size_t(Wish_Index) % Order_List.size()];
}

void Food_Collect::Start_Hint() {
    if (!Hand) return;
    Hand->Hide_All();
    // The hand goes from just above the wanted food to a point inside Bag_Area, so this target has
    // to follow if the bag is moved.
    Hand->OneWayMove(Item[Wanted()]->getPosition() + gk::Vec2(0, 50), {450, 250}, -130, 1.0f, 0.5f, -1);
}

// A toggle: an open bubble closes and keeps its wish, a closed one opens with the next. Callers
// must therefore keep closings and openings paired.
void Food_Collect::Thinking_Popup_Open_Close() {
    if (Think_Popup->getName() != "CLOSE") {
        Think_Popup->setName("CLOSE");
        gk::Audio::get().playEffect("PanelOut.mp3");
        Think_Popup->runAction(gk::EaseBackIn(gk::ScaleTo(0.5f, 0)));
        return;
    }
    // Has to come before Wanted() is read, or the bubble would show the previous food again.
    Wish_Index += 1;
    Think_Popup->setName("OPEN");
    const std::string file = Numbered("FC_Shop_Thumb_%d.png", Wanted());
    Wish_Picture->setTexture(file);
    Wish_Picture->setName(file);
    gk::Audio::get().playEffect("PanelIn.mp3");
    Think_Popup->runAction(gk::EaseBackOut(gk::ScaleTo(0.5f, 0.8f)));
    Start_Hint();
}

void Food_Collect::Trolly_Gifts_Create() {
    gk::Audio::get().playEffect("Tool_Exit.mp3");
    const gk::Vec2 centre(Bag_Back->getContentSize().width / 2, Bag_Back->getContentSize().height / 2);
    gk::Sprite* gift = gk::Sprite::create(Numbered("FC_Shop_Thumb_%d.png", Wanted()));
    // Positions here are in the bag's own space. The gift starts 200 above the centre and lands at
    // height 250, with a random x so that the gifts don't all cover one another.
    gift->setPosition(centre + gk::Vec2(0, 200));
    Bag_Back->addChild(gift);
    const float x = float(gk::random::uniformInt(200, 400));
    gift->runAction(gk::Sequence(gk::Spawn(gk::RotateBy(0.3f, 360), gk::MoveTo(0.3f, {x, 250})),
                                 gk::CallFunc([] { BridgeClass::Vibrate(40); })));
    // The bag sinks from 0.2 s to 0.3 s, reaching its lowest point as the gift lands, and the
    // equal move back restores its height for the next one.
    Bag_Back->runAction(
        gk::Sequence(gk::DelayTime(0.2f), gk::MoveBy(0.1f, {0, -15}), gk::MoveBy(0.1f, {0, 15})));
    Appriciation();
    scheduleOnce(
        [this](float) {
            gk::Audio::get().playEffect("tool_particle.mp3");
            gk::ParticleSystem* burst = Particle_Use(this, "Toy_Collect_Particle.plist", 0, {470, 180}, 1, 0);
            // The burst removes itself after 3 s, so that bursts don't gather on the layer.
            if (burst) burst->runAction(gk::Sequence(gk::DelayTime(3), gk::RemoveSelf()));
        },
        0.2f, "Collect_Particle");
    scheduleOnce([this](float) { Exprsn_Sound(); }, 1.0f, "Exprsn_Sound");
}

void Food_Collect::Exprsn_Sound() {
    gk::Audio::get().playEffect(gk::random::platform32() % 2 == 1 ? "MS_CH_Happy_1.mp3" : "MS_CH_Happy.mp3");
}

void Food_Collect::View_Done() {
    // Leaving phase 1 makes onTouchBegan refuse further picks while the new scene takes over.
    Play_Phase = 2;
    if (STN) {
        STN->Icon_Hide();
        STN->Log_Print();
    }
    gk::Director::getInstance()->replaceScene(createScene(), 1.0f);
}

void Food_Collect::Indiacation_Show() {
    Start_Hint();
}
