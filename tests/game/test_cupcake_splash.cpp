// The cupcake eating and the balloon splash, played headless through the driver: cupcakes eaten only with a
// finger down, the eater's turning and its bounds, the eating sound's throttle and the praise of every tenth
// cupcake; balloons thrown at the finger along a drag, none while the panel's popup is open, the hint put
// away by the first throw, and a wall that stops growing.
#include <cstdio>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "engine/Action.h"
#include "engine/Particles.h"
#include "games/action/BalloonSplash.h"
#include "games/action/Cupcake_Eating.h"
#include "kit/Hand_Indication.h"

namespace gk::test {
namespace {

int praiseSince(size_t from) {
    int n = 0;
    const auto& all = Journal::get().entries();
    for (size_t i = from; i < all.size(); ++i)
        n += all[i].value("kind", "") == "effect" && all[i].value("op", "") == "play" &&
             all[i].value("file", "").rfind("Appriciation_", 0) == 0;
    return n;
}

// ---------------------------------------------------------------- cupcake eating

class CupcakeTest : public GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        start();
        level(4, 1.2);  // past the fade; the first cupcake is falling
        ASSERT_NE(view(), nullptr);
    }
    Cupcake_Eating* view() { return runningLayer<Cupcake_Eating>(); }
    Vec2 mouth() {
        Rect r = view()->Mouth_Box();
        return {r.getMidX(), r.getMidY()};
    }
    // A fresh cupcake held still just above the mouth, so only eating moves it.
    Sprite* cupcakeOverMouth() {
        view()->Cupcake_Create();
        Sprite* c = view()->Cupcakes.back().get();
        c->stopAllActions();
        c->setPosition(mouth() + Vec2(0, 20));
        return c;
    }
    // Holds a finger down and slides the eater's mouth under x (the final steps stay under the turning
    // distance, so the eater keeps facing the way it came).
    void mouthUnder(float x) {
        float finger = view()->Eater->getPositionX();
        driver().down(finger, 300);
        for (int i = 0; i < 3; ++i) {
            finger += x - mouth().x;
            driver().move(finger, 300);
        }
        driver().wait(kFrame);
    }
};

TEST_F(CupcakeTest, ACupcakeFallingIntoTheMouthIsEatenOnlyWithAFingerDown) {
    Sprite* first = view()->Cupcakes.front().get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getTag(), 1);

    // No finger: the cupcake falls past the mouth and leaves.
    Handle<Sprite> passing(first);
    mouthUnder(first->getPositionX());
    driver().up(0, 0);
    driver().wait(6);
    EXPECT_TRUE(passing.expired());
    EXPECT_EQ(view()->Score, 0);
    EXPECT_EQ(effectsPlayed("CE_eat_cake.mp3"), 0);

    // A finger down: the next cupcake over the mouth is swallowed with a point, crumbs and an open mouth.
    Handle<Sprite> eaten(cupcakeOverMouth());
    std::string picture = eaten->getName();
    mouthUnder(mouth().x);
    EXPECT_EQ(eaten->getOpacity(), 254);
    EXPECT_EQ(view()->Score, 1);
    EXPECT_EQ(view()->Score_Label->getString(), "1");
    EXPECT_EQ(effectsPlayed("CE_eat_cake.mp3"), 1);
    EXPECT_EQ(view()->Mouth->getTexture()->name(), "CE_Ch_Mouth_Open.png");
    int crumbs = 0;
    for (Node* n : view()->Eater->getChildren())
        if (auto* p = dynamic_cast<ParticleSystem*>(n)) crumbs += p->getTexture()->name() == picture;
    EXPECT_EQ(crumbs, 1);
    driver().wait(0.2);
    EXPECT_TRUE(eaten.expired());
    EXPECT_EQ(view()->Mouth->getTexture()->name(), "CE_Ch_Mouth_Normal.png");
    EXPECT_EQ(view()->Score, 1);
}

TEST_F(CupcakeTest, TheEaterTurnsOnlyOnRealMovesAndStaysOnTheGrass) {
    Sprite* eater = view()->Eater;
    driver().down(320, 300);
    struct Step {
        float finger, x, scaleX;
    };
    // Starting at 499.2 facing left (as drawn).
    for (Step s : std::vector<Step>{{497, 497, 0.6f},   // 2.2 to the left: moves, no turn needed
                                    {499, 499, 0.6f},   // 2 to the right: moves without turning
                                    {520, 520, -0.6f},  // a real move right mirrors it
                                    {518, 518, -0.6f},  // a small step back keeps it mirrored
                                    {700, 544, -0.6f},  // clamped on the right
                                    {10, 157, 0.6f},    // and on the left
                                    {-300, 157, 0.6f}}) {
        driver().move(s.finger, 300);
        EXPECT_FLOAT_EQ(eater->getPositionX(), s.x) << s.finger;
        EXPECT_FLOAT_EQ(eater->getScaleX(), s.scaleX) << s.finger;
    }
    driver().up(-300, 300);
    driver().move(400, 300);  // a move without a drag does nothing
    EXPECT_FLOAT_EQ(eater->getPositionX(), 157);
}

TEST_F(CupcakeTest, SeveralCupcakesWithinTheSoundGapChewOnceAndEveryTenthBringsPraise) {
    view()->Score = 8;
    mouthUnder(mouth().x);
    std::vector<Handle<Sprite>> cakes;
    for (int i = 0; i < 3; ++i) cakes.emplace_back(cupcakeOverMouth());
    size_t mark = Journal::get().entries().size();

    driver().wait(kFrame);  // one cupcake per frame, the newest first
    EXPECT_EQ(view()->Score, 9);
    EXPECT_EQ(cakes[2]->getOpacity(), 254);
    EXPECT_EQ(cakes[0]->getOpacity(), 255);
    driver().wait(2 * kFrame);
    EXPECT_EQ(view()->Score, 11);
    EXPECT_EQ(effectsPlayed("CE_eat_cake.mp3"), 1);

    EXPECT_EQ(praiseSince(mark), 0);
    driver().wait(1.05);  // the tenth's praise comes 1 s later
    EXPECT_EQ(praiseSince(mark), 1);

    driver().wait(0.1);
    cupcakeOverMouth();  // past the 1.1 s gap the next cupcake chews aloud again
    driver().wait(2 * kFrame);
    EXPECT_EQ(view()->Score, 12);
    EXPECT_EQ(effectsPlayed("CE_eat_cake.mp3"), 2);
}

TEST_F(CupcakeTest, DropsComeFasterUntilTheyKeepAStepOfPointEightSeconds) {
    Cupcake_Eating* v = view();
    std::vector<float> intervals;
    for (int n = 2; n <= 16; ++n) {
        v->Cupcake_Create();
        intervals.push_back(v->Drop_Interval);
    }
    // After cupcakes 2..16: faster at 4, 8 and 12, then steady.
    EXPECT_FLOAT_EQ(intervals[1], 2.0f);
    EXPECT_FLOAT_EQ(intervals[2], 1.6f);
    EXPECT_FLOAT_EQ(intervals[6], 1.2f);
    EXPECT_FLOAT_EQ(intervals[10], 0.8f);
    EXPECT_FLOAT_EQ(intervals[14], 0.8f);
    // Many cupcakes later the list holds only the ones still falling.
    driver().wait(30);
    EXPECT_LE(v->Cupcakes.size(), 9u);
}

// ---------------------------------------------------------------- balloon splash

class SplashTest : public GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        start();
    }
    BalloonSplash* view() { return runningLayer<BalloonSplash>(); }
    Sprite* hand() { return view()->Hand->Hand; }
    // The balloon number of a thrown balloon still in flight.
    static int Number(Sprite* balloon) {
        int n = 0;
        std::sscanf(balloon->getTexture()->name().c_str(), "BS_Balloon_%d.png", &n);
        return n;
    }
};

TEST_F(SplashTest, ADragThrowsOneBalloonPerTenthOfASecondThatBurstsIntoAColouredSplashWhereItLands) {
    level(16, 1.2);
    ASSERT_NE(view(), nullptr);
    std::vector<Vec2> path;
    std::vector<int> numbers;
    driver().down(100, 900);
    for (int frame = 0; frame < 60; ++frame) {  // one second, a finger step every frame
        Vec2 at(100 + 7 * float(frame), 900 - 10 * float(frame));
        driver().move(at.x, at.y);
        if (view()->Splashes.size() > path.size()) {
            Sprite* b = view()->Splashes.back().get();
            EXPECT_EQ(b->getPosition(), at + Vec2(-70, -90));
            EXPECT_FLOAT_EQ(b->getScale(), 0.4f);
            EXPECT_FLOAT_EQ(b->getRotation(), -90);
            path.push_back(at);
            numbers.push_back(Number(b));
        }
        driver().wait(kFrame);
    }
    driver().up(520, 300);
    EXPECT_GE(path.size(), 8u);  // 0.1 s apart, a frame of slack each
    EXPECT_LE(path.size(), 10u);
    driver().wait(0.6);
    EXPECT_EQ(effectsPlayed("Pop_Blast_2.mp3"), int(path.size()));
    int buzzes = 0;
    for (auto& call : journal("bridge"))
        buzzes += call["method"] == "vibrate" && call["args"] == nlohmann::json::array({35});
    EXPECT_EQ(buzzes, int(path.size()));
    for (size_t i = 0; i < path.size(); ++i) {
        Sprite* splash = view()->Splashes[i].get();
        ASSERT_NE(splash, nullptr);
        EXPECT_LT(splash->getPosition().distance(path[i]), 0.01f) << i;
        EXPECT_EQ(splash->getTexture()->name().rfind("BS_Balloon_Splash_", 0), 0u);
        EXPECT_FLOAT_EQ(splash->getScale(), 0.6f);
        Color3B c = splash->getColor(), want = BalloonSplash::Colour(numbers[i]);
        EXPECT_EQ(std::vector<int>({c.r, c.g, c.b}), std::vector<int>({want.r, want.g, want.b})) << i;
    }
    driver().wait(3);  // the bursts have gone, the splashes stay
    for (auto& h : view()->Splashes) {
        ASSERT_TRUE(h.get());
        EXPECT_EQ(h->getChildrenCount(), 0u);
    }
}

TEST_F(SplashTest, NothingIsThrownWhileThePanelPopupIsOpen) {
    level(16, 1.2);
    driver().backKey();  // the exit popup
    driver().wait(0.6);
    ASSERT_TRUE(PopupOpen);
    driver().tap(500, 1000);
    driver().down(100, 1000);
    for (int frame = 0; frame < 30; ++frame) {
        driver().move(100 + 10 * float(frame), 1000);
        driver().wait(kFrame);
    }
    driver().up(400, 1000);
    EXPECT_TRUE(view()->Splashes.empty());
    EXPECT_EQ(effectsPlayed("Pop_Blast_2.mp3"), 0);
}

TEST_F(SplashTest, TheFirstThrowPutsTheHintAwayAndCancelsOneThatHasNotStarted) {
    // A hint on screen: the first tap hides it for good.
    level(16, 2);
    EXPECT_EQ(hand()->getOpacity(), 255);
    EXPECT_EQ(view()->BG->getTag(), -1);
    driver().tap(320, 600);
    EXPECT_EQ(hand()->getOpacity(), 0);
    EXPECT_EQ(view()->BG->getTag(), 1);
    driver().wait(5);
    EXPECT_EQ(hand()->getOpacity(), 0);

    // A throw before the hint's 0.5 s: the hint never comes.
    level(16, 0.1);
    ASSERT_TRUE(view()->isScheduled("Enter_Effect"));
    view()->Touch_At = Vec2(320, 600);
    view()->Create_Balloon();
    EXPECT_FALSE(view()->isScheduled("Enter_Effect"));
    driver().wait(3);
    EXPECT_EQ(hand()->getOpacity(), 0);
}

TEST_F(SplashTest, TheWallKeepsABoundedNumberOfSplashes) {
    level(16, 1.2);
    BalloonSplash* v = view();
    for (size_t i = 0; i < BalloonSplash::Splash_Limit + 60; ++i) {
        v->Touch_At = Vec2(float(i % 640), float(i % 1136));
        v->BG->stopAllActions();  // past the throttle
        v->Create_Balloon();
    }
    driver().wait(1);
    EXPECT_EQ(v->Splashes.size(), BalloonSplash::Splash_Limit);
    size_t onWall = 0;
    for (Node* n : v->getChildren())
        onWall += dynamic_cast<Sprite*>(n) && static_cast<Sprite*>(n)->getTexture() &&
                  static_cast<Sprite*>(n)->getTexture()->name().rfind("BS_Balloon_Splash_", 0) == 0;
    EXPECT_EQ(onWall, BalloonSplash::Splash_Limit);
}

}  // namespace
}  // namespace gk::test
