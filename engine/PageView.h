// A horizontal page view: pages of the view's size side by side; a swipe turns at most one page (a quick
// fling is enough, a slow drag must pass half a page), the ends bounce, and a page indicator of dots shows
// where the view is. The page-changed event fires once a swipe has settled on another page.
#pragma once

#include <functional>
#include <vector>

#include "engine/ScrollView.h"

namespace gk {

enum class PageViewEventType { TURNING };

class PageView : public ScrollView {
  public:
    using EventCallback = std::function<void(Ref*, PageViewEventType)>;
    static constexpr float kTurnSeconds = 0.3f;
    static constexpr float kFlingSpeed =
        300;  // units per second that turn a page without half a page dragged

    static PageView* create();

    void addPage(Layout* page);
    void insertPage(Layout* page, int index);
    void removePage(Layout* page);
    const std::vector<Layout*>& getPages() const { return pages_; }
    Layout* getPage(int index) const;
    size_t getPageCount() const { return pages_.size(); }

    // Animated; the current index changes at once, no event fires.
    void scrollToPage(int index);
    void scrollToPage(int index, float seconds);
    // At once.
    void setCurrentPageIndex(int index);
    int getCurrentPageIndex() const { return current_; }

    void addEventListener(EventCallback cb) { event_ = std::move(cb); }

    // The indicator: dots centred at a position in the page view's own coordinates.
    void setIndicatorEnabled(bool e);
    bool isIndicatorEnabled() const { return indicatorEnabled_; }
    void setIndicatorPosition(Vec2 p);
    Vec2 getIndicatorPosition() const { return indicatorPos_; }
    void setIndicatorIndexNodesColor(Color3B c) { dotColor_ = c; }
    void setIndicatorSelectedIndexColor(Color3B c) { selectedColor_ = c; }
    // Unselected dots are drawn at this opacity, so the selected one stands out even in the same colour.
    void setIndicatorIndexNodesOpacity(uint8_t o) { dotOpacity_ = o; }
    void setIndicatorSpaceBetweenIndexNodes(float s) { dotSpacing_ = s; }
    void setIndicatorIndexNodesScale(float s) { dotScale_ = s; }

    void setContentSize(Size s) override;
    const char* getTypeName() const override { return "PageView"; }
    void dumpProps(nlohmann::json& out) const override;

  private:
    friend class PageIndicator;
    PageView();
    void layoutPages();
    void onRelease(float velocity) override;
    void onScrollEnded() override;
    int clampIndex(int i) const;

    std::vector<Layout*> pages_;
    int current_ = 0;
    int swipeFrom_ = -1;  // page at the start of the swipe being settled, -1 when none
    EventCallback event_;
    Node* indicator_ = nullptr;
    bool indicatorEnabled_ = false;
    Vec2 indicatorPos_;
    Color3B dotColor_{255, 255, 255}, selectedColor_{255, 255, 255};
    uint8_t dotOpacity_ = 110;
    float dotSpacing_ = 28, dotScale_ = 1;
};

}  // namespace gk
