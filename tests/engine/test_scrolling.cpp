#include <string>
#include <vector>

#include "engine/Button.h"
#include "engine/PageView.h"
#include "tests/engine/MediaFixture.h"

namespace gk::test {

class ScrollingTest : public MediaFixture {
  protected:
    void SetUp() override {
        MediaFixture::SetUp();
        picture("thumb.png", 120, 120);
    }
    // A finger that moves from a to b in `steps` frames and lifts.
    void swipe(Vec2 a, Vec2 b, int steps) {
        auto& in = director_->input();
        in.touchBegan(0, a);
        for (int i = 1; i <= steps; ++i) {
            frames(1);
            in.touchMoved(0, a + (b - a) * (float(i) / float(steps)));
        }
        frames(1);
        in.touchEnded(0, b);
    }
    PageView* threePages() {
        auto* pv = PageView::create();
        for (int i = 0; i < 3; ++i) pv->addPage(Layout::create());
        pv->addEventListener([this](Ref*, PageViewEventType) { ++events; });
        scene_->addChild(pv);
        return pv;
    }
    int events = 0;
};

TEST_F(ScrollingTest, SwipeTurnsOnePageAndReportsOnceSettled) {
    auto* pv = threePages();
    swipe({500, 600}, {300, 600}, 4);  // quick fling, less than half a page
    EXPECT_EQ(pv->getCurrentPageIndex(), 1);
    EXPECT_EQ(events, 0) << "still gliding";
    seconds(1);
    EXPECT_EQ(events, 1);
    EXPECT_NEAR(pv->getScrollOffset(), -640, 0.01);

    // A slow drag under half a page falls back without an event.
    auto& in = director_->input();
    in.touchBegan(0, {500, 600});
    for (int i = 1; i <= 30; ++i) {
        frames(1);
        in.touchMoved(0, {500 - 5.0f * float(i), 600});
    }
    seconds(0.5);
    in.touchEnded(0, {350, 600});
    seconds(1);
    EXPECT_EQ(pv->getCurrentPageIndex(), 1);
    EXPECT_EQ(events, 1);

    // A long fling still turns only one page; past the last page it bounces back.
    swipe({600, 600}, {20, 600}, 3);
    seconds(1);
    EXPECT_EQ(pv->getCurrentPageIndex(), 2);
    swipe({600, 600}, {20, 600}, 3);
    seconds(1);
    EXPECT_EQ(pv->getCurrentPageIndex(), 2);
    EXPECT_NEAR(pv->getScrollOffset(), -1280, 0.01);
    EXPECT_EQ(events, 2);

    // Programmatic moves raise no event; the index follows at once.
    pv->scrollToPage(0);
    EXPECT_EQ(pv->getCurrentPageIndex(), 0);
    seconds(1);
    EXPECT_NEAR(pv->getScrollOffset(), 0, 0.01);
    pv->setCurrentPageIndex(7);
    EXPECT_EQ(pv->getCurrentPageIndex(), 2);
    EXPECT_NEAR(pv->getScrollOffset(), -1280, 0.01);
    EXPECT_EQ(events, 2);

    pv->setEnabled(false);
    swipe({100, 600}, {500, 600}, 3);
    seconds(1);
    EXPECT_EQ(pv->getCurrentPageIndex(), 2);
}

TEST_F(ScrollingTest, ButtonOnAPageFiresOnTapButNotAfterASwipe) {
    auto* pv = threePages();
    std::string log;
    auto* b = Button::create("thumb.png");
    b->setPosition(320, 600);
    b->addTouchEventListener([&](Ref*, TouchEventType t) { log += "BMEC"[int(t)]; });
    pv->getPage(0)->addChild(b);
    auto* far = Button::create("thumb.png");
    far->setPosition(320, 600);
    far->addTouchEventListener([&](Ref*, TouchEventType) { log += "F"; });
    pv->getPage(1)->addChild(far);

    swipe({320, 600}, {325, 603}, 2);  // a tap with a little wobble
    EXPECT_EQ(log, "BMME");
    log.clear();
    swipe({320, 600}, {120, 600}, 4);
    EXPECT_EQ(log, "BC") << "cancelled once the view took the swipe over";
    seconds(1);
    EXPECT_EQ(pv->getCurrentPageIndex(), 1);
    EXPECT_EQ(events, 1);
    // The page-0 button is now off the view: a tap there reaches the page-1 button only.
    log.clear();
    swipe({320, 600}, {320, 600}, 1);
    EXPECT_EQ(log, "FFF");  // began, moved, ended
}

TEST_F(ScrollingTest, ScrollViewGlidesBouncesAndJumps) {
    auto* sv = ScrollView::create();
    sv->setContentSize(Size(640, 1000));
    sv->setInnerContainerSize(Size(640, 3000));
    scene_->addChild(sv);
    EXPECT_NEAR(sv->getScrollOffset(), -2000, 0.01) << "opens at the top";

    swipe({320, 300}, {320, 600}, 5);
    float afterDrag = sv->getScrollOffset();
    EXPECT_NEAR(afterDrag, -1700, 0.01);
    EXPECT_TRUE(sv->isScrolling());
    seconds(3);
    EXPECT_FALSE(sv->isScrolling());
    EXPECT_GT(sv->getScrollOffset(), afterDrag + 300) << "glides on after the fling";

    // Dragged past the bottom end, it springs back to it.
    sv->jumpToBottom();
    swipe({320, 300}, {320, 700}, 20);
    EXPECT_GT(sv->getScrollOffset(), 0);
    seconds(2);
    EXPECT_NEAR(sv->getScrollOffset(), 0, 0.01);

    sv->setBounceEnabled(false);
    swipe({320, 300}, {320, 700}, 20);
    EXPECT_NEAR(sv->getScrollOffset(), 0, 0.01);

    sv->jumpToTop();
    EXPECT_NEAR(sv->getScrollOffset(), -2000, 0.01);
    sv->setTouchEnabled(false);
    swipe({320, 300}, {320, 600}, 5);
    EXPECT_NEAR(sv->getScrollOffset(), -2000, 0.01);
}

}  // namespace gk::test
