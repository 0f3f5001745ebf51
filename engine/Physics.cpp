/*
 * Runs Box2D for two kinds of scene: box bodies that follow nodes, and worlds whose bodies drag
 * nodes along. Box bodies live in one process-wide registry and carry their settings whether or
 * not a Box2D body exists for them. Each PhysicsScene step first reconciles the registry with the
 * node tree, creating, destroying and moving Box2D bodies, then advances the world and writes the
 * dynamic results back to the nodes. ShapeWorld is simpler: it steps, then copies body positions
 * straight to nodes. Conversions between scene units and metres, and between clockwise degrees and
 * counter-clockwise radians, happen at this boundary.
 */
#include "engine/Physics.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/Log.h"
#include "engine/ShapeCache.h"

namespace gk {

namespace {
constexpr float kPtm = PhysicsBody::kUnitsPerMetre;
constexpr float kTeleport = 200;  // units moved in one frame that count as a jump, not a glide

b2Vec2 toB2(Vec2 v) {
    return b2Vec2(v.x / kPtm, v.y / kPtm);
}
Vec2 fromB2(const b2Vec2& v) {
    return Vec2(v.x * kPtm, v.y * kPtm);
}

// Guards what goes into Box2D and into node positions, since one NaN or infinity would spread
// through later sums.
bool finite(Vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// The anchor is a fraction of the content size: (0.5, 0.5) on a 100 x 40 node is the local point
// (50, 20), which is then taken to world space.
Vec2 anchorInWorld(const Node* n) {
    Size s = n->getContentSize();
    Vec2 a = n->getAnchorPoint();
    return n->convertToWorldSpace(Vec2(a.x * s.width, a.y * s.height));
}

// Adds up the plain angles from the node to the root; scale plays no part, even a mirroring one.
float worldRotation(const Node* n) {
    float r = 0;
    for (const Node* p = n; p; p = p->getParent()) r += p->getRotation();
    return r;
}

// Box2D lists a contact as soon as two bounding boxes overlap, so being in the list does not yet
// mean the shapes meet.
bool touching(const b2Body* b) {
    for (const b2ContactEdge* e = b->GetContactList(); e; e = e->next)
        if (e->contact->IsTouching()) return true;
    return false;
}
}  // namespace

// Owns every PhysicsBody. The pointers handed out by createBox() and of() stay valid while the
// vector grows, because it moves only the unique_ptrs, but they die with remove(), prune() or a
// replacing createBox().
struct PhysicsBody::Registry {
    std::vector<std::unique_ptr<PhysicsBody>> bodies;
    static Registry& get() {
        static Registry r;
        return r;
    }
    // Drops bodies whose node is gone.
    void prune() {
        for (auto& b : bodies)
            if (b && !b->node_) {
                // Destroying a PhysicsBody does not destroy its Box2D body, so it must leave its
                // world first.
                if (b->body_ && b->world_) b->world_->detach(*b);
                b.reset();
            }
        bodies.erase(std::remove(bodies.begin(), bodies.end(), nullptr), bodies.end());
    }
};

// ---------------------------------------------------------------- bodies

PhysicsBody* PhysicsBody::createBox(Node* node, Size size, PhysicsMaterial material, Vec2 offset) {
    if (!node) return nullptr;
    remove(node);
    // Written as !(x > 0) so that NaN fails too. One bad side replaces both: 10 x 0 becomes 1 x 1.
    if (!(size.width > 0) || !(size.height > 0) || !std::isfinite(size.width + size.height)) {
        log("Physics: a box body of %g x %g is too small; using 1 x 1", double(size.width),
            double(size.height));
        size = Size(1, 1);
    }
    auto b = std::unique_ptr<PhysicsBody>(new PhysicsBody());
    b->node_ = Handle<Node>(node);
    b->size_ = size;
    b->material_ = material;
    b->offset_ = finite(offset) ? offset : Vec2();
    PhysicsBody* raw = b.get();
    Registry::get().bodies.push_back(std::move(b));
    return raw;
}

PhysicsBody* PhysicsBody::of(const Node* node) {
    if (!node) return nullptr;
    for (auto& b : Registry::get().bodies)
        if (b && b->node_.get() == node) return b.get();
    return nullptr;
}

// Entries are only emptied inside the loop; the prune() at the end erases them, so the vector
// never changes while it is walked.
void PhysicsBody::remove(Node* node) {
    auto& r = Registry::get();
    for (auto& b : r.bodies)
        if (b && b->node_.get() == node) {
            if (b->body_ && b->world_) b->world_->detach(*b);
            b.reset();
        }
    r.prune();
}

// The non-dynamic type is kinematic, not static: syncBodies() moves such bodies by velocity, which
// Box2D ignores on a static body.
void PhysicsBody::setDynamic(bool d) {
    dynamic_ = d;
    if (body_) body_->SetType(d ? b2_dynamicBody : b2_kinematicBody);
}

void PhysicsBody::setRotationEnable(bool e) {
    rotation_ = e;
    if (body_) body_->SetFixedRotation(!e);
}

void PhysicsBody::setGravityEnable(bool e) {
    gravity_ = e;
    if (body_) body_->SetGravityScale(e ? 1.0f : 0.0f);
}

// The value is kept even without a Box2D body, so a speed set before the node enters a scene is
// applied by attach(). A non-finite velocity leaves the old one in place.
void PhysicsBody::setVelocity(Vec2 v) {
    if (!finite(v)) return;
    pendingVelocity_ = v;
    if (body_) {
        body_->SetLinearVelocity(toB2(v));
        body_->SetAwake(true);
    }
}

Vec2 PhysicsBody::getVelocity() const {
    if (!body_) return pendingVelocity_;
    Vec2 v = fromB2(body_->GetLinearVelocity());
    // A resting body jitters by tiny amounts; report the rest as the games expect it.
    if (touching(body_)) {
        // Each axis is judged alone: a touching body at (100, 0.3) reports (100, 0). In free
        // flight the small value is reported unchanged.
        if (std::fabs(v.x) < kRestSpeed) v.x = 0;
        if (std::fabs(v.y) < kRestSpeed) v.y = 0;
    }
    return v;
}

// ---------------------------------------------------------------- scene

PhysicsScene::PhysicsScene() : world_(std::make_unique<b2World>(b2Vec2(0, 0))) {
    // Bodies are few; sleeping would leave a body hanging when the ground under it glides away.
    world_->SetAllowSleeping(false);
}

// The world starts with zero gravity and setGravity() ignores non-finite input, so a NaN here
// gives a scene without gravity.
PhysicsScene* PhysicsScene::create(Vec2 gravity) {
    auto* s = adopt(new PhysicsScene());
    s->setGravity(gravity);
    s->scheduleUpdate();
    return s;
}

// Runs while world_ still exists. The bodies stay in the registry with their last velocity, so
// they can join another scene if their nodes live on.
PhysicsScene::~PhysicsScene() {
    for (auto& b : PhysicsBody::Registry::get().bodies)
        if (b && b->world_ == this) detach(*b);
}

void PhysicsScene::setGravity(Vec2 g) {
    if (!finite(g)) return;
    gravity_ = g;
    world_->SetGravity(toB2(g));
}

// Needs a live node and a body that has no Box2D body yet. The definitions and the shape may be
// locals because Box2D copies them.
void PhysicsScene::attach(PhysicsBody& b) {
    Node* n = b.node_.get();
    b2BodyDef def;
    def.type = b.dynamic_ ? b2_dynamicBody : b2_kinematicBody;
    Vec2 p = anchorInWorld(n);
    def.position = toB2(p + b.offset_);
    def.angle = -worldRotation(n) * kDegToRad;
    def.fixedRotation = !b.rotation_;
    def.gravityScale = b.gravity_ ? 1.0f : 0.0f;
    def.linearVelocity = toB2(b.pendingVelocity_);
    b.body_ = world_->CreateBody(&def);
    b2PolygonShape box;
    // SetAsBox takes half extents in metres: a width of 64 units becomes 64 / 2 / 32 = 1.
    box.SetAsBox(b.size_.width / 2 / kPtm, b.size_.height / 2 / kPtm);
    b2FixtureDef fd;
    fd.shape = &box;
    fd.density = std::max(0.0f, b.material_.density);
    fd.friction = std::max(0.0f, b.material_.friction);
    fd.restitution = std::max(0.0f, b.material_.restitution);
    b.body_->CreateFixture(&fd);
    b.world_ = this;
    // Recorded now so that the sync that follows does not mistake the starting place for a move by
    // the game.
    b.lastNodeWorld_ = p;
    b.lastNodeRotation_ = worldRotation(n);
}

void PhysicsScene::detach(PhysicsBody& b) {
    if (b.body_) {
        // Saves the speed so that a later attach() resumes with it.
        b.pendingVelocity_ = fromB2(b.body_->GetLinearVelocity());
        world_->DestroyBody(b.body_);
    }
    b.body_ = nullptr;
    b.world_ = nullptr;
}

void PhysicsScene::syncBodies(float dt) {
    auto& reg = PhysicsBody::Registry::get();
    // Leaves no null entries, which the loops here and in step() dereference without a check.
    reg.prune();
    for (auto& bp : reg.bodies) {
        PhysicsBody& b = *bp;
        Node* n = b.node_.get();
        bool here = n && n->getScene() == this;
        if (b.world_ == this && !here) detach(b);
        if (!here) continue;
        if (!b.body_) attach(b);
        Vec2 p = anchorInWorld(n);
        float rot = worldRotation(n);
        if (!finite(p)) continue;
        b2Vec2 target = toB2(p + b.offset_);
        // With rotation off the body keeps its own angle, whatever the node's rotation.
        float angle = b.rotation_ ? -rot * kDegToRad : b.body_->GetAngle();
        // The small tolerance absorbs rounding from the position step() wrote back; without it a
        // body could be reset each frame for no real move.
        if (b.dynamic_) {
            // The game moved the node: the body goes along, keeping its speed.
            if (p.distance(b.lastNodeWorld_) > 1e-3f || std::fabs(rot - b.lastNodeRotation_) > 1e-3f)
                b.body_->SetTransform(target, angle);
            continue;
        }
        Vec2 from = fromB2(b.body_->GetPosition());
        Vec2 move = p + b.offset_ - from;
        if (move.length() > kTeleport || dt <= 0) {
            b.body_->SetTransform(target, angle);
            b.body_->SetLinearVelocity(b2Vec2(0, 0));
        } else {
            // Glide to where the node is now over this step.
            b.body_->SetLinearVelocity(toB2(move / dt));
        }
        b.lastNodeWorld_ = p;
        b.lastNodeRotation_ = rot;
    }
}

void PhysicsScene::step(float dt) {
    // A long frame slows the simulation rather than taking one huge step: 0.2 s advances it by
    // 0.05 s. With zero time bodies are still attached and placed, but nothing is simulated.
    dt = std::clamp(dt, 0.0f, 0.05f);
    syncBodies(dt);
    if (dt <= 0) return;
    world_->Step(dt, 8, 3);
    for (auto& bp : PhysicsBody::Registry::get().bodies) {
        PhysicsBody& b = *bp;
        Node* n = b.node_.get();
        if (!n || b.world_ != this || !b.body_ || !b.dynamic_) continue;
        Vec2 p = fromB2(b.body_->GetPosition()) - b.offset_;
        Node* parent = n->getParent();
        // Move the anchor point to p: shift the node by the difference, in its parent's space.
        Vec2 now = anchorInWorld(n);
        // Converted as a displacement, not a point: under a parent scaled by 2, a world move of 10
        // units shifts the node by 5.
        Vec2 deltaLocal = parent ? parent->getWorldToNodeTransform().applyVector(p - now) : p - now;
        if (finite(deltaLocal)) n->setPosition(n->getPosition() + deltaLocal);
        if (b.rotation_) {
            // The body's angle is a world angle, so the ancestors' share comes off: a body at -30
            // degrees under a parent turned by 10 gives the node 20.
            float parentRot = worldRotation(n) - n->getRotation();
            n->setRotation(-b.body_->GetAngle() / kDegToRad - parentRot);
        }
        // Read back from the node after the write, so the next sync compares like with like and
        // sees only moves made by the game.
        b.lastNodeWorld_ = anchorInWorld(n);
        b.lastNodeRotation_ = worldRotation(n);
    }
}

bool PhysicsBody::isStanding() const {
    if (!body_) return false;
    for (const b2ContactEdge* e = body_->GetContactList(); e; e = e->next) {
        b2Contact* c = e->contact;
        if (!c->IsTouching()) continue;
        b2WorldManifold m;
        c->GetWorldManifold(&m);
        // The normal points from fixture A to fixture B; turn it to point from the other body into this one.
        const float up = c->GetFixtureA()->GetBody() == body_ ? -m.normal.y : m.normal.y;
        // Accepts surfaces sloping less than 45 degrees: a normal of (0.6, 0.8) counts, (0.8, 0.6)
        // does not.
        if (up > std::fabs(m.normal.x)) return true;
    }
    return false;
}

void PhysicsScene::update(float dt) {
    if (autoStep_) step(dt);
}

// ---------------------------------------------------------------- shape world

ShapeWorld::ShapeWorld(Vec2 gravity) : world_(std::make_unique<b2World>(metres(gravity))) {}

ShapeWorld::~ShapeWorld() = default;

// The body keeps a plain pointer to the node, so the node must outlive it or the pointer must be
// cleared before the next step(). The caller's own user data in `def` is replaced.
b2Body* ShapeWorld::addBody(Node* node, const b2BodyDef& def, const std::string& shape) {
    b2BodyDef made = def;
    made.userData.pointer = reinterpret_cast<uintptr_t>(node);
    b2Body* body = world_->CreateBody(&made);
    auto& cache = ShapeCache::getInstance();
    cache.addFixturesToBody(body, shape, node->getContentSize());
    node->setAnchorPoint(cache.anchorPointForShape(shape));
    return body;
}

// Unlike PhysicsScene::step(), the time is passed on unclamped.
void ShapeWorld::step(float dt, int velocityIterations, int positionIterations) {
    world_->Step(dt, velocityIterations, positionIterations);
    for (b2Body* b = world_->GetBodyList(); b; b = b->GetNext()) {
        auto* node = reinterpret_cast<Node*>(b->GetUserData().pointer);
        // Bodies created directly through world() may carry no node; they are simulated but move
        // nothing.
        if (!node) continue;
        // World coordinates are set as the node's position in its parent, so the parent's space
        // has to coincide with the world's: a body at (2, 3) metres puts the node at (64, 96).
        node->setPosition(b->GetPosition().x * PhysicsBody::kUnitsPerMetre,
                          b->GetPosition().y * PhysicsBody::kUnitsPerMetre);
        if (turnsNodes_) node->setRotation(-b->GetAngle() * 180 / b2_pi);
    }
}

int ShapeWorld::bodyCount() const {
    return world_->GetBodyCount();
}

}  // namespace gk
