/*
 * Runs actions on nodes in the fixture's scene and checks where the nodes end up, which callbacks
 * fired and how many actions still run. Each test adds a node to scene_, starts actions with
 * runAction and steps time with seconds or frames. The waits outlast the finite actions, so those
 * are over when the final values are read.
 */
#include <vector>

#include "engine/Action.h"
#include "tests/engine/EngineFixture.h"

namespace gk::test {

using ActionTest = EngineFixture;

// The parts last 0.77 s together. At 60 frames a second the last move takes 16.2 frames, so a
// frame runs past its end and the surplus must not be added: x ends at 108.2, y at 207.3.
TEST_F(ActionTest, RelativeMovesInASequenceEndExactlyAtTheirSum) {
    auto* n = Node::create();
    scene_->addChild(n);
    n->setPosition(100, 200);
    n->runAction(Sequence(MoveBy(0.35f, {10.3f, 0}), MoveBy(0.1f, {-3.1f, 7.7f}), DelayTime(0.05f),
                          MoveBy(0.27f, {1.0f, -0.4f})));
    seconds(2);
    EXPECT_FLOAT_EQ(n->getPositionX(), 100 + 10.3f - 3.1f + 1.0f);
    EXPECT_FLOAT_EQ(n->getPositionY(), 200 + 7.7f - 0.4f);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0);
}

// Both moves run during the first 0.25 s. Each must add its own share to the current position, or
// one would wipe out the other's.
TEST_F(ActionTest, ConcurrentRelativeMovesAddUp) {
    auto* n = Node::create();
    scene_->addChild(n);
    n->runAction(MoveBy(0.5f, {100, 0}));
    n->runAction(MoveBy(0.25f, {0, 40}));
    seconds(1);
    EXPECT_FLOAT_EQ(n->getPositionX(), 100);
    EXPECT_FLOAT_EQ(n->getPositionY(), 40);
}

TEST_F(ActionTest, RepeatCountsAndForever) {
    auto* n = Node::create();
    scene_->addChild(n);
    int calls = 0;
    n->runAction(Repeat(Sequence(DelayTime(0.1f), CallFunc([&] { ++calls; })), 5));
    n->runAction(Repeat(MoveBy(0.1f, {1, 0}), 3));
    seconds(2);
    EXPECT_EQ(calls, 5);
    EXPECT_FLOAT_EQ(n->getPositionX(), 3);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0);

    // A count of -1 is forever, and a forever action counts as running: the game uses it as a lock.
    int ticks = 0;
    n->runAction(Repeat(Sequence(DelayTime(0.5f), CallFunc([&] { ++ticks; })), -1));
    seconds(10);
    // Ten seconds hold 20 rounds of 0.5 s, the last ending right at the limit, so losing a little
    // time each round would give 19.
    EXPECT_EQ(ticks, 20);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1);
}

TEST_F(ActionTest, BackEasingOvershootsAndEndsExactly) {
    auto* n = Node::create();
    scene_->addChild(n);
    n->setScale(1.0f);
    n->runAction(EaseBackOut(ScaleTo(0.5f, 2.0f)));
    // The end value cannot show an overshoot, so the highest scale is sampled after each frame; 40
    // frames cover the 30 that 0.5 s takes.
    float peak = 0;
    for (int i = 0; i < 40; ++i) {
        frames(1);
        peak = std::max(peak, n->getScale());
    }
    EXPECT_GT(peak, 2.05f);
    EXPECT_FLOAT_EQ(n->getScale(), 2.0f);

    n->runAction(EaseBackIn(MoveTo(0.5f, {100, 0})));
    float lowest = 0;
    for (int i = 0; i < 40; ++i) {
        frames(1);
        lowest = std::min(lowest, n->getPositionX());
    }
    EXPECT_LT(lowest, -1.0f);  // pulls back before it goes
    EXPECT_FLOAT_EQ(n->getPositionX(), 100);
    EXPECT_FLOAT_EQ(easing::backIn(1), 1);
    EXPECT_FLOAT_EQ(easing::backOut(0), 0);
}

TEST_F(ActionTest, FadeKeepsExactOpacityAndCallbacksFireInOrder) {
    auto* a = Node::create();
    auto* b = Node::create();
    scene_->addChild(a);
    scene_->addChild(b);
    std::vector<char> order;
    // b received its first action before a, so b's callbacks come first in a shared frame.
    b->runAction(Sequence(DelayTime(0.5f), CallFunc([&] { order.push_back('b'); })));
    // Both callbacks come due after 0.5 s. 254 is one below full opacity, so rounding up to 255
    // would show.
    a->runAction(Sequence(FadeTo(0.5f, 254), CallFunc([&] { order.push_back('a'); })));
    seconds(1);
    EXPECT_EQ(a->getOpacity(), 254);
    EXPECT_EQ(order, (std::vector<char>{'b', 'a'}));
}

TEST_F(ActionTest, StoppingFromInsideItsOwnSequence) {
    auto* n = Node::create();
    scene_->addChild(n);
    int after = 0;
    n->runAction(
        Sequence(CallFunc([n] { n->stopAllActions(); }), CallFunc([&] { ++after; }), MoveBy(1, {50, 0})));
    seconds(2);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(n->getPositionX(), 0);

    auto* m = Node::create();
    scene_->addChild(m);
    // The lambda is built before runAction returns, so it captures self by reference; the 0.1 s
    // delay lets the pointer be assigned before it is read.
    Action* self = nullptr;
    self = m->runAction(
        Sequence(DelayTime(0.1f), CallFunc([&] { m->stopAction(self); }), CallFunc([&] { ++after; })));
    seconds(1);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(m->getNumberOfRunningActions(), 0);
}

TEST_F(ActionTest, RemovedNodeRunsNoMoreCallbacks) {
    auto* n = Node::create();
    scene_->addChild(n);
    int fired = 0;
    n->runAction(Sequence(DelayTime(0.2f), CallFunc([&] { ++fired; })));
    n->scheduleOnce([&](float) { ++fired; }, 0.3f, "later");
    n->schedule([&](float) { ++fired; }, 0.1f, "tick");
    // The handle does not keep the node alive: it turns false right after the removal, so n must
    // not be used from there on.
    Handle<Node> h(n);
    n->removeFromParent();
    EXPECT_FALSE(h);
    seconds(1);
    EXPECT_EQ(fired, 0);

    // Removed by its own sequence: the rest of the sequence does not run.
    auto* m = Node::create();
    scene_->addChild(m);
    m->runAction(Sequence(DelayTime(0.1f), RemoveSelf(), CallFunc([&] { ++fired; })));
    seconds(1);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(scene_->getChildrenCount(), 0u);
}

TEST_F(ActionTest, FrameAnimationAndJumpsLandWhereTheySay) {
    auto* n = Node::create();
    scene_->addChild(n);
    n->runAction(Sequence(JumpBy(0.6f, {30, 0}, 50, 3), JumpTo(0.4f, {-5, 5}, 20, 1)));
    float highest = 0;
    // These 30 frames cover 0.5 s of the first action, whose three jumps last 0.2 s each, so its
    // crests near 50 are sampled.
    for (int i = 0; i < 30; ++i) {
        frames(1);
        highest = std::max(highest, n->getPositionY());
    }
    seconds(1);
    EXPECT_GT(highest, 40);
    EXPECT_EQ(n->getPosition(), Vec2(-5, 5));
}

}  // namespace gk::test
