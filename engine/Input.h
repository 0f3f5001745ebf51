// Input dispatch: touches, the back key and the accelerometer, with the scene-wide switch.
//
// One-at-a-time touch listeners: a touch's begin goes to listeners topmost first (scene-graph priority: the
// node drawn last is asked first; fixed priorities below 0 before the scene graph, above 0 after it). A
// listener that answers true claims the touch: the touch's moves and end go to its claimers only. A claiming
// listener with swallow set stops the begin from reaching the listeners below it.
// While the scene-wide switch is off nothing is dispatched (claims stay, so a drag resumes when it is on).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Node.h"

namespace gk {

class Touch {
  public:
    int getId() const { return id_; }
    Vec2 getLocation() const { return location_; }  // world (design) units
    Vec2 getPreviousLocation() const { return previous_; }
    Vec2 getStartLocation() const { return start_; }
    Vec2 getDelta() const { return location_ - previous_; }

    int id_ = 0;
    Vec2 location_, previous_, start_;
};

class Event {
  public:
    void stopPropagation() { stopped_ = true; }
    bool isStopped() const { return stopped_; }

  private:
    bool stopped_ = false;
};

enum class KeyCode { Back, Other };

struct Acceleration {
    double x = 0, y = 0, z = 0, timestamp = 0;
};

class EventListener {
  public:
    virtual ~EventListener() = default;
    void setEnabled(bool e) { enabled_ = e; }
    bool isEnabled() const { return enabled_; }
    Node* getNode() const { return node_.get(); }
    int getFixedPriority() const { return fixedPriority_; }

    Handle<Node> node_;
    Node* owner_ = nullptr;  // the node this listener lives and dies with, if any
    int fixedPriority_ = 0;  // 0: scene-graph priority
    bool enabled_ = true;
    bool removed_ = false;
    uint64_t order_ = 0;
};

class TouchOneByOneListener : public EventListener {
  public:
    static std::shared_ptr<TouchOneByOneListener> create() {
        return std::make_shared<TouchOneByOneListener>();
    }
    void setSwallowTouches(bool s) { swallow_ = s; }
    bool isSwallowTouches() const { return swallow_; }
    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;
    bool swallow_ = false;
};

class TouchAllAtOnceListener : public EventListener {
  public:
    static std::shared_ptr<TouchAllAtOnceListener> create() {
        return std::make_shared<TouchAllAtOnceListener>();
    }
    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesBegan;
    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesMoved;
    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesEnded;
    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesCancelled;
};

class KeyboardListener : public EventListener {
  public:
    static std::shared_ptr<KeyboardListener> create() { return std::make_shared<KeyboardListener>(); }
    // Raw key code (the back key is 6, as on the phone), and the engine's meaning of it.
    std::function<void(int rawCode, KeyCode key, Event*)> onKeyReleased;
};

class AccelerationListener : public EventListener {
  public:
    static std::shared_ptr<AccelerationListener> create(std::function<void(const Acceleration&, Event*)> fn) {
        auto l = std::make_shared<AccelerationListener>();
        l->onAcceleration = std::move(fn);
        return l;
    }
    std::function<void(const Acceleration&, Event*)> onAcceleration;
};

class InputDispatcher {
  public:
    static constexpr int kBackKeyCode = 6;

    // Scene-graph priority: the listener lives and dies with `node`, and only hears while it runs.
    void addListenerWithSceneGraphPriority(std::shared_ptr<EventListener> l, Node* node);
    // Fixed priority (not 0); `owner` (optional) still bounds its life.
    void addListenerWithFixedPriority(std::shared_ptr<EventListener> l, int priority, Node* owner = nullptr);
    void removeListener(EventListener* l);
    void removeListenersFor(Node* node);
    void removeAll();

    // The scene-wide switch.
    void setEnabled(bool e) { enabled_ = e; }
    bool isEnabled() const { return enabled_; }

    // Raw input, in world (design) units.
    void touchBegan(int id, Vec2 p);
    void touchMoved(int id, Vec2 p);
    void touchEnded(int id, Vec2 p);
    // Ends every touch in progress with a cancel (lost focus, scene change).
    void cancelAllTouches();
    void keyReleased(int rawCode);
    void acceleration(const Acceleration& a);

    // The pointer behind the latest touch: a mouse pointer shows exactly where the child aims, a finger
    // hides what lies under it. Touch screens (and the driver) are fingers.
    void setPointerIsMouse(bool mouse) { pointerIsMouse_ = mouse; }
    bool isPointerMouse() const { return pointerIsMouse_; }
    // Whether a real accelerometer exists (otherwise the tilt comes from keys or a controller's stick).
    void setHasAccelerometer(bool has) { hasAccelerometer_ = has; }
    bool hasAccelerometer() const { return hasAccelerometer_; }

    void setAccelerometerEnabled(bool e) { accelEnabled_ = e; }
    bool isAccelerometerEnabled() const { return accelEnabled_; }
    const Acceleration& lastAcceleration() const { return lastAccel_; }
    size_t listenerCount() const;

    // Which nodes are allowed to hear: set by the director (the running scene, not a frozen one).
    std::function<bool(Node*)> isActive;

  private:
    struct Claim {
        int id;
        Touch touch;
        std::vector<std::weak_ptr<TouchOneByOneListener>> claimers;
        bool allBegan = false;
    };
    std::vector<std::shared_ptr<EventListener>> listeners_;
    std::vector<Claim> claims_;
    bool enabled_ = true;
    bool accelEnabled_ = false;
    bool pointerIsMouse_ = false;
    bool hasAccelerometer_ = false;
    Acceleration lastAccel_;
    uint64_t nextOrder_ = 1;
    // Listeners in dispatch order.
    std::vector<std::shared_ptr<EventListener>> ordered() const;
    bool hears(const EventListener& l) const;
    Claim* findClaim(int id);
    void finishTouch(int id, Vec2 p, bool cancelled);
};

}  // namespace gk
