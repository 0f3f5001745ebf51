/*
 * Drives buttons and menus with simulated touches and compares what their callbacks recorded. The
 * button tests collect one letter per touch event, so a whole gesture reads as a short string such
 * as "BE" or "BMC"; the menu test collects one letter per item that ran. Touches go through the
 * director's input in scene coordinates, so position, scale and visibility of the parents count
 * towards what is hit.
 */
#include <string>
#include <vector>

#include "engine/Button.h"
#include "engine/Menu.h"
#include "tests/engine/MediaFixture.h"

namespace gk::test {

namespace {
std::string name(TouchEventType t) {
    switch (t) {
        case TouchEventType::BEGAN:
            return "B";
        case TouchEventType::MOVED:
            return "M";
        case TouchEventType::ENDED:
            return "E";
        case TouchEventType::CANCELED:
            return "C";
    }
    // Reached only by a value outside the four events; it shows up in the log as an unexpected
    // letter.
    return "?";
}
}  // namespace

class WidgetTest : public MediaFixture {
  protected:
    void SetUp() override {
        MediaFixture::SetUp();
        picture("btn.png", 100, 50);
        picture("btn_on.png", 100, 50, {255, 0, 0, 255});
    }
    // A button at (200, 300) on a holder node; its events go to `log`.
    Button* button(Node* parent) {
        // The picture is 100 x 50, so under an unscaled holder at the origin the button covers 150
        // to 250 in x and 275 to 325 in y.
        auto* b = Button::create("btn.png", "btn_on.png");
        b->setPosition(200, 300);
        b->addTouchEventListener([this](Ref*, TouchEventType t) { log += name(t); });
        parent->addChild(b);
        return b;
    }
    // Presses at the first point, moves through the others with a frame before each, and releases
    // at the last. One point makes a tap; an empty list is not allowed.
    void drag(std::vector<Vec2> pts) {
        auto& in = director_->input();
        in.touchBegan(0, pts.front());
        for (size_t i = 1; i < pts.size(); ++i) {
            frames(1);
            in.touchMoved(0, pts[i]);
        }
        frames(1);
        in.touchEnded(0, pts.back());
    }
    std::string log;
};

TEST_F(WidgetTest, ButtonReactsOnlyWhenReachable) {
    struct Case {
        const char* what;
        std::function<void(Button*, Node*)> setup;
        std::vector<Vec2> touch;
        std::string expect;
    };
    // The edge itself counts as inside: (250, 325) hits and x = 251 misses. Under the parent
    // scaled by 2 the button covers 300 to 500 by 550 to 650, so (490, 650) hits.
    std::vector<Case> cases = {
        {"tap inside", [](Button*, Node*) {}, {{200, 300}}, "BE"},
        {"tap on the edge", [](Button*, Node*) {}, {{250, 325}}, "BE"},
        {"tap outside", [](Button*, Node*) {}, {{251, 300}}, ""},
        {"released outside", [](Button*, Node*) {}, {{200, 300}, {400, 300}}, "BMC"},
        {"disabled", [](Button* b, Node*) { b->setEnabled(false); }, {{200, 300}}, ""},
        {"hidden", [](Button* b, Node*) { b->setVisible(false); }, {{200, 300}}, ""},
        {"parent hidden", [](Button*, Node* p) { p->setVisible(false); }, {{200, 300}}, ""},
        {"touch off", [](Button* b, Node*) { b->setTouchEnabled(false); }, {{200, 300}}, ""},
        {"scaled parent", [](Button*, Node* p) { p->setScale(2); }, {{490, 650}}, "BE"},
    };
    for (auto& c : cases) {
        auto* holder = Node::create();
        scene_->addChild(holder);
        c.setup(button(holder), holder);
        log.clear();
        drag(c.touch);
        EXPECT_EQ(log, c.expect) << c.what;
        // Otherwise this button would still lie under the next round's touch.
        holder->removeFromParent();
        frames(1);
    }
}

TEST_F(WidgetTest, ButtonPicturesAndZoom) {
    auto* b = button(scene_);
    EXPECT_EQ(b->getContentSize(), Size(100, 50));
    b->loadTextureNormal("missing.png");
    EXPECT_TRUE(logged("missing.png"));
    // A picture that cannot be loaded leaves the button without a size, until the next load gives
    // it one.
    EXPECT_EQ(b->getContentSize(), Size(0, 0));
    b->loadTextures("btn.png", "btn.png");
    EXPECT_EQ(b->getNormalFile(), "btn.png");
    director_->input().touchBegan(0, {200, 300});
    EXPECT_TRUE(b->isHighlighted());
    EXPECT_EQ(b->getScale(), 1.0f);  // the zoom is drawn, the node's scale stays the game's
    director_->input().touchEnded(0, {200, 300});
    EXPECT_FALSE(b->isHighlighted());
}

TEST_F(WidgetTest, TopmostButtonSwallowsUnlessTold) {
    auto* low = button(scene_);
    auto* high = button(scene_);
    std::string lowLog;
    // This takes the place of the listener set in button(). If both stayed, the last drag would
    // put low's letters into `log` as well and it would not read "BE".
    low->addTouchEventListener([&](Ref*, TouchEventType t) { lowLog += name(t); });
    drag({{200, 300}});
    EXPECT_EQ(log, "BE");
    EXPECT_EQ(lowLog, "");
    high->setSwallowTouches(false);
    log.clear();
    drag({{200, 300}});
    EXPECT_EQ(log, "BE");
    EXPECT_EQ(lowLog, "BE");
}

TEST_F(WidgetTest, MenuItemUnderTheFingerAtReleaseRuns) {
    picture("yes.png", 80, 40);
    picture("yes_on.png", 80, 40);
    std::string hits;
    auto* yes = MenuItemImage::create("yes.png", "yes_on.png", [&](Ref*) { hits += "Y"; });
    auto* no = MenuItemImage::create("yes.png", "yes_on.png", [&](Ref*) { hits += "N"; });
    yes->setPosition(210, 170);
    no->setPosition(500, 170);
    auto* popup = Node::create();
    popup->setPosition(100, 100);
    scene_->addChild(popup);
    popup->addChild(Menu::create(yes, no));

    auto& in = director_->input();
    // The popup's offset is added to the items' own positions: 210 + 100 = 310 and 500 + 100 = 600
    // in x, 170 + 100 = 270 in y.
    in.touchBegan(0, {310, 270});
    EXPECT_TRUE(yes->isSelected());
    in.touchMoved(0, {600, 270});  // slides onto NO
    EXPECT_FALSE(yes->isSelected());
    EXPECT_TRUE(no->isSelected());
    in.touchEnded(0, {600, 270});
    EXPECT_EQ(hits, "N");
    EXPECT_FALSE(no->isSelected());

    drag({{310, 270}, {310, 600}});  // released off every item
    EXPECT_EQ(hits, "N");
    yes->setEnabled(false);
    // None of the taps from here on may run an item, so the single check at the end covers them
    // all.
    drag({{310, 270}});
    popup->setVisible(false);
    drag({{600, 270}});
    popup->setVisible(true);
    popup->setScale(0);  // a closed popup: its items are nowhere
    drag({{600, 270}});
    // At scale 0 the items shrink onto the popup's own position, so that point is tried too.
    drag({{100, 100}});
    EXPECT_EQ(hits, "N");
}

}  // namespace gk::test
