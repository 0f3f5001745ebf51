/*
 * Lets the child make magnets from four panels, drop them on a fridge, and lift or turn them
 * later. A press on a panel thumbnail creates a magnet that the same touch carries; onTouchEnded
 * keeps it if it overlaps the fridge and otherwise shrinks and removes it. Magnets live in
 * Sticker_Layer under a running number as their tag, and Selected_Magnet holds the tag that moving
 * and turning act on. Is_Dragging and Is_Rotating decide which of the two a finger movement does.
 */
#include "games/puzzle/Fridgemagnet_View.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "app/Globals.h"
#include "engine/Action.h"
#include "engine/Audio.h"
#include "engine/Log.h"
#include "engine/Particles.h"
#include "kit/Conventions.h"
#include "kit/Effects.h"
#include "kit/Hand_Indication.h"

namespace {

struct Category_Info {
    const char* Thumb;                // panel thumbnail of item %d
    const char* Use;                  // magnet picture of item %d
    const char* Sound;                // name sound of item %d
    std::vector<gk::Vec2> Thumb_Pos;  // in panel coordinates, item 1 first
};

// The length of Thumb_Pos sets how many items a category has: 10, 26, 5 and 8. A place added here
// needs a thumbnail, a magnet picture and a sound with the next number.
const Category_Info Categories[Fridgemagnet_View::Category_Count + 1] = {
    {"", "", "", {}},
    {"FMV_Panel_Thumb_1_%d.png",
     "FMV_Use_Thumb_1_%d.png",
     "FMV_Num_SFX_%d.mp3",
     {{73.17f, 228.66f},
      {196.5f, 232},
      {329.83f, 228.66f},
      {463.16f, 223.66f},
      {594.83f, 223.66f},
      {83.17f, 80.33f},
      {209.83f, 82},
      {343.16f, 82},
      {473.16f, 83.66f},
      {596.5f, 85.33f}}},
    {"FMV_Panel_Thumb_2_%d.png",
     "FMV_Use_Thumb_2_%d.png",
     "FMV_Alphabet_SFX_%d.mp3",
     {{71.5f, 262},       {144.83f, 263.66f}, {211.5f, 262},      {283.17f, 263.66f}, {346.5f, 263.66f},
      {413.16f, 263.66f}, {479.83f, 262},     {554.83f, 263.66f}, {618.16f, 265.33f}, {59.83f, 155.33f},
      {143.17f, 158.66f}, {213.17f, 160.33f}, {283.17f, 160.33f}, {353.16f, 162},     {421.5f, 165.33f},
      {488.16f, 167},     {551.5f, 158.66f},  {623.16f, 163.66f}, {68.17f, 55.33f},   {144.83f, 57},
      {221.5f, 57},       {303.17f, 63.66f},  {381.5f, 65.33f},   {459.83f, 65.33f},  {538.16f, 67},
      {609.83f, 68.66f}}},
    {"FMV_Panel_Thumb_3_%d.png",
     "FMV_Use_Thumb_3_%d.png",
     "FMV_Animal_SFX_%d.mp3",
     {{96.5f, 233.66f}, {336.5f, 228.66f}, {573.16f, 223.66f}, {201.5f, 92}, {454.83f, 90.33f}}},
    {"FMV_Panel_Thumb_4_%d.png",
     "FMV_Use_Thumb_4_%d.png",
     "FMV_Shape_SFX_%d.mp3",
     {{88.17f, 240.33f},
      {246.5f, 237},
      {416.5f, 233.66f},
      {584.83f, 232},
      {88.17f, 82},
      {253.17f, 87},
      {416.5f, 82},
      {573.16f, 85.33f}}},
};

// The shake of a panel that opens.
gk::ActionPtr Shake() {
    // The moves cancel out, so the panel ends where it began after 0.2 s; Busy refuses touches for
    // that long.
    return gk::Sequence(gk::MoveBy(0.1f, {-30, 0}), gk::MoveBy(0.1f, {30, 0}));
}

}  // namespace

// ---------------------------------------------------------------- creation

bool Fridgemagnet_View::init() {
    if (!Frame_Begin(FMV_STN, FMV_Hand)) return false;
    // Buttons and panels all sit lower by this gap; Tool_Indication subtracts it too, so that its
    // hand starts on the panel.
    const float g = Max_Gap_HEIGHT;

    BG = gk::Sprite::create("FMV_BG.png");
    BG->setPosition(320, 568);
    addChild(BG);
    Fridge = gk::Sprite::create("FMV_Fridge.png");
    Fridge->setPosition(320, 543);
    Fridge->setScale(Item_Scale - 0.1f);
    addChild(Fridge);
    // An unseen, smaller copy of the fridge whose box decides whether a drop counts. Being
    // narrower than the picture, it turns down a magnet that just grazes the edge.
    Fridge_Zone = gk::Sprite::create("FMV_Fridge.png");
    Fridge_Zone->setPosition(320, 543);
    Fridge_Zone->setScale(Item_Scale - 0.23f, Item_Scale - 0.15f);
    Fridge_Zone->setVisible(false);
    addChild(Fridge_Zone);

    const gk::Vec2 Button_Pos[Category_Count + 1] = {
        {}, {54, 160 - g}, {161, 160 - g}, {54, 57 - g}, {161, 57 - g}};
    for (int k = 1; k <= Category_Count; ++k) {
        gk::Sprite* button = gk::Sprite::create(Numbered("FMV_Main_Thumb_%d.png", k));
        button->setPosition(Button_Pos[k]);
        button->setScale(0);
        addChild(button);
        Category_Btn[k] = button;

        gk::Sprite* panel = gk::Sprite::create("FMV_Bottom_Panel.png");
        panel->setPosition(426, 109 - g);
        panel->setScale(Item_Scale);
        panel->setVisible(false);
        addChild(panel);
        Magnet_Panel[k] = panel;
        const auto& places = Categories[k].Thumb_Pos;
        for (size_t i = 0; i < places.size(); ++i) {
            gk::Sprite* thumb = gk::Sprite::create(Numbered(Categories[k].Thumb, int(i) + 1));
            thumb->setPosition(places[i]);
            // As a child of the panel the thumbnail hides and shakes with it, and its box is in
            // panel coordinates, which is why Create_Magnet converts the touch first.
            panel->addChild(thumb);
            Panel_Thumb[k].push_back(thumb);
        }
    }

    Sticker_Layer = gk::Layer::create();
    // Above the panels and buttons, so a magnet pulled off a panel is drawn over it; the ring goes
    // one higher.
    addChild(Sticker_Layer, 1);
    // One burst serves all failed drops: it waits stopped and parked, and onTouchEnded moves and
    // restarts it.
    Burst = gk::ParticleSystem::create("FMV_Destroy_Particls.plist");
    Burst->setPosition(Parked);
    Burst->stopSystem();
    Sticker_Layer->addChild(Burst);

    Rotate_Ring = gk::Sprite::create("FMV_Round_Indiction.png");
    Rotate_Ring->setScale(1);
    Park_Ring();
    addChild(Rotate_Ring, 2);

    Create_Tool_Node();
    Frame_End({.Tool_Entry = true});
    return true;
}

void Fridgemagnet_View::Enter_Effect() {
    // Button k starts after 0.1 x k seconds, so the fourth begins at 0.4 s and is full size at 0.7
    // s.
    for (int k = 1; k <= Category_Count; ++k)
        Category_Btn[k]->runAction(gk::Sequence(gk::DelayTime(0.1f * float(k)), gk::CallFunc([] {
                                                    gk::Audio::get().playEffect("Button_Scale.mp3");
                                                }),
                                                gk::ScaleTo(0.3f, Item_Scale)));
}

void Fridgemagnet_View::Tool_Entry_Exit() {
    // Category 1 opens by itself while the counter is still -1. Touch_Ready is set here, so
    // onTouchBegan ignores touches before that.
    if (Hint_Counter == -1) {
        gk::Audio::get().playEffect("Tile_effect.mp3");
        Magnet_Category = 1;
        Category_Btn[1]->setTexture("FMV_Main_Thumb_1_1.png");
        Magnet_Panel[1]->setVisible(true);
        Magnet_Panel[1]->runAction(Shake());
        Touch_Ready = true;
    }
    Mini_Game::Tool_Entry_Exit();
}

void Fridgemagnet_View::Tool_Indication() {
    Mini_Game::Tool_Indication();
    if (Hand) Hand->OneWayMove({272, 159 - Max_Gap_HEIGHT}, {375, 629}, -180, 0, 0.5f, -1);
}

// ---------------------------------------------------------------- touches

bool Fridgemagnet_View::Busy() const {
    if (Tool && Tool->getNumberOfRunningActions() > 0) return true;
    for (int k = 1; k <= Category_Count; ++k)
        if (Magnet_Panel[k]->getNumberOfRunningActions() > 0) return true;
    return false;
}

bool Fridgemagnet_View::onTouchBegan(gk::Touch* touch, gk::Event*) {
    // Is_Dragging also refuses a second finger, and any touch while a failed magnet is still
    // shrinking.
    if (!Touch_Ready || PopupOpen || Is_Dragging || Busy()) return true;
    const gk::Vec2 p = Touch_Point(touch);

    // The button of the open category is passed over, so tapping it does not shake its panel
    // again.
    for (int k = 1; k <= Category_Count; ++k)
        if (k != Magnet_Category && Category_Btn[k]->getBoundingBox().containsPoint(p)) {
            Tap_Sound();
            Open_Category(k);
            return true;
        }

    // The panel comes before the magnets: where a thumbnail and a placed magnet overlap, a new
    // magnet is made. Create_Magnet wants the world point, Lift_Magnet the point in this view.
    if (!Create_Magnet(touch->getLocation())) Lift_Magnet(p);

    // Reached with the ring showing just when neither call took the touch, since both hide it. A
    // press on the magnet inside the ring therefore lifts it instead of turning it.
    if (Rotate_Ring->isVisible() && Rotate_Ring->getBoundingBox().containsPoint(p) && !Is_Dragging &&
        !Is_Rotating && Selected_Magnet != 0) {
        Is_Rotating = true;
        return true;
    }
    // A press elsewhere on the fridge ends the turning; one outside the fridge leaves ring and
    // selection as they are.
    if (Rotate_Ring->isVisible() && Fridge->getBoundingBox().containsPoint(p)) {
        Park_Ring();
        Selected_Magnet = 0;
    }
    return true;
}

void Fridgemagnet_View::Open_Category(int k) {
    // All categories are closed first, so exactly one panel shows afterwards, whichever was open
    // before.
    for (int i = 1; i <= Category_Count; ++i) {
        Category_Btn[i]->setTexture(Numbered("FMV_Main_Thumb_%d.png", i));
        Magnet_Panel[i]->setVisible(false);
    }
    Magnet_Category = k;
    Category_Btn[k]->setTexture(Numbered("FMV_Main_Thumb_%d_1.png", k));
    Magnet_Panel[k]->setVisible(true);
    Magnet_Panel[k]->runAction(Shake());
}

bool Fridgemagnet_View::Create_Magnet(gk::Vec2 world) {
    if (Magnet_Category < 1) return false;
    gk::Sprite* panel = Magnet_Panel[Magnet_Category];
    const gk::Vec2 at = panel->convertToNodeSpace(world);
    const auto& thumbs = Panel_Thumb[Magnet_Category];
    for (size_t i = 0; i < thumbs.size(); ++i) {
        if (!thumbs[i]->getBoundingBox().containsPoint(at)) continue;
        const int item = int(i) + 1;
        // Cuts off the previous name, so quick presses do not talk over each other.
        gk::Audio::get().stopEffect(Last_Sound);
        Last_Sound = gk::Audio::get().playEffect(Numbered(Categories[Magnet_Category].Sound, item));
        // The count is not lowered when a magnet is removed, so tags stay unique: if 2 of 3 is
        // gone, the next is still 4.
        Magnet_Count += 1;
        Park_Ring();
        gk::Sprite* magnet = gk::Sprite::create(Numbered(Categories[Magnet_Category].Use, item));
        magnet->setPosition(Sticker_Layer->convertToNodeSpace(world));
        magnet->setScale(Item_Scale);
        // The number serves as both z-order and tag, so a newer magnet lies over older ones that
        // have not been lifted.
        Sticker_Layer->addChild(magnet, Magnet_Count, Magnet_Count);
        Selected_Magnet = Magnet_Count;
        Is_Dragging = true;
        return true;
    }
    return false;
}

// The finger takes the magnet drawn on top: a lifted magnet stays in front of ones made after it, so the
// highest z-order wins, and among equals the newest, which is drawn last.
bool Fridgemagnet_View::Lift_Magnet(gk::Vec2 p) {
    gk::Sprite* magnet = nullptr;
    int tag = 0;
    for (int t = Magnet_Count; t >= 1; --t) {
        gk::Sprite* m = Magnet(t);
        // Removed magnets leave gaps in the numbers, so null is normal here. One that is shrinking
        // or settling cannot be taken.
        if (!m || !m->getBoundingBox().containsPoint(p) || m->getNumberOfRunningActions() > 0) continue;
        if (!magnet || m->getLocalZOrder() > magnet->getLocalZOrder()) {
            magnet = m;
            tag = t;
        }
    }
    if (magnet) {
        Tap_Sound();
        Lift_Count += 1;
        Rotate_Ring->setVisible(false);
        // Both counters just grow, so each lift lands above the earlier ones. With 3 magnets and
        // Lift_Count 1 it is 5014, while a fourth magnet made later gets 4 and stays behind.
        magnet->setLocalZOrder(Magnet_Count + Lift_Count + 5010);
        Selected_Magnet = tag;
        Is_Dragging = true;
        return true;
    }
    return false;
}

void Fridgemagnet_View::onTouchMoved(gk::Touch* touch, gk::Event*) {
    gk::Sprite* magnet = Magnet(Selected_Magnet);
    if (!magnet) return;
    const gk::Vec2 p = Touch_Point(touch);
    if (Is_Rotating) {
        const gk::Vec2 ring = Rotate_Ring->getPosition();
        // With x given first, the angle runs from straight up towards the right: a finger above
        // the ring gives 0, right of it 90, left of it -90.
        const float angle = std::atan2(p.x - ring.x, p.y - ring.y) * 180.0f / float(M_PI);
        Rotate_Ring->setRotation(angle);
        magnet->setRotation(angle);
        gk::log("Sticker_Layer->getChildByTag(%d)", Selected_Magnet);
    } else if (Is_Dragging) {
        // The finger is known in this view's coordinates and the magnet needs those of
        // Sticker_Layer, so the point goes through world coordinates.
        magnet->setPosition(Sticker_Layer->convertToNodeSpace(convertToWorldSpace(p + Finger_Lift({0, 50}))));
    }
}

void Fridgemagnet_View::onTouchEnded(gk::Touch* touch, gk::Event*) {
    Is_Rotating = false;
    gk::Sprite* magnet = Magnet(Selected_Magnet);
    if (!Is_Dragging || !magnet || magnet->getNumberOfRunningActions() > 0) return;
    // Any overlap is enough. The two boxes belong to different parents, so this holds as long as
    // Sticker_Layer is not moved or scaled; placing the ring on the magnet rests on the same.
    if (magnet->getBoundingBox().intersectsRect(Fridge_Zone->getBoundingBox())) {
        gk::Audio::get().playEffect("SLV_Put_SFX.mp3");
        Is_Dragging = false;
        // Selected_Magnet is kept after the drop, so the ring that now appears turns this magnet.
        Rotate_Ring->setPosition(magnet->getPosition());
        Rotate_Ring->setRotation(0);
        Rotate_Ring->setVisible(true);
        magnet->runAction(gk::ScaleTo(0.1f, Item_Scale - 0.05f));
        return;
    }
    gk::Audio::get().stopEffect(Last_Sound);
    gk::Audio::get().playEffect("FMV_Wrong_SFX.mp3");
    Burst->setPosition(
        Sticker_Layer->convertToNodeSpace(convertToWorldSpace(Touch_Point(touch) + Finger_Lift({0, 50}))));
    Burst->resetSystem();
    // The drag flag and selection are cleared when the shrinking ends, which keeps new touches out
    // for that 0.1 s.
    magnet->runAction(gk::Sequence(gk::ScaleTo(0.1f, 0), gk::CallFunc([this, magnet] {
                                       magnet->removeFromParent();
                                       Is_Dragging = false;
                                       Selected_Magnet = 0;
                                   })));
}

// ---------------------------------------------------------------- helpers

void Fridgemagnet_View::Park_Ring() {
    // Leaves Selected_Magnet alone; callers that end or change the selection set it themselves.
    Rotate_Ring->setRotation(0);
    Rotate_Ring->setVisible(false);
    Rotate_Ring->setPosition(Parked);
}

gk::Sprite* Fridgemagnet_View::Magnet(int tag) const {
    // Magnet tags start at 1, so a selection of 0 gives null, and callers must expect that.
    if (tag < 1 || !Sticker_Layer) return nullptr;
    return dynamic_cast<gk::Sprite*>(Sticker_Layer->getChildByTag(tag));
}
