/*
 * Rolls a ball through a walled board by tilt, using a physics world without gravity. On_Tilt
 * stores the latest reading, and update turns it into the ball's velocity after each world step,
 * then tests the ball against the hole. A hit runs Ball_In_Hole, whose Finished flag stops both
 * update and On_Tilt, and from there timers lead through View_Done to a new scene. MAZE_LVL
 * outlives the scene and tells the next init which layout to build.
 */
#include "games/action/Maze_Puzzle_View.h"

#include <box2d/box2d.h>

#include <cstdio>
#include <string>

#include "app/Globals.h"
#include "bridge/BridgeClass.h"
#include "engine/Action.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/ShapeCache.h"
#include "kit/Conventions.h"
#include "kit/Effects.h"
#include "kit/Setting_Panel.h"

namespace {

struct Layout {
    gk::Vec2 maze, ball, hole;
};
// Entry 0 is a filler so that MAZE_LVL, which counts from 1, indexes directly. A further layout
// needs a row here, a higher Layouts, and a picture and a shape named after its number.
constexpr std::array<Layout, Maze_Puzzle_View::Layouts + 1> Layout_Of{{{},
                                                                       {{294, 360}, {143, 506}, {363, 139}},
                                                                       {{329, 373}, {582, 438}, {82, 121}},
                                                                       {{321, 381}, {574, 646}, {207, 272}},
                                                                       {{329, 381}, {210, 367}, {373, 357}}}};
const char* const Shape_File = "Maze_Puzzle_Path.plist";

// Whether this visit to the maze has shown the arrow-key picture.
bool Keys_Hint_Shown = false;

}  // namespace

Maze_Puzzle_View::Maze_Puzzle_View() = default;
Maze_Puzzle_View::~Maze_Puzzle_View() = default;

// ---------------------------------------------------------------- creation

bool Maze_Puzzle_View::init() {
    if (!Frame_Begin(MPV_STN, MPV_Hand)) return false;
    // Keeps the index into Layout_Of in range: 0 or 5 falls back to layout 1.
    if (MAZE_LVL < 1 || MAZE_LVL > Layouts) MAZE_LVL = 1;
    const Layout& layout = Layout_Of[MAZE_LVL];
    // Loaded first because the bodies below are built from shapes given by name.
    gk::ShapeCache::getInstance().addShapesWithFile(Shape_File);
    World = std::make_unique<gk::ShapeWorld>(gk::Vec2(0, 0));

    // The visible screen, wider than the design area on long or wide screens.
    b2BodyDef borderDef;
    // A default body definition is static and sits at the origin, so the edge points below are
    // world coordinates.
    Border_Body = World->world().CreateBody(&borderDef);
    b2Vec2 lo = gk::ShapeWorld::metres({-Max_Gap_WIDTH, -Max_Gap_HEIGHT});
    b2Vec2 hi = gk::ShapeWorld::metres({640 + Max_Gap_WIDTH, 1136 + Max_Gap_HEIGHT});
    const b2Vec2 edges[4][2] = {{{lo.x, lo.y}, {hi.x, lo.y}},
                                {{lo.x, hi.y}, {hi.x, hi.y}},
                                {{lo.x, lo.y}, {lo.x, hi.y}},
                                {{hi.x, lo.y}, {hi.x, hi.y}}};
    for (const auto& e : edges) {
        b2EdgeShape edge;
        edge.SetTwoSided(e[0], e[1]);
        Border_Body->CreateFixture(&edge, 0);
    }

    BG = Add_Picture(this, "MPV_Back_BG.png", {320, 568});
    Box = Add_Picture(this, "MPV_Box.png", {320, 388});
    Static_Body(Box, "MPV_Box");
    // A picture is made for each layout, but only the current one is visible, and only that one
    // gets a body further down.
    for (int i = 1; i <= Layouts; ++i) {
        Maze[i] = Add_Picture(this, Numbered("MPV_Lvl_%d.png", i), {297, 384});
        Maze[i]->setPosition(Layout_Of[i].maze);
        Maze[i]->setVisible(i == MAZE_LVL);
    }
    Hole = Add_Picture(this, "MPV_Hole.png", layout.hole);
    Ball = Add_Picture(this, "MPV_Player.png", layout.ball);
    Add_Picture(this, "MPV_BG.png", {320, 568});
    Tilt_Hint = Add_Picture(this, "MPV_HandIndiction.png", {-10 - Max_Gap_WIDTH, 575});
    Tilt_Hint->setScale(Item_Scale - 0.1f);
    Tilt_Hint->setAnchorPoint({0.1f, 0.2f});
    Keys_Hint = Add_Picture(this, "MPV_Arrow_Keys.png", {330, 800});
    Keys_Hint->setScale(Item_Scale);
    Keys_Hint->setLocalZOrder(10);  // over the screen's frame picture
    Keys_Hint->setOpacity(0);
    Keys_Hint->setVisible(false);
    // A visit starts when the maze is entered from another screen, not when it follows itself with a new
    // board.
    gk::Scene* from = gk::Director::getInstance()->getRunningScene();
    // While init runs, the scene about to be replaced is still the running one. If it holds a
    // Maze_Puzzle_View, this is the next board of the same visit and Keys_Hint_Shown keeps its
    // value. With no running scene the list is empty and a visit starts.
    bool next_board = false;
    for (gk::Node* child : from ? from->getChildren() : std::vector<gk::Node*>{})
        next_board = next_board || dynamic_cast<Maze_Puzzle_View*>(child) != nullptr;
    if (!next_board) Keys_Hint_Shown = false;

    Maze_Body = Static_Body(Maze[MAZE_LVL], Numbered("MPV_Lvl_%d", MAZE_LVL));

    b2BodyDef ballDef;
    ballDef.type = b2_dynamicBody;
    ballDef.position = gk::ShapeWorld::metres(layout.ball);
    // Damping counts even though update sets the velocity each frame: in a step of 1/60 s Box2D
    // scales it by 1 / (1 + 25 / 60), about 0.71.
    ballDef.linearDamping = 25;
    ballDef.angularDamping = 25;
    ballDef.allowSleep = true;
    ballDef.awake = true;
    ballDef.gravityScale = 1;
    Ball_Body = World->addBody(Ball, ballDef, "MPV_Player");

    gk::Director::getInstance()->input().setAccelerometerEnabled(true);
    gk::Director::getInstance()->input().addListenerWithSceneGraphPriority(
        gk::AccelerationListener::create(
            [this](const gk::Acceleration& a, gk::Event*) { On_Tilt(a.x, a.y); }),
        this);

    Frame_End({.Update = true});
    return true;
}

// The body type is left at its default, static. The picture must already stand in its final place,
// because its position is read once, here.
b2Body* Maze_Puzzle_View::Static_Body(gk::Sprite* picture, const std::string& shape) {
    b2BodyDef def;
    def.position = gk::ShapeWorld::metres(picture->getPosition());
    return World->addBody(picture, def, shape);
}

// The tilt hint rocks like a tilted phone, then fades. Without a tilt sensor the arrow keys (or a stick) tilt
// the board: their picture shows once a visit.
void Maze_Puzzle_View::Enter_Effect() {
    if (!gk::Director::getInstance()->input().hasAccelerometer() && !Keys_Hint_Shown) {
        Keys_Hint_Shown = true;
        Keys_Hint->setVisible(true);
        Keys_Hint->runAction(
            gk::Sequence(gk::FadeIn(0.3f), gk::DelayTime(4.5f), gk::FadeOut(0.5f), gk::Hide()));
    }
    // Three rounds of 1.4 s (two turns of 0.5 s, two scalings of 0.2 s) and a fade of 1 s make 5.2
    // s.
    Tilt_Hint->runAction(gk::Sequence(
        gk::Repeat(gk::Sequence(gk::RotateTo(0.5f, 30), gk::RotateTo(0.5f, 0), gk::ScaleTo(0.2f, Item_Scale),
                                gk::ScaleTo(0.2f, Item_Scale - 0.1f)),
                   3),
        gk::FadeOut(1)));
}

// ---------------------------------------------------------------- touches and tilt

bool Maze_Puzzle_View::onTouchBegan(gk::Touch* touch, gk::Event*) {
    Touch_At = Touch_Point(touch);
    return true;
}

void Maze_Puzzle_View::onTouchMoved(gk::Touch* touch, gk::Event*) {
    Touch_At = Touch_Point(touch);
}

void Maze_Puzzle_View::onTouchEnded(gk::Touch* touch, gk::Event*) {
    Touch_At = Touch_Point(touch);
}

// Only stores the reading; update applies it, so of several readings in one frame just the last
// counts.
void Maze_Puzzle_View::On_Tilt(double x, double y) {
    if (!Finished) Tilt = {float(x), float(y)};
}

// ---------------------------------------------------------------- timed steps

void Maze_Puzzle_View::Ball_In_Hole() {
    // Set first: update now returns early, so the hit is not found again, and with the world no
    // longer stepped the actions below can move and shrink the ball's picture.
    Finished = true;
    Tilt_Hint->stopAllActions();
    Tilt_Hint->setVisible(false);
    Ball->stopAllActions();
    BridgeClass::Vibrate(45);
    gk::Audio::get().playEffect("BallThrow_SFX.mp3");
    gk::Director::getInstance()->input().setAccelerometerEnabled(false);

    Ball->setPosition(Hole->getPosition());
    Hole->runAction(gk::Sequence(gk::ScaleTo(0.5f, 1.1f), gk::ScaleTo(0.5f, 1)));
    Particle_Use(this, "MPV_Ball_End_Particls.plist", 0.2f, Hole->getPosition(), 2, 3);
    Ball->runAction(gk::Sequence(gk::ScaleTo(1, 0), gk::CallFunc([this] {
                                     // Layout 4 wraps round to 1. The change must come before the
                                     // next scene is created, since its init reads MAZE_LVL.
                                     MAZE_LVL = MAZE_LVL == Layouts ? 1 : MAZE_LVL + 1;
                                     scheduleOnce([this](float) { View_Done(); }, 0.2f, "View_Done");
                                 })));
}

void Maze_Puzzle_View::View_Done() {
    if (STN) STN->Icon_Hide();
    Appriciation();
    // The scene is created inside the timer, while this one is still running, so its init can tell
    // that the visit continues.
    scheduleOnce([](float) { gk::Director::getInstance()->replaceScene(createScene(), 0.5f); }, 2.5f,
                 "Next_Maze");
}

// ---------------------------------------------------------------- per-frame step

void Maze_Puzzle_View::update(float dt) {
    if (Finished) return;
    World->step(dt, 1, 1);

    if (Ball_Body->GetType() != b2_staticBody) {
        // Tilt sets the speed directly instead of pushing: a reading of 0.2 gives 10 metres per
        // second, and a level board stops the ball at once. A resting ball may have fallen asleep,
        // so a non-zero tilt wakes it.
        b2Vec2 v(Tilt.x * Tilt_Speed, Tilt.y * Tilt_Speed);
        if (v.x != 0 || v.y != 0) Ball_Body->SetAwake(true);
        Ball_Body->SetLinearVelocity(v);
    }

    gk::Rect hole = Hole->getBoundingBox(), ball = Ball->getBoundingBox();
    // Each box starts at its picture's centre and reaches 20 up and to the right. Both are shifted
    // alike, so they overlap when the centres are less than 20 apart on both axes: 13 and 11 is a
    // hit, 25 and 0 is not.
    gk::Rect holeBox(hole.getMidX(), hole.getMidY(), 20, 20), ballBox(ball.getMidX(), ball.getMidY(), 20, 20);
    if (holeBox.intersectsRect(ballBox)) Ball_In_Hole();
}
