/*
 * Builds the scene once, then works purely from taps: the arrow that was hit picks a row, the row
 * picks a number, a sprite and a file pattern, and the sprite gets the new picture. Row indices 1
 * to 3 tie these together, so the row tables and the choices in Common_Next_Prev must keep the
 * same order. Each step also asks for praise, which an idle node's running delay may hold back.
 */
#include "games/puzzle/Dressup_View_Two.h"

#include <cstdio>
#include <string>

#include "app/Globals.h"
#include "engine/Action.h"
#include "engine/Audio.h"
#include "engine/Platform.h"
#include "kit/Conventions.h"
#include "kit/Effects.h"

namespace {

constexpr float Row_Y[Dressup_View_Two::Row_Count + 1] = {0, 400, 275, 150};
const char* const Row_Format[Dressup_View_Two::Row_Count + 1] = {"", "DVT_Face_%d.png", "DVT_Top_%d.png",
                                                                 "DVT_Bottom_%d.png"};
constexpr float Praise_Cooldown = 5.0f;

// The remainder 0..24 is shifted to 1..25, the range the picture numbers keep from here on.
int Random_Part() {
    return int(gk::random::platform32() % Dressup_View_Two::Part_Count) + 1;
}

}  // namespace

// ---------------------------------------------------------------- creation

bool Dressup_View_Two::init() {
    if (!Frame_Begin(DVT_STN, DVT_Hand)) return false;

    BG = gk::Sprite::create("DV_BG.png");
    BG->setPosition(320, 568);
    addChild(BG);

    // This node shows nothing; it exists so that a delay running on it can be asked for as "still
    // cooling down".
    Praise_Timer = gk::Node::create();
    addChild(Praise_Timer);

    Create_Character();

    for (int row = 1; row <= Row_Count; ++row) {
        Next_Arrow[row] = Add_Scaled_Picture(this, "DVT_Nextbtn.png", {590, Row_Y[row]}, Item_Scale, 1);
        Prev_Arrow[row] = Add_Scaled_Picture(this, "DVT_Nextbtn.png", {50, Row_Y[row]}, Item_Scale, 1);
        Prev_Arrow[row]->setFlippedX(true);
    }

    Frame_End();
    return true;
}

// The character lives in its own layer, anchored at its feet so the breathing squashes it towards the floor.
void Dressup_View_Two::Create_Character() {
    Body_Layer = gk::Layer::create();
    Body_Layer->setAnchorPoint({0.5f, 0});
    Body_Layer->setPosition(320, 0);
    addChild(Body_Layer);
    // Each breath takes two seconds, and only the height changes, down to 98 % and back.
    Body_Layer->runAction(
        gk::RepeatForever(gk::Sequence(gk::ScaleTo(1.0f, 1.0f, 0.98f), gk::ScaleTo(1.0f, 1.0f))));

    Add_Scaled_Picture(Body_Layer, "DV_Shadow.png", {318, 150}, Item_Scale, 0);
    gk::Sprite* tail = Add_Scaled_Picture(Body_Layer, "DV_Tail.png", {405, 277}, 0.5f, 0);
    tail->setAnchorPoint({0, 0.4f});
    tail->runAction(gk::RepeatForever(gk::Sequence(gk::RotateTo(0.5f, -5), gk::RotateTo(0.5f, 5))));
    Add_Scaled_Picture(Body_Layer, "DV_Body.png", {320, 250}, Item_Scale, 0);
    Add_Scaled_Picture(Body_Layer, "DV_Hands.png", {318, 279}, Item_Scale, 2);

    // The numbers are drawn before the sprites are made, so the first pictures agree with what the
    // arrows later count from.
    Face_No = Random_Part();
    Top_No = Random_Part();
    Bottom_No = Random_Part();
    Bottom = Add_Scaled_Picture(Body_Layer, Numbered(Row_Format[3], Bottom_No), {318, 190}, Item_Scale, 1);
    Top = Add_Scaled_Picture(Body_Layer, Numbered(Row_Format[2], Top_No), {318, 273}, Item_Scale, 3);
    Face = Add_Scaled_Picture(Body_Layer, Numbered(Row_Format[1], Face_No), {318, 310}, 0.65f, 4);
    // With the anchor on the lower edge, the praise sway turns the face about its chin instead of
    // its middle.
    Face->setAnchorPoint({0.5f, 0});
}

// ---------------------------------------------------------------- touches

// Taken when the finger lifts, wherever it went down.
void Dressup_View_Two::onTouchEnded(gk::Touch* touch, gk::Event*) {
    if (PopupOpen) return;
    gk::Vec2 p = Touch_Point(touch);
    // The search ends at the first arrow hit, so one tap steps at most one row.
    for (int row = 1; row <= Row_Count; ++row)
        for (gk::Sprite* arrow : {Next_Arrow[row], Prev_Arrow[row]})
            if (arrow->isVisible() && arrow->getBoundingBox().containsPoint(p)) {
                Common_Next_Prev(arrow, row);
                return;
            }
}

void Dressup_View_Two::Common_Next_Prev(gk::Sprite* arrow, int row) {
    int step = arrow == Next_Arrow[row] ? 1 : -1;
    // The number is changed through the pointer, counting from 0 inside the formula. Next from 25
    // gives (24 + 1 + 25) % 25 + 1 = 1; previous from 1 gives (0 - 1 + 25) % 25 + 1 = 25. Without
    // the added Part_Count the remainder would be -1 and the number 0, which has no place in
    // 1..25.
    int* number = row == 1 ? &Face_No : row == 2 ? &Top_No : &Bottom_No;
    *number = (*number - 1 + step + Part_Count) % Part_Count + 1;
    // Only the texture is swapped; the sprite stays the same object, so a sway running on the face
    // carries on.
    gk::Sprite* part = row == 1 ? Face : row == 2 ? Top : Bottom;
    part->setTexture(Numbered(Row_Format[row], *number));

    Tool_Done_Particle();
    gk::Audio::get().playEffect("Common_Button_Click.mp3");

    if (arrow->getNumberOfRunningActions() > 0) return;  // a squash already running is not restarted
    const float s = Item_Scale;
    // The targets are absolute and the last one is the plain scale, so the arrow ends at its
    // normal size after half a second.
    arrow->runAction(gk::Sequence(gk::ScaleTo(0.1f, s - 0.1f, s), gk::ScaleTo(0.1f, s, s - 0.1f),
                                  gk::ScaleTo(0.1f, s - 0.1f, s), gk::ScaleTo(0.1f, s, s - 0.1f),
                                  gk::ScaleTo(0.1f, s, s)));
}

// ---------------------------------------------------------------- timed steps

void Dressup_View_Two::Tool_Done_Particle() {
    // The cool-down counts from the last praise, not from the last step: a step 3 s after it
    // changes the picture but is not praised, and does not lengthen the wait.
    if (Praise_Timer->getNumberOfRunningActions() > 0) return;
    Praise_Timer->runAction(gk::DelayTime(Praise_Cooldown));
    Appriciation();
    // Clearing the old sway and angle first makes every sway start upright. It lasts 2 x 0.5 s
    // plus 0.25 s to straighten, well within the cool-down.
    Face->stopAllActions();
    Face->setRotation(0);
    Face->runAction(gk::Sequence(gk::Repeat(gk::Sequence(gk::RotateTo(0.25f, 3), gk::RotateTo(0.25f, -3)), 2),
                                 gk::RotateTo(0.25f, 0)));
}
