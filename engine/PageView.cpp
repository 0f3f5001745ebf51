/*
 * Lays pages out side by side in the scroll view's inner node and makes each released swipe settle
 * on one of them. Page i sits at x = i * width, so showing it means a scroll offset of -i * width;
 * current_ names the page shown or being moved to. onRelease picks the target and starts the
 * animation, and onScrollEnded later compares swipeFrom_ with current_ to decide whether to report
 * a turn. Moves made from code clear swipeFrom_, which keeps them silent. The indicator holds no
 * state of its own but a pointer to its page view, whose fields it reads at each draw.
 */
#include "engine/PageView.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/Director.h"
#include "engine/Render.h"

namespace gk {

// The dots of the page indicator, drawn above the pages.
class PageIndicator : public Node {
  public:
    static PageIndicator* create(PageView* owner) {
        auto* p = adopt(new PageIndicator());
        p->owner_ = owner;
        return p;
    }
    void draw(RenderContext& ctx, const DrawState& state) override {
        const PageView& v = *owner_;
        size_t n = v.pages_.size();
        if (!v.indicatorEnabled_ || n == 0) return;
        // Centres the row on the node's origin: three dots with a spacing of 28 land at -28, 0 and
        // 28.
        float first = -v.dotSpacing_ * float(n - 1) / 2;
        for (size_t i = 0; i < n; ++i) {
            bool sel = int(i) == v.current_;
            Color3B c = sel ? v.selectedColor_ : v.dotColor_;
            // The product is taken in int because it does not fit in eight bits: opacity 128 with
            // a dot opacity of 110 gives 14080 / 255 = 55.
            uint8_t a = uint8_t(int(state.opacity) * (sel ? 255 : v.dotOpacity_) / 255);
            float r = 7 * v.dotScale_ * (sel ? 1.25f : 1.0f);
            dot(ctx, state.transform, Vec2(first + v.dotSpacing_ * float(i), 0), r,
                Color4B(c.r, c.g, c.b, a));
        }
    }

  private:
    static void dot(RenderContext& ctx, const Affine& m, Vec2 c, float r, Color4B col) {
        constexpr int kSides = 16;
        std::vector<Vec2> tri;
        tri.reserve(kSides * 3);
        for (int k = 0; k < kSides; ++k) {
            float a0 = float(k) * 2 * float(M_PI) / kSides, a1 = float(k + 1) * 2 * float(M_PI) / kSides;
            tri.push_back(c);
            tri.push_back(c + Vec2(std::cos(a0), std::sin(a0)) * r);
            tri.push_back(c + Vec2(std::cos(a1), std::sin(a1)) * r);
        }
        drawTriangles(ctx, m, tri, col);
    }
    PageView* owner_ = nullptr;
};

PageView::PageView() = default;

PageView* PageView::create() {
    auto* p = adopt(new PageView());
    p->direction_ = Direction::HORIZONTAL;
    p->initScrollView();
    p->indicator_ = PageIndicator::create(p);
    // Node's own addChild is named here to make the indicator a direct child of the page view,
    // outside inner_, where the pages are.
    p->Node::addChild(p->indicator_, 1001);
    p->setIndicatorPosition(Vec2(p->contentSize_.width / 2, 30));
    return p;
}

void PageView::setContentSize(Size s) {
    ScrollView::setContentSize(s);
    layoutPages();
}

void PageView::layoutPages() {
    if (!inner_) return;
    float w = contentSize_.width;
    for (size_t i = 0; i < pages_.size(); ++i) {
        pages_[i]->setAnchorPoint(Vec2(0, 0));
        pages_[i]->setPosition(float(i) * w, 0);
    }
    // Even without pages the inner node is kept one view wide.
    inner_->setContentSize(Size(std::max(1.0f, float(pages_.size())) * w, contentSize_.height));
    current_ = clampIndex(current_);
    // A running animation would still be heading for an offset worked out from the old width or
    // page list.
    stopMotion();
    setScrollOffset(-float(current_) * w);
}

int PageView::clampIndex(int i) const {
    return pages_.empty() ? 0 : std::clamp(i, 0, int(pages_.size()) - 1);
}

void PageView::addPage(Layout* page) {
    insertPage(page, int(pages_.size()));
}

// A page that already has a parent is ignored. current_ keeps its number, so with pages A and B
// and B current, inserting X at 0 makes A the current page.
void PageView::insertPage(Layout* page, int index) {
    if (!page || page->getParent()) return;
    index = std::clamp(index, 0, int(pages_.size()));
    inner_->addChild(page);
    pages_.insert(pages_.begin() + index, page);
    layoutPages();
}

void PageView::removePage(Layout* page) {
    auto it = std::find(pages_.begin(), pages_.end(), page);
    if (it == pages_.end()) return;
    pages_.erase(it);
    page->removeFromParent();
    layoutPages();
}

Layout* PageView::getPage(int index) const {
    return index >= 0 && index < int(pages_.size()) ? pages_[size_t(index)] : nullptr;
}

void PageView::scrollToPage(int index) {
    scrollToPage(index, kTurnSeconds);
}

void PageView::scrollToPage(int index, float seconds) {
    swipeFrom_ = -1;
    current_ = clampIndex(index);
    animateTo(-float(current_) * contentSize_.width, seconds);
}

void PageView::setCurrentPageIndex(int index) {
    swipeFrom_ = -1;
    current_ = clampIndex(index);
    stopMotion();
    setScrollOffset(-float(current_) * contentSize_.width);
}

void PageView::onRelease(float v) {
    float w = contentSize_.width;
    if (w <= 0 || pages_.empty()) return;
    // With a width of 300, an offset of -360 gives 1.2.
    float pos = -getScrollOffset() / w;  // fractional page under the view
    int target;
    // Negative speed leads to the next page. From 1.2 a fling gives 1 + 1 = 2, from 0.8 a fling
    // the other way gives 1 - 1 = 0, and a slow release at 1.4 rounds to 1.
    if (inertia_ && v < -kFlingSpeed)
        target = int(std::floor(pos)) + 1;
    else if (inertia_ && v > kFlingSpeed)
        target = int(std::ceil(pos)) - 1;
    else
        target = int(std::lround(pos));
    // One swipe turns one page at most.
    if (swipeFrom_ < 0) swipeFrom_ = current_;
    // swipeFrom_ is left alone if an earlier swipe has not settled, so two quick swipes that end
    // on the starting page report no turn.
    target = std::clamp(clampIndex(target), current_ - 1, current_ + 1);
    current_ = target;
    animateTo(-float(target) * w, kTurnSeconds);
}

void PageView::onScrollEnded() {
    int from = swipeFrom_;
    // Cleared before the callback runs, since the callback may itself start a move.
    swipeFrom_ = -1;
    if (from >= 0 && from != current_ && event_) {
        // Calls a copy, because the listener may replace event_ through addEventListener while it
        // is running.
        auto cb = event_;
        cb(this, PageViewEventType::TURNING);
    }
}

void PageView::setIndicatorEnabled(bool e) {
    indicatorEnabled_ = e;
}

void PageView::setIndicatorPosition(Vec2 p) {
    indicatorPos_ = p;
    if (indicator_) indicator_->setPosition(p);
}

void PageView::dumpProps(nlohmann::json& out) const {
    ScrollView::dumpProps(out);
    out["page"] = current_;
    out["pages"] = pages_.size();
}

}  // namespace gk
