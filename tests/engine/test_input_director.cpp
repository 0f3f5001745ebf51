/*
 * Feeds hand-made touches to the director's input dispatcher and reads back, as a short string,
 * which listener heard which phase and in what order. Other tests step through scene fades, since
 * a fade closes the input and freezes the outgoing scene, and check the node geometry that turns a
 * screen point into a node's own coordinates. World coordinates have y growing upwards.
 */
#include <string>
#include <vector>

#include "engine/Action.h"
#include "engine/Input.h"
#include "tests/engine/EngineFixture.h"

namespace gk::test {

using InputTest = EngineFixture;

namespace {
// Each callback appends the listener's letter, a phase letter (b, m, e or c) and a space, so a
// touch claimed and then moved by A reads "Ab Am ". The lambdas hold a plain pointer to the
// recorder, which therefore must not be moved or destroyed while its listeners can still be
// called.
struct Recorder {
    std::string log;
    std::shared_ptr<TouchOneByOneListener> make(char name, bool claim, bool swallow) {
        auto l = TouchOneByOneListener::create();
        l->setSwallowTouches(swallow);
        l->onTouchBegan = [this, name, claim](Touch*, Event*) {
            log += std::string(1, name) + "b ";
            return claim;
        };
        l->onTouchMoved = [this, name](Touch*, Event*) { log += std::string(1, name) + "m "; };
        l->onTouchEnded = [this, name](Touch*, Event*) { log += std::string(1, name) + "e "; };
        l->onTouchCancelled = [this, name](Touch*, Event*) { log += std::string(1, name) + "c "; };
        return l;
    }
};
}  // namespace

TEST_F(InputTest, TopmostClaimsAndSwallowStopsTheBegin) {
    auto* below = Node::create();
    auto* above = Node::create();
    scene_->addChild(below, 1);
    scene_->addChild(above, 2);
    Recorder r;
    auto& in = director_->input();
    // B is registered before A, so hearing A first shows that the order comes from the z order, 2
    // over 1, and not from registration.
    in.addListenerWithSceneGraphPriority(r.make('B', true, false), below);
    in.addListenerWithSceneGraphPriority(r.make('A', true, true), above);
    in.touchBegan(0, {10, 10});
    in.touchMoved(0, {12, 10});
    in.touchEnded(0, {12, 10});
    EXPECT_EQ(r.log, "Ab Am Ae ");

    // Without swallowing both claim; a listener that answers false hears nothing more of the touch.
    Recorder r2;
    // The first pair still hangs on the same nodes, and its swallowing A could keep the begin from
    // the new listeners.
    in.removeAll();
    in.addListenerWithSceneGraphPriority(r2.make('B', true, false), below);
    in.addListenerWithSceneGraphPriority(r2.make('A', false, false), above);
    in.touchBegan(0, {10, 10});
    in.touchMoved(0, {12, 10});
    in.touchEnded(0, {12, 10});
    EXPECT_EQ(r2.log, "Ab Bb Bm Be ");
}

TEST_F(InputTest, SceneWideSwitchAndCancel) {
    auto* n = Node::create();
    scene_->addChild(n);
    Recorder r;
    auto& in = director_->input();
    in.addListenerWithSceneGraphPriority(r.make('N', true, false), n);
    in.setEnabled(false);
    in.touchBegan(0, {1, 1});
    in.touchEnded(0, {1, 1});
    in.keyReleased(InputDispatcher::kBackKeyCode);
    EXPECT_EQ(r.log, "");
    in.setEnabled(true);
    // Id 0 is used again on purpose: the touch refused while input was off must leave nothing
    // behind that blocks a new one.
    in.touchBegan(0, {1, 1});
    in.touchMoved(0, {2, 2});
    in.cancelAllTouches();  // focus lost mid-drag
    // The cancel has already closed this touch, so the late end must not add "Ne " to the log.
    in.touchEnded(0, {2, 2});
    EXPECT_EQ(r.log, "Nb Nm Nc ");
}

TEST_F(InputTest, ListenersDieWithTheirNode) {
    auto* n = Node::create();
    scene_->addChild(n);
    Recorder r;
    director_->input().addListenerWithSceneGraphPriority(r.make('N', true, false), n);
    // Leaving the tree is enough to drop the listener; nothing unregisters it by hand.
    n->removeFromParent();
    director_->input().touchBegan(0, {1, 1});
    EXPECT_EQ(r.log, "");
    EXPECT_EQ(director_->input().listenerCount(), 0u);
}

TEST_F(InputTest, FadeFreezesTheOutgoingSceneAndReopensInput) {
    int oldTimer = 0, newTimer = 0;
    scene_->schedule([&](float) { ++oldTimer; }, 0.0f, "tick");
    frames(3);
    // Taken before the replace, so even one tick of the outgoing scene during the fade breaks the
    // equality below.
    int before = oldTimer;
    auto* next = Scene::create();
    next->schedule([&](float) { ++newTimer; }, 0.0f, "tick");
    director_->replaceScene(next, 1.0f);
    frames(1);
    EXPECT_TRUE(director_->isInTransition());
    EXPECT_FALSE(director_->input().isEnabled());
    frames(30);
    EXPECT_EQ(oldTimer, before);  // frozen: no timers in the outgoing scene
    EXPECT_GT(newTimer, 0);
    seconds(1);
    EXPECT_FALSE(director_->isInTransition());
    EXPECT_TRUE(director_->input().isEnabled());
    EXPECT_EQ(director_->getRunningScene(), next);
}

TEST_F(InputTest, AReplaceAskedForDuringAFadeHappensAfterIt) {
    auto* second = Scene::create();
    Scene* third = nullptr;
    second->scheduleOnce(
        [&](float) {
            third = Scene::create();
            director_->replaceScene(third, 0.5f);
        },
        0.1f, "go");
    // The timer in second fires at about 0.1 s, inside this 1 s fade. At 0.5 s second still counts
    // as the running scene; at 1.1 s the first fade is over and the 0.5 s fade to third is under
    // way; at 2.1 s both are done.
    director_->replaceScene(second, 1.0f);
    seconds(0.5);
    EXPECT_EQ(director_->getRunningScene(), second);
    seconds(0.6);
    EXPECT_EQ(director_->getRunningScene(), third);
    EXPECT_TRUE(director_->isInTransition());
    seconds(1);
    EXPECT_FALSE(director_->isInTransition());
    EXPECT_TRUE(director_->input().isEnabled());
}

TEST_F(InputTest, GeometryConversionsAndBoundingBox) {
    auto* layer = Layer::create();
    scene_->addChild(layer);
    layer->setScale(0.5f, 1.0f);  // scaled about its centre (320, 568)
    auto* child = Node::create();
    child->setContentSize(Size(100, 50));
    child->setAnchorPoint({0.5f, 0.5f});
    child->setPosition(320, 568);
    layer->addChild(child);
    Rect world = child->getWorldBoundingBox();
    EXPECT_NEAR(world.getMidX(), 320, 1e-3);
    EXPECT_NEAR(world.size.width, 50, 1e-3);
    child->setRotation(90);  // clockwise: width and height swap in the parent
    // This box is in the layer's space, so the layer's half scale does not show: 100 x 50 turned
    // by 90 degrees gives 50 x 100.
    Rect box = child->getBoundingBox();
    EXPECT_NEAR(box.size.width, 50, 1e-3);
    EXPECT_NEAR(box.size.height, 100, 1e-3);
    Vec2 local = child->convertToNodeSpace(child->convertToWorldSpace({10, 20}));
    EXPECT_NEAR(local.x, 10, 1e-3);
    EXPECT_NEAR(local.y, 20, 1e-3);
    // Clockwise: the node's +x axis points down the screen after a 90 degree turn.
    Vec2 a = child->convertToWorldSpace({0, 25}), b = child->convertToWorldSpace({100, 25});
    // The child's centre (50, 25) sits at y 568, so its left end a lands at 618 and its right end
    // b at 518.
    EXPECT_LT(b.y, a.y);
}

}  // namespace gk::test

namespace gk::test {

TEST_F(InputTest, FixedPriorityListenersDieWithTheirOwner) {
    auto* n = Node::create();
    scene_->addChild(n);
    Recorder r;
    // A fixed priority takes no place from the scene graph, so the node is passed only as the
    // owner whose removal ends the listener.
    director_->input().addListenerWithFixedPriority(r.make('F', true, false), -1, n);
    director_->input().touchBegan(0, {1, 1});
    director_->input().touchEnded(0, {1, 1});
    n->removeFromParent();
    director_->input().touchBegan(0, {1, 1});
    EXPECT_EQ(r.log, "Fb Fe ");
    EXPECT_EQ(director_->input().listenerCount(), 0u);
}

TEST_F(InputTest, ANodeScaledToNothingContainsNoPoint) {
    auto* n = Node::create();
    n->setContentSize(Size(100, 100));
    n->setScale(0);
    scene_->addChild(n);
    // A scale of 0 has no inverse, so no local point is the right answer; the test asks only that
    // the result lies outside the node's 100 x 100 content.
    Vec2 p = n->convertToNodeSpace({5, 5});
    EXPECT_FALSE(Rect(0, 0, 100, 100).containsPoint(p));
}

}  // namespace gk::test
