// The dress-up played headless through the driver: the category bar, the item column and its two pages, the
// dressing of the kitty, the locked items opened by a rewarded video (and kept open across visits), a failed
// video, and the taps the level must ignore.
#include <initializer_list>
#include <string>
#include <utility>

#include "GameFixture.h"
#include "engine/Store.h"
#include "games/puzzle/Dressup_View.h"

namespace gk::test {
namespace {

constexpr double kPanelIn = 2.6;  // a switch: wait, column out, column in, first page grown

class DressupTest : public GameFixture {
  protected:
    // A visit with the first run's keys, except the items `locked` (category, item) stored as locked.
    void enter(std::initializer_list<std::pair<int, int>> locked = {}, const std::string& desktopJson = "") {
        if (!desktopJson.empty()) write("desktop.json", desktopJson);
        start();
        for (auto [c, i] : locked) Store::get().setBool(lockKey(c, i), false);
        revisit();
    }
    void revisit() {
        level(26, 2.5);
        view = runningLayer<Dressup_View>();
        ASSERT_NE(view, nullptr);
    }
    void tapNode(Node* node) {
        Vec2 at = node->getParent()->convertToWorldSpace(node->getPosition());
        driver().tap(at.x, at.y);
    }
    void category(int c, double settle = kPanelIn) {
        tapNode(view->Category_Button[size_t(c)]);
        driver().wait(settle);
    }
    void page(Sprite* arrow) {
        tapNode(arrow);
        driver().wait(1.0);
    }
    bool open(int i) const {
        return view->Item_Thumb[size_t(i)]->getColor() == Color3B::WHITE() &&
               !view->Ad_Badge[size_t(i)]->isVisible();
    }
    std::string worn(int c) const { return view->Wear_Slot[size_t(c)]->getFileName(); }
    static std::string lockKey(int c, int i) {
        return "Dress_Item_Lock_" + std::to_string(c) + "_" + std::to_string(i);
    }
    Dressup_View* view = nullptr;
};

// Start dressed in item 1 everywhere; a category fills the column with its own thumbnails, page 1 shows items
// 1..5, page 2 item 6 alone for hair and necklace and 6..9 for tops and bottoms; tapping an item dresses it.
TEST_F(DressupTest, CategoriesPagesAndDressing) {
    enter();
    for (int c = 1; c <= 4; ++c) EXPECT_EQ(worn(c), "DV_Use_Item_" + std::to_string(c) + "_1.png");
    EXPECT_FALSE(view->Item_Panel->isVisible());

    struct Case {
        int category;
        int pageTwoLast;
        const char* thumb6;
    };
    for (const Case& k : {Case{1, 6, "DV_Hair_Thumb_6.png"}, Case{2, 6, "DV_Neckles_Thumb_6.png"},
                          Case{4, 9, "DV_Bottom_Thumb_6.png"}}) {
        SCOPED_TRACE(k.category);
        category(k.category);
        ASSERT_TRUE(view->Item_Panel->isVisible());
        for (int i = 1; i <= 10; ++i) EXPECT_EQ(view->Item_Thumb[size_t(i)]->isVisible(), i <= 5) << i;
        EXPECT_EQ(view->Up_Button->getOpacity(), 150);

        tapNode(view->Item_Thumb[2]);
        driver().wait(0.5);
        EXPECT_EQ(worn(k.category), "DV_Use_Item_" + std::to_string(k.category) + "_2.png");
        EXPECT_FALSE(view->Category_Alert[size_t(k.category)]->isVisible());

        page(view->Down_Button);
        EXPECT_EQ(view->Side_Page, 2);
        for (int i = 1; i <= 10; ++i)
            EXPECT_EQ(view->Item_Thumb[size_t(i)]->isVisible(), i >= 6 && i <= k.pageTwoLast) << i;
        EXPECT_EQ(view->Item_Thumb[6]->getFileName(), k.thumb6);
        EXPECT_EQ(view->Down_Button->getOpacity(), 150);
        page(view->Up_Button);
        EXPECT_EQ(view->Side_Page, 1);
    }
}

// Page 1 is open whatever the keys say; only page 2 follows them. With the first run's keys everything shown
// is open.
TEST_F(DressupTest, PageOneAlwaysOpenPageTwoFollowsTheKeys) {
    enter({{3, 2}, {3, 8}});
    category(3);
    for (int i = 1; i <= 5; ++i) EXPECT_TRUE(open(i)) << i;  // item 3 (stored false at first run) and 2
    page(view->Down_Button);
    for (int i = 6; i <= 9; ++i) EXPECT_EQ(open(i), i != 8) << i;
}

// A locked item plays the video; the reward dresses the kitty, opens the thumbnail and stores the key, which
// holds on the next visit. Tapping it again then dresses without a video.
TEST_F(DressupTest, RewardOpensAnItemForGood) {
    enter({{4, 7}});
    category(4);
    page(view->Down_Button);
    ASSERT_FALSE(open(7));

    tapNode(view->Item_Thumb[7]);
    driver().wait(0.2);
    EXPECT_EQ(bridgeCalls("RewardVideoAD"), 1);
    EXPECT_EQ(worn(4), "DV_Use_Item_4_1.png");  // nothing before the reward
    driver().wait(3.5);                         // the desktop's interlude, then the reward
    EXPECT_TRUE(open(7));
    EXPECT_EQ(worn(4), "DV_Use_Item_4_7.png");
    EXPECT_TRUE(Store::get().getBool(lockKey(4, 7)));
    EXPECT_TRUE(logged("Unlock_Item = false"));
    EXPECT_FALSE(Unlock_Item);

    revisit();
    category(4);
    page(view->Down_Button);
    EXPECT_TRUE(open(7));
    tapNode(view->Item_Thumb[7]);
    driver().wait(0.2);
    EXPECT_EQ(bridgeCalls("RewardVideoAD"), 1);
    EXPECT_EQ(worn(4), "DV_Use_Item_4_7.png");
}

TEST_F(DressupTest, FailedVideoLeavesTheItemLocked) {
    enter({{3, 9}}, R"({"rewardFails": true})");
    category(3);
    page(view->Down_Button);
    for (int attempt = 0; attempt < 2; ++attempt) {
        tapNode(view->Item_Thumb[9]);
        driver().wait(4);
    }
    EXPECT_EQ(bridgeCalls("RewardVideoAD"), 2);  // still tappable after a failure
    EXPECT_FALSE(open(9));
    EXPECT_EQ(worn(3), "DV_Use_Item_3_1.png");
    EXPECT_FALSE(Store::get().getBool(lockKey(3, 9)));
}

// The disabled arrow does nothing; a category tap while the column slides is ignored; praise comes at most
// once per 5 s however fast the child dresses.
TEST_F(DressupTest, IgnoredTapsAndPraiseCooldown) {
    enter();
    category(1);
    tapNode(view->Up_Button);  // page 1: the up arrow is at 150
    driver().wait(0.1);
    EXPECT_EQ(view->Up_Button->getNumberOfRunningActions(), 0);
    EXPECT_EQ(effectsPlayed("Tool_Exit.mp3"), 2);  // the bar's entry and the column's first page only

    category(2, 0.6);  // out starts after 0.5 s
    ASSERT_GT(view->Item_Panel->getNumberOfRunningActions(), 0);
    category(3, 0.05);
    driver().wait(kPanelIn);
    EXPECT_EQ(view->Category, 2);
    EXPECT_EQ(view->Item_Thumb[1]->getFileName(), "DV_Neckles_Thumb_1.png");

    driver().wait(5);  // past the entry glow
    int praise = 0;
    auto count = [&] {
        int n = 0;
        for (int i = 1; i <= 6; ++i) n += effectsPlayed("Appriciation_" + std::to_string(i) + ".mp3");
        return n;
    };
    praise = count();
    for (int i = 1; i <= 5; ++i) {
        tapNode(view->Item_Thumb[size_t(i)]);
        driver().wait(0.6);
    }
    EXPECT_EQ(count() - praise, 1);
    driver().wait(5);
    tapNode(view->Item_Thumb[1]);
    driver().wait(0.2);
    EXPECT_EQ(count() - praise, 2);
}

}  // namespace
}  // namespace gk::test
