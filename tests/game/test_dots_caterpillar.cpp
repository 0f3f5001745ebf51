// The dot connect and the watermelon guard, played headless through the driver: whole drawings joined in one
// stroke and in several, strokes that start or pass on the wrong dots, the reveal and the drawing cycle; and
// caterpillars squashed, arriving, biting the melon in order and, after the last bite, the fresh level.
#include <set>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "games/action/Caterpillar_Kill.h"
#include "games/puzzle/Dot_Connect_View.h"

namespace gk::test {
namespace {

// ---------------------------------------------------------------- dot connect

class DotConnectTest : public GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        start();
        level(17, 1.6);  // past the fade and the set-up
        ASSERT_NE(view(), nullptr);
    }
    Dot_Connect_View* view() { return runningLayer<Dot_Connect_View>(); }
    Vec2 at(int i) { return view()->Dot[size_t(i)]->getPosition(); }
    int tag(int i) { return view()->Dot[size_t(i)]->getTag(); }
    int last() { return view()->Last_Dot[size_t(view()->Drawing_No)]; }
    size_t lines() { return view()->Done_Lines->getTriangleCount(); }
    void down(int i) { driver().down(at(i).x, at(i).y); }
    void move(int i) { driver().move(at(i).x, at(i).y); }
    void up(int i) { driver().up(at(i).x, at(i).y); }
    // One stroke through dots from..to (and on to dot 1 when `close`).
    void stroke(int from, int to, bool close = false) {
        down(from);
        for (int i = from + 1; i <= to; ++i) move(i);
        if (close) move(1);
        up(close ? 1 : to);
    }
    int visibleDots() {
        int n = 0;
        for (int i = 0; i <= Dot_Connect_View::Max_Dot; ++i)
            n += view()->Dot[size_t(i)]->isVisible() && view()->Dot[size_t(i)]->getOpacity() > 0;
        return n;
    }
};

TEST_F(DotConnectTest, AClosedOutlineRevealsTheDrawingAndTheNextOneFollows) {
    int first = view()->Drawing_No;
    Sprite* drawing = view()->Drawing[size_t(first)];
    EXPECT_TRUE(drawing->isVisible());
    EXPECT_EQ(drawing->getOpacity(), 70) << "the faint guide";
    EXPECT_EQ(tag(0), 1);
    EXPECT_EQ(view()->Dot[0]->getOpacity(), 0);

    stroke(1, last(), true);
    EXPECT_EQ(effectsPlayed("Join_Dot_SFX.mp3"), last()) << "every pair and the closing line";
    EXPECT_EQ(bridgeCalls("vibrate"), last());
    EXPECT_EQ(tag(1), 2);
    EXPECT_EQ(tag(last() - 1), 1);
    EXPECT_FALSE(view()->Is_Drawing);
    EXPECT_GT(lines(), 0u);
    EXPECT_EQ(view()->Band_Line->getTriangleCount(), 0u);

    driver().wait(1.05);
    EXPECT_EQ(lines(), 0u);
    EXPECT_EQ(effectsPlayed("MMV_Match_Done_SFX.mp3"), 1);
    EXPECT_EQ(visibleDots(), 0);
    EXPECT_EQ(drawing->getOpacity(), 255);

    driver().wait(2.6);
    int next = first == 3 ? 1 : first + 1;
    EXPECT_EQ(view()->Drawing_No, next);
    EXPECT_FLOAT_EQ(drawing->getScale(), 0);
    EXPECT_TRUE(view()->Drawing[size_t(next)]->isVisible());
    EXPECT_EQ(tag(1), -1);
    EXPECT_EQ(visibleDots(), last());
}

TEST_F(DotConnectTest, StrokesGoOnOnlyFromWhereTheChainStopped) {
    // A stroke from any dot but the first open one draws nothing.
    stroke(3, 6);
    EXPECT_EQ(lines(), 0u);
    EXPECT_EQ(tag(3), -1);

    // Lifted between 7 and 8: lines 1-7 stay; dot 1 and dot 8 start nothing, dot 7 goes on.
    stroke(1, 7);
    size_t kept = lines();
    EXPECT_GT(kept, 0u);
    EXPECT_EQ(tag(6), 1);
    EXPECT_EQ(tag(7), -1);
    for (int wrong : {1, 8}) {
        stroke(wrong, wrong + 1);
        EXPECT_EQ(lines(), kept) << "stroke from dot " << wrong;
    }

    // Passing over dot 1 before the last dot closes nothing.
    down(7);
    EXPECT_TRUE(view()->Is_Drawing);
    move(1);
    EXPECT_EQ(view()->Cur_Dot, 7);
    EXPECT_EQ(tag(1), 1);
    for (int i = 8; i <= last(); ++i) move(i);
    move(1);
    up(1);
    EXPECT_EQ(tag(1), 2);

    // While the closed outline waits for its reveal, its last dot (still open) starts nothing.
    stroke(last(), last());
    EXPECT_FALSE(view()->Is_Drawing);
    EXPECT_EQ(view()->Band_Line->getTriangleCount(), 0u);
}

TEST_F(DotConnectTest, DrawingThreeHasTwentyDotsAndTheOthersHideTheirExtraDots) {
    for (int round = 0; round < 3; ++round) {
        int n = view()->Drawing_No;
        EXPECT_EQ(last(), n == 3 ? 20 : 18);
        EXPECT_EQ(visibleDots(), last()) << "drawing " << n;
        if (n != 3) {
            for (int extra : {19, 20})
                EXPECT_TRUE(!view()->Dot[size_t(extra)]->isVisible() ||
                            view()->Dot[size_t(extra)]->getOpacity() == 0);
        }
        stroke(1, last(), true);
        driver().wait(3.6);
    }
}

// ---------------------------------------------------------------- watermelon guard

class CaterpillarTest : public GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        start();
        level(2, 1.2);
        ASSERT_NE(view(), nullptr);
    }
    Caterpillar_Kill* view() { return runningLayer<Caterpillar_Kill>(); }
    static int replacements() {
        int n = 0;
        for (auto& e : journal("scene")) n += e.value("op", "") == "replace";
        return n;
    }
    void tapOn(Node* n) {
        Vec2 c = n->getBoundingBox().center();
        driver().tap(c.x, c.y);
    }
    // Squashes the tutorial caterpillar and waits for the overlay to go.
    void endTutorial() {
        tapOn(view()->Caterpillars.front().get());
        driver().wait(1.3);
        ASSERT_FALSE(view()->Tutorial);
    }
    // The newest caterpillar still walking in, or null.
    Skeleton* walking() {
        for (auto it = view()->Caterpillars.rbegin(); it != view()->Caterpillars.rend(); ++it)
            if (Skeleton* c = it->get(); c && c->getName().empty()) return c;
        return nullptr;
    }
};

TEST_F(CaterpillarTest, TheTutorialCaterpillarStartsTheGameWithoutScoring) {
    ASSERT_EQ(view()->Caterpillars.size(), 1u);
    Skeleton* first = view()->Caterpillars.front().get();
    EXPECT_EQ(first->getTag(), 1);
    EXPECT_EQ(first->getCurrentAnimation(), "Normal");
    EXPECT_EQ(first->getPosition(), Vec2(320, 468));
    driver().wait(5);
    EXPECT_EQ(first->getPosition(), Vec2(320, 468)) << "waits, and nothing else comes";
    EXPECT_EQ(view()->Caterpillar_Counter, 1);

    driver().tap(60, 1000);  // beside it: nothing
    EXPECT_TRUE(view()->Tutorial);
    endTutorial();
    EXPECT_EQ(effectsPlayed("Kill_Insect.mp3"), 1);
    EXPECT_EQ(view()->Score, 0);
    EXPECT_EQ(view()->Score_Label->getString(), "0");
    EXPECT_EQ(view()->Dark->getOpacity(), 0);
    EXPECT_EQ(view()->Caterpillar_Counter, 2) << "the first real caterpillar";
    EXPECT_EQ(walking()->getCurrentAnimation(), "Walking");
}

TEST_F(CaterpillarTest, WalkingCaterpillarsScoreAndArrivedOnesCannotBeSquashed) {
    endTutorial();
    driver().wait(1.5);  // on the screen by now
    Handle<Skeleton> target(walking());
    ASSERT_TRUE(target);
    tapOn(target.get());
    EXPECT_TRUE(target.expired());
    EXPECT_EQ(view()->Score, 1);
    EXPECT_EQ(view()->Score_Label->getString(), "1");
    EXPECT_EQ(effectsPlayed("Kill_Insect.mp3"), 2);

    // Let the next one arrive (4 s walk), then tap it on its bite.
    driver().wait(6.5);
    Skeleton* arrived = nullptr;
    for (auto& h : view()->Caterpillars)
        if (Skeleton* c = h.get(); c && c->getOpacity() == 254) arrived = c;
    ASSERT_NE(arrived, nullptr);
    Handle<Skeleton> held(arrived);
    tapOn(arrived);
    EXPECT_FALSE(held.expired()) << "an arrived caterpillar stays";
}

TEST_F(CaterpillarTest, BitesGoInOrderAndTheLevelStartsAfreshOnce) {
    endTutorial();
    Handle<Caterpillar_Kill> game(view());
    int scenes = replacements();
    // Spawns speed up: 2 s, then 1.5 s from the 4th, 1 s from the 8th, 0.5 s from the 12th.
    for (int frames = 0; game->Next_Chunk <= Caterpillar_Kill::Bite_Count && frames < 60 * 60; ++frames)
        driver().wait(1 / 60.0);
    ASSERT_EQ(game->Next_Chunk, 28);
    EXPECT_FLOAT_EQ(game->Spawn_Interval, 0.5f);
    std::vector<int> order(game->Bite_List.begin(), game->Bite_List.end());
    std::vector<int> expected;
    for (int i = 1; i <= 27; ++i) expected.push_back(i);
    EXPECT_EQ(order, expected) << "top of the melon first, whatever the side";

    // No further spawns once every bite is assigned; the last bite restarts the level.
    int counter = game->Caterpillar_Counter;
    driver().wait(0.45);
    ASSERT_TRUE(game);
    EXPECT_EQ(game->Caterpillar_Counter, counter);
    EXPECT_EQ(game->Eaten_Count, 27);
    EXPECT_FALSE(game->Melon->isVisible());
    EXPECT_EQ(replacements(), scenes + 1);
    EXPECT_EQ(game->BG->getOpacity(), 254);
    // A second completion in the same frame does not restart again.
    game->View_Done();
    EXPECT_EQ(replacements(), scenes + 1);

    driver().wait(1.2);
    ASSERT_NE(view(), nullptr);
    EXPECT_NE(view(), game.get());
    EXPECT_TRUE(view()->Tutorial) << "the fresh level opens on its tutorial";
    EXPECT_EQ(view()->Score, 0);
}

}  // namespace
}  // namespace gk::test
