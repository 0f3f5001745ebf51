// Mouse and touch: a finger keeps the lift that shows a carried piece above it, a mouse pointer carries the
// piece under itself, so a drop lands where the child sees the piece. Without a tilt sensor the maze shows
// the arrow keys once a visit.
#include "GameFixture.h"
#include "app/LevelScreen.h"
#include "games/action/Food_Collect.h"
#include "games/action/Maze_Puzzle_View.h"
#include "games/puzzle/Jigsaw_View.h"

namespace gk::test {
namespace {

class PointerTest : public GameFixture {
  protected:
    void pointer(bool mouse) {
        std::string error;
        ASSERT_TRUE(driver().command(mouse ? "pointer mouse" : "pointer touch", error)) << error;
    }
};

TEST_F(PointerTest, AMouseCarriesThePieceUnderThePointerAFingerBelowIt) {
    start();
    for (bool mouse : {false, true}) {
        SCOPED_TRACE(mouse ? "mouse" : "touch");
        pointer(mouse);
        // The jigsaw's carried piece: hung above a finger, centred on a mouse pointer.
        level(14, 4);
        Jigsaw_View* j = runningLayer<Jigsaw_View>();
        ASSERT_NE(j, nullptr);
        int piece = 0;
        for (int i = 1; i <= Jigsaw_View::Piece_Count && !piece; ++i)
            if (j->Thumb[size_t(i)]->getTag() == 1) piece = i;
        Vec2 from = j->Piece_Panel->convertToWorldSpace(j->Thumb[size_t(piece)]->getPosition());
        driver().down(from.x, from.y);
        ASSERT_TRUE(j->Tool_Busy);
        Vec2 aim = j->convertToWorldSpace(Jigsaw_View::Target(j->Picture_No, piece));
        driver().move(aim.x, aim.y);
        Rect box = j->Tool->getWorldBoundingBox();
        float lift = mouse ? 0 : box.size.height / 2;
        EXPECT_NEAR(box.getMidY(), aim.y + lift, 1);
        EXPECT_NEAR(box.getMidX(), aim.x, 1);
        // With the mouse the pointer on the piece's place is the drop that places it.
        driver().up(aim.x, aim.y);
        EXPECT_EQ(j->Piece[size_t(piece)]->isVisible(), mouse);

        // The food collect's carried picture rides 65 above a finger, none above a mouse pointer.
        level(20, 2);
        Food_Collect* f = runningLayer<Food_Collect>();
        ASSERT_NE(f, nullptr);
        Vec2 at = f->convertToWorldSpace(f->Item[1]->getPosition());
        driver().down(at.x, at.y);
        ASSERT_TRUE(f->Is_Dragging);
        driver().move(at.x + 40, at.y + 40);
        Vec2 carried = f->Drag_Picture->getPosition() - f->convertToNodeSpace(Vec2(at.x + 40, at.y + 40));
        EXPECT_NEAR(carried.y, mouse ? 0 : 65, 0.5);
        EXPECT_NEAR(carried.x, 0, 0.5);
        driver().up(at.x + 40, at.y + 40);
    }
}

class KeysHintTest : public GameFixture {
  protected:
    Maze_Puzzle_View* maze() { return runningLayer<Maze_Puzzle_View>(); }
    bool hintShowing() {
        return maze() && maze()->Keys_Hint->isVisible() && maze()->Keys_Hint->getOpacity() > 0;
    }
    void nextBoard() {  // the maze following itself, as after a solved board
        director()->replaceScene(Maze_Puzzle_View::createScene(), 0.5f);
        driver().wait(2);
    }
};

TEST_F(KeysHintTest, ArrowKeysShowOnceAVisitWithoutATiltSensor) {
    start();
    level(21, 1.5);
    EXPECT_TRUE(hintShowing()) << "first board of a visit";
    driver().wait(6);
    EXPECT_FALSE(hintShowing()) << "it fades after a while";
    nextBoard();
    EXPECT_FALSE(hintShowing()) << "the next board of the same visit";
    Selected_Level = 0;
    director()->replaceScene(LevelScreen::createScene(), 0);
    driver().wait(1);
    level(21, 1.5);
    EXPECT_TRUE(hintShowing()) << "a new visit";

    // A device with a tilt sensor needs no keys.
    director()->input().setHasAccelerometer(true);
    Selected_Level = 0;
    director()->replaceScene(LevelScreen::createScene(), 0);
    driver().wait(1);
    level(21, 1.5);
    EXPECT_FALSE(hintShowing()) << "with an accelerometer";
}

}  // namespace
}  // namespace gk::test
