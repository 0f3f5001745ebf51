/*
 * Arms timers and per-frame updates on a node in the running scene, lets a stretch of engine time
 * pass, then checks how often, when and in what order the callbacks ran. Timers are known by their
 * string key on the node: the key is what cancels one, and using it again replaces the pending
 * call.
 */
#include <string>
#include <vector>

#include "engine/Action.h"
#include "tests/engine/EngineFixture.h"

namespace gk::test {

using SchedulerTest = EngineFixture;

TEST_F(SchedulerTest, ReArmingAPendingKeyLeavesOneCall) {
    auto* n = Node::create();
    scene_->addChild(n);
    std::vector<double> at;
    n->scheduleOnce([&](float) { at.push_back(director_->getTime()); }, 1.0f, "enable");
    seconds(0.5);
    n->scheduleOnce([&](float) { at.push_back(director_->getTime()); }, 1.0f, "enable");
    seconds(3);
    ASSERT_EQ(at.size(), 1u);
    // Re-arming at 0.5 s restarts the full one-second wait, so the call comes at 1.5 s, give or
    // take a frame.
    EXPECT_NEAR(at[0], 1.5, 1.0 / 60 + 1e-6);
}

TEST_F(SchedulerTest, CancelAndCancelAll) {
    auto* n = Node::create();
    scene_->addChild(n);
    int a = 0, b = 0, u = 0;
    n->scheduleOnce([&](float) { ++a; }, 0.5f, "a");
    n->schedule([&](float) { ++b; }, 0.1f, "b");
    n->unschedule("a");
    EXPECT_FALSE(n->isScheduled("a"));
    EXPECT_TRUE(n->isScheduled("b"));
    seconds(1);
    EXPECT_EQ(a, 0);
    EXPECT_NEAR(b, 10, 1);
    (void)u;
    n->unscheduleAllCallbacks();
    int before = b;
    seconds(1);
    EXPECT_EQ(b, before);
}

TEST_F(SchedulerTest, IntervalsRepeatsAndFirstCallAtOnce) {
    auto* n = Node::create();
    scene_->addChild(n);
    std::vector<double> at;
    // Interval 0.5, two repeats and a first delay of 0.25 give calls at 0.25, 0.75 and 1.25 s.
    n->schedule([&](float) { at.push_back(director_->getTime()); }, 0.5f, 2u, 0.25f, "r");
    int immediate = 0;
    n->schedule([&](float) { ++immediate; }, 1.0f, "now", true);
    seconds(3.1);
    ASSERT_EQ(at.size(), 3u);  // the first call and two repeats
    EXPECT_NEAR(at[0], 0.25, 0.02);
    EXPECT_NEAR(at[2], 1.25, 0.02);
    EXPECT_EQ(immediate, 4);  // at 0 and at 1, 2, 3 s
}

TEST_F(SchedulerTest, ACallbackMayRescheduleItselfAndOrderIsStable) {
    auto* n = Node::create();
    scene_->addChild(n);
    int greetings = 0;
    // Held in a named variable so that the lambda can hand itself to scheduleOnce again; it must
    // outlive the timers that use it.
    std::function<void(float)> greet = [&](float) {
        ++greetings;
        n->scheduleOnce(greet, 1.0f, "greet");
    };
    n->scheduleOnce(greet, 1.0f, "greet");
    std::string order;
    n->scheduleOnce([&](float) { order += 'x'; }, 0.5f, "x");
    n->scheduleOnce([&](float) { order += 'y'; }, 0.5f, "y");
    n->scheduleOnce([&](float) { order += 'z'; }, 0.5f, "z");
    n->scheduleOnce([&](float) { order += 'X'; }, 0.2f, "x");  // re-armed, keeps its place before y
    // Slightly over five seconds, so that the fifth greeting is not lost to rounding.
    seconds(5.01);
    EXPECT_EQ(greetings, 5);
    EXPECT_EQ(order, "Xyz");
}

TEST_F(SchedulerTest, UpdatesRunEveryFrameUntilUnscheduled) {
    struct Counter : Node {
        static Counter* make() { return adopt(new Counter()); }
        void update(float dt) override { total += dt; }
        double total = 0;
    };
    auto* c = Counter::make();
    scene_->addChild(c);
    c->scheduleUpdate();
    c->scheduleUpdate();  // twice is still once a frame
    seconds(1);
    // The frame times add up to the second that passed; a doubled registration would give about 2.
    EXPECT_NEAR(c->total, 1.0, 1e-4);
    c->unscheduleUpdate();
    seconds(1);
    EXPECT_NEAR(c->total, 1.0, 1e-4);
}

}  // namespace gk::test
