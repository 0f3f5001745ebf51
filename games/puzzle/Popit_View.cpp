/*
 * Builds four bubble toys side by side and lets a finger pop their bubbles or slide to the
 * neighbouring toy. Both touch handlers store the world position in Last_Touch, and Pop_Dot_Action
 * converts it to the current toy's coordinates and pops at most one bubble per call. Pop_Count
 * refers to the toy numbered Shape_No: when it reaches that toy's Bubble_Count, Reset_Popit
 * mirrors the toy and refills it. An arrow changes Shape_No first and then calls Next_Prev_Click,
 * which slides and refills all toys.
 */
#include "games/puzzle/Popit_View.h"

#include <cstdio>
#include <string>

#include "app/Globals.h"
#include "bridge/BridgeClass.h"
#include "engine/Action.h"
#include "engine/Audio.h"
#include "kit/Effects.h"
#include "kit/Hand_Indication.h"

namespace {

constexpr gk::Vec2 Next_Place(590, 100);
constexpr gk::Vec2 Prev_Place(50, 100);

// Colour numbers by bubble ranges: {shape, first, last, colour}.
struct Colour_Range {
    int shape, first, last, colour;
};
// Both ends of a range are included. The ranges of each shape cover bubbles 1 to its Bubble_Count
// without gap or overlap, so their order does not matter. A bubble left out would keep colour 0
// and ask for Popit_Dot_0.png.
constexpr Colour_Range Colour_Table[] = {
    {1, 19, 21, 1}, {1, 22, 24, 2}, {1, 1, 3, 3},   {1, 10, 14, 4}, {1, 15, 18, 5},
    {1, 4, 9, 8},   {2, 8, 12, 1},  {2, 13, 17, 2}, {2, 4, 7, 3},   {2, 18, 27, 3},
    {2, 1, 3, 4},   {3, 4, 15, 1},  {3, 1, 3, 2},   {3, 30, 42, 3}, {3, 21, 29, 4},
    {3, 16, 20, 5}, {4, 17, 20, 1}, {4, 21, 25, 2}, {4, 13, 16, 3}, {4, 1, 12, 5},
};

// Bubble centres in the shape picture's own coordinates, bubble 1 first.
constexpr gk::Vec2 Shape_1_Dots[] = {
    {446.01f, 969.62f}, {569.74f, 971.04f}, {687.79f, 969.62f}, {138.81f, 835.93f}, {268.23f, 837.35f},
    {393.39f, 837.35f}, {522.81f, 838.77f}, {653.65f, 835.93f}, {777.39f, 838.77f}, {171.52f, 699.4f},
    {299.52f, 699.4f},  {430.37f, 697.97f}, {561.21f, 696.55f}, {692.05f, 695.13f}, {185.74f, 558.6f},
    {318.01f, 557.17f}, {446.01f, 554.33f}, {566.9f, 557.17f},  {225.57f, 423.48f}, {352.14f, 422.06f},
    {470.19f, 423.48f}, {441.74f, 281.26f}, {702.01f, 241.44f}, {652.23f, 100.64f}};
constexpr gk::Vec2 Shape_2_Dots[] = {
    {247.43f, 997.95f}, {360.52f, 1060.53f}, {446.54f, 956.71f}, {173.48f, 867.11f}, {288.68f, 821.6f},
    {415.25f, 808.8f},  {534.72f, 823.02f},  {96.68f, 727.73f},  {207.61f, 677.95f}, {328.5f, 659.46f},
    {449.39f, 660.88f}, {561.74f, 685.06f},  {85.3f, 568.44f},   {197.65f, 532.88f}, {315.7f, 522.93f},
    {435.17f, 524.35f}, {556.05f, 542.84f},  {146.45f, 400.62f}, {267.34f, 383.55f}, {392.5f, 377.86f},
    {511.97f, 392.09f}, {176.32f, 248.44f},  {324.23f, 232.8f},  {463.61f, 239.91f}, {191.97f, 97.69f},
    {325.65f, 73.51f},  {452.23f, 97.69f}};
constexpr gk::Vec2 Shape_3_Dots[] = {
    {439.17f, 259.74f}, {527.34f, 303.83f}, {614.1f, 256.9f},   {79.34f, 151.65f},  {184.59f, 187.21f},
    {285.57f, 202.85f}, {376.59f, 141.7f},  {181.74f, 81.96f},  {286.99f, 86.23f},  {651.08f, 130.32f},
    {739.25f, 181.52f}, {857.3f, 184.36f},  {959.7f, 144.54f},  {871.52f, 87.65f},  {764.85f, 81.96f},
    {339.61f, 319.47f}, {413.57f, 382.05f}, {514.54f, 411.92f}, {624.05f, 390.58f}, {696.59f, 322.32f},
    {204.5f, 308.1f},   {255.7f, 397.7f},   {323.97f, 468.81f}, {413.57f, 507.21f}, {508.85f, 527.12f},
    {605.57f, 517.16f}, {695.17f, 478.76f}, {770.54f, 417.61f}, {826.01f, 328.01f}, {85.03f, 282.5f},
    {107.79f, 380.63f}, {158.99f, 464.54f}, {227.26f, 535.65f}, {311.17f, 588.27f}, {406.45f, 626.67f},
    {507.43f, 643.74f}, {608.41f, 633.78f}, {703.7f, 605.34f},  {789.03f, 551.3f},  {865.83f, 483.03f},
    {922.72f, 399.12f}, {956.85f, 300.98f}};
// Bubbles 6 and 7 share one place: it pops twice.
constexpr gk::Vec2 Shape_4_Dots[] = {
    {268.03f, 399.01f}, {103.06f, 289.5f},  {441.54f, 293.76f}, {175.59f, 175.72f}, {159.94f, 77.59f},
    {273.72f, 133.05f}, {273.72f, 133.05f}, {381.81f, 93.23f},  {575.23f, 374.83f}, {669.1f, 389.05f},
    {765.81f, 389.05f}, {861.1f, 373.41f},  {396.03f, 427.45f}, {489.9f, 474.38f},  {588.03f, 504.25f},
    {696.12f, 517.05f}, {572.39f, 262.47f}, {671.94f, 261.05f}, {780.03f, 246.83f}, {883.85f, 225.5f},
    {484.21f, 152.96f}, {586.61f, 151.54f}, {689.01f, 138.74f}, {788.56f, 117.41f}, {886.7f, 91.81f}};
// Entry 0 is null so that the shape number is the index. Each table must hold at least
// Bubble_Count entries for its shape, because ShapeDot_Position reads that many through a bare
// pointer.
const gk::Vec2* const Dot_Places[Popit_View::Shape_Total + 1] = {nullptr, Shape_1_Dots, Shape_2_Dots,
                                                                 Shape_3_Dots, Shape_4_Dots};

// The engine has back-in and back-out easings but no back-in-out; the slide between shapes uses it.
float Back_In_Out(float t) {
    // The result leaves 0..1 on the way: t = 0.25 gives about -0.1 and t = 0.75 about 1.1, so a
    // 640-unit slide first backs off by about 64 units and later overshoots by as much. At t = 1
    // it is exactly 1, which puts the toy on its final place.
    constexpr float o = 1.70158f * 1.525f;
    t *= 2;
    if (t < 1) return t * t * ((o + 1) * t - o) / 2;
    t -= 2;
    return t * t * ((o + 1) * t + o) / 2 + 1;
}

}  // namespace

// ---------------------------------------------------------------- creation

bool Popit_View::init() {
    Shape_No = 1;
    if (!Frame_Begin(Popit_STN, Popit_Hand)) return false;

    BG = gk::Sprite::create("Popit_Bg.png");
    BG->setPosition(320, 568);
    addChild(BG);

    for (int s = 1; s <= Shape_Total; ++s) {
        gk::Sprite* shape = gk::Sprite::create(Numbered("Popit_Shape_%d.png", s));
        shape->setScale(Item_Scale);
        // Shape 1 stands at x = 320, shape 2 at 960, shape 4 at 2240. The gap equals the step in
        // Next_Prev_Click, so a slide brings the neighbour to 320.
        shape->setPosition(float(s - 1) * 640 + 320, 418);
        shape->setVisible(s == Shape_No);
        addChild(shape);
        Popit_Shape[s] = shape;
        gk::Sprite* shadow = gk::Sprite::create(Numbered("Popit_Shadow_%d.png", s));
        shadow->setPosition(shape->getContentSize().width / 2, shape->getContentSize().height / 2);
        shape->addChild(shadow, -1);
        for (int b = 1; b <= Bubble_Count[s]; ++b) {
            Color_Pass(s, b);
            int colour = Bubble_Colour[s][b];
            gk::Sprite* bubble = gk::Sprite::create(Numbered("Popit_Dot_%d.png", colour));
            bubble->setScale(s <= 2 ? 0.95f : 0.8f);
            shape->addChild(bubble);
            gk::Sprite* pressed = gk::Sprite::create(Numbered("Popit_Dot_Press_%d.png", colour));
            pressed->setPosition(bubble->getContentSize().width / 2, bubble->getContentSize().height / 2);
            // As a child behind the bubble, the pressed picture follows its place and scale, and
            // comes into view when the bubble's own opacity drops to 0.
            bubble->addChild(pressed, -1);
            Bubble[s][b] = bubble;
        }
    }
    ShapeDot_Position();

    Next_Button = gk::Sprite::create("Popit_Btn.png");
    Next_Button->setPosition(Next_Place);
    addChild(Next_Button);
    Prev_Button = gk::Sprite::create("Popit_Btn.png");
    Prev_Button->setFlippedX(true);
    Prev_Button->setPosition(Prev_Place);
    Prev_Button->setVisible(false);
    addChild(Prev_Button);

    Frame_End();  // Enter_Effect after 0.5 s does nothing: this game shows no hint
    return true;
}

void Popit_View::Color_Pass(int shape, int bubble) {
    for (const Colour_Range& r : Colour_Table)
        if (r.shape == shape && bubble >= r.first && bubble <= r.last)
            Bubble_Colour[shape][bubble] = r.colour;
}

void Popit_View::ShapeDot_Position() {
    for (int s = 1; s <= Shape_Total; ++s)
        for (int b = 1; b <= Bubble_Count[s]; ++b) Bubble[s][b]->setPosition(Dot_Places[s][b - 1]);
}

// ---------------------------------------------------------------- touches

bool Popit_View::Button_Free(gk::Sprite* button, gk::Sprite* other, gk::Vec2 point) const {
    // Both arrows must be at rest, so a second tap while either is still scaling cannot change
    // Shape_No again. The visibility test also keeps Shape_No within 1..Shape_Total: Next is
    // hidden on the last shape and Prev on the first.
    return button->isVisible() && button->getNumberOfRunningActions() == 0 &&
           other->getNumberOfRunningActions() == 0 && button->getBoundingBox().containsPoint(point);
}

// An arrow wins over a bubble under the same finger. An action on BG means a slide is in progress,
// and a touch that begins then is dropped before Last_Touch changes.
bool Popit_View::onTouchBegan(gk::Touch* touch, gk::Event*) {
    if (PopupOpen || BG->getNumberOfRunningActions() > 0) return true;
    Last_Touch = touch->getLocation();
    gk::Vec2 p = Touch_Point(touch);
    if (Button_Free(Next_Button, Prev_Button, p)) {
        Tap_Sound();
        Scale_In_out(Next_Button, 0, 1);
        Shape_No += 1;
        Next_Prev_Click(2);
    } else if (Button_Free(Prev_Button, Next_Button, p)) {
        Tap_Sound();
        Scale_In_out(Prev_Button, 0, 1);
        Shape_No -= 1;
        Next_Prev_Click(1);
    } else {
        Pop_Dot_Action();
    }
    return true;
}

// No busy test here: a finger that slides on pops every bubble it passes.
void Popit_View::onTouchMoved(gk::Touch* touch, gk::Event*) {
    Last_Touch = touch->getLocation();
    Pop_Dot_Action();
}

void Popit_View::Pop_Dot_Action() {
    gk::Sprite* shape = Popit_Shape[Shape_No];
    gk::Vec2 p = shape->convertToNodeSpace(Last_Touch);
    for (int b = 1; b <= Bubble_Count[Shape_No]; ++b) {
        gk::Sprite* bubble = Bubble[Shape_No][b];
        // Only a fully opaque bubble counts as up, so a popped one cannot raise Pop_Count twice.
        if (bubble->getOpacity() != 255 || !Object_Touch(shape, bubble, p)) continue;
        if (Hand) Hand->Hide_All();
        gk::Audio::get().playEffect("Button_Press.mp3");
        bubble->setOpacity(0);
        BridgeClass::Vibrate(50);
        Particle_Use(shape, "Popit_Particle.plist", 0, bubble->getPosition(), 0, 1000);
        Pop_Count += 1;
        if (Pop_Count == Bubble_Count[Shape_No]) {
            Reset_Popit(Shape_No);
        } else if (shape->getNumberOfRunningActions() == 0) {
            // The wobble starts only on a toy with no action running, so quick pops do not stack
            // rotations, and it ends upright at 0 degrees.
            shape->runAction(
                gk::Sequence(gk::RotateTo(0.05f, -3), gk::RotateTo(0.05f, 3), gk::RotateTo(0, 0)));
        }
        // One bubble per call: bubbles 6 and 7 of shape 4 lie on the same point, so the first call
        // pops 6 and a later one pops 7.
        return;
    }
}

// ---------------------------------------------------------------- timed steps

void Popit_View::Next_Prev_Click(int direction) {
    Pop_Count = 0;
    Next_Button->setVisible(Shape_No != Shape_Total);
    Prev_Button->setVisible(Shape_No != 1);
    // Direction 2 moves everything left: going from shape 1 to 2 takes shape 1 from 320 to -320
    // and shape 2 from 960 to 320. Other values move everything right.
    gk::Vec2 delta(direction == 2 ? -640.0f : 640.0f, 0);
    for (int s = 1; s <= Shape_Total; ++s) {
        gk::Sprite* shape = Popit_Shape[s];
        // Each step is computed from this captured start, not from the previous step, so no error
        // adds up during the slide.
        gk::Vec2 from = shape->getPosition();
        shape->setVisible(true);
        shape->runAction(gk::Sequence(gk::ActionFloat(1.0f, 0, 1,
                                                      [shape, from, delta](float t) {
                                                          shape->setPosition(from + delta * Back_In_Out(t));
                                                      }),
                                      gk::CallFunc([this, shape, s] { shape->setVisible(s == Shape_No); })));
        Refill(s, 0.5f);
    }
    // This empty delay is the lock that onTouchBegan tests; it lasts as long as the slide.
    BG->runAction(gk::DelayTime(1.0f));
}

void Popit_View::Reset_Popit(int shape) {
    Pop_Count = 0;
    gk::Audio::get().playEffect("Popit_Scale.mp3");
    Touch_Duration(1.0f);
    gk::Sprite* toy = Popit_Shape[shape];
    // Flipping the sign of the x scale mirrors the toy, and the next full round mirrors it back.
    // The scale passes through 0 after 0.25 s, halfway, which is when Refill raises the bubbles.
    toy->runAction(gk::ScaleTo(0.5f, -toy->getScaleX(), toy->getScaleY()));
    Refill(shape, 0.25f);
}

void Popit_View::Refill(int shape, float delay) {
    for (int b = 1; b <= Bubble_Count[shape]; ++b)
        Bubble[shape][b]->runAction(gk::Sequence(gk::DelayTime(delay), gk::FadeTo(0, 255)));
    // A finger sliding on while the shapes change pops bubbles that this refill raises again: the count
    // starts over with them, or the toy would turn over before its last bubble.
    if (shape == Shape_No) scheduleOnce([this](float) { Pop_Count = 0; }, delay, "Refill_Count");
}
