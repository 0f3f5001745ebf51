// The jigsaw and the shadow match, played headless through the driver: both pictures pieced together slot
// by slot, the fresh scene after the second, drops near or on the wrong place sending the piece back; rounds
// of creatures dragged onto their shadows, wrong and matched shadows, the locked start and end of a round.
#include <set>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "games/puzzle/FishShadow_Match_View.h"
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
        const Vec2 to = v->convertToWorldSpace({centre.x, centre.y - lift});  // the level is a fitted layer
        driver().move(to.x, to.y);
        driver().up(to.x, to.y);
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

// The snapping distance is inclusive for every piece: dropped exactly 20 units off, on either axis and in
// either direction, each of the nine pieces of both pictures goes in, at every screen shape.
TEST_F(JigsawTest, EveryPieceSnapsAtExactlyTheSnappingDistance) {
    const Vec2 offsets[] = {{20, 0}, {-20, 0}, {0, 20}, {0, -20}, {20, 20}, {-20, 20}, {20, -20}, {-20, -20}};
    const std::pair<int, int> shapes[] = {{640, 1136}, {1080, 2340}, {1536, 2048}};
    int tried = 0;
    for (auto [w, h] : shapes) {
        TearDown();
        GameFixture::SetUp();
        start([&](RuntimeOptions& o) {
            o.width = w;
            o.height = h;
        });
        level(14, 4);
        for (int round = 0; round < 2; ++round) {
            for (int n = 1; n <= Jigsaw_View::Piece_Count; ++n) {
                int i = inSlot(1);
                ASSERT_NE(i, 0) << "placement " << n;
                const Vec2 off = offsets[size_t(tried++) % 8];
                drag(i, target(i) + off);
                EXPECT_TRUE(view()->Piece[size_t(i)]->isVisible())
                    << w << "x" << h << " picture " << view()->Picture_No << " piece " << i << " at " << off.x
                    << "," << off.y;
                if (!view()->Piece[size_t(i)]->isVisible()) {  // keep the round going
                    driver().wait(0.3);
                    drag(i, target(i));
                }
                driver().wait(1.3);
            }
            driver().wait(3 + 3.3 + 3 + 2.5);  // the second picture comes
        }
    }
}

// ---------------------------------------------------------------- shadow match

class ShadowMatchTest : public GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        start();
        level(9, 3);  // the fade, the round's entrance and its one locked second
        ASSERT_NE(view(), nullptr);
    }
    FishShadow_Match_View* view() { return runningLayer<FishShadow_Match_View>(); }
    // Drags thumbnail k and lets go with the carried picture's centre at `centre`.
    void drag(int k, Vec2 centre) {
        FishShadow_Match_View* v = view();
        Vec2 from = v->Fish_Thumb[size_t(k)]->getPosition();
        driver().down(from.x, from.y);
        float lift = v->Tool->getContentSize().height * v->Tool->getScaleY() / 2;  // hangs from its bottom
        driver().move(centre.x, centre.y - lift);
        driver().up(centre.x, centre.y - lift);
    }
    Vec2 shadowAt(int k) { return view()->Shadow[size_t(k)]->getPosition(); }
};

TEST_F(ShadowMatchTest, FourMatchesSwimAwayAndANewRoundComes) {
    FishShadow_Match_View* v = view();
    EXPECT_EQ(v->Round_State, 0);
    std::set<int> picked(v->Creature_Pick.begin() + 1, v->Creature_Pick.end());
    EXPECT_EQ(picked.size(), 4u) << "no creature twice in a round";
    for (int k = 1; k <= 4; ++k) {
        drag(k, shadowAt(k) + Vec2(k == 1 ? 50 : 0, k == 1 ? 50 : 0));  // 50 right and above still counts
        EXPECT_EQ(v->Shadow[size_t(k)]->getTag(), 1) << "shadow " << k;
        EXPECT_FALSE(v->Shadow[size_t(k)]->isVisible());
        Skeleton* creature = v->Creature[size_t(v->Creature_Pick[size_t(k)])];
        ASSERT_NE(creature, nullptr);
        EXPECT_TRUE(creature->isVisible());
        EXPECT_EQ(creature->getScaleX() < 0, k == 1 || k == 3) << "mirrored for shadows 1 and 3";
        driver().wait(0.3);
    }
    EXPECT_EQ(effectsPlayed("FSMV_Put_SFX.mp3"), 4);
    EXPECT_EQ(effectsPlayed("FOV_Wrong_Tap.mp3"), 0);

    // After the fourth match nothing is taken, even a creature put back on the row.
    v->Fish_Thumb[1]->setTag(-1);
    v->Fish_Thumb[1]->setVisible(true);
    drag(1, shadowAt(1));
    EXPECT_FALSE(v->Is_Dragging);
    driver().wait(4.5);  // 4 s to the end of the round, 0.2 s to the reset, 0.5 s to the next
    EXPECT_EQ(v->Round_State, -1) << "the next round starts";
    Vec2 at = v->Fish_Thumb[2]->getPosition();
    driver().down(at.x, at.y);
    EXPECT_FALSE(v->Is_Dragging) << "no touch in a round's first second";
    driver().up(at.x, at.y);
    driver().wait(1.1);
    EXPECT_EQ(v->Round_State, 0);
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(v->Shadow[size_t(k)]->getTag(), -1);
}

TEST_F(ShadowMatchTest, WrongAndMatchedShadowsSendTheCreatureBack) {
    FishShadow_Match_View* v = view();
    drag(2, shadowAt(2));
    ASSERT_EQ(v->Shadow[2]->getTag(), 1);
    driver().wait(0.3);

    // A matched shadow counts as no hit: back at once, no wrong sound.
    drag(1, shadowAt(2));
    EXPECT_EQ(effectsPlayed("FOV_Wrong_Tap.mp3"), 0);
    EXPECT_FALSE(v->Is_Dragging);
    driver().wait(0.3);
    EXPECT_TRUE(v->Fish_Thumb[1]->isVisible());

    // A wrong open shadow: the wrong sound, a shake, then back; the next drop counts again.
    drag(1, shadowAt(3));
    EXPECT_EQ(effectsPlayed("FOV_Wrong_Tap.mp3"), 1);
    EXPECT_TRUE(v->Shake_Lock);
    EXPECT_GT(v->Tool->getNumberOfRunningActions(), 0);
    driver().wait(0.7);
    EXPECT_FALSE(v->Shake_Lock);
    EXPECT_TRUE(v->Fish_Thumb[1]->isVisible());
    EXPECT_EQ(v->Shadow[3]->getTag(), -1);
    drag(1, shadowAt(1) + Vec2(51, 0));
    EXPECT_EQ(v->Shadow[1]->getTag(), -1) << "51 units off is no hit";
    driver().wait(0.3);
    drag(1, shadowAt(1));
    EXPECT_EQ(v->Shadow[1]->getTag(), 1);
}

}  // namespace
}  // namespace gk::test
