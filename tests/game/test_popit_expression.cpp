// The pop-it and the expression-making game, played headless through the driver: bubbles popped by touch
// and by a sliding finger, a toy turned over and refilled, the walk through the toys; faces built from
// dragged halves, wrong and stray drops, and the turn from the eighth expression to the first.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "games/puzzle/Expression_Making_View.h"
#include "games/puzzle/Popit_View.h"

namespace gk::test {
namespace {

// ---------------------------------------------------------------- pop-it

class PopitTest : public GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        start();
        level(13, 1.2);  // past the level's fade
        ASSERT_NE(view(), nullptr);
    }
    Popit_View* view() { return runningLayer<Popit_View>(); }
    Vec2 at(int shape, int bubble) {
        Sprite* b = view()->Bubble[size_t(shape)][size_t(bubble)];
        return b->getParent()->convertToWorldSpace(b->getPosition());
    }
    int popped(int shape) {
        int n = 0;
        for (int b = 1; b <= Popit_View::Bubble_Count[size_t(shape)]; ++b)
            n += view()->Bubble[size_t(shape)][size_t(b)]->getOpacity() == 0;
        return n;
    }
    void tapBubble(int shape, int bubble) {
        Vec2 p = at(shape, bubble);
        driver().tap(p.x, p.y);
    }
    void next() {
        driver().tap(590, 100);
        driver().wait(1.1);
    }
};

TEST_F(PopitTest, TouchPopsOneBubbleAndASlidingFingerPopsEachItPasses) {
    Vec2 first = at(1, 4);
    driver().down(first.x, first.y);
    EXPECT_EQ(view()->Bubble[1][4]->getOpacity(), 0);
    driver().wait(0.5);  // holding still
    driver().move(first.x + 1, first.y);
    EXPECT_EQ(popped(1), 1);
    for (int b = 5; b <= 9; ++b) {  // along the row and back over the popped ones
        Vec2 p = at(1, b);
        driver().move(p.x, p.y);
    }
    Vec2 back = at(1, 6);
    driver().move(back.x, back.y);
    driver().up(back.x, back.y);
    EXPECT_EQ(popped(1), 6);
    EXPECT_EQ(view()->Pop_Count, 6);
    EXPECT_EQ(effectsPlayed("Button_Press.mp3"), 6);
    EXPECT_EQ(bridgeCalls("vibrate"), 6);
}

TEST_F(PopitTest, LastBubbleTurnsTheToyOverAndBlocksTouchesForASecond) {
    for (int b = 1; b < 24; ++b) tapBubble(1, b);
    EXPECT_EQ(popped(1), 23);
    EXPECT_EQ(effectsPlayed("Popit_Scale.mp3"), 0);
    tapBubble(1, 24);
    EXPECT_EQ(effectsPlayed("Popit_Scale.mp3"), 1);
    EXPECT_EQ(view()->Pop_Count, 0);
    driver().wait(0.3);
    EXPECT_EQ(popped(1), 0) << "refilled 0.25 s after the last pop";
    tapBubble(1, 10);
    EXPECT_EQ(popped(1), 0) << "touches are off while the toy turns";
    driver().wait(0.8);
    EXPECT_FLOAT_EQ(view()->Popit_Shape[1]->getScaleX(), -Item_Scale) << "it ends mirrored";
    tapBubble(1, 10);  // the point follows the mirrored toy
    EXPECT_EQ(popped(1), 1);
    EXPECT_EQ(view()->Pop_Count, 1);
}

TEST_F(PopitTest, ArrowsWalkTheFourToysWithoutWrappingAndRefillTheHalfPoppedOne) {
    EXPECT_FALSE(view()->Prev_Button->isVisible());
    driver().tap(50, 100);  // the hidden previous button
    driver().wait(1.1);
    EXPECT_EQ(view()->Shape_No, 1);

    for (int b = 1; b <= 5; ++b) tapBubble(1, b);
    next();
    EXPECT_EQ(view()->Shape_No, 2);
    EXPECT_EQ(popped(1), 0);
    EXPECT_EQ(view()->Pop_Count, 0);
    EXPECT_FALSE(view()->Popit_Shape[1]->isVisible());
    EXPECT_FLOAT_EQ(view()->Popit_Shape[2]->getPositionX(), 320);
    EXPECT_TRUE(view()->Prev_Button->isVisible());

    next();
    next();
    EXPECT_EQ(view()->Shape_No, 4);
    EXPECT_FALSE(view()->Next_Button->isVisible());
    driver().tap(590, 100);
    driver().wait(1.1);
    EXPECT_EQ(view()->Shape_No, 4);

    // Bubbles 6 and 7 share a place: one touch and one move pop them both, and no more.
    Vec2 p = at(4, 6);
    driver().down(p.x, p.y);
    EXPECT_EQ(popped(4), 1);
    driver().move(p.x + 2, p.y);
    driver().move(p.x + 4, p.y);
    driver().up(p.x + 4, p.y);
    EXPECT_EQ(view()->Bubble[4][6]->getOpacity(), 0);
    EXPECT_EQ(view()->Bubble[4][7]->getOpacity(), 0);
    EXPECT_EQ(popped(4), 2);

    driver().tap(50, 100);
    driver().wait(1.1);
    EXPECT_EQ(view()->Shape_No, 3);
    EXPECT_TRUE(view()->Next_Button->isVisible());
}

// The finger that pressed the arrow slides on over the incoming toy before its refill: the bubbles it pops
// come up again, and so the count starts over with them.
TEST_F(PopitTest, BubblesPoppedDuringTheChangeAreRefilledAndNotCounted) {
    driver().down(590, 100);
    driver().wait(0.3);
    ASSERT_EQ(view()->Shape_No, 2);
    for (int b : {8, 9}) {
        Vec2 p = at(2, b);
        driver().move(p.x, p.y);
    }
    EXPECT_EQ(popped(2), 2);
    driver().wait(0.3);
    driver().up(0, 0);
    EXPECT_EQ(popped(2), 0);
    EXPECT_EQ(view()->Pop_Count, 0);
    driver().wait(0.5);
    for (int b = 1; b < 27; ++b) tapBubble(2, b);
    EXPECT_EQ(effectsPlayed("Popit_Scale.mp3"), 0) << "not one bubble early";
    tapBubble(2, 27);
    EXPECT_EQ(effectsPlayed("Popit_Scale.mp3"), 1);
}

// ---------------------------------------------------------------- expression making

using EMV = Expression_Making_View;

class ExpressionTest : public GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        start();
        level(15, 1.2);
        ASSERT_NE(view(), nullptr);
        driver().wait(2.2);  // faces slid in, the panel has come up with the eye halves
        ASSERT_EQ(view()->Build_Step, 0);
    }
    EMV* view() { return runningLayer<EMV>(); }
    std::string half(const char* part, int n) {
        return std::string("EMV_") + part + "_" + std::to_string(n) + ".png";
    }
    // The thumb of the panel on screen showing `file`.
    Sprite* thumb(const std::string& file) {
        auto& row = view()->Build_Step == 0 ? view()->Eye_Thumb : view()->Mouth_Thumb;
        for (int i = 1; i <= EMV::Face_Total; ++i)
            if (row[size_t(i)]->getName() == file) return row[size_t(i)];
        return nullptr;
    }
    Vec2 onScreen(Sprite* s) { return s->getParent()->convertToWorldSpace(s->getPosition()); }
    // Picks up the half `file` and lets go so that the drop probe lies inside `slot`'s rectangle, or at
    // `away` when slot is -1.
    void drag(const std::string& file, int slot, Vec2 away = {600, 700}) {
        Sprite* t = thumb(file);
        ASSERT_NE(t, nullptr) << file;
        Vec2 from = onScreen(t);
        driver().down(from.x, from.y);
        ASSERT_TRUE(view()->Is_Dragging);
        Vec2 lift = view()->Drag_Piece->getBoundingBox().center() - from;
        static const Vec2 rect_centre[EMV::Slot_Total] = {{237, 504}, {398, 504}, {248, 348}, {403, 348}};
        Vec2 to = slot < 0 ? away : rect_centre[slot] - Vec2(25, 25) - lift;
        driver().move(to.x, to.y);
        driver().up(to.x, to.y);
    }
    void placePart(bool eyes) {
        int n = view()->Target_No;
        drag(half(eyes ? "Eye_L" : "Mouth_L", n), eyes ? EMV::Eye_L : EMV::Mouth_L);
        drag(half(eyes ? "Eye_R" : "Mouth_R", n), eyes ? EMV::Eye_R : EMV::Mouth_R);
    }
};

TEST_F(ExpressionTest, BothPartsMakeTheFaceWhichSpeaksAndTheNextExpressionFollows) {
    int n = view()->Target_No;
    placePart(true);
    EXPECT_TRUE(view()->Slots[EMV::Eye_L]->isVisible());
    EXPECT_TRUE(view()->Slots[EMV::Eye_R]->isVisible());
    EXPECT_EQ(effectsPlayed("EMV_Object_Put_SFX.mp3"), 2);
    for (int i = 1; i <= EMV::Face_Total; ++i) EXPECT_EQ(view()->Eye_Thumb[size_t(i)]->getTag(), 1);

    driver().wait(0.5 + 0.51 + 0.55);
    ASSERT_EQ(view()->Build_Step, 1);
    EXPECT_TRUE(view()->Mouth_Thumb[1]->isVisible());
    EXPECT_FALSE(view()->Eye_Thumb[1]->isVisible());
    placePart(false);
    EXPECT_EQ(effectsPlayed("EMV_Sound_Effect_" + std::to_string(n) + ".mp3"), 1);
    for (Sprite* slot : view()->Slots)
        EXPECT_FALSE(slot->isVisible()) << "the finished picture shows instead";
    for (int i = 1; i <= EMV::Face_Total; ++i) EXPECT_EQ(view()->Mouth_Thumb[size_t(i)]->getTag(), 1);

    // 8 is followed by 1.
    view()->Target_No = 8;
    driver().wait(0.51 + 0.51 + 0.5 + 0.5 + 0.1);
    EXPECT_EQ(view()->Target_No, 1);
    EXPECT_EQ(view()->Build_Step, -1);
    EXPECT_EQ(view()->Slots[EMV::Eye_L]->getName(), "EMV_Eye_L_1.png");
    EXPECT_FLOAT_EQ(view()->Face_Node->getScaleX(), Item_Scale - 0.1f) << "the wobble was stopped";
    driver().wait(1.0 + 0.6);
    EXPECT_EQ(view()->Build_Step, 0);
    EXPECT_FLOAT_EQ(view()->Face_Node->getPositionX(), 320);
    EXPECT_EQ(view()->Eye_Thumb[1]->getTag(), -1) << "a fresh deal is free";
    EXPECT_FALSE(view()->Slots[EMV::Eye_L]->isVisible());
}

TEST_F(ExpressionTest, StrayAndWrongDropsSendTheHalfBack) {
    int n = view()->Target_No;
    std::string distractor;
    for (int i = 1; i <= EMV::Face_Total; ++i)
        if (auto name = view()->Eye_Thumb[size_t(i)]->getName();
            name.rfind("EMV_Eye_L_", 0) == 0 && name != half("Eye_L", n))
            distractor = name;
    struct Case {
        const char* what;
        std::string file;
        int slot;
        bool refused;  // with a sound, a vibration and a shake
    };
    const Case cases[] = {
        {"away from every rectangle", half("Eye_L", n), -1, false},
        {"the target's left half on the right slot", half("Eye_L", n), EMV::Eye_R, true},
        {"the target's left half on a mouth slot", half("Eye_L", n), EMV::Mouth_L, true},
        {"another face's left half on the left slot", distractor, EMV::Eye_L, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int wrong = effectsPlayed("FOV_Wrong_Tap.mp3");
        int buzz = bridgeCalls("vibrate");
        Sprite* t = thumb(c.file);
        Vec2 home = onScreen(t);
        drag(c.file, c.slot);
        EXPECT_EQ(effectsPlayed("FOV_Wrong_Tap.mp3") - wrong, c.refused ? 1 : 0);
        EXPECT_EQ(bridgeCalls("vibrate") - buzz, c.refused ? 1 : 0);
        EXPECT_FALSE(t->isVisible());
        driver().wait(c.refused ? 0.65 : 0.25);
        EXPECT_TRUE(t->isVisible());
        EXPECT_EQ(t->getTag(), -1);
        EXPECT_FALSE(view()->Drop_Checking);
        EXPECT_FALSE(view()->Drag_Piece->isVisible());
        Vec2 back = view()->Drag_Piece->getPosition();
        EXPECT_NEAR(back.x, home.x, 0.5);
        EXPECT_NEAR(back.y, home.y, 0.5);
        for (Sprite* slot : view()->Slots) EXPECT_FALSE(slot->isVisible());
    }
    EXPECT_EQ(effectsPlayed("EMV_Object_Put_SFX.mp3"), 0);

    // A placed half's thumb stays used: touching its place picks nothing.
    Sprite* left = thumb(half("Eye_L", n));
    Vec2 at = onScreen(left);
    drag(half("Eye_L", n), EMV::Eye_L);
    EXPECT_EQ(left->getTag(), 1);
    driver().down(at.x, at.y);
    EXPECT_FALSE(view()->Is_Dragging);
    driver().up(at.x, at.y);
}

// Every deal holds three left and five right halves, no half twice, the target's pair among them, in the
// eight panel places.
TEST_F(ExpressionTest, EveryDealHoldsTheTargetsPairAndDistinctDistractors) {
    for (int deal = 0; deal < 40; ++deal) {
        view()->Target_No = deal % 8 + 1;
        view()->Eye_Thumb_Set();
        std::set<std::string> names;
        std::set<std::pair<float, float>> places;
        int lefts = 0;
        for (int i = 1; i <= EMV::Face_Total; ++i) {
            Sprite* t = view()->Eye_Thumb[size_t(i)];
            names.insert(t->getName());
            places.insert({t->getPositionX(), t->getPositionY()});
            lefts += t->getName().rfind("EMV_Eye_L_", 0) == 0;
        }
        EXPECT_EQ(names.size(), 8u);
        EXPECT_EQ(places.size(), 8u);
        EXPECT_EQ(lefts, 3);
        EXPECT_TRUE(names.count(half("Eye_L", view()->Target_No)));
        EXPECT_TRUE(names.count(half("Eye_R", view()->Target_No)));
    }
    for (int n = 1; n <= 8; ++n) {
        auto others = view()->generate_non_repeating_random_numbers(6, {n});
        std::set<int> unique(others.begin(), others.end());
        EXPECT_EQ(unique.size(), 6u);
        EXPECT_FALSE(unique.count(n));
    }
}

}  // namespace
}  // namespace gk::test
