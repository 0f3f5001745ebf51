// A scrolling container: a view rectangle (the content size) over a larger inner container that the finger
// drags along one axis, with inertia after a fling and a bounce back from beyond the ends.
//
// Children added through a ScrollView pointer go into the inner container. A touch that begins on a widget
// inside is shared: once the finger has moved more than kDragThreshold units the view takes the touch over
// and cancels that widget. Touches outside the view rectangle never reach the widgets inside.
#pragma once

#include <string>
#include <vector>

#include "engine/Widget.h"

namespace gk {

class ScrollView : public Widget {
  public:
    enum class Direction { VERTICAL, HORIZONTAL };
    static constexpr float kDragThreshold = 15;  // design units

    // View and inner size default to the window size; vertical.
    static ScrollView* create();

    void setDirection(Direction d) { direction_ = d; }
    Direction getDirection() const { return direction_; }
    // The view size; the inner container grows to at least this.
    void setContentSize(Size s) override;
    void setInnerContainerSize(Size s);
    Size getInnerContainerSize() const;
    Layout* getInnerContainer() const { return inner_; }

    // Children go into the inner container.
    void addChild(Node* child);
    void addChild(Node* child, int localZOrder);
    void addChild(Node* child, int localZOrder, int tag);
    void addChild(Node* child, int localZOrder, const std::string& name);

    // Top of the inner container at the top of the view (vertical), or its left edge at the left
    // (horizontal).
    void jumpToTop();
    void jumpToBottom();
    void scrollToTop(float seconds);
    void scrollToBottom(float seconds);

    void setBounceEnabled(bool e) { bounce_ = e; }
    bool isBounceEnabled() const { return bounce_; }
    void setInertiaScrollEnabled(bool e) { inertia_ = e; }
    bool isInertiaScrollEnabled() const { return inertia_; }
    void setScrollBarEnabled(bool e) { scrollBar_ = e; }
    bool isScrollBarEnabled() const { return scrollBar_; }
    // The finger is dragging, or the content is still gliding or bouncing.
    bool isScrolling() const { return dragging_ || animating_ || velocity_ != 0; }
    // Position of the inner container along the scrolling axis (0: scrolled to the bottom / left).
    float getScrollOffset() const;
    float getMinScrollOffset() const;

    void update(float dt) override;
    bool clipContains(Vec2 worldPoint) const override;
    // Draws the inner container clipped to the view (when the view is not turned).
    void visit(RenderContext& ctx, const DrawState& parentState) override;
    const char* getTypeName() const override { return "ScrollView"; }
    void dumpProps(nlohmann::json& out) const override;

  protected:
    ScrollView();
    void initScrollView();
    // The finger lifted after a drag, with the release speed in units per second along the axis.
    virtual void onRelease(float velocity);
    // An animated scroll reached its end.
    virtual void onScrollEnded() {}
    void setScrollOffset(float v);
    float axisOf(Vec2 v) const { return direction_ == Direction::VERTICAL ? v.y : v.x; }
    float viewLength() const;
    void animateTo(float offset, float seconds);
    void stopMotion();

    bool onTouchBegan(Touch* t, Event* e) override;
    void onTouchMoved(Touch* t, Event* e) override;
    void onTouchEnded(Touch* t, Event* e) override;
    void onTouchCancelled(Touch* t, Event* e) override;
    void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) override;
    void handleBegan(Touch* t);
    void handleMoved(Touch* t, Widget* sender);
    void handleEnded();

    Layout* inner_ = nullptr;
    Node* bar_ = nullptr;
    Direction direction_ = Direction::VERTICAL;
    bool bounce_ = true, inertia_ = true, scrollBar_ = false;
    bool tracking_ = false, dragging_ = false;
    int touchId_ = -1;
    Vec2 lastLoc_;
    struct Sample {
        double from, to;
        float delta;
    };
    std::vector<Sample> samples_;
    double lastMoveTime_ = 0;
    float velocity_ = 0;
    bool animating_ = false;
    float animFrom_ = 0, animTo_ = 0, animDuration_ = 0, animElapsed_ = 0;
    float barShown_ = 0;  // seconds the scroll bar stays visible
};

}  // namespace gk
