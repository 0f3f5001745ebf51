// Shared effects and the hint hand, on a plain scene of the running game.
#include "engine/Action.h"
#include "engine/Particles.h"
#include "kit/Effects.h"
#include "kit/Hand_Indication.h"
#include "tests/game/GameFixture.h"

namespace gk::test {
namespace {

// Swaps the started game's scene for an empty one holding a single layer, so whatever particle
// systems particleCount() finds under host were put there by the effect under test.
class EffectsTest : public GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        start();
        Scene* s = Scene::create();
        host = Layer::create();
        s->addChild(host);
        director()->replaceScene(s, 0);
        // Gives the driver some frames to bring in the new scene before a test adds effects to
        // host.
        driver().wait(0.05);
    }
    size_t particleCount() const {
        size_t n = 0;
        // The cast picks out particle systems, so sprites and other nodes a test adds to host
        // don't disturb the count.
        for (Node* c : host->getChildren()) n += dynamic_cast<ParticleSystem*>(c) != nullptr;
        return n;
    }
    Layer* host = nullptr;
};

TEST_F(EffectsTest, CelebrationParticlesRemoveThemselvesAfterTheirLinger) {
    struct Kind {
        bool big;
        const char* file;
        const char* sound;
        float linger;
    } kinds[] = {{false, "Tool_Complete.plist", "tool_particle.mp3", 2.0f},
                 {true, "PhaseCompleteParticle.plist", "Phase_complete.mp3", 1.0f}};
    // Both kinds share one host: the second pass can expect exactly one system because the first
    // waits until its own is gone.
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.file);
        Particle(host, {100, 200}, 0.1f, k.big, 2);
        ASSERT_EQ(particleCount(), 1u);
        auto* ps = dynamic_cast<ParticleSystem*>(host->getChildren().back());
        float d = ps->getDuration();
        EXPECT_EQ(ps->getLocalZOrder(), 2);
        EXPECT_FALSE(ps->isActive()) << "nothing before the delay";
        driver().wait(0.15);
        EXPECT_TRUE(ps->isActive());
        EXPECT_EQ(ps->getPosition(), Vec2(100, 200));
        EXPECT_EQ(effectsPlayed(k.sound), 1);
        // Lands d + linger after the call, while the start came 0.1 s late, so removal is due 0.1
        // s from here. With a linger of 2, the system is still there at d + 2.0 and gone by d +
        // 2.2.
        driver().wait(d + k.linger - 0.15);
        EXPECT_EQ(particleCount(), 1u);
        driver().wait(0.2);
        EXPECT_EQ(particleCount(), 0u);
    }
}

TEST_F(EffectsTest, FireAndForgetParticlesDoNotPileUp) {
    for (int i = 0; i < 50; ++i) Particle_Use(host, "Tool_Complete.plist", 0, {float(i), 100}, 1, 3);
    ParticleSystem* kept = Particle_Use(host, "Tool_Complete.plist", 0.2f, {0, 0}, 1, 1);
    // Has to come before the wait: without it this system would remove itself like the other
    // fifty, and the later use of kept would touch a node host no longer holds.
    Particle_Keep(kept);
    // All 51 are children at once, including the one whose 0.2 s delay has not run out.
    EXPECT_EQ(particleCount(), 51u);
    driver().wait(5);
    EXPECT_EQ(particleCount(), 1u) << "only the kept system stays";
    EXPECT_EQ(effectsPlayed("Tool_Enable_SFX.mp3"), 1);
    kept->resetSystem();  // and it can be started again
    EXPECT_TRUE(kept->isActive());
}

// The sound does not depend on the particle file: it still plays once after the delay, though no
// node is left on host.
TEST_F(EffectsTest, AParticleFromAMissingFileLeavesNothingBehind) {
    Particle_Use(host, "No_Such_Particle.plist", 0.1f, {0, 0}, 1, 2);
    driver().wait(0.2);
    EXPECT_EQ(particleCount(), 0u);
    EXPECT_EQ(effectsPlayed("cheer sound.ogg"), 1);
}

TEST_F(EffectsTest, FrameAnimationSkipsMissingFrames) {
    Sprite* s = Sprite::create();
    host->addChild(s);
    Frame_Animation_WO_SOUND(s, 0, 1, 4, "No_Such_Prefix_", -1, 0.1f);
    driver().wait(1);
    EXPECT_EQ(s->getTexture(), nullptr);
    Sprite* b = Sprite::create();
    host->addChild(b);
    // Asks for frames 1 to 9 at 0.1 s each after a 0.5 s delay. Frame 1 shows from 0.5 s, frame 4
    // from 0.8 s, so the checks at 0.55 s and 0.85 s each fall mid-frame.
    Frame_Animation_WO_SOUND(b, 0.5f, 1, 9, "Battery_Use_", 1, 0.1f);  // 1..4 exist
    driver().wait(0.55);
    EXPECT_EQ(b->getFileName(), "Battery_Use_1.png");
    driver().wait(0.3);
    EXPECT_EQ(b->getFileName(), "Battery_Use_4.png");
}

TEST_F(EffectsTest, ScaleAndJellyEffectsComeBackToTheStartingScale) {
    Node* n = Node::create();
    host->addChild(n);
    // Unequal axes show that each one returns to its own value rather than to 1 or to a shared
    // scale.
    n->setScale(0.6f, 0.5f);
    Jelly_effect(n, 0.2f, 0);
    driver().wait(0.2);
    EXPECT_FLOAT_EQ(n->getScaleX(), 0.6f);
    driver().wait(0.15);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0) << "times 0: the wait and the restore only";
    Jelly_effect(n, 0, 1);
    driver().wait(0.1);
    // Sampled mid-squeeze at 80% of 0.6, with a tolerance because the value depends on frame
    // steps.
    EXPECT_NEAR(n->getScaleX(), 0.48f, 1e-3);
    driver().wait(0.65);
    EXPECT_FLOAT_EQ(n->getScaleX(), 0.6f);
    EXPECT_FLOAT_EQ(n->getScaleY(), 0.5f);
    // Started only once the jelly has restored 0.6, since the scale at the call is what it comes
    // back to.
    Scale_In_out(n, 0, 2);
    driver().wait(0.3);
    EXPECT_NEAR(n->getScaleX(), 0.52f, 1e-3);
    driver().wait(0.95);
    EXPECT_FLOAT_EQ(n->getScaleX(), 0.6f);
}

TEST_F(EffectsTest, ObjectTouchTestsNestedNodesByTheirUnscaledSize) {
    Sprite* direct = Sprite::create("BT_SETTING.png");  // 104 x 104
    direct->setPosition(100, 100);
    direct->setScale(0.5f);
    host->addChild(direct);
    EXPECT_TRUE(Object_Touch(host, direct, {120, 120}));
    // Half of 104 x 0.5 is 26, so the box ends at x = 126. The unscaled box would reach 152 and
    // wrongly take 140.
    EXPECT_FALSE(Object_Touch(host, direct, {140, 100})) << "a direct child: its scaled box";

    Node* holder = Node::create();
    holder->setPosition(300, 300);
    host->addChild(holder);
    Sprite* nested = Sprite::create("BT_SETTING.png");
    nested->setPosition(10, 10);
    nested->setScale(Item_Scale);
    holder->addChild(nested);
    // The centre is 300 + 10 = 310 and half the unscaled width is 52, so the edge is at 362: 360
    // hits and 363 misses. The drawn half width of 31 would already miss 360.
    EXPECT_TRUE(Object_Touch(host, nested, {310 + 50, 310})) << "drawn 62 wide, hit 104 wide";
    EXPECT_FALSE(Object_Touch(host, nested, {310 + 53, 310}));
}

class HandTest : public EffectsTest {
  protected:
    void SetUp() override {
        // Must run first, as it creates the host that the hand is added to.
        EffectsTest::SetUp();
        hand = Hand_Indication::create();
        host->addChild(hand, 3);
    }
    Hand_Indication* hand = nullptr;
};

// The rotation applies at the call, but the hand stays transparent until the 0.5 s delay ends.
// With zero taps nothing hides it afterwards.
TEST_F(HandTest, TapHintWithNoTapsStillShowsTheHand) {
    hand->TapEffect({200, 300}, 0.5f, 0.8f, 0, 30);
    EXPECT_FLOAT_EQ(hand->Hand->getRotation(), 30);
    driver().wait(0.4);
    EXPECT_EQ(hand->Hand->getOpacity(), 0);
    driver().wait(0.2);
    EXPECT_EQ(hand->Hand->getOpacity(), 255);
    EXPECT_EQ(hand->Hand->getPosition(), Vec2(200, 300));
    driver().wait(2);
    EXPECT_EQ(hand->Hand->getPosition(), Vec2(200, 300)) << "the level hides it";
}

TEST_F(HandTest, DragAndPathHintsWithNoRepeatsOnlyWaitAndPark) {
    hand->OneWayMove({10, 10}, {300, 300}, 0, 0.2f, 0.7f, 0);
    driver().wait(0.3);
    EXPECT_EQ(hand->Hand->getOpacity(), 0);
    EXPECT_EQ(hand->Hand->getPosition(), Hand_Indication::Park_Point);
    hand->FourMove({1, 1}, {2, 2}, {3, 3}, {4, 4}, 0, 0.1f, 0.7f, 0);
    driver().wait(0.2);
    EXPECT_EQ(hand->Hand->getPosition(), Hand_Indication::Park_Point);
    // Zero repeats must also leave no idle action running on the hand.
    EXPECT_EQ(hand->Hand->getNumberOfRunningActions(), 0);
}

TEST_F(HandTest, ASecondHintReplacesTheFirstFromItsOwnDelay) {
    hand->OneWayMove({10, 10}, {300, 300}, 0, 0, 0.7f, 3);
    driver().wait(0.5);
    hand->TapEffect({500, 500}, 1.0f, 0.8f, 2, 0);
    // The new call hides and parks the hand at once, although the first drag still had repeats to
    // go.
    EXPECT_EQ(hand->Hand->getOpacity(), 0);
    EXPECT_EQ(hand->Hand->getPosition(), Hand_Indication::Park_Point);
    // 0.9 s after the second call the hand is still parked; a delay counted from the first hint
    // would have shown it by now.
    driver().wait(0.9);
    EXPECT_EQ(hand->Hand->getPosition(), Hand_Indication::Park_Point);
    driver().wait(0.2);
    EXPECT_EQ(hand->Hand->getPosition(), Vec2(500, 500));
    // A single action means the first hint's sequence was stopped and does not compete for the
    // hand's position.
    EXPECT_EQ(hand->Hand->getNumberOfRunningActions(), 1);
}

}  // namespace
}  // namespace gk::test
