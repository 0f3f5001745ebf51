// The shape fitting, played headless through the driver: a piece snapping into its outline while the finger
// still moves, the next stage popping in, a drifting piece flying back to wherever it has got to, the pairs
// of a stage fitted in any order, the draws of a stage all different and the fresh scene after stage 12; the
// hot air balloon: cards placed on their holes, wrong drops sent back, a card untouchable while it drops in,
// the first hint only once, two balloons and then a fresh scene.
#include <set>
#include <string>

#include "GameFixture.h"
#include "engine/Particles.h"
#include "games/action/Hot_Air_Balloon.h"
#include "games/puzzle/Smart_Shape.h"
#include "kit/Hand_Indication.h"

namespace gk::test {
namespace {

class SmartShapeTest : public GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        start();
        level(7, 1.5);  // past the fade, the pop-in and the first second
        ASSERT_NE(view(), nullptr);
    }
    Smart_Shape* view() { return runningLayer<Smart_Shape>(); }
    Vec2 screen(Vec2 p) { return view()->convertToWorldSpace(p); }
    Sprite* piece(int g) { return view()->Shape_Piece[size_t(g)][size_t(view()->Group_Stage[size_t(g)])]; }
    Sprite* outline(int g) {
        return view()->Shape_Outline[size_t(g)][size_t(view()->Group_Stage[size_t(g)])];
    }
    // Picks up group g's piece and slides it towards its outline in small steps, never lifting the finger
    // unless `lift`. The dragged copy stands on the finger, so the finger aims below the outline's centre.
    void drag(int g, bool lift = true, float stopShort = 0) {
        Vec2 from = piece(g)->getPosition();
        Vec2 to = outline(g)->getPosition() - Vec2(0, piece(g)->getBoundingBox().size.height / 2 + stopShort);
        Vec2 s = screen(from);
        driver().down(s.x, s.y);
        for (int i = 1; i <= 10; ++i) {
            Vec2 p = screen(from + (to - from) * (float(i) / 10));
            driver().move(p.x, p.y);
        }
        if (lift) {
            Vec2 p = screen(to);
            driver().up(p.x, p.y);
        }
    }
    // Jumps straight to stage s (every group there), as the game would set it up.
    void jumpTo(int s) {
        view()->Group_Stage = {s, s >= 5 ? s : 0, s >= 9 ? s : 0};
        view()->Set_Position();
        driver().wait(1.6);
    }
};

TEST_F(SmartShapeTest, APieceSnapsInWhileTheFingerMovesAndTheNextStagePopsIn) {
    Sprite* first = piece(Smart_Shape::A);
    Sprite* hole = outline(Smart_Shape::A);
    EXPECT_EQ(first->getPosition(), Vec2(90, 430));
    EXPECT_EQ(hole->getPosition(), Vec2(550, 430));
    drag(Smart_Shape::A, false);
    EXPECT_EQ(first->getTag(), 1);
    EXPECT_EQ(view()->Group_Stage[Smart_Shape::A], 2);
    EXPECT_EQ(view()->Drag_Group, 0);
    EXPECT_FALSE(view()->Tool->isVisible());
    EXPECT_EQ(effectsPlayed("RightSound.mp3"), 1);
    EXPECT_EQ(bridgeCalls("vibrate"), 1);
    driver().wait(1.0);
    EXPECT_NEAR(hole->getScale(), 3.5f, 1e-3);  // the outline has blown up behind the next stage
    EXPECT_EQ(hole->getLocalZOrder(), 1);
    Vec2 p = screen(Vec2(0, 0));
    driver().up(p.x, p.y);  // lifting the finger afterwards changes nothing
    EXPECT_EQ(effectsPlayed("WrongSound.mp3"), 0);

    driver().wait(1.0);
    Sprite* second = piece(Smart_Shape::A);
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(outline(Smart_Shape::A)->getPosition(), Vec2(320, 630));
    EXPECT_GT(second->getPositionX(), 75);  // drifting to the right with its trail
    ASSERT_NE(view()->Trail[Smart_Shape::A][2], nullptr);
}

TEST_F(SmartShapeTest, ADriftingPieceKeepsDriftingWhileDraggedAndTheDropFliesBackToIt) {
    drag(Smart_Shape::A);
    driver().wait(2.0);  // stage 2: the piece drifts along y = 230
    Sprite* moving = piece(Smart_Shape::A);
    float before = moving->getPositionX();
    drag(Smart_Shape::A, false, 200);  // well short of the outline
    EXPECT_FALSE(moving->isVisible());
    driver().wait(1.0);
    EXPECT_GT(moving->getPositionX(), before + 20);  // still drifting, hidden
    Vec2 p = screen(moving->getPosition() + Vec2(0, 300));
    driver().up(p.x, p.y);
    EXPECT_EQ(effectsPlayed("WrongSound.mp3"), 1);
    driver().wait(0.35);
    EXPECT_TRUE(moving->isVisible());
    EXPECT_EQ(moving->getTag(), -1);
    EXPECT_FALSE(view()->Tool->isVisible());
    EXPECT_NEAR(view()->Tool->getPositionX(), moving->getPositionX(), 15);  // landed where the piece had got
    EXPECT_EQ(view()->Group_Stage[Smart_Shape::A], 2);
}

TEST_F(SmartShapeTest, TheSecondPairCanBeFittedFirstButTheStageEndsOnlyAfterBoth) {
    jumpTo(6);
    drag(Smart_Shape::B);
    driver().wait(1.0);
    EXPECT_EQ(view()->Group_Stage[Smart_Shape::B], 7);
    EXPECT_EQ(view()->Group_Stage[Smart_Shape::A], 6);
    EXPECT_TRUE(piece(Smart_Shape::A)->isVisible());  // stage 6 is still on
    EXPECT_FALSE(view()->Shape_Piece[Smart_Shape::A][7]->isVisible());
    drag(Smart_Shape::A);
    driver().wait(1.6);
    EXPECT_TRUE(view()->Shape_Piece[Smart_Shape::A][7]->isVisible());
    EXPECT_TRUE(view()->Shape_Piece[Smart_Shape::B][7]->isVisible());
}

// Whatever the stage, the carried copy and the blown-up outline are the lifted piece's own kind and colour.
TEST_F(SmartShapeTest, TheCarriedCopyAndTheOutlineKeepThePiecesColourAtEveryStage) {
    for (int s = 1; s <= 9; ++s) {
        ASSERT_EQ(view()->Group_Stage[Smart_Shape::A], s);
        for (int g = Smart_Shape::A; g < (s >= 9 ? 3 : s >= 5 ? 2 : 1); ++g) {
            const std::string own = piece(g)->getFileName();
            const std::string tail = own.substr(std::string("SS_ThumbShape_").size());
            Sprite* hole = outline(g);
            EXPECT_EQ(hole->getFileName(), "SS_SetShape_" + tail) << "stage " << s << " group " << g;
            Vec2 at = screen(piece(g)->getPosition());
            driver().down(at.x, at.y);
            ASSERT_EQ(view()->Drag_Group, g + 1) << "stage " << s;
            EXPECT_EQ(view()->Tool->getFileName(), own) << "stage " << s << " group " << g;
            drag(g);
            EXPECT_EQ(hole->getFileName(), "SS_SetShapeZoom_" + tail) << "stage " << s << " group " << g;
            driver().wait(1.0);  // touches come back 0.8 s after a fit
        }
        driver().wait(1.5);  // the next stage pops in
    }
}

TEST_F(SmartShapeTest, KindsAndColoursOfAStageAreAllDifferent) {
    view()->Group_Stage[Smart_Shape::A] = 9;
    for (int i = 0; i < 200; ++i) {
        view()->Random_Shape_Color();
        std::set<int> kinds(view()->Shape_Kind.begin(), view()->Shape_Kind.end());
        std::set<int> colours(view()->Shape_Colour.begin(), view()->Shape_Colour.end());
        ASSERT_EQ(kinds.size(), 3u);
        ASSERT_EQ(colours.size(), 3u);
        for (int g = 0; g < 3; ++g) {
            int k = view()->Shape_Kind[size_t(g)], c = view()->Shape_Colour[size_t(g)];
            ASSERT_TRUE(k >= 1 && k <= 3 && c >= 1 && c <= (k == 2 ? 4 : 3)) << k << "_" << c;
        }
    }
}

TEST_F(SmartShapeTest, AfterStageTwelveTheLevelEndsAndStartsAfresh) {
    jumpTo(12);
    Smart_Shape* old = view();
    drag(Smart_Shape::C);
    driver().wait(1.0);
    drag(Smart_Shape::A);
    driver().wait(1.0);
    EXPECT_EQ(runningLayer<Smart_Shape>(), old);
    drag(Smart_Shape::B);
    driver().wait(2.5);
    ASSERT_NE(view(), nullptr);
    EXPECT_NE(view(), old);
    EXPECT_EQ(view()->Group_Stage[Smart_Shape::A], 1);
}

// ---------------------------------------------------------------- hot air balloon

class HotAirTest : public GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        start();
        level(10, 4.0);  // the balloon has arrived and the first card has dropped in
        ASSERT_NE(view(), nullptr);
    }
    Hot_Air_Balloon* view() { return runningLayer<Hot_Air_Balloon>(); }
    Vec2 screen(Vec2 p) { return view()->convertToWorldSpace(p); }
    // Drags the card so the drag picture's centre ends on slot k's point (the slot rectangle is centred
    // there), then lifts.
    void dropOn(int k) {
        Vec2 from = view()->Card->getPosition();
        Vec2 to = view()->Slot_Point(k) - Vec2(0, view()->Card->getBoundingBox().size.height / 2);
        Vec2 s = screen(from);
        driver().down(s.x, s.y);
        for (int i = 1; i <= 5; ++i) {
            Vec2 p = screen(from + (to - from) * (float(i) / 5));
            driver().move(p.x, p.y);
        }
        Vec2 p = screen(to);
        driver().up(p.x, p.y);
    }
    int otherThanWanted() { return view()->Wanted_Shape() % Hot_Air_Balloon::Shape_Count + 1; }
};

TEST_F(HotAirTest, ACardOnItsHoleFillsItAndTheNextCardDropsIn) {
    const int wanted = view()->Wanted_Shape();
    EXPECT_EQ(view()->Placed_Count, 1);
    dropOn(wanted);
    EXPECT_TRUE(view()->Filled[size_t(wanted)]->isVisible());
    EXPECT_FALSE(view()->Slot[size_t(wanted)]->isVisible());
    EXPECT_EQ(effectsPlayed("Put_Sfx.mp3"), 1);
    EXPECT_EQ(bridgeCalls("vibrate"), 1);
    EXPECT_FALSE(view()->Tool_Busy);
    driver().wait(1.0);
    EXPECT_EQ(view()->Placed_Count, 2);
    EXPECT_NE(view()->Wanted_Shape(), wanted);
    EXPECT_TRUE(view()->Card->isVisible());
}

TEST_F(HotAirTest, AWrongHoleOrEmptySkySendsTheCardBackWithTheWrongSound) {
    const Vec2 home = view()->Card->getPosition();
    dropOn(otherThanWanted());
    Vec2 sky = screen({560, 1000});
    driver().wait(0.5);
    Vec2 s = screen(home);
    driver().down(s.x, s.y);
    driver().move(sky.x, sky.y);
    driver().up(sky.x, sky.y);
    driver().wait(0.5);
    EXPECT_EQ(effectsPlayed("Wrong_tap.mp3"), 2);
    EXPECT_EQ(bridgeCalls("vibrate"), 2);
    EXPECT_EQ(view()->Placed_Count, 1);
    EXPECT_TRUE(view()->Card->isVisible());
    EXPECT_FALSE(view()->Tool->isVisible());
    EXPECT_EQ(view()->Card->getPosition(), home);
    for (int k = 1; k <= Hot_Air_Balloon::Shape_Count; ++k)
        EXPECT_FALSE(view()->Filled[size_t(k)]->isVisible());
}

TEST_F(HotAirTest, ADroppingCardCannotBePickedAndTheFirstHintComesOnlyOnce) {
    EXPECT_GT(view()->Hand->Hand->getNumberOfRunningActions(), 0u);  // the first hint repeats
    const int design = view()->Design;
    dropOn(view()->Wanted_Shape());
    driver().wait(0.4);  // the next card is still dropping in
    ASSERT_GT(view()->Card->getNumberOfRunningActions(), 0u);
    Vec2 s = screen(view()->Card->getPosition());
    driver().down(s.x, s.y);
    EXPECT_FALSE(view()->Tool_Busy);
    driver().up(s.x, s.y);

    driver().wait(1.0);
    for (int n = 2; n <= Hot_Air_Balloon::Shape_Count; ++n) {
        dropOn(view()->Wanted_Shape());
        driver().wait(1.0);
    }
    EXPECT_EQ(view()->Balloons_Done, 1);
    driver().wait(9.0);  // flies away, the second balloon of the other design arrives
    EXPECT_EQ(view()->Balloon->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(view()->Hand->Hand->getNumberOfRunningActions(), 0u);  // no hint on the second balloon
    EXPECT_EQ(view()->Design, 3 - design);                           // the other design
    EXPECT_EQ(view()->Placed_Count, 1);
    EXPECT_TRUE(view()->Card->isVisible());

    Hot_Air_Balloon* old = view();
    for (int n = 1; n <= Hot_Air_Balloon::Shape_Count; ++n) {
        dropOn(view()->Wanted_Shape());
        driver().wait(1.0);
    }
    driver().wait(4.5);
    ASSERT_NE(view(), nullptr);
    EXPECT_NE(view(), old);
    EXPECT_EQ(view()->Balloons_Done, 0);
}

}  // namespace
}  // namespace gk::test
