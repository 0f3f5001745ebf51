// The scene graph: a node owns its children; everything else holds non-owning Handles.
//
// Ownership rules:
//  - `create()` functions return a node held by the director's orphan pool; adding it to a parent hands it
//  over.
//    An orphan nobody adopted by the end of the frame is destroyed.
//  - `removeFromParent()` detaches the node at once (its actions, timers and listeners stop, its handles
//  report
//    it gone) and frees its memory at the end of the frame, so a callback may still touch it safely.
#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/Types.h"

namespace gk {

class Action;
class Scene;
struct RenderContext;
using ActionPtr = std::shared_ptr<Action>;

// What a node's draw receives from its parent: the node-to-pixel transform and the inherited tint.
struct DrawState {
    Affine transform;       // node space -> window pixels
    uint8_t opacity = 255;  // effective opacity after cascading
    Color3B color;          // effective colour after cascading
};

class Node {
  public:
    static Node* create();
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // --- tree ---
    void addChild(Node* child);
    void addChild(Node* child, int localZOrder);
    void addChild(Node* child, int localZOrder, int tag);
    void addChild(Node* child, int localZOrder, const std::string& name);
    void removeFromParent();
    void removeChild(Node* child);
    void removeAllChildren();
    void removeChildByTag(int tag);
    // Moves this node under another parent without destroying it.
    void reparent(Node* newParent, int localZOrder);
    Node* getParent() const { return parent_; }
    const std::vector<Node*>& getChildren() const { return children_; }
    size_t getChildrenCount() const { return children_.size(); }
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    // The scene this node is attached to, or null.
    Scene* getScene() const;
    bool isRunning() const;  // attached to the scene the director is running

    // --- geometry ---
    void setPosition(Vec2 p);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
    Vec2 getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setAnchorPoint(Vec2 a);
    Vec2 getAnchorPoint() const { return anchor_; }
    virtual void setContentSize(Size s);
    Size getContentSize() const { return contentSize_; }
    void setScale(float s);
    void setScale(float sx, float sy);
    void setScaleX(float s);
    void setScaleY(float s);
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // Degrees, clockwise positive (as seen on screen).
    void setRotation(float deg);
    float getRotation() const { return rotation_; }
    // Turn about the vertical axis, degrees. Drawn as a horizontal squash by cos(angle); the back shows
    // mirrored.
    void setRotationY(float deg);
    float getRotationY() const { return rotationY_; }
    void setFlippedX(bool f) { flipX_ = f; }
    void setFlippedY(bool f) { flipY_ = f; }
    bool isFlippedX() const { return flipX_; }
    bool isFlippedY() const { return flipY_; }

    // Box of the transformed content rectangle, in the parent's space (hidden nodes have one too).
    Rect getBoundingBox() const;
    Affine getNodeToParentTransform() const;
    Affine getNodeToWorldTransform() const;
    Affine getWorldToNodeTransform() const;
    Vec2 convertToNodeSpace(Vec2 worldPoint) const;
    Vec2 convertToWorldSpace(Vec2 nodePoint) const;
    // Bounding box in world (screen design) units.
    Rect getWorldBoundingBox() const;

    // --- appearance ---
    void setVisible(bool v) { visible_ = v; }
    bool isVisible() const { return visible_; }
    void setOpacity(uint8_t o) { opacity_ = o; }
    uint8_t getOpacity() const { return opacity_; }
    void setColor(Color3B c) { color_ = c; }
    Color3B getColor() const { return color_; }
    void setCascadeOpacityEnabled(bool e) { cascadeOpacity_ = e; }
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    void setCascadeColorEnabled(bool e) { cascadeColor_ = e; }
    bool isCascadeColorEnabled() const { return cascadeColor_; }
    void setLocalZOrder(int z);
    int getLocalZOrder() const { return z_; }

    // --- state fields ---
    void setTag(int t) { tag_ = t; }
    int getTag() const { return tag_; }
    void setName(const std::string& n) { name_ = n; }
    const std::string& getName() const { return name_; }

    // --- actions ---
    Action* runAction(ActionPtr action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    // Running actions, a forever action included: the game uses them as locks.
    int getNumberOfRunningActions() const;

    // --- scheduling (see Scheduler.h for the order of calls) ---
    void scheduleOnce(std::function<void(float)> fn, float delay, const std::string& key);
    // Every `interval` seconds (0: every frame), forever; callNow fires once at once as well.
    void schedule(std::function<void(float)> fn, float interval, const std::string& key,
                  bool callNow = false);
    // `repeat` extra calls after the first (as usual: repeat 0 is one call), the first after `delay`.
    void schedule(std::function<void(float)> fn, float interval, unsigned repeat, float delay,
                  const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void scheduleUpdate();  // calls update(dt) every frame
    void unscheduleUpdate();
    void unscheduleAllCallbacks();
    virtual void update(float dt);

    // --- lifecycle hooks (called when attached to / detached from a running tree) ---
    virtual void onEnter() {}
    virtual void onExit() {}

    // --- drawing ---
    // Draws this node's own content; children are drawn by visit().
    virtual void draw(RenderContext& ctx, const DrawState& state);
    // Virtual so that a node can draw its subtree another way (into a texture for a grid effect).
    virtual void visit(RenderContext& ctx, const DrawState& parentState);
    DrawState childState(const DrawState& own) const;
    // This node's own transform and tint under its parent's.
    DrawState ownState(const DrawState& parentState) const;

    // --- introspection for the scripted driver ---
    virtual const char* getTypeName() const { return "Node"; }
    std::string getClassName() const;
    virtual void dumpProps(nlohmann::json& out) const;

    // Handles share this token; it is reset when the node is detached or destroyed.
    std::weak_ptr<char> lifeToken() const { return life_; }
    bool isAlive() const { return life_ != nullptr; }

    // Internal: sorted children in draw order.
    void sortChildren();

  protected:
    Node();
    // Hands a freshly made node to the orphan pool; every create() goes through it.
    template <class T>
    static T* adopt(T* n) {
        registerOrphan(n);
        return n;
    }
    static void registerOrphan(Node* n);

    Vec2 position_;
    Vec2 anchor_;
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1, rotation_ = 0, rotationY_ = 0;
    bool flipX_ = false, flipY_ = false;
    bool visible_ = true;
    uint8_t opacity_ = 255;
    Color3B color_;
    bool cascadeOpacity_ = false, cascadeColor_ = false;
    int z_ = 0;
    int tag_ = -1;
    std::string name_;

  private:
    friend class Director;
    void detachInternal();  // leaves the tree, stops actions/timers/listeners, kills handles (recursively)
    void killRecursive();
    void attachNotify(bool entering);

    Node* parent_ = nullptr;
    std::vector<Node*> children_;
    uint64_t orderOfArrival_ = 0;
    bool childrenDirty_ = false;
    bool orphan_ = false;
    std::shared_ptr<char> life_;
};

// A non-owning reference that knows whether its node is still alive (attached or not yet destroyed).
template <class T>
class Handle {
  public:
    Handle() = default;
    Handle(T* n) : ptr_(n) {
        if (n) token_ = n->lifeToken();
    }
    T* get() const { return (ptr_ && !token_.expired()) ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool expired() const { return get() == nullptr; }

  private:
    T* ptr_ = nullptr;
    std::weak_ptr<char> token_;
};

// A design-size layer anchored at its centre, so scaling fits it about the screen centre.
class Layer : public Node {
  public:
    static Layer* create();
    const char* getTypeName() const override { return "Layer"; }

  protected:
    Layer();
};

// A coloured full-size rectangle.
class LayerColor : public Layer {
  public:
    static LayerColor* create(Color4B c);
    static LayerColor* create(Color4B c, float w, float h);
    void draw(RenderContext& ctx, const DrawState& state) override;
    const char* getTypeName() const override { return "LayerColor"; }
};

class Scene : public Node {
  public:
    static Scene* create();
    const char* getTypeName() const override { return "Scene"; }
    // The class of the screen's own layer: the first child that is more than a plain layer or node; empty
    // when there is none.
    std::string layerClassName() const;

  protected:
    Scene();
};

}  // namespace gk
