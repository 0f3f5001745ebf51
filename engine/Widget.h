// Touchable widgets: the common base of buttons, layouts and the scrolling containers.
//
// A widget claims a touch that begins on it (when it is enabled, touch-enabled and visible along its whole
// parent chain, and the point lies inside every clipping container above it). While it holds the touch it
// reports each step to the nearest widget above it: a scrolling container uses that to take the touch over
// once the finger has travelled far enough, and cancels the widget, so a button under a swipe never reports
// ENDED.
#pragma once

#include <functional>
#include <memory>

#include "engine/Input.h"
#include "engine/Node.h"

namespace gk {

enum class TouchEventType { BEGAN, MOVED, ENDED, CANCELED };

// Callbacks receive the widget as a plain node pointer.
using Ref = Node;

class Widget : public Node {
  public:
    using TouchCallback = std::function<void(Ref*, TouchEventType)>;
    using ClickCallback = std::function<void(Ref*)>;

    // One callback per widget: a later call replaces the earlier one.
    void addTouchEventListener(TouchCallback cb) { touchCallback_ = std::move(cb); }
    // Fires on ENDED only.
    void addClickEventListener(ClickCallback cb) { clickCallback_ = std::move(cb); }

    virtual void setEnabled(bool e);
    bool isEnabled() const { return enabled_; }
    void setTouchEnabled(bool e);
    bool isTouchEnabled() const { return touchEnabled_; }
    void setSwallowTouches(bool s);
    bool isSwallowTouches() const;
    // True while a touch that began on the widget is held over it.
    bool isHighlighted() const { return highlighted_; }

    // Whether a world point would reach this widget now (see the header comment).
    bool hitTest(Vec2 worldPoint) const;
    // Visible itself and along the whole parent chain.
    bool isVisibleInTree() const;
    // A clipping container answers whether a world point lies inside its view; others say yes.
    virtual bool clipContains(Vec2 /*worldPoint*/) const { return true; }

    // Called by a scrolling container that has taken the touch over: the widget reports CANCELED now and
    // ignores the rest of the touch (it still passes the touch's steps up, so the container keeps them).
    void cancelTouch();

    const char* getTypeName() const override { return "Widget"; }
    void dumpProps(nlohmann::json& out) const override;

  protected:
    Widget();
    // Creates the touch listener; every create() of a touchable widget calls it once.
    void initTouch();
    // Subclasses redraw on press changes.
    virtual void onPressStateChanged() {}
    // A descendant's touch step; the default hands it further up.
    virtual void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch);
    void propagateTouchEvent(TouchEventType type, Touch* touch);
    Widget* parentWidget() const;

    virtual bool onTouchBegan(Touch* t, Event* e);
    virtual void onTouchMoved(Touch* t, Event* e);
    virtual void onTouchEnded(Touch* t, Event* e);
    virtual void onTouchCancelled(Touch* t, Event* e);
    // Reports to the callback; false when the callback removed the widget.
    bool report(TouchEventType type);
    void setHighlighted(bool h);

    std::shared_ptr<TouchOneByOneListener> listener_;
    TouchCallback touchCallback_;
    ClickCallback clickCallback_;
    bool enabled_ = true;
    bool touchEnabled_ = true;
    bool highlighted_ = false;
    bool touchCancelled_ = false;  // the current touch was taken over by a container
    bool touchHeld_ = false;
};

// A plain widget of a given size holding other nodes: the page of a page view.
class Layout : public Widget {
  public:
    static Layout* create();
    const char* getTypeName() const override { return "Layout"; }

  protected:
    Layout();
};

}  // namespace gk
