// The dress-up and the unicorn run played headless through the driver. Dress-up: the category bar, the item
// column and its two pages, the dressing of the kitty, the locked items opened by a rewarded video (and kept
// open across visits), a failed video, and the taps the level must ignore. Run: the first pattern, the jumps
// and the landing, the pads, the star praise and a long run whose platform list stays small.
#include <algorithm>
#include <initializer_list>
#include <string>
#include <utility>

#include "GameFixture.h"
#include "engine/Physics.h"
#include "engine/Store.h"
#include "games/action/UnicornRun_View.h"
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
    passGate();
    driver().wait(3.5);  // the desktop's interlude, then the reward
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

// ---------------------------------------------------------------- unicorn run

class UnicornRunTest : public GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        start();
        level(23, 1.2);  // the first pattern comes 1 s after creation
        run = runningLayer<UnicornRun_View>();
        ASSERT_NE(run, nullptr);
    }
    Sprite* newest() const { return run->Platforms.empty() ? nullptr : run->Platforms.back().get(); }
    Node* pad(Sprite* platform) const { return platform->getChildByTag(UnicornRun_View::Pad_Tag); }
    float vy() const { return PhysicsBody::of(run->Unicorn)->getVelocity().y; }
    UnicornRun_View* run = nullptr;
};

// Counter 0 forces pattern 4, whose pad shows because the new counter, 1, is not a multiple of 3.
TEST_F(UnicornRunTest, FirstPatternIsTheFullStarArcWithItsPad) {
    ASSERT_EQ(run->Pattern_Counter, 1);
    Sprite* first = newest();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getFileName(), "URV_Step1.png");
    EXPECT_EQ(first->getTag(), 1);
    EXPECT_TRUE(pad(first)->isVisible());
    for (int k = 1; k <= 7; ++k) EXPECT_TRUE(first->getChildByTag(k)->isVisible()) << k;
    EXPECT_NE(PhysicsBody::of(first), nullptr);
}

// Counters 17, 34 force pattern 4 again; its pad hides when the new counter is a multiple of 3.
TEST_F(UnicornRunTest, EverySeventeenthPatternIsTheArc) {
    for (auto [before, padShown] : {std::pair{17, false}, std::pair{34, true}, std::pair{51, true}}) {
        run->Pattern_Counter = before;
        run->Genrate_Patterns();
        EXPECT_EQ(newest()->getFileName(), "URV_Step1.png") << before;
        EXPECT_EQ(newest()->getPositionY(), 485) << before;
        EXPECT_EQ(pad(newest())->isVisible(), padShown) << before;
    }
}

// One jump, a second in the air, a third that only sparkles; landing brings the count back to 0.
TEST_F(UnicornRunTest, DoubleJumpAtMostAndLanding) {
    driver().wait(0.5);
    ASSERT_TRUE(run->On_Ground);
    const int sounds = effectsPlayed("URV_JumpSound.mp3");
    driver().tap(320, 700);
    driver().wait(0.1);
    EXPECT_EQ(run->Jump_Count, 1);
    EXPECT_GT(vy(), 0);
    driver().tap(320, 700);
    driver().wait(0.1);
    EXPECT_EQ(run->Jump_Count, 2);
    driver().tap(320, 700);
    driver().wait(0.05);
    EXPECT_EQ(effectsPlayed("URV_JumpSound.mp3") - sounds, 2);
    EXPECT_EQ(run->Jump_Count, 2);
    EXPECT_EQ(run->Unicorn->getPositionX(), 140);
    driver().wait(2.5);
    EXPECT_EQ(run->Jump_Count, 0);
    EXPECT_FALSE(run->Rising);
}

// A pad fires once and needs ground contact since the last launch.
TEST_F(UnicornRunTest, PadFiresOnceAndNeedsGround) {
    Sprite* first = newest();
    Sprite* p = static_cast<Sprite*>(pad(first));
    // Bring the pad under the unicorn's centre.
    first->stopAllActions();
    const Vec2 centre = run->Unicorn->getBoundingBox().center();
    const Vec2 padAt = first->convertToWorldSpace(p->getPosition());
    first->setPosition(first->getPosition() + (centre + Vec2(10, 10) - padAt));

    run->On_Ground = false;
    EXPECT_FALSE(run->Check_Pad(first));  // no ground since the last launch: nothing
    EXPECT_EQ(p->getOpacity(), 255);
    run->On_Ground = true;
    EXPECT_TRUE(run->Check_Pad(first));
    EXPECT_EQ(p->getOpacity(), 254);
    EXPECT_FALSE(run->On_Ground);
    EXPECT_EQ(vy(), 1000);
    run->On_Ground = true;
    EXPECT_FALSE(run->Check_Pad(first));
}

// Multiples of 5 cheer with the princess's happy sound, other multiples of 7 with praise; 35 only cheers.
TEST_F(UnicornRunTest, StarPraiseByCount) {
    auto praise = [] {
        int n = 0;
        for (int i = 1; i <= 6; ++i) n += effectsPlayed("Appriciation_" + std::to_string(i) + ".mp3");
        return n;
    };
    run->Host->stopAllActions();  // no more patterns: only the stars collected here count
    for (auto& h : run->Platforms) h->removeFromParent();
    struct Case {
        int before, happy, appreciation;
    };
    for (const Case& k : {Case{3, 0, 0}, Case{4, 1, 0}, Case{13, 0, 1}, Case{27, 0, 1}, Case{34, 1, 0}}) {
        const int happy0 = effectsPlayed("MS_Princess_Happy.mp3"), praise0 = praise();
        run->Star_Count = k.before;
        auto* star = Sprite::create("URV_Star.png");
        run->addChild(star);
        run->Collect(star);
        driver().wait(0.6);
        EXPECT_EQ(run->Star_Count, k.before + 1);
        EXPECT_EQ(effectsPlayed("MS_Princess_Happy.mp3") - happy0, k.happy) << k.before;
        EXPECT_EQ(praise() - praise0, k.appreciation) << k.before;
        EXPECT_FALSE(star->isVisible());
    }
}

// A child tapping at a steady pace, whatever the pace: the unicorn never leaves the top of the screen, and
// between two touch-downs it jumps twice at most. A touch-down is a fall that stops; the top of a jump, where
// the speed also passes 0, comes after rising instead.
TEST_F(UnicornRunTest, SteadyTappingKeepsTheUnicornOnScreenWithAtMostADoubleJump) {
    const double top = 1136 + Max_Gap_HEIGHT;
    for (double period : {0.1, 0.25, 0.3, 0.433, 0.5, 0.7, 0.9}) {
        SCOPED_TRACE(period);
        driver().wait(1.5);  // settle on the floor
        int sounds = effectsPlayed("URV_JumpSound.mp3");
        int inAir = 0, most = 0;
        float highest = 0, lastVy = 1;
        double next = director()->getTime();
        const double end = next + 8;
        while (director()->getTime() < end) {
            if (director()->getTime() >= next - 1e-9) {
                driver().tap(320, 700);
                next += period;
            } else {
                driver().wait(1.0 / 60);
            }
            const int now = effectsPlayed("URV_JumpSound.mp3");
            inAir += now - sounds;
            sounds = now;
            most = std::max(most, inAir);
            const float v = vy();
            if (v == 0 && lastVy <= 0) inAir = 0;
            lastVy = v;
            highest = std::max(highest, run->Unicorn->getBoundingBox().getMaxY());
        }
        EXPECT_LE(most, 2) << "jumps without touching down";
        EXPECT_LT(highest, top) << "the unicorn left the top of the screen";
        EXPECT_LT(run->Unicorn->getBoundingBox().getMinY(), top) << "still up there at the end";
    }
}

// A long run: stars are collected and counted, and only the platforms still crossing are kept.
TEST_F(UnicornRunTest, LongRunKeepsOnlyLivePlatforms) {
    size_t most = 0;
    for (int s = 0; s < 90; ++s) {
        if (s % 2 == 0) driver().tap(320, 700);
        driver().wait(1);
        most = std::max(most, run->Platforms.size());
    }
    EXPECT_GT(run->Pattern_Counter, 20);
    EXPECT_LE(most, 4u);
    EXPECT_GT(run->Star_Count, 0);
    EXPECT_EQ(effectsPlayed("URV_Star_Collect_SFX.mp3"), run->Star_Count);
}

}  // namespace
}  // namespace gk::test
