// The donut collect and the vegetable catch, played headless: catching with a finger down and nothing
// without one, the drag limits, one catch a frame against every catch a frame, the speed-up curves, and the
// hint hand coming back.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "games/action/Donut_Collect.h"
#include "games/action/Vegetable_Move.h"
#include "kit/Hand_Indication.h"

namespace gk::test {
namespace {

// Lets frames pass until `done` holds (at most a minute of game time).
template <class Fn>
void waitFor(Driver& driver, Fn done) {
    for (int frames = 0; frames < 3600 && !done(); ++frames) driver.wait(kFrame);
    ASSERT_TRUE(done());
}

// ---------------------------------------------------------------- donut collect

class DonutTest : public GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        start();
        level(5, 1.1);  // past the fade; the first donut falls 1 s after creation
        ASSERT_NE(view(), nullptr);
    }
    Donut_Collect* view() { return runningLayer<Donut_Collect>(); }
    template <class Fn>
    void waitFor(Fn done) {
        test::waitFor(driver(), done);
    }
    float hornX() { return view()->Catch_Rect().getMidX(); }
    std::vector<Sprite*> falling() {
        std::vector<Sprite*> out;
        for (auto& h : view()->Falling)
            if (Sprite* d = h.get(); d && d->getOpacity() == 255) out.push_back(d);
        return out;
    }
    // Holds the finger down for `seconds`, sliding the unicorn under the lowest donut it can reach.
    void catchFor(double seconds) {
        float finger = 320;
        driver().down(finger, 300);
        for (long frames = std::lround(seconds / kFrame); frames > 0; --frames) {
            Sprite* next = nullptr;
            for (Sprite* d : falling())
                if (d->getBoundingBox().getMinY() > view()->Catch_Rect().getMinY() &&
                    d->getPositionX() <= 440 && (!next || d->getPositionY() < next->getPositionY()))
                    next = d;
            if (next) {
                finger += std::clamp(next->getPositionX() - hornX(), -12.0f, 12.0f);
                driver().move(finger, 300);
            }
            driver().wait(kFrame);
        }
        driver().up(finger, 300);
    }
    // Puts a donut where the test wants it, still and fresh.
    Sprite* place(Sprite* donut, Vec2 at) {
        donut->stopAllActions();
        donut->setPosition(at);
        return donut;
    }
};

TEST_F(DonutTest, WithoutAFingerDonutsFallThroughTheUnicorn) {
    // A donut right on the horn, and no finger down: nothing is caught or bounced.
    driver().wait(0.1);
    ASSERT_FALSE(falling().empty());
    Rect zone = view()->Catch_Rect();
    Sprite* donut = place(falling().front(), {zone.getMidX(), zone.getMidY() + 50});
    driver().wait(0.5);
    EXPECT_EQ(donut->getOpacity(), 255);
    EXPECT_EQ(view()->Score, 0);
    EXPECT_EQ(effectsPlayed("Donut_Enter.mp3") + effectsPlayed("Donut_Collide.mp3"), 0);
    // Falling on their own for a while leaves the horn empty too.
    driver().wait(8);
    EXPECT_EQ(view()->Horn_Count, 0);
}

TEST_F(DonutTest, DraggingMovesTheUnicornBetweenItsLimits) {
    driver().down(320, 300);
    EXPECT_TRUE(view()->Dragging);
    EXPECT_EQ(effectsPlayed("Button_Press.mp3"), 1);
    driver().move(300, 300);
    EXPECT_FLOAT_EQ(view()->Character->getPositionX(), 300) << "moves by the finger's movement";
    driver().move(-500, 300);
    EXPECT_FLOAT_EQ(view()->Character->getPositionX(), 0);
    driver().move(-400, 300);
    EXPECT_FLOAT_EQ(view()->Character->getPositionX(), 100) << "the way back starts at once from the edge";
    driver().move(1200, 300);
    EXPECT_FLOAT_EQ(view()->Character->getPositionX(), 440);
    driver().up(1200, 300);
    EXPECT_FALSE(view()->Dragging);
}

TEST_F(DonutTest, CaughtDonutsStackTwoOnTheHornAndScore) {
    catchFor(40);
    Donut_Collect* v = view();
    ASSERT_GE(v->Score, 8) << "the pilot should catch plenty in 40 s";
    EXPECT_EQ(v->Horn_Count, v->Score);
    EXPECT_EQ(v->Score_Label->getString(), std::to_string(v->Score));
    EXPECT_EQ(effectsPlayed("Donut_Enter.mp3"), v->Score);
    EXPECT_EQ(v->Stack_Level, 2);
    // Exactly the last two caught donuts show, each a back under the unicorn and a front over it.
    int backs = 0, fronts = 0;
    for (Node* part : v->Character->getChildren()) {
        if (part == v->Catch_Zone) continue;
        int tag = part->getTag();
        if (tag > 5000) {
            ++fronts;
            EXPECT_GE(tag - 5000, v->Horn_Count - 1);
        } else {
            ++backs;
            EXPECT_GE(tag, v->Horn_Count - 1);
            EXPECT_LT(part->getLocalZOrder(), 0);
        }
    }
    EXPECT_EQ(backs, 2);
    EXPECT_EQ(fronts, 2);
    driver().wait(0.5);
    auto* top = v->Character->getChildByTag(v->Horn_Count);
    auto* below = v->Character->getChildByTag(v->Horn_Count - 1);
    EXPECT_FLOAT_EQ(top->getPositionY(), 570 + 100 - 85);
    EXPECT_FLOAT_EQ(below->getPositionY(), 570 - 35);
    // The eighth catch brought a praise.
    int praise = 0;
    for (int i = 1; i <= 6; ++i) praise += effectsPlayed("Appriciation_" + std::to_string(i) + ".mp3");
    EXPECT_EQ(praise, v->Score / 8);
}

// Every lane a donut can fall in is within the unicorn's reach: the lanes are read from 400 drops, then a
// child slides the unicorn as far as it goes towards a donut in each, from the leftmost to the rightmost.
TEST_F(DonutTest, EveryLaneADonutFallsInCanBeCaught) {
    Donut_Collect* v = view();
    std::vector<float> lanes;
    for (int i = 0; i < 400; ++i) {
        v->Donut_Create();
        lanes.push_back(v->Falling.back()->getPositionX());
        v->Falling.back()->removeFromParent();
    }
    v->Drop_Interval = 60;  // no more donuts of their own while the lanes are tried
    v->scheduleOnce([](float) {}, 60, "Donut_Create");
    std::sort(lanes.begin(), lanes.end());
    const float left = lanes.front(), right = lanes.back();

    // With the unicorn at its limits, the catch reaches from ... to ...: the lanes outside are lost.
    int lost = 0;
    for (float x : lanes)
        lost += x - 20 > Donut_Collect::Max_X + v->Catch_Rect().size.width / 2 ||
                x + 20 < Donut_Collect::Min_X - v->Catch_Rect().size.width / 2;
    RecordProperty("lanes_out_of_reach_per_400", lost);
    std::printf("donut lanes %.0f..%.0f, %d of 400 drops out of reach\n", left, right, lost);

    for (float x : {left, (left + right) / 2, right}) {
        SCOPED_TRACE(x);
        const int before = v->Score;
        driver().down(320, 300);
        driver().move(320 + (x - v->Character->getPositionX()), 300);  // as far as the finger takes it
        v->Donut_Create();
        Sprite* donut = v->Falling.back().get();
        donut->setPositionX(x);
        driver().wait(4.5);
        driver().up(320, 300);
        EXPECT_EQ(v->Score, before + 1) << "a donut at x " << x << " was out of reach";
    }
    EXPECT_EQ(lost, 0);
}

TEST_F(DonutTest, OneCatchOrBounceAFrame) {
    waitFor([&] { return falling().size() >= 3; });
    auto donuts = falling();
    driver().down(320, 300);
    Rect zone = view()->Catch_Rect();
    // Two donuts landing on the horn and one hitting its right side, all in the same frame.
    Sprite* side = place(donuts[0], {zone.getMaxX() + 50, zone.getMidY()});
    place(donuts[1], {zone.getMidX(), zone.getMaxY() + 60});
    place(donuts[2], {zone.getMidX(), zone.getMaxY() + 60});
    driver().wait(kFrame);
    EXPECT_EQ(view()->Score, 1) << "the newest landing donut only";
    EXPECT_EQ(side->getOpacity(), 255);
    driver().wait(kFrame);
    EXPECT_EQ(view()->Score, 2);
    EXPECT_EQ(side->getOpacity(), 255);
    driver().wait(kFrame);
    EXPECT_EQ(side->getOpacity(), 254) << "bounced once the landings were done";
    EXPECT_EQ(effectsPlayed("Donut_Collide.mp3"), 1);
    EXPECT_EQ(view()->Score, 2);
    // It tumbles away to the right, below the screen, and is gone after its three turns.
    driver().wait(1.4);
    EXPECT_LT(side->getPositionY(), -90);
    EXPECT_GE(side->getPositionX(), 800);
    Handle<Sprite> gone(side);
    driver().wait(3 * 1.3);
    EXPECT_TRUE(gone.expired());
}

TEST_F(DonutTest, DropIntervalFallsToItsFloorFromTheTwelfthDonut) {
    struct Step {
        int counter;
        float interval;
    };
    const Step steps[] = {{1, 2.0f}, {3, 2.0f},  {4, 1.5f},  {7, 1.5f},
                          {8, 1.0f}, {11, 1.0f}, {12, 0.5f}, {20, 0.5f}};
    double third = 0, twelfth = 0;
    for (const Step& s : steps) {
        waitFor([&] { return view()->Donut_Counter >= s.counter; });
        EXPECT_FLOAT_EQ(view()->Drop_Interval, s.interval) << "donut " << s.counter;
        if (s.counter == 3) third = director()->getTime();
        if (s.counter == 12) twelfth = director()->getTime();
    }
    // Gaps of 2 up to the fourth, then 1.5 x 4 and 1.0 x 4.
    EXPECT_NEAR(twelfth - third, 2 + 4 * 1.5 + 4 * 1.0, 0.05);
}

// ---------------------------------------------------------------- vegetable catch

class VegetableTest : public GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        start();
        level(3, 1.1);
        ASSERT_NE(view(), nullptr);
    }
    Vegetable_Move* view() { return runningLayer<Vegetable_Move>(); }
    template <class Fn>
    void waitFor(Fn done) {
        test::waitFor(driver(), done);
    }
    std::vector<Sprite*> flying() {
        std::vector<Sprite*> out;
        for (auto& h : view()->Flying)
            if (Sprite* v = h.get(); v && v->getOpacity() == 255) out.push_back(v);
        return out;
    }
    Vec2 board() { return view()->Board->getPosition(); }
    bool handShown() { return view()->Hand->Hand->getPositionX() < 5000; }
};

TEST_F(VegetableTest, WithoutAFingerOnTheBoardVegetablesPassThrough) {
    // A touch outside the board starts nothing, and a vegetable on the board stays in its fall.
    driver().down(320, 700);
    EXPECT_FALSE(view()->Dragging);
    waitFor([&] { return !flying().empty(); });
    Sprite* v = flying().at(0);
    v->stopAllActions();
    v->setPosition(view()->Catch_Zone->getPosition());
    driver().wait(0.3);
    EXPECT_EQ(v->getOpacity(), 255);
    driver().up(320, 700);
    driver().wait(6);
    EXPECT_EQ(view()->Score, 0);
    EXPECT_EQ(effectsPlayed("VM_Put.mp3") + effectsPlayed("Veg_Drop_In_Water.mp3"), 0);
    EXPECT_EQ(effectsPlayed("Button_Press.mp3"), 0);
}

TEST_F(VegetableTest, EveryVegetableOnTheBoardInOneFrameIsCaughtAndScores) {
    waitFor([&] { return flying().size() >= 2; });  // once the throws come faster than they fly
    auto air = flying();
    driver().down(board().x, board().y);
    ASSERT_TRUE(view()->Dragging);
    driver().move(250, 190);
    EXPECT_FLOAT_EQ(view()->Board->getPositionX(), 250);
    EXPECT_FLOAT_EQ(view()->Catch_Zone->getPositionX(), 250);
    for (Sprite* v : air) {
        v->stopAllActions();
        v->setPosition(250, 200);
    }
    driver().wait(kFrame);
    for (Sprite* v : air) {
        EXPECT_EQ(v->getOpacity(), 254);
        EXPECT_GT(v->getNumberOfRunningActions(), 0) << "hopping to the pot";
    }
    EXPECT_EQ(effectsPlayed("VM_Put.mp3"), 1) << "one knock while the board bobs";
    EXPECT_EQ(view()->Score, 0) << "the point comes with the splash";
    std::vector<Handle<Sprite>> hops(air.begin(), air.end());
    driver().wait(0.45);
    for (Sprite* v : air) EXPECT_EQ(v->getLocalZOrder(), 0) << "behind the pot's front";
    driver().wait(0.15);
    EXPECT_EQ(view()->Score, int(air.size()));
    EXPECT_EQ(view()->Score_Label->getString(), std::to_string(air.size()));
    EXPECT_EQ(effectsPlayed("Veg_Drop_In_Water.mp3"), int(air.size()));
    for (auto& h : hops) EXPECT_TRUE(h.expired());
    EXPECT_FLOAT_EQ(view()->Board->getPositionY(), 190) << "the bob is over";
    driver().up(250, 190);
}

TEST_F(VegetableTest, ThrowIntervalAndTheHintHandAfterADrag) {
    const float intervals[] = {1.5f, 1.5f, 1.2f, 1.2f, 1.2f, 0.9f, 0.9f, 0.9f, 0.6f, 0.6f, 0.6f, 0.5f, 0.5f};
    for (int n = 1; n <= 13; ++n) {
        while (view()->Vegetable_Counter < n) driver().wait(kFrame);
        EXPECT_FLOAT_EQ(view()->Throw_Interval, intervals[n - 1]) << "vegetable " << n;
    }
    // The hint hand shows the drag from the board; a drag hides it, and 1 s after the finger lifts it is
    // back, now from where the board was left.
    EXPECT_TRUE(handShown());
    driver().down(board().x, board().y);
    EXPECT_FALSE(handShown());
    driver().move(150, 190);
    driver().up(150, 190);
    driver().wait(0.9);
    EXPECT_FALSE(handShown());
    driver().wait(0.2);
    EXPECT_TRUE(handShown());
    EXPECT_NEAR(view()->Hand->Hand->getPositionX(), 150, 40) << "starts at the board";
}

}  // namespace
}  // namespace gk::test
