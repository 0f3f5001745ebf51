// The physics scene: a Scene with a Box2D world, and box bodies attached to nodes.
//
// Units: the world works in scene (design) units; Box2D sees metres of kUnitsPerMetre units, chosen so that
// Box2D's largest move per step (2 m) is 3,840 units per second at 60 frames, well above the 1,000 units per
// second the games use. Sizes, offsets, velocities and gravity below are all in scene units.
//
// A body belongs to its node: made for a node that is not yet in a physics scene, it joins the world when the
// node arrives there, and it is destroyed with the node. Dynamic bodies move their node after each step
// (and a node moved by the game carries its body along); a static body follows its node, gliding with the
// node's motion so bodies resting on it are carried properly.
#pragma once

#include <box2d/b2_body.h>

#include <memory>
#include <string>

#include "engine/Node.h"

class b2World;

namespace gk {

struct PhysicsMaterial {
    float density = 0, restitution = 0, friction = 0;
};

class PhysicsScene;

class PhysicsBody {
  public:
    static constexpr float kUnitsPerMetre = 32;

    // A box of `size` centred on the node's anchor point plus `offset`; replaces any body the node had.
    static PhysicsBody* createBox(Node* node, Size size, PhysicsMaterial material = {}, Vec2 offset = {});
    // The node's body, or null.
    static PhysicsBody* of(const Node* node);
    // Detaches and destroys the node's body.
    static void remove(Node* node);

    void setDynamic(bool d);
    bool isDynamic() const { return dynamic_; }
    void setRotationEnable(bool e);
    bool isRotationEnabled() const { return rotation_; }
    void setGravityEnable(bool e);
    bool isGravityEnabled() const { return gravity_; }
    void setPositionOffset(Vec2 o) { offset_ = o; }
    Vec2 getPositionOffset() const { return offset_; }
    // Units per second. A body resting on another reports exactly 0 for speeds below kRestSpeed.
    static constexpr float kRestSpeed = 0.5f;
    void setVelocity(Vec2 v);
    Vec2 getVelocity() const;
    // Standing on something: a touching contact with a body beneath, whose surface pushes this one upwards
    // more than sideways. A head bumping into a body above, or a side scrape, does not count.
    bool isStanding() const;
    Size getSize() const { return size_; }
    const PhysicsMaterial& getMaterial() const { return material_; }
    Node* getNode() const { return node_.get(); }
    // The Box2D body while the node is in a physics scene, else null.
    b2Body* getB2Body() const { return body_; }

    struct Registry;

  private:
    friend class PhysicsScene;
    PhysicsBody() = default;
    Handle<Node> node_;
    Size size_;
    PhysicsMaterial material_;
    Vec2 offset_;
    bool dynamic_ = true, rotation_ = true, gravity_ = true;
    Vec2 pendingVelocity_;
    b2Body* body_ = nullptr;
    PhysicsScene* world_ = nullptr;
    Vec2 lastNodeWorld_;  // where the node stood after the last sync, to notice the game moving it
    float lastNodeRotation_ = 0;
};

class PhysicsScene : public Scene {
  public:
    static PhysicsScene* create(Vec2 gravity = Vec2(0, -980));
    ~PhysicsScene() override;
    void setGravity(Vec2 g);
    Vec2 getGravity() const { return gravity_; }
    // Stepping happens every frame unless switched off (then call step yourself).
    void setAutoStep(bool a) { autoStep_ = a; }
    void step(float dt);
    b2World* getB2World() const { return world_.get(); }
    void update(float dt) override;
    const char* getTypeName() const override { return "PhysicsScene"; }

  private:
    friend class PhysicsBody;
    friend struct PhysicsBody::Registry;
    PhysicsScene();
    void syncBodies(float dt);
    void attach(PhysicsBody& b);
    void detach(PhysicsBody& b);
    std::unique_ptr<b2World> world_;
    Vec2 gravity_;
    bool autoStep_ = true;
};

// A Box2D world for bodies shaped by the shape cache, in the physics scene's units (kUnitsPerMetre scene
// units a metre), for levels that step their own world. A body made with addBody carries its node: after
// each step the node stands where its body is, and turns with it when the world turns nodes. The level owns
// the world; the bodies go with it.
class ShapeWorld {
  public:
    explicit ShapeWorld(Vec2 gravity);  // scene units per second squared
    ~ShapeWorld();
    ShapeWorld(const ShapeWorld&) = delete;
    ShapeWorld& operator=(const ShapeWorld&) = delete;

    static b2Vec2 metres(Vec2 units) {
        return {units.x / PhysicsBody::kUnitsPerMetre, units.y / PhysicsBody::kUnitsPerMetre};
    }
    static Vec2 units(b2Vec2 metres) {
        return {metres.x * PhysicsBody::kUnitsPerMetre, metres.y * PhysicsBody::kUnitsPerMetre};
    }

    // A body made from `def` that carries `node`, with the fixtures of the cached `shape` for the node's
    // picture size; the node takes the shape's anchor point.
    b2Body* addBody(Node* node, const b2BodyDef& def, const std::string& shape);
    void setTurnsNodes(bool turns) { turnsNodes_ = turns; }
    // One step of the world, then every carried node to its body.
    void step(float dt, int velocityIterations, int positionIterations);
    b2World& world() { return *world_; }
    int bodyCount() const;

  private:
    std::unique_ptr<b2World> world_;
    bool turnsNodes_ = false;
};

}  // namespace gk
