/*
 * Runs a fitting game in which Tool, the carried copy of a piece, must come close to the outline
 * of its group. Create_Shape makes hidden nodes for all stages at once, and Set_Position brings
 * one stage into play. onTouchBegan picks a piece and onTouchMoved tests the fit on the way; then
 * either Fitted raises that group's stage counter or Tool_End sends the copy home. Each fit leads
 * to Next_Stage, which waits until the counters of all groups in the stage agree before it calls
 * Set_Position again.
 */
#include "games/puzzle/Smart_Shape.h"

#include <cmath>
#include <cstdio>

#include "app/Globals.h"
#include "bridge/BridgeClass.h"
#include "engine/Action.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Particles.h"
#include "engine/Platform.h"
#include "kit/Effects.h"
#include "kit/Setting_Panel.h"

namespace {

constexpr float Shape_Scale = 0.4f;
constexpr float Pop_Scale = 0.5f;
constexpr float Zoom_From = 0.14f, Zoom_To = 3.5f;
constexpr float Fit_Half = 10;  // the two 20 x 20 squares of the fit test
const gk::Vec2 Offstage(-2000, -2000);

// One pair of a stage: a still piece has no drift time.
struct Pair_Layout {
    // A drifting piece travels between piece and far, taking drift seconds each way; far is
    // ignored when drift is 0.
    gk::Vec2 outline, piece, far;
    float drift = 0;
};
using Stage_Layout = std::array<Pair_Layout, Smart_Shape::Group_Count>;

// Indexed by stage, with one pair per group in the order A, B, C. Set_Position fills stages 5 and
// 7 from Random_Stage. In stage 2 the outline stands still while the piece crosses from x = 75 to
// 565 and back, 13 s each way.
const Stage_Layout Fixed_Stage[Smart_Shape::Last_Stage + 1] = {
    {},
    {{{{550, 430}, {90, 430}}}},
    {{{{320, 630}, {75, 230}, {565, 230}, 13}}},
    {{{{90, 430}, {550, 430}}}},
    {{{{550, 430}, {90, 730}, {90, 130}, 18}}},
    {},  // random
    {{{{320, 770}, {90, 550}, {550, 550}, 13}, {{320, 330}, {550, 110}, {90, 110}, 13}}},
    {},  // random
    {{{{320, 575}, {100, 100}, {100, 760}, 18}, {{320, 275}, {540, 760}, {540, 100}, 18}}},
    {{{{520, 750}, {120, 750}}, {{120, 430}, {520, 430}}, {{520, 130}, {120, 130}}}},
    {{{{120, 330}, {520, 330}}, {{520, 110}, {120, 110}}, {{320, 770}, {90, 550}, {550, 550}, 13}}},
    {{{{320, 770}, {100, 100}, {100, 760}, 18},
      {{320, 110}, {540, 760}, {540, 100}, 18},
      {{320, 550}, {320, 330}}}},
    {{{{540, 330}, {90, 550}, {550, 550}, 13},
      {{100, 330}, {550, 110}, {90, 110}, 13},
      {{540, 770}, {100, 770}}}},
};

// Stages 5 and 7: (A outline, A piece, B outline, B piece) by variant.
const std::array<gk::Vec2, 4> Random_Stage[2][4] = {
    {{{{120, 650}, {520, 650}, {520, 230}, {120, 230}}},
     {{{520, 650}, {120, 650}, {120, 230}, {520, 230}}},
     {{{320, 650}, {100, 450}, {320, 230}, {540, 450}}},
     {{{100, 450}, {320, 650}, {540, 450}, {320, 230}}}},
    {{{{120, 650}, {520, 650}, {120, 230}, {520, 230}}},
     {{{520, 650}, {120, 650}, {520, 230}, {120, 230}}},
     {{{320, 650}, {540, 450}, {100, 450}, {320, 230}}},
     {{{540, 450}, {320, 650}, {320, 230}, {100, 450}}}},
};

// Kind 1..3; colour 1..4 for kind 2, 1..3 otherwise.
void Draw_Shape(int& kind, int& colour) {
    // A remainder of 0 stands for the highest number. With r = 8, kind 2 gets 8 & 3 = 0 and so
    // colour 4, while another kind gets 8 % 3 = 2.
    int k = int(gk::random::platform32() % 3);
    kind = k == 0 ? 3 : k;
    unsigned r = gk::random::platform32();
    if (kind == 2) {
        colour = int(r & 3);
        if (colour == 0) colour = 4;
    } else {
        colour = int(r % 3);
        if (colour == 0) colour = 3;
    }
}

}  // namespace

// ---------------------------------------------------------------- creation

bool Smart_Shape::init() {
    if (!Frame_Begin(SS_STN, SS_Hand)) return false;
    BG = gk::Sprite::create("SmartShapeBg.png");
    BG->setPosition(320, 568);
    addChild(BG);
    Create_Tool_Node();
    // Keeps the carried copy above the pieces and outlines at 2 and the blown-up outlines at 1.
    Tool->setLocalZOrder(4);
    Variant = int(gk::random::platform32() % 4);
    Create_Shape();
    Frame_End();
    // During the first second a piece can be carried but onTouchMoved does not test the fit.
    scheduleOnce([this](float) { Fit_Ready = true; }, 1.0f, "Fit_Ready");
    return true;
}

// Group g starts at stage 1 + 4g, so A gets slots 1 to 12, B 5 to 12 and C 9 to 12; lower slots
// stay null. Apart from A's first four stages the sprites have no picture until Shape_Set_Image
// runs.
void Smart_Shape::Create_Shape() {
    for (int g = A; g < Group_Count; ++g)
        for (int s = 1 + 4 * g; s <= Last_Stage; ++s) {
            bool first = g == A && s <= 4;  // the fixed stages: kind 2, colour = stage
            for (auto* slots : {&Shape_Outline, &Shape_Piece}) {
                gk::Sprite* node =
                    first ? gk::Sprite::create(Numbered(
                                slots == &Shape_Outline ? "SS_SetShape_%d_%d.png" : "SS_ThumbShape_%d_%d.png",
                                2, s))
                          : gk::Sprite::create();
                node->setScale(Shape_Scale);
                node->setPosition(Offstage);
                node->setVisible(false);
                node->setTag(-1);
                addChild(node, 2);
                (*slots)[g][s] = node;
            }
        }
    Set_Position();
}

void Smart_Shape::Set_Position() {
    const int s = Group_Stage[A];
    const int groups = Groups_In(s);
    Touch_Enable();
    auto drop = [](gk::Sprite*& node) {
        if (node) node->removeFromParent();
        node = nullptr;
    };
    // The outline fitted in stage s - 1 stays as the backdrop; the one before it is removed and
    // its slot nulled. B has nothing to drop before stage 7, as its first slot is 5.
    if (s >= 3) drop(Shape_Outline[A][s - 2]);
    if (s >= 7) drop(Shape_Outline[B][s - 2]);
    if (s == 3 || s == 5 || s == 7 || s == 9)
        for (auto& group : Trail)
            if (gk::ParticleSystem* trail = group[s - 1]) trail->stopSystem();
    if (s >= 5) {
        Random_Shape_Color();
    } else {
        // The fixed stages: kind 2 in the stage's own colour, which the carried copy and the blown-up
        // outline take too.
        Shape_Kind[A] = 2;
        Shape_Colour[A] = s;
    }

    Stage_Layout layout = Fixed_Stage[s];
    if (s == 5 || s == 7) {
        const auto& r = Random_Stage[s == 7][Variant];
        layout = {{{r[0], r[1]}, {r[2], r[3]}}};
    }
    for (int g = A; g < groups; ++g) {
        const Pair_Layout& pair = layout[g];
        gk::Sprite* outline = Shape_Outline[g][s];
        gk::Sprite* piece = Shape_Piece[g][s];
        outline->setPosition(pair.outline);
        piece->setPosition(pair.piece);
        if (pair.drift <= 0) continue;
        gk::ParticleSystem* trail =
            gk::ParticleSystem::create(Numbered("FogParticle_%d.plist", Shape_Kind[g]));
        trail->setScale(2.5f);
        piece->addChild(trail, -1);
        Trail[g][s] = trail;
        Place_Trail(g, s, pair.far - pair.piece);
        // The endless run goes to far and back and turns the trail at each end. The callbacks hold
        // a copy of pair, because layout is a local that is gone when they fire.
        piece->runAction(gk::RepeatForever(
            gk::Sequence(gk::MoveTo(pair.drift, pair.far),
                         gk::CallFunc([this, g, s, pair] { Place_Trail(g, s, pair.piece - pair.far); }),
                         gk::MoveTo(pair.drift, pair.piece),
                         gk::CallFunc([this, g, s, pair] { Place_Trail(g, s, pair.far - pair.piece); }))));
    }
    if (s >= 5) Shape_Set_Image();

    // The pairs pop in one node at a time: piece, outline, piece, outline ...
    const int pops = 2 * groups;
    // Even i is the piece and odd i the outline of group i / 2; with two groups the nodes appear
    // at 0, 0.25, 0.5 and 0.75 s.
    for (int i = 0; i < pops; ++i) {
        auto& slots = i % 2 == 0 ? Shape_Piece : Shape_Outline;
        gk::Sprite* node = slots[i / 2][s];
        node->runAction(gk::Sequence(gk::DelayTime(0.25f * float(i)), gk::Show(),
                                     gk::ScaleTo(0.1f, Pop_Scale), gk::ScaleTo(0.1f, Shape_Scale)));
        scheduleOnce([](float) { gk::Audio::get().playEffect("tap.mp3"); }, 0.25f * float(i),
                     Numbered("Pop_Sound_%d", i));
    }
    // Fires as the last node reaches Pop_Scale: after 0.35 s for one pair, 1.35 s for three.
    scheduleOnce([this](float) { Touch_Enable(); }, 0.25f * float(pops - 1) + 0.1f, "Touch_Enable");
}

void Smart_Shape::Random_Shape_Color() {
    Draw_Shape(Shape_Kind[A], Shape_Colour[A]);
    Random2_Shape_Color();
}

void Smart_Shape::Random2_Shape_Color() {
    // Redraws until both kind and colour differ from A's. A match always exists, since two other
    // kinds remain, each with at least two other colours.
    do Draw_Shape(Shape_Kind[B], Shape_Colour[B]);
    while (Shape_Colour[B] == Shape_Colour[A] || Shape_Kind[B] == Shape_Kind[A]);
    if (Group_Stage[A] >= 9) Random3_Shape_Color();
}

void Smart_Shape::Random3_Shape_Color() {
    // With three kinds in all, C takes the one A and B left. That kind has at least three colours
    // and A and B use two different ones, so one is free: with colours 1 and 2 taken, kind 3 must
    // get colour 3.
    do Draw_Shape(Shape_Kind[C], Shape_Colour[C]);
    while (Shape_Colour[C] == Shape_Colour[A] || Shape_Colour[C] == Shape_Colour[B] ||
           Shape_Kind[C] == Shape_Kind[A] || Shape_Kind[C] == Shape_Kind[B]);
}

void Smart_Shape::Shape_Set_Image() {
    const int s = Group_Stage[A];
    for (int g = A; g < Groups_In(s); ++g) {
        int kind = Shape_Kind[g], colour = Shape_Colour[g];
        Shape_Outline[g][s]->setTexture(Numbered("SS_SetShape_%d_%d.png", kind, colour));
        Shape_Piece[g][s]->setTexture(Numbered("SS_ThumbShape_%d_%d.png", kind, colour));
    }
}

// The trail sits behind the piece for the direction it is now moving in (the piece's own coordinates).
void Smart_Shape::Place_Trail(int group, int stage, gk::Vec2 towards) {
    gk::ParticleSystem* trail = Trail[group][stage];
    if (!trail) return;
    const bool wide = stage == 2;
    // The larger component decides the side, a tie counting as horizontal. In stage 8 piece A
    // first heads from (100, 100) to (100, 760), so the trail goes to (222, 125), turned by -90.
    if (std::fabs(towards.x) >= std::fabs(towards.y)) {
        bool right = towards.x > 0;
        trail->setPosition(right ? (wide ? 150 : 125) : (wide ? 300 : 325), 210);
        trail->setRotation(right ? 0 : 180);
    } else {
        bool up = towards.y > 0;
        trail->setPosition(222, up ? 125 : 300);
        trail->setRotation(up ? -90 : 90);
    }
}

// ---------------------------------------------------------------- touches

gk::Sprite* Smart_Shape::Current_Piece(int group) const {
    // Gives null for a group that has not joined (counter 0) or has finished (counter 13).
    int s = Group_Stage[group];
    return s >= 1 && s <= Last_Stage ? Shape_Piece[group][s] : nullptr;
}

bool Smart_Shape::onTouchBegan(gk::Touch* touch, gk::Event*) {
    if (Drag_Group != 0 || PopupOpen || Tool->getNumberOfRunningActions() > 0) return true;
    gk::Vec2 at = Touch_Point(touch);
    for (int g = A; g < Groups_In(Group_Stage[A]); ++g) {
        gk::Sprite* piece = Current_Piece(g);
        // A group that is already ahead points at its next piece, which is still hidden, so only
        // the unfitted pairs of the present stage can be picked.
        if (!piece || !piece->isVisible() || piece->getTag() != -1 ||
            !piece->getBoundingBox().containsPoint(at))
            continue;
        Drag_Group = g + 1;
        Click_Common_Action(piece, Numbered("SS_ThumbShape_%d_%d.png", Shape_Kind[g], Shape_Colour[g]), at);
        Tool->setScale(Shape_Scale);
        if (gk::ParticleSystem* trail = Trail[g][Group_Stage[g]]) trail->stopSystem();
        break;
    }
    return true;
}

void Smart_Shape::onTouchMoved(gk::Touch* touch, gk::Event*) {
    if (Carry_Move(touch) && Fit_Ready) Fit_Test(Drag_Group - 1);
}

void Smart_Shape::Fit_Test(int group) {
    gk::Sprite* outline = Shape_Outline[group][Group_Stage[group]];
    if (!outline || !outline->isVisible()) return;
    // Box centres are compared, not positions, because Tool stands on its bottom edge. Two squares
    // with a half side of 10 meet when their centres are 20 apart on an axis, hence the doubled
    // value.
    gk::Vec2 a = Tool->getBoundingBox().center(), b = outline->getBoundingBox().center();
    if (Within_Reach(a, b, 2 * Fit_Half)) Fitted(group);
}

void Smart_Shape::Fitted(int group) {
    const int s = Group_Stage[group];
    Touch_Disable();
    if (STN) STN->Show_All_Btn();
    Tool_Busy = false;
    Drag_Group = 0;
    BridgeClass::Vibrate(45);

    gk::Sprite* piece = Shape_Piece[group][s];
    piece->stopAllActions();
    piece->setTag(1);
    gk::Audio::get().playEffect("RightSound.mp3");
    Tool->setVisible(false);

    gk::Sprite* outline = Shape_Outline[group][s];
    outline->setTexture(Numbered("SS_SetShapeZoom_%d_%d.png", Shape_Kind[group], Shape_Colour[group]));
    // Ends a pop-in that may still be scaling the outline and would fight the zoom. Z-order 1 then
    // puts it behind the next stage's nodes at 2.
    outline->stopAllActions();
    outline->setScale(Zoom_From);
    outline->setLocalZOrder(1);
    outline->runAction(gk::ScaleTo(1, Zoom_To));

    Group_Stage[group] += 1;
    // The later groups join when group A reaches their first stage.
    if (group == A && Group_Stage[A] == 5) Group_Stage[B] = 5;
    if (group == A && Group_Stage[A] == 9) Group_Stage[C] = 9;
    scheduleOnce([this](float) { Next_Stage(); }, 0.8f, "Next_Stage");
}

void Smart_Shape::Tool_End() {
    gk::Sprite* piece = Current_Piece(Drag_Group - 1);
    // Looked up before Drag_Group is cleared below. The callback keeps the pointer itself, as the
    // group is no longer known when the copy lands; it is null for a still piece.
    gk::ParticleSystem* trail = Trail[Drag_Group - 1][Group_Stage[Drag_Group - 1]];
    gk::Audio::get().playEffect("WrongSound.mp3");
    // The tool stands on its bottom edge; the piece is centred: land the copy over the piece.
    gk::Vec2 home = piece->getPosition() - gk::Vec2(0, Tool->getBoundingBox().size.height / 2);
    Send_Tool_Home(home, piece, 0.3f, [trail] {
        if (trail) trail->resetSystem();
    });
    Reset_Began();
    Drag_Group = 0;
}

// ---------------------------------------------------------------- timed steps

void Smart_Shape::Next_Stage() {
    const int s = Group_Stage[A];
    if (s > Last_Stage) {
        // A can finish stage 12 before the others, so touches come back until B and C are through
        // as well.
        if (Group_Stage[B] <= Last_Stage || Group_Stage[C] <= Last_Stage) return Touch_Enable();
        if (Restarting) return;
        Restarting = true;
        if (STN) {
            STN->Icon_Hide();
            STN->Log_Print();
        }
        gk::Director::getInstance()->replaceScene(Smart_Shape::createScene(), 1.0f);
        return;
    }
    // After A fits stage 5 the counters are 6 and 5, so touches come back for B's piece; once B
    // reaches 6 the two agree and stage 6 is set up. In stages 1 to 4 A alone decides.
    bool ready = (Groups_In(s) < 2 || Group_Stage[B] == s) && (Groups_In(s) < 3 || Group_Stage[C] == s);
    if (ready)
        Set_Position();
    else
        Touch_Enable();
}
