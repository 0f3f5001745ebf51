/*
 * Turns raw touches into press states and callbacks. initTouch binds a listener to the node, and a
 * touch that passes hitTest is held until it ends or is cancelled. Its steps go first to the
 * widgets above and then, unless one of them has called cancelTouch, to the widget's own callbacks
 * through report. Callbacks and ancestors may destroy the widget, so the steps keep a Handle to it
 * and stop once that is empty.
 */
#include "engine/Widget.h"

#include <nlohmann/json.hpp>

#include "engine/Director.h"

namespace gk {

Widget::Widget() {
    anchor_ = Vec2(0.5f, 0.5f);
}

void Widget::initTouch() {
    auto* d = Director::getInstance();
    if (!d || listener_) return;
    listener_ = TouchOneByOneListener::create();
    listener_->setSwallowTouches(true);
    listener_->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    listener_->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    listener_->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    listener_->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    // setTouchEnabled may have been called before the listener existed, when it could only store
    // the flag.
    listener_->setEnabled(touchEnabled_);
    d->input().addListenerWithSceneGraphPriority(listener_, this);
}

void Widget::setEnabled(bool e) {
    enabled_ = e;
    // A touch already held stays held, but its release then fails hitTest and is reported as
    // CANCELED, so no click follows.
    if (!e && highlighted_) setHighlighted(false);
}

void Widget::setTouchEnabled(bool e) {
    touchEnabled_ = e;
    if (listener_) listener_->setEnabled(e);
}

void Widget::setSwallowTouches(bool s) {
    if (listener_) listener_->setSwallowTouches(s);
}

bool Widget::isSwallowTouches() const {
    return listener_ && listener_->isSwallowTouches();
}

bool Widget::isVisibleInTree() const {
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

bool Widget::hitTest(Vec2 world) const {
    if (!enabled_ || !touchEnabled_ || !isVisibleInTree()) return false;
    // Starts at the parent: a container's own clip limits what is inside it, not the container
    // itself. Ancestors that are not widgets are passed over.
    for (const Node* n = getParent(); n; n = n->getParent())
        if (auto* w = dynamic_cast<const Widget*>(n); w && !w->clipContains(world)) return false;
    Vec2 p = convertToNodeSpace(world);
    return Rect(0, 0, contentSize_.width, contentSize_.height).containsPoint(p);
}

Widget* Widget::parentWidget() const {
    for (Node* n = getParent(); n; n = n->getParent())
        if (auto* w = dynamic_cast<Widget*>(n)) return w;
    return nullptr;
}

void Widget::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    // The sender stays the widget that was touched however far the call climbs.
    if (Widget* up = parentWidget()) up->interceptTouchEvent(type, sender, touch);
}

void Widget::propagateTouchEvent(TouchEventType type, Touch* touch) {
    if (Widget* up = parentWidget()) up->interceptTouchEvent(type, this, touch);
}

void Widget::setHighlighted(bool h) {
    if (highlighted_ == h) return;
    highlighted_ = h;
    onPressStateChanged();
}

bool Widget::report(TouchEventType type) {
    Handle<Node> self(this);
    if (touchCallback_) {
        auto cb = touchCallback_;  // the callback may replace itself
        cb(this, type);
    }
    if (!self) return false;
    // The click comes after the touch callback has seen ENDED, and only if the widget survived
    // that callback.
    if (type == TouchEventType::ENDED && clickCallback_) {
        auto cb = clickCallback_;
        cb(this);
    }
    return bool(self);
}

bool Widget::onTouchBegan(Touch* t, Event*) {
    if (!hitTest(t->getLocation())) return false;
    Handle<Node> self(this);
    touchHeld_ = true;
    touchCancelled_ = false;
    setHighlighted(true);
    propagateTouchEvent(TouchEventType::BEGAN, t);
    // The touch was claimed, so the answer stays true even if an ancestor removed the widget
    // meanwhile.
    if (!self) return true;
    report(TouchEventType::BEGAN);
    return true;
}

void Widget::onTouchMoved(Touch* t, Event*) {
    if (!touchHeld_) return;
    Handle<Node> self(this);
    propagateTouchEvent(TouchEventType::MOVED, t);
    if (!self || touchCancelled_) return;
    // Sliding off the widget drops the highlight and sliding back restores it; MOVED is reported
    // either way.
    setHighlighted(hitTest(t->getLocation()));
    report(TouchEventType::MOVED);
}

void Widget::onTouchEnded(Touch* t, Event*) {
    if (!touchHeld_) return;
    // Cleared before anything is called, so a cancelTouch from an ancestor during this step
    // returns early and the touch gets one final report.
    touchHeld_ = false;
    Handle<Node> self(this);
    propagateTouchEvent(TouchEventType::ENDED, t);
    if (!self || touchCancelled_) return;
    bool inside = hitTest(t->getLocation());
    setHighlighted(false);
    report(inside ? TouchEventType::ENDED : TouchEventType::CANCELED);
}

void Widget::onTouchCancelled(Touch* t, Event*) {
    if (!touchHeld_) return;
    touchHeld_ = false;
    Handle<Node> self(this);
    propagateTouchEvent(TouchEventType::CANCELED, t);
    if (!self || touchCancelled_) return;
    setHighlighted(false);
    report(TouchEventType::CANCELED);
}

void Widget::cancelTouch() {
    // Cancels at most once per touch. touchHeld_ stays true, which is what lets later steps still
    // travel up to the container.
    if (!touchHeld_ || touchCancelled_) return;
    touchCancelled_ = true;
    setHighlighted(false);
    report(TouchEventType::CANCELED);
}

void Widget::dumpProps(nlohmann::json& out) const {
    if (!enabled_) out["enabled"] = false;
    if (highlighted_) out["highlighted"] = true;
}

Layout::Layout() {
    anchor_ = Vec2(0, 0);
    // Fills the window until a caller sets another size; without a Director the inherited size
    // stays.
    if (auto* d = Director::getInstance()) contentSize_ = d->getWinSize();
}

Layout* Layout::create() {
    return adopt(new Layout());
}

}  // namespace gk
