// The balloon pop and the tilt maze, played headless through the driver. Balloons: a balloon with a toy pops
// and drops it, one without only bursts, the top balloon of an overlapping pair pops, and two toys landing in
// the basket close together give two sparkles but one catch sound. Maze: the ball follows the tilt and stays
// in the tray, lies still on a flat device, and a ball in the hole ends the layout, which rebuilds the scene
// with the next one (4 is followed by 1) and ignores later tilts.
#include <box2d/box2d.h>

#include <string>

#include "GameFixture.h"
#include "engine/Particles.h"
#include "games/action/Balloon_Pop.h"
#include "games/action/Maze_Puzzle_View.h"

namespace gk::test {
namespace {

class BalloonPopTest : public GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        start();
        level(6, 1.2);
        pop = runningLayer<Balloon_Pop>();
        ASSERT_NE(pop, nullptr);
    }
    // Stops balloon i in flight at `at` (layer space = screen space on the design-size screen), shown.
    Sprite* park(int i, Vec2 at) {
        Sprite* b = pop->Balloon[size_t(i)];
        b->stopAllActions();
        b->setRotation(0);
        b->setPosition(at);
        b->setVisible(true);
        return b;
    }
    int sparkles() const {
        int n = 0;
        for (Node* c : pop->Basket_Back->getChildren()) n += dynamic_cast<ParticleSystem*>(c) != nullptr;
        return n;
    }
    Balloon_Pop* pop = nullptr;
};

TEST_F(BalloonPopTest, EvenBalloonsDropTheirToyOddOnesOnlyBurst) {
    EXPECT_TRUE(Pop_STN != nullptr);
    for (int i = 1; i <= Balloon_Pop::Balloon_Count; ++i)
        EXPECT_EQ(pop->Toy[size_t(i)]->isVisible(), i % 2 == 0) << i;

    struct Case {
        int balloon;
        bool drops;
    } cases[] = {{7, false}, {12, true}};
    int blasts = 0;
    for (const Case& c : cases) {
        Sprite* b = park(c.balloon, {200, 600});
        size_t toysBefore = pop->Toys.size();
        int vibrations = bridgeCalls("vibrate");
        driver().tap(200, 600);
        EXPECT_FALSE(b->isVisible()) << c.balloon;
        EXPECT_EQ(pop->Current_Balloon, c.balloon);
        EXPECT_EQ(pop->Toys.size(), toysBefore + (c.drops ? 1 : 0)) << c.balloon;
        EXPECT_EQ(bridgeCalls("vibrate"), vibrations + 1);
        int played = effectsPlayed("Pop_Blast_1.mp3") + effectsPlayed("Pop_Blast_2.mp3");
        EXPECT_EQ(played, ++blasts) << c.balloon;
        b->setPosition(-500, 0);  // out of the way of the next case
    }

    // The dropped toy falls and is gone 1.5 s after the pop, body and all.
    Sprite* toy = pop->Toys.rbegin()->second.get();
    ASSERT_NE(toy, nullptr);
    float y0 = toy->getPosition().y;
    driver().wait(0.5);
    EXPECT_LT(toy->getPosition().y, y0 - 20);
    driver().wait(1.1);
    EXPECT_TRUE(pop->Toys.empty());
    EXPECT_EQ(pop->World->bodyCount(), 1);  // only the basket
}

TEST_F(BalloonPopTest, TheHighestNumberedVisibleBalloonPops) {
    Sprite* low = park(20, {300, 620});
    Sprite* high = park(30, {300, 620});
    Sprite* hidden = park(40, {300, 620});
    hidden->setVisible(false);
    driver().tap(300, 620);
    EXPECT_FALSE(high->isVisible());
    EXPECT_TRUE(low->isVisible());
    EXPECT_EQ(pop->Current_Balloon, 30);
    driver().tap(300, 620);
    EXPECT_FALSE(low->isVisible());
}

TEST_F(BalloonPopTest, TwoCatchesCloseTogetherSparkleTwiceWithOneSound) {
    driver().wait(2);  // past the basket's first turn, so it stays within reach
    for (int i : {2, 4}) {
        Vec2 over = pop->Basket_Up->getPosition() + Vec2(0, 230);
        park(i, over);
        driver().tap(over.x, over.y);
        ASSERT_EQ(pop->Current_Balloon, i);
        driver().wait(0.7);
    }
    EXPECT_EQ(sparkles(), 2);
    EXPECT_EQ(effectsPlayed("Tool_Enable_SFX.mp3"), 1);
}

// ---------------------------------------------------------------- maze

class MazeTest : public GameFixture {
  protected:
    void enter(int layout) {
        MAZE_LVL = layout;
        start();
        level(21, 1.2);
        maze = runningLayer<Maze_Puzzle_View>();
        ASSERT_NE(maze, nullptr);
    }
    Vec2 ball() const { return maze->Ball->getPosition(); }
    Maze_Puzzle_View* maze = nullptr;
};

TEST_F(MazeTest, TheBallFollowsTheTiltAndStaysInTheTray) {
    enter(1);
    EXPECT_TRUE(maze->Maze[1]->isVisible());
    EXPECT_FALSE(maze->Maze[2]->isVisible());
    Vec2 from = ball();
    EXPECT_NEAR(from.x, 143, 1);
    EXPECT_NEAR(from.y, 506, 1);
    driver().tilt(0.3, 0, -1);
    driver().wait(0.3);
    EXPECT_GT(ball().x, from.x + 40);
    EXPECT_NEAR(ball().y, from.y, 2);  // rolling along its corridor

    // Hard tilts for a while: the walls and the tray keep the ball inside.
    for (Vec2 t : {Vec2(1, 1), Vec2(-1, -1), Vec2(1, -1), Vec2(-1, 1)}) {
        driver().tilt(t.x, t.y, -1);
        driver().wait(1);
        EXPECT_GT(ball().x, 40);
        EXPECT_LT(ball().x, 600);
        EXPECT_GT(ball().y, 108);
        EXPECT_LT(ball().y, 668);
    }
}

TEST_F(MazeTest, AFlatDeviceLeavesTheBallAsleep) {
    enter(3);
    driver().tilt(0, 0, -1);
    driver().wait(1.5);
    EXPECT_FALSE(maze->Ball_Body->IsAwake());
    EXPECT_NEAR(ball().x, 574, 0.5);
    EXPECT_NEAR(ball().y, 646, 0.5);
}

TEST_F(MazeTest, TheHoleEndsTheLayoutAndTheNextOneFollows) {
    struct Case {
        int layout, next;
    } cases[] = {{2, 3}, {4, 1}};
    for (const Case& c : cases) {
        enter(c.layout);
        Vec2 hole = maze->Hole->getPosition();
        maze->Ball_Body->SetTransform({(hole.x + 5) / 32, hole.y / 32}, 0);
        driver().wait(0.1);
        ASSERT_TRUE(maze->Finished) << c.layout;
        EXPECT_EQ(effectsPlayed("BallThrow_SFX.mp3"), 1);
        EXPECT_EQ(bridgeCalls("vibrate"), 1);
        EXPECT_FALSE(director()->input().isAccelerometerEnabled());
        driver().tilt(1, 1, -1);
        driver().wait(0.5);
        EXPECT_EQ(maze->Tilt, Vec2(0, 0));
        EXPECT_EQ(ball(), hole);

        driver().wait(1);
        EXPECT_EQ(MAZE_LVL, c.next);
        driver().wait(3.5);
        auto* next = runningLayer<Maze_Puzzle_View>();
        ASSERT_NE(next, nullptr);
        EXPECT_NE(next, maze);
        EXPECT_TRUE(next->Maze[size_t(c.next)]->isVisible()) << c.layout;
        EXPECT_TRUE(director()->input().isAccelerometerEnabled());
        Journal::get().clear();
    }
}

}  // namespace
}  // namespace gk::test
