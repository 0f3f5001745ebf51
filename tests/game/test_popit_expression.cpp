// The pop-it and the expression-making game, played headless through the driver: bubbles popped by touch
// and by a sliding finger, a toy turned over and refilled, the walk through the toys; faces built from
// dragged halves, wrong and stray drops, and the turn from the eighth expression to the first.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "games/puzzle/Popit_View.h"

namespace gk::test {
namespace {

template <class T>
T* runningLayer() {
    Scene* scene = Director::getInstance()->getRunningScene();
    for (Node* child : scene ? scene->getChildren() : std::vector<Node*>{})
        if (auto* v = dynamic_cast<T*>(child)) return v;
    return nullptr;
}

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

}  // namespace
}  // namespace gk::test
