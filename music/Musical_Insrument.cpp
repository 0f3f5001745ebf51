/*
 * Runs a music room with seven instruments, one on stage and the others parked. init builds them
 * all, picks a random first one and lays out a tool bar with icons for the rest. Choosing an icon
 * resets every instrument to its recorded rest state, plays the new one's entry and reshuffles the
 * icons. Touches and drags go through a table to the current instrument's click method, which
 * finds the key under the finger, animates it and plays its sound with a burst of notes. A running
 * action on a key or icon is its lock.
 */
#include "music/Musical_Insrument.h"

#include <algorithm>
#include <cstdio>

#include "engine/Action.h"
#include "engine/Audio.h"
#include "engine/Particles.h"
#include "engine/Platform.h"
#include "engine/Store.h"
#include "kit/Conventions.h"
#include "kit/Effects.h"
#include "kit/Hand_Indication.h"
#include "kit/Setting_Panel.h"

namespace {

// Playing positions of the parts, in the instrument layer's (= the game layer's) design units.
constexpr gk::Vec2 kHarp_Wire[6] = {{189.44f, 394.53f}, {243.2f, 406.72f},  {298.67f, 416.96f},
                                    {353.28f, 438.29f}, {404.48f, 434.88f}, {459.95f, 436.58f}};
// The order counts three times: it numbers the sounds, it is the drawing order, and Drum_Click
// searches it from the back.
constexpr gk::Vec2 kDrum_Dish[10] = {
    {219.31f, 290.64f}, {402.77f, 290.64f}, {125.44f, 614.9f},  {535.04f, 614.9f},  {92.16f, 328.18f},
    {534.19f, 328.18f}, {181.76f, 451.92f}, {431.79f, 451.92f}, {245.76f, 578.21f}, {401.92f, 578.21f}};
// Where the rings end up; they are created 1000 units higher and fall by the same amount.
constexpr gk::Vec2 kRing[8] = {{57.17f, 400},  {126.29f, 390}, {197.12f, 380}, {272.21f, 370},
                               {356.69f, 370}, {436.91f, 380}, {516.27f, 390}, {588.8f, 400}};
constexpr gk::Vec2 kTrumpet_Button[7] = {{185.17f, 283.81f}, {243.2f, 331.6f},   {221.01f, 396.45f},
                                         {286.72f, 424.61f}, {255.15f, 486.05f}, {314.88f, 519.33f},
                                         {296.96f, 578.21f}};
// Guitar parts before the screen's vertical offset.
constexpr gk::Vec2 kGuitar_String[4] = {
    {374.61f, 215.57f}, {338.77f, 212.16f}, {305.49f, 207.04f}, {273.07f, 203.62f}};
constexpr gk::Vec2 kGuitar_Loop[3] = {{322.56f, 472.42f}, {322.56f, 551.78f}, {322.56f, 620.49f}};
constexpr gk::Vec2 kGuitar_Peg[3] = {{318.29f, 808.64f}, {296.11f, 773.65f}, {273.07f, 738.66f}};
constexpr gk::Vec2 kFlute_Hole[6] = {{264.53f, 448.5f},  {297.81f, 388.77f}, {330.24f, 327.33f},
                                     {362.67f, 270.16f}, {392.53f, 212.98f}, {419.84f, 161.78f}};
// In the tool bar's own unscaled space, 180 apart. Six slots are in use at a time; the seventh is
// where the hidden icon of the current instrument waits.
constexpr float kIcon_Slot_X[7] = {75, 255, 435, 615, 795, 975, 1155};
// Trumpet and flute send their notes from one fixed point on the instrument instead of from the
// touched key.
constexpr gk::Vec2 kTrumpet_Burst{428.37f, 333.33f};
constexpr gk::Vec2 kFlute_Burst{222.72f, 550.93f};

// Every key of a staggered entry: wait, appear, then its eased motion.
void Stagger(gk::Node* key, float delay, gk::ActionPtr motion) {
    // The wait is part of the sequence, so a key counts as busy from the start of the entry and
    // can't be played before it has arrived.
    key->runAction(gk::Sequence(gk::DelayTime(delay), gk::Show(), std::move(motion)));
}

gk::ActionPtr Pop_To(float duration, float scale) {
    // EaseBackOut runs a little past the target scale and comes back, which gives the pop.
    return gk::EaseBackOut(gk::ScaleTo(duration, scale));
}

// Down by d and back over 0.15 s each, from the key's current scale.
void Press_Bounce(gk::Node* key, float d) {
    // The current scale is taken as the rest scale, so the key must be idle; a bounce started
    // during another one would leave the key too small. At scale 0.6 with d = 0.15 it goes to 0.45
    // and back.
    float sx = key->getScaleX(), sy = key->getScaleY();
    key->runAction(gk::Sequence(gk::ScaleTo(0.15f, sx - d, sy - d), gk::ScaleTo(0.15f, sx, sy)));
}

}  // namespace

namespace {

// Entry effect and click handler by instrument number.
struct Instrument_Calls {
    void (Musical_Insrument::*enter)();
    void (Musical_Insrument::*click)();
};
// Instrument n sits at index n - 1, in the same order as Sound_Prefix. A new instrument needs its
// place in both.
constexpr Instrument_Calls kCalls[Musical_Insrument::Instrument_Count] = {
    {&Musical_Insrument::XYLOPHONE_1_Enter_Effect, &Musical_Insrument::XYLOPHONE_1_Click},
    {&Musical_Insrument::HARP_Enter_Effect, &Musical_Insrument::HARP_Click},
    {&Musical_Insrument::Drum_Enter_Effect, &Musical_Insrument::Drum_Click},
    {&Musical_Insrument::XYLOPHONE_2_Enter_Effect, &Musical_Insrument::XYLOPHONE_2_Click},
    {&Musical_Insrument::TRUMPET_Enter_Effect, &Musical_Insrument::TRUMPET_Click},
    {&Musical_Insrument::GUITAR_Enter_Effect, &Musical_Insrument::GUITAR_Click},
    {&Musical_Insrument::FLUTE_Enter_Effect, &Musical_Insrument::FLUTE_Click},
};
// Numbers outside 1..Instrument_Count give null, and the callers then do nothing.
const Instrument_Calls* Calls_Of(int instrument) {
    return instrument >= 1 && instrument <= Musical_Insrument::Instrument_Count ? &kCalls[instrument - 1]
                                                                                : nullptr;
}

}  // namespace

gk::Scene* Musical_Insrument::createScene() {
    return Mini_Game::createScene<Musical_Insrument>();
}

// ---------------------------------------------------------------- creation

bool Musical_Insrument::init() {
    // The remainder is 0 to 6, so the result is 1 to 7: a draw of 16 leaves 2 and opens instrument
    // 3, the drum. It must be known before the icons are built, because the chosen one is hidden.
    Instrument_No = int(gk::random::platform32() % 7u) + 1;
    // Slot 0 is a filler, so the instrument number can be the index.
    Sound_Prefix = {"",
                    "Musical_XYLOPHONE_1_",
                    "Musical_Harp_",
                    "Musical_Drum_",
                    "Musical_XYLOPHONE_2_",
                    "Musical_Trumpet_",
                    "Musical_Guitar_",
                    "Musical_Flute_"};
    if (!Frame_Begin(Musical_STN, Musical_Hand)) return false;

    Background = gk::Sprite::create("Musical_Bg.png");
    Background->setPosition(320, 568);
    addChild(Background);
    BG = Background;
    XYLOPHONE_1_Create();
    FLUTE_Create();
    HARP_Create();
    TRUMPET_Create();
    XYLOPHONE_2_Create();
    GUITAR_Create();
    Drum_Create();

    // Added after the instruments, so the bar and its icons draw above them.
    Tool_Panel = gk::Sprite::create("Musical_Tool_Panel.png");
    Tool_Panel->setPosition(324.27f, 812.05f);
    Tool_Panel->setScale(Item_Scale);
    addChild(Tool_Panel);
    for (int n = 1; n <= 7; ++n)
        Icon_Slot[n] = {kIcon_Slot_X[n - 1], Tool_Panel->getContentSize().height / 2};
    // The six other icons fill slots 1..6 in increasing instrument number; the one on stage waits hidden.
    for (int n = 1; n <= Instrument_Count; ++n) {
        gk::Sprite* icon = gk::Sprite::create(Numbered("Musical_Tool_%d.png", n));
        icon->setScale(1.1f);
        icon->setTag(n);
        Tool_Panel->addChild(icon);
        Tool_Icon[n] = icon;
        // If the drum (3) opens first, icons 1 and 2 take slots 1 and 2, and icons 4 to 7 take
        // slots 3 to 6.
        if (n == Instrument_No) {
            icon->setVisible(false);
            icon->setPosition(Icon_Slot[7]);
        } else {
            Visible_Slot += 1;
            icon->setVisible(true);
            icon->setPosition(Icon_Slot[Visible_Slot]);
        }
    }
    // Has to wait for the icons, since it measures the first one.
    Fit_Tool_Bar();

    Frame_End({.Enter_Delay = -1});  // the room starts with its own entry below, not with Enter_Effect
    Instrument_Open();
    return true;
}

// All instruments exist from the start and wait at Parked. Switching therefore moves layers and
// never creates or deletes any.
gk::Layer* Musical_Insrument::Instrument_Create(int instrument) {
    gk::Layer* layer = gk::Layer::create();
    layer->setPosition(Parked);
    addChild(layer);
    Instrument_Layer[instrument] = layer;
    return layer;
}

// Besides adding the sprite, this records its picture, place, scale and visibility in Rest_States.
// Reset_ALL restores just what is recorded, so a part added another way would keep the state its
// last animation left.
gk::Sprite* Musical_Insrument::Add_Part(gk::Node* layer, const std::string& picture, gk::Vec2 rest,
                                        float scale, bool visible) {
    gk::Sprite* part = Add_Scaled_Picture(layer, picture, rest, scale);
    part->setVisible(visible);
    Rest_States.push_back({part, picture, rest, scale, visible});
    return part;
}

// The tool bar and its six visible icons stay on the screen and clear of the panel's done button: the bar
// shrinks, if it must, to the room between them, and sits in the middle of it.
void Musical_Insrument::Fit_Tool_Bar() {
    constexpr float Margin = 4;
    // Half an icon's width in the bar's space. An icon may stick out past the bar's picture, so
    // from and to span whichever reaches further on each side.
    const float icon_half = Tool_Icon[1]->getContentSize().width * Tool_Icon[1]->getScaleX() / 2;
    const float from = std::min(0.0f, kIcon_Slot_X[0] - icon_half);
    const float to = std::max(Tool_Panel->getContentSize().width, kIcon_Slot_X[5] + icon_half);
    const gk::Rect bar = Tool_Panel->getBoundingBox();
    const gk::Rect done = Setting_Panel::Done_Area();
    float left = -Max_Gap_WIDTH + Margin;
    // The done button takes room from the bar just when the two overlap in height.
    if (bar.getMinY() < done.getMaxY() && bar.getMaxY() > done.getMinY())
        left = std::max(left, done.getMaxX() + Margin);
    const float right = 640 + Max_Gap_WIDTH - Margin;
    // The present scale is the upper limit, so the bar can shrink but not grow. A span of 0 to
    // 1200 with room from 98 to 636 allows 538 / 1200, about 0.448; a bar at 0.4 keeps its scale.
    const float scale = std::min(Tool_Panel->getScaleX(), (right - left) / (to - from));
    const float centre = Tool_Panel->getContentSize().width / 2;
    const float width = (to - from) * scale;
    Tool_Panel->setScale(scale);
    // Half the spare room goes to the left, then the distance from the span's left end to the
    // bar's centre is added, because the position is that of the centre. In the example above: 98
    // + 29 + 240 = 367, the middle between 98 and 636.
    Tool_Panel->setPositionX(left + (right - left - width) / 2 + (centre - from) * scale);
}

void Musical_Insrument::XYLOPHONE_1_Create() {
    gk::Layer* layer = Instrument_Create(XYLOPHONE_1);
    // Scale 0 is the rest state: the body is shown but has no size until the entry makes it grow.
    XYLO_Body = Add_Part(layer, "Musical_XYLOPHONE_1.png", {310, 350.61f}, Item_Scale * 0);
    // The steps go down the screen, 85 apart: step 1 at y 665, step 7 at y 155.
    for (int k = 1; k <= 7; ++k)
        XYLO_Step[k] = Add_Part(layer, Numbered("Musical_XYLOPHONE_Step_%d.png", k),
                                {332, 665.f - 85.f * (k - 1)}, Item_Scale * 0.4f, false);
}

void Musical_Insrument::HARP_Create() {
    gk::Layer* layer = Instrument_Create(HARP);
    // The wires first: the body draws over their ends.
    for (int k = 1; k <= 6; ++k)
        Harp_Wire[k] = Add_Part(layer, Numbered("Musical_Harp_Wire_%d.png", k),
                                kHarp_Wire[k - 1] + gk::Vec2(0, 800), Item_Scale, false);
    // Waits 1000 to the right, and the wires 800 above their places. HARP_Enter_Effect moves them
    // back by the same distances, so both sides have to change together.
    Harp_Body = Add_Part(layer, "Musical_Harp.png", {1325.12f, 430.61f}, 0.7f);
}

void Musical_Insrument::Drum_Create() {
    gk::Layer* layer = Instrument_Create(DRUM);
    for (int k = 1; k <= 10; ++k)
        Drum_Dish[k] = Add_Part(layer, Numbered("Musical_Dish_%d.png", k), kDrum_Dish[k - 1], 0, false);
}

void Musical_Insrument::XYLOPHONE_2_Create() {
    gk::Layer* layer = Instrument_Create(XYLOPHONE_2);
    // The rings are added between the two belt pictures, so they pass in front of the back belt
    // and behind the upper one.
    XYLO2_Belt_Back = Add_Part(layer, "Musical_XYLOPHONE_2_Belt_Back.png", {325.12f, 430.61f}, Item_Scale);
    // Rings wait above the stage, shown: they come into view only by falling in.
    for (int k = 1; k <= 8; ++k)
        XYLO2_Ring[k] = Add_Part(layer, Numbered("Musical_XYLOPHONE_2_Ring_%d.png", k),
                                 kRing[k - 1] + gk::Vec2(0, 1000), 0.55f);
    XYLO2_Belt_Up = Add_Part(layer, "Musical_XYLOPHONE_2_Belt_Up.png", {325.12f, 371}, Item_Scale);
}

void Musical_Insrument::TRUMPET_Create() {
    gk::Layer* layer = Instrument_Create(TRUMPET);
    // Body and bell both wait 800 to the left of their playing places, x 280.75 and 445.44. The
    // bell is a part of its own so that it can wobble alone.
    Trumpet_Body = Add_Part(layer, "Musical_Trumpet.png", {-519.25f, 358.9f}, Item_Scale);
    Trumpet_Bell = Add_Part(layer, "Musical_Trumpet_Eclips.png", {-354.56f, 358.9f}, Item_Scale);
    for (int k = 1; k <= 7; ++k)
        Trumpet_Button[k] = Add_Part(layer, Numbered("Musical_Trumpet_Button_%d.png", k),
                                     kTrumpet_Button[k - 1], 0.2f, false);
}

void Musical_Insrument::GUITAR_Create() {
    gk::Layer* layer = Instrument_Create(GUITAR);
    // The whole guitar sits lower on taller screens, where the top row of the panel moves up.
    const gk::Vec2 g(0, -0.6f * Max_Gap_HEIGHT - 70);
    Guitar_Body = Add_Part(layer, "Musical_Guitar.png", gk::Vec2(325.12f, 430.61f) + g, Item_Scale);
    for (int k = 1; k <= 4; ++k) {
        Guitar_String[k] = Add_Part(layer, Numbered("Musical_Guitar_String_%d.png", k),
                                    kGuitar_String[k - 1] + g, 0.2f, false);
        // Four strings but three loop buttons and three pegs, so the last round stops after its
        // string.
        if (k > 3) break;
        Guitar_Loop[k] = Add_Part(layer, Numbered("Musical_GUITAR_Button_%d.png", k), kGuitar_Loop[k - 1] + g,
                                  0.2f, false);
        Guitar_Peg[k] = Add_Part(layer, Numbered("Musical_GUITAR_Top_Button_%d.png", 1),
                                 kGuitar_Peg[k - 1] + g, Item_Scale);
        Guitar_Peg[k]->setRotation(-45);
    }
    // Added after the strings, so these two draw over them.
    Guitar_Oval = Add_Part(layer, "Musical_Guitar_Oval.png", gk::Vec2(327.68f, 351.25f) + g, Item_Scale);
    Guitar_Rectangle =
        Add_Part(layer, "Musical_Guitar_Rectangle.png", gk::Vec2(322.56f, 89.28f) + g, Item_Scale);
}

void Musical_Insrument::FLUTE_Create() {
    gk::Layer* layer = Instrument_Create(FLUTE);
    Flute_Base = Add_Part(layer, "Musical_Flute_Base.png", {325.12f, 360.61f}, 0.25f, false);
    for (int k = 1; k <= 6; ++k)
        Flute_Hole[k] =
            Add_Part(layer, Numbered("Musical_Flute_Button_%d.png", k), kFlute_Hole[k - 1], 0, false);
}

void Musical_Insrument::Reset_ALL() {
    // Stopping what still runs matters: a relative entry motion left running on a parked instrument would
    // add itself to the next entry and carry the part off its place.
    for (gk::Layer* layer : Instrument_Layer) {
        // Array places that hold no instrument are null.
        if (!layer) continue;
        layer->stopAllActions();
        layer->setPosition(Parked);
        // The guitar's entry scales its whole layer; a switch in the middle of that would leave it
        // slightly too large.
        layer->setScale(1);
    }
    for (const Rest& r : Rest_States) {
        // The action must stop before the values are restored, or its next step would overwrite
        // them.
        r.part->stopAllActions();
        if (r.part->getFileName() != r.picture) r.part->setTexture(r.picture);  // a string cut mid-shake
        r.part->setPosition(r.position);
        r.part->setScale(r.scale);
        r.part->setVisible(r.visible);
    }
}

void Musical_Insrument::Instrument_Open() {
    // Comes before the entry because several entries move by a distance, not to a place; they land
    // correctly just when they start from the rest positions.
    Reset_ALL();
    if (const Instrument_Calls* calls = Calls_Of(Instrument_No)) (this->*calls->enter)();
}

void Musical_Insrument::On_Stage(int instrument) {
    Instrument_Layer[instrument]->setPosition(Stage_Position);
}

// The body grows for 0.5 s, then step 7 starts at 0.5 s and step 1 at 1.1 s, so the last key is
// ready after 1.6 s.
void Musical_Insrument::XYLOPHONE_1_Enter_Effect() {
    On_Stage(XYLOPHONE_1);
    XYLO_Body->runAction(Pop_To(0.5f, Item_Scale));
    // The bottom step first.
    for (int k = 1; k <= 7; ++k) Stagger(XYLO_Step[k], 0.5f + 0.1f * (7 - k), Pop_To(0.5f, Item_Scale));
}

void Musical_Insrument::HARP_Enter_Effect() {
    On_Stage(HARP);
    // The wires start when the body has arrived, the first at 0.5 s and the sixth at 1.0 s.
    Harp_Body->runAction(gk::EaseBackOut(gk::MoveBy(0.5f, {-1000, 0})));
    for (int k = 1; k <= 6; ++k)
        Stagger(Harp_Wire[k], 0.5f + 0.1f * (k - 1), gk::EaseBackOut(gk::MoveBy(0.5f, {0, -800})));
}

void Musical_Insrument::Drum_Enter_Effect() {
    On_Stage(DRUM);
    for (int k = 1; k <= 10; ++k) Stagger(Drum_Dish[k], 0.1f * (k - 1), Pop_To(0.5f, Item_Scale));
}

// The eight rings start falling between 0.2 s and 0.9 s, and the last one is playable after 1.4 s.
void Musical_Insrument::XYLOPHONE_2_Enter_Effect() {
    On_Stage(XYLOPHONE_2);
    for (int k = 1; k <= 8; ++k)
        Stagger(XYLO2_Ring[k], 0.2f + 0.1f * (k - 1), gk::EaseBackOut(gk::MoveBy(0.5f, {0, -1000})));
}

void Musical_Insrument::TRUMPET_Enter_Effect() {
    On_Stage(TRUMPET);
    // Both parts get the same jump, three hops of 130, so the bell stays in place on the body.
    for (gk::Sprite* part : {Trumpet_Body, Trumpet_Bell}) part->runAction(gk::JumpBy(0.5f, {800, 0}, 130, 3));
    // The buttons end slightly smaller from one to the next: 0.6 for the first, 0.528 for the
    // seventh.
    for (int k = 1; k <= 7; ++k)
        Stagger(Trumpet_Button[k], 0.5f + 0.12f * (k - 1), Pop_To(0.5f, 0.6f - 0.012f * (k - 1)));
}

void Musical_Insrument::GUITAR_Enter_Effect() {
    On_Stage(GUITAR);
    // The layer swells and returns within 0.5 s, and the strings and loop buttons start appearing
    // right after that.
    Instrument_Layer[GUITAR]->runAction(gk::Sequence(gk::ScaleTo(0.25f, 1.1f), gk::ScaleTo(0.25f, 1.0f)));
    for (int k = 1; k <= 4; ++k) {
        float delay = 0.5f + 0.1f * (k - 1);
        Stagger(Guitar_String[k], delay, Pop_To(1.0f, Item_Scale));
        if (k <= 3) Stagger(Guitar_Loop[k], delay, Pop_To(1.0f, Item_Scale));
    }
}

void Musical_Insrument::FLUTE_Enter_Effect() {
    On_Stage(FLUTE);
    Flute_Base->runAction(gk::Sequence(gk::Show(), Pop_To(0.5f, 0.5f)));
    // The holes also taper, from 0.6 for the first to 0.5 for the sixth, which begins at 1.15 s.
    for (int k = 1; k <= 6; ++k)
        Stagger(Flute_Hole[k], 0.5f + 0.13f * (k - 1), Pop_To(0.5f, 0.6f - 0.02f * (k - 1)));
}

// ---------------------------------------------------------------- touches

bool Musical_Insrument::onTouchBegan(gk::Touch* touch, gk::Event*) {
    // The icons are children of the bar, so their boxes need the touch in its space; the
    // instrument keys are tested against Touch_Pos instead.
    const gk::Vec2 on_bar = Tool_Panel->convertToNodeSpace(touch->getLocation());
    Touch_Pos = Touch_Point(touch);
    // The touch is still claimed, so its moves arrive and can play once the popup is gone.
    if (PopupOpen) return true;
    for (int n = 1; n <= Instrument_Count; ++n) {
        gk::Sprite* icon = Tool_Icon[n];
        // The icon on stage is hidden and excluded by number; a flipping icon is busy.
        if (n == Instrument_No || icon->getNumberOfRunningActions() > 0) continue;
        if (!icon->getBoundingBox().containsPoint(on_bar)) continue;
        if (Hand) Hand->Hide_All();
        gk::Audio::get().playEffect("Common_Button_Click.mp3");
        // Set before the two calls below: both read it, one to choose the entry and the other to
        // choose the icon that leaves the bar.
        Instrument_No = n;
        Instrument_Open();
        Reset_Instrument();
        break;
    }
    // Also runs after a switch, but then stays silent, because the new instrument's keys are all
    // busy with their entry.
    Play_Instrument();
    return true;
}

void Musical_Insrument::onTouchMoved(gk::Touch* touch, gk::Event*) {
    Touch_Pos = Touch_Point(touch);
    // A drag that began before a popup opened must not play under it.
    if (!PopupOpen) Play_Instrument();
}

void Musical_Insrument::onTouchEnded(gk::Touch* touch, gk::Event*) {
    Touch_Pos = Touch_Point(touch);
}

void Musical_Insrument::Play_Instrument() {
    if (const Instrument_Calls* calls = Calls_Of(Instrument_No)) (this->*calls->click)();
}

bool Musical_Insrument::Free_Hit(const gk::Node* key) const {
    return key->getBoundingBox().containsPoint(Touch_Pos) && key->getNumberOfRunningActions() == 0;
}

// Returns a number from 1, or 0 for no hit, which is why callers pass the address of element 1.
// The lowest free key wins where boxes overlap, and a busy key is passed over instead of ending
// the search.
int Musical_Insrument::Free_Key(const gk::Sprite* const* keys, int count) const {
    for (int k = 0; k < count; ++k)
        if (Free_Hit(keys[k])) return k + 1;
    return 0;
}

void Musical_Insrument::Play_Key(int instrument, int key, gk::Vec2 burst) {
    // Instrument 2 with key 3, for example, plays "Musical_Harp_3.mp3".
    gk::Audio::get().playEffect(Numbered("%s%d.mp3", Sound_Prefix[instrument].c_str(), key));
    Common_Particle_Play(burst);
}

void Musical_Insrument::XYLOPHONE_1_Click() {
    int k = Free_Key(&XYLO_Step[1], 7);
    if (k == 0) return;
    // The bounce also limits repeats: for its 0.3 s the step is busy, so a resting or trembling
    // finger doesn't restart the sound on each move.
    Press_Bounce(XYLO_Step[k], 0.15f);
    Play_Key(XYLOPHONE_1, k, Touch_Pos);
}

void Musical_Insrument::HARP_Click() {
    int k = Free_Key(&Harp_Wire[1], 6);
    if (k == 0) return;
    // A full turn brings the wire back to its starting angle and keeps it busy for 0.2 s.
    Harp_Wire[k]->runAction(gk::RotateYBy(0.2f, 360));
    Play_Key(HARP, k, Touch_Pos);
}

void Musical_Insrument::Drum_Click() {
    // Overlapping dishes: the topmost (last added) answers, and a busy one swallows the touch.
    for (int k = 10; k >= 1; --k) {
        if (!Drum_Dish[k]->getBoundingBox().containsPoint(Touch_Pos)) continue;
        if (Drum_Dish[k]->getNumberOfRunningActions() > 0) return;
        Press_Bounce(Drum_Dish[k], 0.15f);
        Play_Key(DRUM, k, Drum_Dish[k]->getPosition());
        return;
    }
}

void Musical_Insrument::XYLOPHONE_2_Click() {
    int k = Free_Key(&XYLO2_Ring[1], 8);
    if (k == 0) return;
    // A smaller dip than on the other instruments. The notes start 200 above the ring's centre,
    // not at the finger.
    Press_Bounce(XYLO2_Ring[k], 0.05f);
    Play_Key(XYLOPHONE_2, k, XYLO2_Ring[k]->getPosition() + gk::Vec2(0, 200));
}

void Musical_Insrument::TRUMPET_Click() {
    int k = Free_Key(&Trumpet_Button[1], 7);
    if (k == 0) return;
    Press_Bounce(Trumpet_Button[k], 0.15f);
    // The wobble takes the bell's current scale as its rest scale, so it must not start on a bell
    // that is still wobbling. The note plays either way.
    if (Trumpet_Bell->getNumberOfRunningActions() == 0) JeLLY_Button(Trumpet_Bell);
    Play_Key(TRUMPET, k, kTrumpet_Burst);
}

void Musical_Insrument::GUITAR_Click() {
    // Test order: string 1, loop button 1, string 2, loop button 2, string 3, loop button 3, string 4.
    for (int i = 0; i < 7; ++i) {
        // i = 0 gives string 1, i = 1 loop button 1, i = 5 loop button 3 and i = 6 string 4.
        // Stopping at 7 keeps the search from asking for a fourth loop button.
        int k = i / 2 + 1;
        bool string = i % 2 == 0;
        if (!Free_Hit(string ? Guitar_String[k] : Guitar_Loop[k])) continue;
        if (string)
            Guitar_String_Play(k);
        else
            Guitar_Loop_Play(k);
        return;
    }
}

void Musical_Insrument::FLUTE_Click() {
    int k = Free_Key(&Flute_Hole[1], 6);
    if (k == 0) return;
    Press_Bounce(Flute_Hole[k], 0.15f);
    Play_Key(FLUTE, k, kFlute_Burst);
}

void Musical_Insrument::Guitar_String_Play(int string) {
    // The string shakes through two pictures and is busy for their 0.3 s.
    gk::Sprite* s = Guitar_String[string];
    const std::string rest = Numbered("Musical_Guitar_String_%d.png", string);
    const std::string up = Numbered("Musical_Guitar_String_%d_1.png", string);
    const std::string down = Numbered("Musical_Guitar_String_%d_2.png", string);
    s->setTexture(up);
    // The file names are captured by copy, because the locals are gone when the callbacks run. A
    // switch of instrument can cut this short, and Reset_ALL then puts the rest picture back.
    s->runAction(gk::Sequence(gk::DelayTime(0.1f), gk::CallFunc([s, down] { s->setTexture(down); }),
                              gk::DelayTime(0.1f), gk::CallFunc([s, rest] { s->setTexture(rest); }),
                              gk::DelayTime(0.1f)));
    Play_Key(GUITAR, string, Touch_Pos);
}

void Musical_Insrument::Guitar_Loop_Play(int button) {
    if (Hand) Hand->Hide_All();
    gk::Audio::get().playEffect("Common_Button_Click.mp3");
    Press_Bounce(Guitar_Loop[button], 0.1f);
    // With music switched off the button still clicks and bounces, but the running track is left
    // as it is.
    if (!gk::Store::get().getBool("MusicOn", true)) return;
    // The loop replaces the room's background music and outlives the guitar, until something else plays.
    gk::Audio& audio = gk::Audio::get();
    audio.stopBackgroundMusic();
    // The loop plays at 0.3, well above the 0.03 the panel gives the background track, since here
    // the music is the toy itself.
    audio.setBackgroundMusicVolume(0.3f);
    audio.playBackgroundMusic(Numbered("Musical_Playground_Music_%d.mp3", button), true);
}

// ---------------------------------------------------------------- timed steps

void Musical_Insrument::Reset_Instrument() {
    // Counted up again in the callbacks below. All icons are busy for the 1.5 s of the shuffle, so
    // no second switch can begin while the count is in use.
    Visible_Slot = 0;
    for (int n = 1; n <= Instrument_Count; ++n) {
        gk::Sprite* icon = Tool_Icon[n];
        if (n == Instrument_No) {
            // The chosen icon pulses for 1.0 s, turns edge-on by 1.25 s and vanishes there, where
            // the change can't be seen. Turning back by -90 leaves it at its normal angle for its
            // return.
            icon->runAction(gk::Sequence(gk::ScaleTo(0.5f, 1.0f), gk::ScaleTo(0.5f, 1.1f),
                                         gk::RotateYBy(0.25f, 90), gk::CallFunc([this, icon] {
                                             icon->setPosition(Icon_Slot[7]);
                                             icon->setVisible(false);
                                         }),
                                         gk::RotateYBy(0.25f, -90)));
        } else {
            // Each icon takes the next free slot when its turn reaches edge-on, so the order in which these
            // call backs fire decides the slots.
            icon->runAction(gk::Sequence(gk::DelayTime(1.0f), gk::RotateYBy(0.25f, 90),
                                         gk::CallFunc([this, icon] {
                                             Visible_Slot += 1;
                                             icon->setPosition(Icon_Slot[Visible_Slot]);
                                             icon->setVisible(true);
                                         }),
                                         gk::RotateYBy(0.25f, -90)));
        }
    }
}

void Musical_Insrument::Common_Particle_Play(gk::Vec2 position) {
    gk::ParticleSystem* notes = gk::ParticleSystem::create("Musical_Notes.plist");
    // Without the particle file the key still sounds, just without notes.
    if (!notes) return;
    notes->setTexture(Numbered("Musical_Image_Note%d.png", gk::random::uniformInt(1, 5)));
    notes->setScale(1.0f);
    notes->setPosition(position);
    // Added to the room, not to the instrument's layer, so a burst goes on where it started even
    // if the instrument is switched.
    addChild(notes);
    // Removed after 3 s; otherwise the bursts of a long session would pile up in the tree.
    notes->runAction(gk::Sequence(gk::DelayTime(3.0f), gk::RemoveSelf()));
}

void Musical_Insrument::JeLLY_Button(gk::Node* node) {
    // The factors apply to the scale found here, so x and y may differ. The six steps take 1.2 s
    // and end on the starting scale: at 0.5 the first squeeze goes to 0.425 in width.
    float sx = node->getScaleX(), sy = node->getScaleY();
    node->runAction(gk::Sequence(gk::ScaleTo(0.2f, 0.85f * sx, sy), gk::ScaleTo(0.2f, sx, 0.85f * sy),
                                 gk::ScaleTo(0.2f, sx, sy), gk::ScaleTo(0.2f, 1.1f * sx, 0.9f * sy),
                                 gk::ScaleTo(0.2f, 0.9f * sx, sy), gk::ScaleTo(0.2f, sx, sy)));
}
