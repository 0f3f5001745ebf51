/*
 * Keeps the tree of nodes and carries each node from creation through attachment to removal, with
 * its geometry, tint and drawing. A new node goes to the director's orphan pool, addChild takes it
 * into a parent, and removal detaches it, kills its life token and hands it back to the director
 * for burial. Actions, timers and listeners live in the director's managers, keyed by node, so the
 * calls here forward to them and killing a node clears them. Drawing runs down from visit, which
 * sorts the children, combines transform and tint with the parent's, and draws the subtree in z
 * order.
 */
#include "engine/Node.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "engine/Action.h"
#include "engine/AppInfo.h"
#include "engine/Director.h"
#include "engine/Render.h"

namespace gk {

namespace {
// One counter serves all parents, so a later attachment gets a higher number wherever it happens.
// It breaks ties between siblings of equal z.
uint64_t g_arrival = 0;
}  // namespace

Node::Node() : life_(std::make_shared<char>(0)) {}

Node* Node::create() {
    return adopt(new Node());
}

void Node::registerOrphan(Node* n) {
    if (auto* d = Director::getInstance()) d->addOrphan(n);
}

Node::~Node() {
    // Children die with their parent; no callback may reach them afterwards.
    for (Node* c : children_) {
        c->parent_ = nullptr;
        // The whole subtree is killed before any of it is freed, so handles expire and the
        // managers drop these nodes while their memory is still valid.
        c->killRecursive();
        delete c;
    }
    // The list must be empty before killRecursive below, which would otherwise walk into the
    // children just deleted.
    children_.clear();
    // The token is still set when the node is destroyed without going through removeFromParent,
    // for example as a child whose parent did not kill it first or as an unadopted orphan.
    if (life_) killRecursive();
}

// Resetting life_ expires every Handle to this node, since handles keep only weak references. The
// check on life_ makes the manager cleanup run once per node, while the recursion into children
// happens regardless.
void Node::killRecursive() {
    if (life_) {
        life_.reset();
        if (auto* d = Director::getInstance()) {
            d->actions().removeAll(this);
            d->scheduler().unscheduleAll(this);
            d->input().removeListenersFor(this);
        }
    }
    for (Node* c : children_) c->killRecursive();
}

// Parents are notified before their children, on leaving as well as on entering.
void Node::attachNotify(bool entering) {
    if (entering)
        onEnter();
    else
        onExit();
    for (Node* c : children_) c->attachNotify(entering);
}

// ---------------------------------------------------------------- tree

void Node::addChild(Node* child) {
    addChild(child, child ? child->z_ : 0);
}

void Node::addChild(Node* child, int localZOrder) {
    // A child that already has a parent is ignored, not moved; reparent is the call for moving it.
    if (!child || child == this || child->parent_) return;
    if (!child->life_) return;  // a removed node cannot come back
    if (child->orphan_) {
        if (auto* d = Director::getInstance()) d->adoptOrphan(child);
        child->orphan_ = false;
    }
    child->parent_ = this;
    child->z_ = localZOrder;
    child->orderOfArrival_ = ++g_arrival;
    children_.push_back(child);
    childrenDirty_ = true;
    // The child is linked in before the hooks run, so inside onEnter its parent, scene and
    // isRunning already give the attached answers.
    if (isRunning()) child->attachNotify(true);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (child) child->tag_ = tag;
    addChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (child) child->name_ = name;
    addChild(child, localZOrder);
}

void Node::detachInternal() {
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
        parent_ = nullptr;
    }
}

void Node::removeFromParent() {
    if (!parent_) return;
    // This must be read before detaching, because isRunning finds the scene by walking up through
    // parent_.
    bool wasRunning = isRunning();
    detachInternal();
    if (wasRunning) attachNotify(false);
    // onExit has run by now with the life token still set, so handles to the node work inside the
    // hook. After this line the node cannot be added again, and runAction and the schedule calls
    // refuse it.
    killRecursive();
    if (auto* d = Director::getInstance())
        d->bury(this);
    else
        delete this;
}

void Node::removeChild(Node* child) {
    if (child && child->parent_ == this) child->removeFromParent();
}

void Node::removeAllChildren() {
    // Each removal erases from children_, so the loop walks a copy.
    auto copy = children_;
    for (Node* c : copy) c->removeFromParent();
}

void Node::removeChildByTag(int tag) {
    if (Node* c = getChildByTag(tag)) c->removeFromParent();
}

// The life token is kept, so actions, timers, listeners and handles survive the move. The hooks
// run only when the running state changes: moving between two parents in the running scene calls
// neither onExit nor onEnter.
void Node::reparent(Node* newParent, int localZOrder) {
    if (!newParent || newParent == parent_ || !life_) return;
    bool wasRunning = isRunning();
    detachInternal();
    if (wasRunning && !newParent->isRunning()) attachNotify(false);
    parent_ = newParent;
    z_ = localZOrder;
    orderOfArrival_ = ++g_arrival;
    newParent->children_.push_back(this);
    newParent->childrenDirty_ = true;
    if (!wasRunning && newParent->isRunning()) attachNotify(true);
}

// Searches direct children only and returns the first match in list order, which a later sort can
// change. Untagged children carry -1, so asking for -1 finds one of those.
Node* Node::getChildByTag(int tag) const {
    for (Node* c : children_)
        if (c->tag_ == tag) return c;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* c : children_)
        if (c->name_ == name) return c;
    return nullptr;
}

Scene* Node::getScene() const {
    const Node* n = this;
    while (n->parent_) n = n->parent_;
    // The root of the chain counts only if it is a Scene; a detached subtree gives null and
    // therefore is not running.
    return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

bool Node::isRunning() const {
    auto* d = Director::getInstance();
    if (!d) return false;
    Scene* s = getScene();
    return s && (s == d->getRunningScene());
}

void Node::setLocalZOrder(int z) {
    if (z_ == z) return;
    z_ = z;
    if (parent_) parent_->childrenDirty_ = true;
}

void Node::sortChildren() {
    if (!childrenDirty_) return;
    std::stable_sort(children_.begin(), children_.end(), [](const Node* a, const Node* b) {
        if (a->z_ != b->z_) return a->z_ < b->z_;
        return a->orderOfArrival_ < b->orderOfArrival_;
    });
    childrenDirty_ = false;
}

// ---------------------------------------------------------------- geometry

void Node::setPosition(Vec2 p) {
    position_ = p;
}
void Node::setAnchorPoint(Vec2 a) {
    anchor_ = a;
}
void Node::setContentSize(Size s) {
    contentSize_ = s;
}
void Node::setScale(float s) {
    scaleX_ = scaleY_ = s;
}
void Node::setScale(float sx, float sy) {
    scaleX_ = sx;
    scaleY_ = sy;
}
void Node::setScaleX(float s) {
    scaleX_ = s;
}
void Node::setScaleY(float s) {
    scaleY_ = s;
}
void Node::setRotation(float deg) {
    rotation_ = deg;
}
void Node::setRotationY(float deg) {
    rotationY_ = deg;
}

Affine Node::getNodeToParentTransform() const {
    // position * rotation (clockwise) * scale (with the vertical-axis turn) * -anchor offset
    float sx = scaleX_;
    // The turn is a plain horizontal scale: 60 degrees halves the width, and 180 gives a factor of
    // -1, which mirrors the node.
    if (rotationY_ != 0) sx *= std::cos(rotationY_ * kDegToRad);
    float sy = scaleY_;
    float r = rotation_ * kDegToRad;
    float cr = rotation_ == 0 ? 1.0f : std::cos(r), sr = rotation_ == 0 ? 0.0f : std::sin(r);
    // rotate clockwise in a y-up space: x' = x cos + y sin, y' = -x sin + y cos
    Affine m;
    m.a = cr * sx;
    m.b = -sr * sx;
    m.c = sr * sy;
    m.d = cr * sy;
    float ax = anchor_.x * contentSize_.width, ay = anchor_.y * contentSize_.height;
    // Shifts the node so that its anchor lands on position_. With size 100x50, anchor (0.5, 0.5),
    // scale 2 and position (200, 100), ax is 50 and ay 25, so the origin goes to (100, 50) and the
    // centre to (200, 100).
    m.tx = position_.x - (m.a * ax + m.c * ay);
    m.ty = position_.y - (m.b * ax + m.d * ay);
    return m;
}

Affine Node::getNodeToWorldTransform() const {
    Affine m = getNodeToParentTransform();
    // Each ancestor is multiplied on the left, so a point passes through the nearest parent first
    // and the root last.
    for (const Node* p = parent_; p; p = p->parent_) m = p->getNodeToParentTransform() * m;
    return m;
}

Affine Node::getWorldToNodeTransform() const {
    return getNodeToWorldTransform().inverse();
}

Vec2 Node::convertToNodeSpace(Vec2 worldPoint) const {
    return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(Vec2 nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().applyRect(Rect(0, 0, contentSize_.width, contentSize_.height));
}

Rect Node::getWorldBoundingBox() const {
    return getNodeToWorldTransform().applyRect(Rect(0, 0, contentSize_.width, contentSize_.height));
}

// ---------------------------------------------------------------- actions

Action* Node::runAction(ActionPtr action) {
    auto* d = Director::getInstance();
    // A killed node may still be in memory until burial, so life_ is checked to keep new actions
    // from being registered for it.
    if (!d || !action || !life_) return nullptr;
    return d->actions().add(this, std::move(action));
}

void Node::stopAllActions() {
    if (auto* d = Director::getInstance()) d->actions().removeAll(this);
}

void Node::stopAction(Action* action) {
    if (auto* d = Director::getInstance()) d->actions().remove(this, action);
}

void Node::stopActionByTag(int tag) {
    if (auto* d = Director::getInstance()) d->actions().removeByTag(this, tag);
}

Action* Node::getActionByTag(int tag) const {
    auto* d = Director::getInstance();
    return d ? d->actions().getByTag(this, tag) : nullptr;
}

int Node::getNumberOfRunningActions() const {
    auto* d = Director::getInstance();
    return d ? d->actions().count(this) : 0;
}

// ---------------------------------------------------------------- scheduling

void Node::scheduleOnce(std::function<void(float)> fn, float delay, const std::string& key) {
    auto* d = Director::getInstance();
    if (d && life_) d->scheduler().schedule(this, key, std::move(fn), 0, 0, delay);
}

void Node::schedule(std::function<void(float)> fn, float interval, const std::string& key, bool callNow) {
    auto* d = Director::getInstance();
    if (!d || !life_) return;
    if (callNow) {
        d->scheduler().schedule(this, key, std::move(fn), interval, Scheduler::kForever, 0);
    } else {
        // Without callNow the first call waits one full interval; with it the initial delay is 0.
        d->scheduler().schedule(this, key, std::move(fn), interval, Scheduler::kForever, interval);
    }
}

void Node::schedule(std::function<void(float)> fn, float interval, unsigned repeat, float delay,
                    const std::string& key) {
    auto* d = Director::getInstance();
    if (d && life_) d->scheduler().schedule(this, key, std::move(fn), interval, repeat, delay);
}

void Node::unschedule(const std::string& key) {
    if (auto* d = Director::getInstance()) d->scheduler().unschedule(this, key);
}

bool Node::isScheduled(const std::string& key) const {
    auto* d = Director::getInstance();
    return d && d->scheduler().isScheduled(this, key);
}

void Node::scheduleUpdate() {
    auto* d = Director::getInstance();
    if (d && life_) d->scheduler().scheduleUpdate(this);
}

void Node::unscheduleUpdate() {
    if (auto* d = Director::getInstance()) d->scheduler().unscheduleUpdate(this);
}

void Node::unscheduleAllCallbacks() {
    if (auto* d = Director::getInstance()) d->scheduler().unscheduleAll(this);
}

void Node::update(float) {}

// ---------------------------------------------------------------- drawing

void Node::draw(RenderContext&, const DrawState&) {}

// Without cascading, children start from full opacity and white instead of this node's tint. Both
// flags are off by default, so fading a parent leaves its children unchanged.
DrawState Node::childState(const DrawState& own) const {
    DrawState s = own;
    if (!cascadeOpacity_) s.opacity = 255;
    if (!cascadeColor_) s.color = Color3B::WHITE();
    return s;
}

DrawState Node::ownState(const DrawState& parentState) const {
    DrawState own;
    own.transform = parentState.transform * getNodeToParentTransform();
    // Adding 127 rounds to the nearest value, while the colour channels below truncate: 128 and
    // 127 give opacity 64 but a channel of 63. A parent at 255 leaves either value unchanged.
    own.opacity = uint8_t((int(parentState.opacity) * int(opacity_) + 127) / 255);
    own.color = Color3B(uint8_t(int(parentState.color.r) * color_.r / 255),
                        uint8_t(int(parentState.color.g) * color_.g / 255),
                        uint8_t(int(parentState.color.b) * color_.b / 255));
    return own;
}

void Node::visit(RenderContext& ctx, const DrawState& parentState) {
    if (!visible_) return;
    sortChildren();
    DrawState own = ownState(parentState);
    DrawState forChildren = childState(own);
    size_t i = 0;
    // Children with negative z are drawn behind this node's own content and the rest in front: for
    // z values -1, 0 and 2 the order is -1, own content, 0, 2. This relies on the sort above.
    for (; i < children_.size() && children_[i]->z_ < 0; ++i) children_[i]->visit(ctx, forChildren);
    draw(ctx, own);
    for (; i < children_.size(); ++i) children_[i]->visit(ctx, forChildren);
}

// ---------------------------------------------------------------- introspection

std::string Node::getClassName() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    char* dem = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string out = (status == 0 && dem) ? dem : mangled;
    // The demangler allocates its result with malloc, so it is released here once copied; freeing
    // null after a failure is harmless.
    std::free(dem);
    auto pos = out.rfind("::");
    // Only the part after the last scope is kept, so gk::LayerColor becomes LayerColor.
    if (pos != std::string::npos) out = out.substr(pos + 2);
    return out;
}

void Node::dumpProps(nlohmann::json&) const {}

// ---------------------------------------------------------------- layers and scenes

Layer::Layer() {
    contentSize_ = appInfo().design;
    anchor_ = Vec2(0.5f, 0.5f);
    position_ = Vec2(contentSize_.width / 2, contentSize_.height / 2);
}

Layer* Layer::create() {
    return adopt(new Layer());
}

LayerColor* LayerColor::create(Color4B c) {
    return create(c, appInfo().design.width, appInfo().design.height);
}

LayerColor* LayerColor::create(Color4B c, float w, float h) {
    auto* l = adopt(new LayerColor());
    l->setContentSize(Size(w, h));
    // The inherited anchor is the centre, so half the size puts the lower left corner at the
    // parent's origin: a 200x100 layer sits at (100, 50).
    l->setPosition(w / 2, h / 2);
    l->setColor(Color3B(c.r, c.g, c.b));
    l->setOpacity(c.a);
    return l;
}

void LayerColor::draw(RenderContext& ctx, const DrawState& state) {
    float w = contentSize_.width, h = contentSize_.height;
    drawTriangles(ctx, state.transform, {{0, 0}, {w, 0}, {w, h}, {0, 0}, {w, h}, {0, h}},
                  Color4B(state.color.r, state.color.g, state.color.b, state.opacity));
}

Scene::Scene() {
    contentSize_ = appInfo().design;
    // The director's window size takes precedence; the design size remains when no director
    // exists.
    if (auto* d = Director::getInstance()) contentSize_ = d->getWinSize();
}

Scene* Scene::create() {
    return adopt(new Scene());
}

std::string Scene::layerClassName() const {
    // Names are compared exactly, so a subclass such as LayerColor counts as the screen's own
    // layer.
    for (Node* c : getChildren())
        if (c->getClassName() != "Layer" && c->getClassName() != "Node") return c->getClassName();
    return {};
}

}  // namespace gk
