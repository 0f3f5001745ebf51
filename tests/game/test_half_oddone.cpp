// The half-picture puzzle and the odd one out, played headless through the driver: both stages of halves
// dragged home, wrong and empty drops, the fresh scene after the last half; sets of the odd one out with
// wrong taps, shakes and the locked grid between sets.
#include <set>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "games/puzzle/FindOddOne_View.h"
#include "games/puzzle/HalfPuzzle.h"
#include "kit/Setting_Panel.h"

namespace gk::test {
namespace {

// The running level's layer, found through its panel global (the panel is the layer's child).
template <class T>
T* layerOf(Setting_Panel* panel) {
    return panel ? dynamic_cast<T*>(panel->getParent()) : nullptr;
}

// ---------------------------------------------------------------- half-picture puzzle

class HalfPuzzleTest : public GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        start();
        level(22, 6);  // the fade, the deal and the panel's rise
        ASSERT_NE(view(), nullptr);
    }
    HalfPuzzle* view() { return layerOf<HalfPuzzle>(HP_STN); }
    // Drags thumbnail k and lets go with the carried half's centre at `centre`.
    void drag(int k, Vec2 centre) {
        HalfPuzzle* v = view();
        Vec2 from = v->Half_Panel->convertToWorldSpace(v->Half_Thumb[size_t(k)]->getPosition());
        driver().down(from.x, from.y);
        float lift = v->Tool->getContentSize().height * v->Tool->getScaleY() / 2;  // hangs from its bottom
        driver().move(centre.x, centre.y - lift);
        driver().up(centre.x, centre.y - lift);
    }
    Vec2 boxAt(int k) { return view()->Half_Box[size_t(k)]->getPosition(); }
    void placeStage(int first) {
        for (int k = first; k < first + HalfPuzzle::Per_Stage; ++k) {
            drag(k, boxAt(k));
            EXPECT_TRUE(view()->Right_Half[size_t(k)]->isVisible()) << "box " << k;
            driver().wait(0.6);  // the box's spin
        }
    }
};

TEST_F(HalfPuzzleTest, BothStagesOfHalvesGoHomeAndTheSceneStartsAfresh) {
    HalfPuzzle* first = view();
    std::set<int> order(first->Picture_Order.begin() + 1, first->Picture_Order.end());
    EXPECT_EQ(order, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_FLOAT_EQ(first->Half_Panel->getPositionY(), 85);

    placeStage(1);
    EXPECT_EQ(first->Placed_Count, 4);
    EXPECT_EQ(effectsPlayed("Put_Sfx.mp3"), 4);
    EXPECT_EQ(bridgeCalls("vibrate"), 4);
    EXPECT_FALSE(first->Tool_Busy);

    driver().wait(1.1);  // stage 2 begins: boxes 1..4 slide away, the panel goes down
    EXPECT_EQ(first->Stage_No, 2);
    driver().wait(3.5);
    for (int k = 1; k <= 4; ++k) EXPECT_FALSE(first->Half_Box[size_t(k)]->isVisible());
    for (int k = 5; k <= 8; ++k) EXPECT_FLOAT_EQ(first->Half_Box[size_t(k)]->getScale(), Item_Scale);
    EXPECT_FLOAT_EQ(first->Half_Panel->getPositionY(), 85);

    // A cleared box put back under the drop still catches nothing: it is hidden.
    first->Half_Box[1]->setPosition(boxAt(5));
    placeStage(5);
    EXPECT_EQ(first->Placed_Count, 8);
    EXPECT_EQ(effectsPlayed("Wrong_tap.mp3"), 0);

    driver().wait(1.2);
    HalfPuzzle* next = view();
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, first);
    EXPECT_EQ(next->Stage_No, 1);
    EXPECT_EQ(next->Placed_Count, 0);
    int ended = 0;
    for (auto& name : analyticsNames())
        ended += name.rfind("event:", 0) == 0 && name.size() > 4 && name.substr(name.size() - 4) == "_End";
    EXPECT_EQ(ended, 1) << "the level's end is logged once";
}

TEST_F(HalfPuzzleTest, DropsOnAWrongBoxOrNowhereFlyBack) {
    HalfPuzzle* v = view();
    struct Case {
        const char* what;
        Vec2 centre;
        int wrongSounds;
    };
    // Piece 2 over both box 1 and its own box 2: the lower, wrong box decides.
    const float between = (boxAt(1).x + boxAt(2).x) / 2;
    const Case cases[] = {{"over boxes 1 and 2", {between, boxAt(1).y}, 1},
                          {"wrong box", boxAt(3), 1},
                          {"sky", {320, 1000}, 0},
                          {"panel", {320, 110}, 0}};
    int wrong = 0;
    for (const Case& c : cases) {
        drag(2, c.centre);
        wrong += c.wrongSounds;
        EXPECT_EQ(effectsPlayed("Wrong_tap.mp3"), wrong) << c.what;
        EXPECT_FALSE(v->Tool_Busy) << c.what;
        EXPECT_FALSE(v->Half_Thumb[2]->isVisible()) << c.what << ": shows again as the half lands";
        driver().wait(0.25);
        EXPECT_TRUE(v->Half_Thumb[2]->isVisible()) << c.what;
        EXPECT_FALSE(v->Tool->isVisible()) << c.what;
        EXPECT_EQ(v->Placed_Count, 0) << c.what;
    }
    EXPECT_EQ(bridgeCalls("vibrate"), 2);
    drag(2, boxAt(2));
    EXPECT_EQ(v->Placed_Count, 1);
}

// ---------------------------------------------------------------- odd one out

class OddOneTest : public GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        start();
        level(18, 2.6);  // the fade and the deal
        ASSERT_NE(view(), nullptr);
    }
    FindOddOne_View* view() { return layerOf<FindOddOne_View>(FOOV_STN); }
    void tapObject(int k) {
        Vec2 p = view()->Odd_Object[size_t(k)]->getPosition();
        driver().tap(p.x, p.y);
    }
};

TEST_F(OddOneTest, WrongTapsShakeAndTheRightTapDealsTheNextSet) {
    FindOddOne_View* v = view();
    for (int set = 0; set < 6; ++set) {
        const int before = v->Object_Set;
        const Vec2 at = v->Odd_Object[2]->getPosition();
        tapObject(2);
        EXPECT_EQ(v->Odd_Object[2]->getNumberOfRunningActions(), 1) << "shaking";
        tapObject(2);  // ignored while it shakes
        EXPECT_EQ(effectsPlayed("FOV_Wrong_Tap.mp3"), set + 1);
        driver().wait(0.45);
        EXPECT_EQ(v->Odd_Object[2]->getPosition(), at) << "back where it stood";

        tapObject(1);
        EXPECT_EQ(effectsPlayed("FOV_Tap_SFX.mp3"), set + 1);
        for (int k = 1; k <= FindOddOne_View::Object_Count; ++k)
            EXPECT_EQ(v->Odd_Object[size_t(k)]->getTag(), 1);
        driver().wait(0.5);
        tapObject(3);  // locked until the next deal
        EXPECT_EQ(effectsPlayed("FOV_Wrong_Tap.mp3"), set + 1);
        driver().wait(0.55);  // the spin away begins
        EXPECT_EQ(v->Object_Set, before == FindOddOne_View::Set_Count ? 1 : before + 1);
        driver().wait(1.0);  // spun away: tags are free but nothing stands to be tapped
        tapObject(3);
        EXPECT_EQ(effectsPlayed("FOV_Wrong_Tap.mp3"), set + 1);
        driver().wait(1.2);  // dealt again
        EXPECT_FLOAT_EQ(v->Odd_Object[1]->getScale(), Item_Scale);
    }
    EXPECT_EQ(bridgeCalls("vibrate"), 12);
}

TEST_F(OddOneTest, TheOddObjectReachesEveryPlace) {
    FindOddOne_View* v = view();
    std::set<std::pair<float, float>> places;
    for (int i = 0; i < 200; ++i) {
        v->Set_Box_Postion();
        Vec2 p = v->Odd_Object[1]->getPosition();
        places.insert({p.x, p.y});
    }
    EXPECT_EQ(places.size(), 9u);
    EXPECT_TRUE(places.count({320, 481})) << "the centre";
}

}  // namespace
}  // namespace gk::test
