// The jigsaw, played headless through the driver: both pictures pieced together slot by slot, the fresh
// scene after the second, and drops near or on the wrong place sending the piece back.
#include <string>
#include <vector>

#include "GameFixture.h"
#include "games/puzzle/Jigsaw_View.h"
#include "kit/Hand_Indication.h"

namespace gk::test {
namespace {

class JigsawTest : public GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        start();
        level(14, 4);  // the fade, the panel's rise and the thumbnails' growth
        ASSERT_NE(view(), nullptr);
    }
    Jigsaw_View* view() { return runningLayer<Jigsaw_View>(); }
    // The piece whose thumbnail stands in panel slot `slot`, or 0.
    int inSlot(int slot) {
        for (int i = 1; i <= Jigsaw_View::Piece_Count; ++i)
            if (view()->Thumb[size_t(i)]->getTag() == slot && view()->Thumb[size_t(i)]->getOpacity() == 255)
                return i;
        return 0;
    }
    // Drags piece i's thumbnail and lets go with the carried piece's centre at `centre`.
    void drag(int i, Vec2 centre) {
        Jigsaw_View* v = view();
        Vec2 from = v->Piece_Panel->convertToWorldSpace(v->Thumb[size_t(i)]->getPosition());
        driver().down(from.x, from.y);
        ASSERT_TRUE(v->Tool_Busy) << "piece " << i << " was not taken";
        float lift = v->Tool->getContentSize().height * v->Tool->getScaleY() / 2;  // hangs from its bottom
        driver().move(centre.x, centre.y - lift);
        driver().up(centre.x, centre.y - lift);
    }
    Vec2 target(int i) { return Jigsaw_View::Target(view()->Picture_No, i); }
    // Places the nine pieces, always taking the one in slot 1, and checks the panel after each.
    void placeAll() {
        for (int n = 1; n <= Jigsaw_View::Piece_Count; ++n) {
            int i = inSlot(1);
            ASSERT_NE(i, 0) << "placement " << n;
            drag(i, target(i));
            EXPECT_TRUE(view()->Piece[size_t(i)]->isVisible()) << "piece " << i;
            driver().wait(1.3);  // the gap closes and the thumbnails jelly
            int left = Jigsaw_View::Piece_Count - n;
            for (int slot = 1; slot <= 3; ++slot) {
                int p = inSlot(slot);
                EXPECT_EQ(p != 0, slot <= left) << "slot " << slot << " after " << n;
                if (p == 0 || n == Jigsaw_View::Piece_Count) continue;
                EXPECT_FLOAT_EQ(view()->Thumb[size_t(p)]->getScale(), 1) << "slot " << slot << " after " << n;
                EXPECT_EQ(view()->Thumb[size_t(p)]->getPosition(), view()->Thumb_Pos[size_t(slot)]);
            }
        }
    }
};

TEST_F(JigsawTest, BothPicturesArePiecedAndTheSceneStartsAfresh) {
    Jigsaw_View* v = view();
    int first = v->Picture_No;
    EXPECT_EQ(v->Full_Picture->getFileName(), "JV_Picture_" + std::to_string(first) + ".png");
    EXPECT_FLOAT_EQ(v->Piece_Panel->getPositionY(), 97);
    EXPECT_EQ(v->BG->getTag(), 1) << "the hint was shown";

    placeAll();
    EXPECT_EQ(v->Done_Count, 1);
    EXPECT_EQ(v->Placed_Count, 0);
    EXPECT_EQ(effectsPlayed("Put_Sfx.mp3"), 9);
    EXPECT_EQ(effectsPlayed("Wrong_tap.mp3"), 0);

    driver().wait(3 + 3.3);  // panel out, then the white flash changes the pictures
    EXPECT_FALSE(v->Piece_Panel->isVisible());
    EXPECT_EQ(v->Full_Picture->getFileName(), "JV_Picture_" + std::to_string(3 - first) + ".png");
    for (int i = 1; i <= Jigsaw_View::Piece_Count; ++i) {
        EXPECT_FALSE(v->Piece[size_t(i)]->isVisible());
        EXPECT_EQ(v->Piece[size_t(i)]->getPosition(), Jigsaw_View::Target(3 - first, i));
    }
    int handRuns = v->Hand->Hand->getNumberOfRunningActions();
    driver().wait(3 + 2.5);  // the panel comes back without a hint
    EXPECT_FLOAT_EQ(v->Piece_Panel->getPositionY(), 97);
    EXPECT_EQ(v->Hand->Hand->getNumberOfRunningActions(), handRuns);
    EXPECT_EQ(v->Hand->Hand->getPosition(), Hand_Indication::Park_Point);

    placeAll();
    EXPECT_EQ(v->Done_Count, 2);
    driver().wait(3 + 2 + 1.2);
    Jigsaw_View* next = view();
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, v);
    EXPECT_EQ(next->Done_Count, 0);
    EXPECT_EQ(next->BG->getTag(), 1) << "a fresh scene shows the hint again";
}

TEST_F(JigsawTest, OnlyADropNearItsOwnPlacePlacesThePiece) {
    Jigsaw_View* v = view();
    int i = inSlot(1);
    int other = i == 4 ? 5 : 4;
    struct Case {
        const char* what;
        Vec2 offset;  // from the piece's own target
        bool placed;
    };
    const Case cases[] = {{"on another piece's place", target(other) - target(i), false},
                          {"21 units right", {21, 0}, false},
                          {"21 units down", {0, -21}, false},
                          {"nowhere near", Vec2(320, 1000) - target(i), false},
                          {"20 units off on both axes", {20, -20}, true}};
    int wrong = 0;
    for (const Case& c : cases) {
        drag(i, target(i) + c.offset);
        EXPECT_FALSE(v->Tool_Busy) << c.what;
        EXPECT_EQ(v->Piece[size_t(i)]->isVisible(), c.placed) << c.what;
        EXPECT_EQ(v->Placed_Count, c.placed ? 1 : 0) << c.what;
        wrong += !c.placed;
        EXPECT_EQ(effectsPlayed("Wrong_tap.mp3"), wrong) << c.what;
        driver().wait(0.25);
        EXPECT_EQ(v->Thumb[size_t(i)]->isVisible(), !c.placed) << c.what << ": back on the panel";
        EXPECT_FALSE(v->Tool->isVisible()) << c.what;
    }
    // The used slot is now empty or holds the next piece; the placed thumbnail is never taken again.
    driver().wait(1.5);
    Vec2 slot1 = v->Piece_Panel->convertToWorldSpace(v->Thumb_Pos[1]);
    driver().down(slot1.x, slot1.y);
    EXPECT_NE(v->Selected_Piece, i);
    driver().up(slot1.x, slot1.y);
}

}  // namespace
}  // namespace gk::test
