/*
 * Drops, launches, carries and removes box bodies in a Box2D world, then compares node positions
 * with results worked out by hand. The fixture puts one layer in a scene whose gravity is 1500
 * units per second squared downwards, and boxNode fills it. Stepping frames carries data both
 * ways: Box2D moves a falling node, while a position set on a node is passed on to its body.
 * Position checks therefore come after the frames that bring the two sides together.
 */
#include <box2d/box2d.h>

#include "engine/Action.h"
#include "engine/Physics.h"
#include "tests/engine/EngineFixture.h"

namespace gk::test {

class PhysicsTest : public EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        world_ = PhysicsScene::create(Vec2(0, -1500));
        layer_ = Node::create();
        world_->addChild(layer_);
        director_->replaceScene(world_);
        frames(1);
    }
    // A picture-less node with a box body, as the runner's floor and unicorn are made.
    Node* boxNode(Vec2 at, Size size, bool dynamic, Node* parent = nullptr) {
        auto* n = Node::create();
        n->setPosition(at);
        // The body is made while the node has no parent, so no b2Body exists yet; that appears
        // once the node is inside a running physics scene.
        auto* b = PhysicsBody::createBox(n, size, PhysicsMaterial{1000, 0, 0});
        b->setDynamic(dynamic);
        b->setRotationEnable(false);
        if (!dynamic) b->setGravityEnable(false);
        (parent ? parent : layer_)->addChild(n);
        return n;
    }
    PhysicsScene* world_ = nullptr;
    Node* layer_ = nullptr;
};

TEST_F(PhysicsTest, ABoxFallsLandsAtExactRestAndJumps) {
    boxNode({320, 0}, {1000, 520}, false);
    Node* u = boxNode({140, 700}, {200, 300}, true);
    PhysicsBody* body = PhysicsBody::of(u);
    seconds(2);
    // The floor is centred on y 0 and 520 high, so its top is 260; half the 300-high box puts its
    // centre at 410.
    EXPECT_NEAR(u->getPositionY(), 260 + 150, 1.5) << "resting on the floor's top";
    EXPECT_EQ(body->getVelocity().y, 0.0f) << "landing is detected by an exact zero";

    body->setVelocity(Vec2(0, 1000));
    frames(1);
    float first = u->getPositionY();
    // One frame at 1/60 s rises about 16.67 units, less 0.42 for gravity.
    EXPECT_NEAR(first - 410, 1000.0f / 60 - 1500.0f / 3600, 1.5) << "no clipping of a 1000 units/s launch";
    float peak = first;
    for (int i = 0; i < 90; ++i) {
        frames(1);
        peak = std::max(peak, u->getPositionY());
    }
    // Height is v squared over 2g: 1000000 / 3000, about 333. The top comes after 0.67 s, well
    // inside the 90 frames watched.
    EXPECT_NEAR(peak - 410, 1000.0f * 1000 / (2 * 1500), 15);
    seconds(2);
    EXPECT_EQ(body->getVelocity().y, 0.0f);

    // The game puts the node somewhere: the body follows at once.
    u->setPositionX(400);
    frames(1);
    EXPECT_NEAR(body->getB2Body()->GetPosition().x * PhysicsBody::kUnitsPerMetre, 400, 0.5);
}

TEST_F(PhysicsTest, StaticBodiesGlideWithTheirNodes) {
    Node* platform = boxNode({1000, 485}, {393, 100}, false);
    platform->runAction(MoveBy(5, Vec2(-1300, 0)));
    Node* rider = boxNode({1000, 700}, {50, 50}, true);
    for (int i = 0; i < 120; ++i) {
        rider->setPositionX(platform->getPositionX());  // as the runner holds its unicorn in place
        frames(1);
    }
    b2Body* pb = PhysicsBody::of(platform)->getB2Body();
    // The glide covers 260 units a second, about 4.3 a frame, so a tolerance of 6 lets the body
    // trail its node by one frame.
    EXPECT_NEAR(pb->GetPosition().x * PhysicsBody::kUnitsPerMetre, platform->getPositionX(), 6);
    EXPECT_NEAR(rider->getPositionY(), 485 + 50 + 25, 1.5) << "rests on the moving platform";

    // Gravity off: a body keeps its speed.
    Node* free = boxNode({100, 900}, {20, 20}, true);
    PhysicsBody::of(free)->setGravityEnable(false);
    PhysicsBody::of(free)->setVelocity(Vec2(1000, 0));
    seconds(0.5);
    EXPECT_NEAR(free->getPositionX(), 600, 3);
    EXPECT_NEAR(free->getPositionY(), 900, 0.01);
}

TEST_F(PhysicsTest, BodiesJoinWithTheirNodeAndDieWithIt) {
    auto* holder = Node::create();
    Node* n = boxNode({300, 300}, {40, 40}, true, holder);
    ASSERT_NE(PhysicsBody::of(n), nullptr);
    EXPECT_EQ(PhysicsBody::of(n)->getB2Body(), nullptr) << "not in a physics scene yet";
    int before = world_->getB2World()->GetBodyCount();
    layer_->addChild(holder);
    frames(1);
    EXPECT_NE(PhysicsBody::of(n)->getB2Body(), nullptr);
    EXPECT_EQ(world_->getB2World()->GetBodyCount(), before + 1);
    holder->removeFromParent();
    frames(2);
    EXPECT_EQ(PhysicsBody::of(n), nullptr);
    EXPECT_EQ(world_->getB2World()->GetBodyCount(), before);
}

}  // namespace gk::test
