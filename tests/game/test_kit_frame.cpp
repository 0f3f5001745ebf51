// The mini-game frame: scene factory, creation order, the scene-wide touch gate, hints and tools.
#include "engine/Audio.h"
#include "kit/Hand_Indication.h"
#include "kit/Mini_Game.h"
#include "kit/Setting_Panel.h"
#include "tests/game/GameFixture.h"

namespace gk::test {
namespace {

// A minimal level for watching the frame from outside. The counters are static so that tests can
// read them without the instance, which also means they outlive a test; SetUp zeroes the two
// counts, and indicatedAt is read after a test has asserted that an indication happened.
class Probe_Level : public Mini_Game {
  public:
    static inline int indications = 0, entrances = 0;
    static inline double indicatedAt = -1;
    // Creation runs between Frame_Begin, which fills the panel and hand pointers passed to it, and
    // Frame_End. The background goes in after the tool node, yet the tool draws above it: the tool
    // has z-order 2 and the background the default 0.
    bool init() override {
        if (!Frame_Begin(MMV_STN, MMV_Hand)) return false;
        Create_Tool_Node();
        BG = Sprite::create("LD_BG.png");
        addChild(BG);
        Frame_End({.Tool_Entry = true});
        return true;
    }
    void Enter_Effect() override { ++entrances; }
    // Carry and drop: a touch on Thumb picks it up; the drop lands when Lands is set.
    using Mini_Game::Tool_Home;
    Sprite* Thumb = nullptr;
    bool Lands = false;
    int Drops = 0;
    // Returns true even when nothing is picked up, so the moves and the lift of that touch still
    // arrive and Carry_Move and Carry_Drop get called with empty hands. The bounding box is in the
    // space of Thumb's parent, so Thumb has to be a direct child of this layer.
    bool onTouchBegan(Touch* t, Event*) override {
        if (Thumb && !Tool_Busy && Thumb->getBoundingBox().containsPoint(Touch_Point(t)))
            Click_Common_Action(Thumb, "Hand_indication.png", Touch_Point(t));
        return true;
    }
    void onTouchMoved(Touch* t, Event*) override { Carry_Move(t); }
    void onTouchEnded(Touch*, Event*) override { Carry_Drop(); }
    // A landing clears Tool_Busy here and returns true. A miss returns false with the flag still
    // set, and the carry then ends on the way home.
    bool Drop_Tool() override {
        ++Drops;
        if (Lands) Tool_Busy = false;
        return Lands;
    }
    // The base version stops the tool's running actions, so the move home has to start after it;
    // the other way round it would be stopped at once.
    void Tool_End() override {
        Mini_Game::Tool_End();
        if (Thumb) Send_Tool_Home(Tool_Home(this, Thumb), Thumb);
    }
    void Tool_Indication() override {
        Mini_Game::Tool_Indication();
        ++indications;
        indicatedAt = Director::getInstance()->getTime();
    }
};

// Stands for a layer whose creation is refused, to see what the scene factory does with it.
class Failing_Level : public Mini_Game {
  public:
    bool init() override { return false; }
};

class FrameTest : public GameFixture {
  protected:
    // The scales are set after start() and before createScene(), because the layer is fitted while
    // it is being created. The creation time is taken just before, as the zero point for the
    // entrance and indication times.
    void SetUp() override {
        GameFixture::SetUp();
        Probe_Level::indications = Probe_Level::entrances = 0;
        start();
        Max_ScaleX = 1;
        Max_ScaleY = 0.8f;  // as on a tall phone, to see the fitting
        created = director()->getTime();
        director()->replaceScene(Mini_Game::createScene<Probe_Level>(), 0);
        // Lets the scene change take effect before MMV_STN is followed to its parent, the running
        // level. If that is not a Probe_Level, the assertion keeps the test body from running.
        driver().wait(0.1);
        level_ = dynamic_cast<Probe_Level*>(MMV_STN->getParent());
        ASSERT_NE(level_, nullptr);
    }
    Probe_Level* level_ = nullptr;
    double created = 0;
};

TEST_F(FrameTest, CreationPublishesTheCompanionsAndFitsTheLayer) {
    EXPECT_EQ(level_->STN, MMV_STN);
    EXPECT_EQ(level_->Hand, MMV_Hand);
    EXPECT_EQ(MMV_STN->getLocalZOrder(), 3);
    EXPECT_EQ(MMV_Hand->getLocalZOrder(), 3);
    EXPECT_EQ(Direction, 1);
    EXPECT_FLOAT_EQ(level_->getScaleY(), 0.8f);
    // The panel is a child of the level and undoes its squeeze: 0.8 x 1.25 = 1.
    EXPECT_FLOAT_EQ(MMV_STN->getScaleY(), 1.25f);
    EXPECT_FLOAT_EQ(MMV_STN->Btn_Layer->getScaleY(), 0.8f);
    EXPECT_EQ(level_->Tool->getLocalZOrder(), 2);
    EXPECT_EQ(level_->Tool->getAnchorPoint(), Vec2(0.5f, 0.0f));
}

TEST_F(FrameTest, EntranceAtHalfASecondAndOneToolIndicationPerVisit) {
    // SetUp already used 0.1 s, so this reaches 0.55 s after creation. The next wait reaches 1.65
    // s, past the indication at 1.51 s.
    driver().wait(0.45);
    EXPECT_EQ(Probe_Level::entrances, 1);
    driver().wait(1.1);
    ASSERT_EQ(Probe_Level::indications, 1);
    EXPECT_NEAR(Probe_Level::indicatedAt - created, 1.51, 0.02);
    // Further entry calls within one visit must not bring a second indication; the wait after them
    // gives a late one time to show up.
    level_->Tool_Entry_Exit();
    level_->Tool_Entry_Exit();
    driver().wait(1.0);
    EXPECT_EQ(Probe_Level::indications, 1);
    EXPECT_EQ(level_->Hint_Counter, 2);
}

TEST_F(FrameTest, TouchGateKeepsOnlyTheLaterReopen) {
    // The first call alone would reopen the gate at 0.3 s. The second replaces it, so the gate is
    // still closed at 0.5 s and open at 1.05 s.
    level_->Touch_Duration(0.3f);
    level_->Touch_Duration(1.0f);
    EXPECT_FALSE(director()->input().isEnabled());
    driver().wait(0.5);
    EXPECT_FALSE(director()->input().isEnabled()) << "the earlier reopen was cancelled";
    // Closed gate: the panel's back key does not react either.
    driver().backKey();
    EXPECT_FALSE(PopupOpen);
    driver().wait(0.55);
    EXPECT_TRUE(director()->input().isEnabled());
    driver().backKey();
    EXPECT_TRUE(PopupOpen);
}

TEST_F(FrameTest, CarryingAToolHidesThePanelButtonsUntilItEnds) {
    Sprite* thumb = Sprite::create("LD_BG.png");
    level_->addChild(thumb);
    // A hint and a sound are started first, so that the pickup has a hint to stop and Reset_Began
    // has a sound to stop.
    level_->Hand->TapEffect({100, 100}, 0, 1, 3, 0);
    level_->Tool_Sound_ID = Audio::get().playEffect("Button_Press.mp3", true);
    level_->Click_Common_Action(thumb, "Hand_indication.png", {200, 300});
    EXPECT_TRUE(level_->Tool_Busy);
    EXPECT_FALSE(thumb->isVisible());
    EXPECT_TRUE(level_->Tool->isVisible());
    EXPECT_EQ(level_->Tool->getFileName(), "Hand_indication.png");
    EXPECT_EQ(level_->Tool->getPosition(), Vec2(200, 300));
    EXPECT_FLOAT_EQ(level_->Tool->getScale(), Item_Scale);
    EXPECT_EQ(level_->Hand->Hand->getNumberOfRunningActions(), 0);
    EXPECT_FALSE(MMV_STN->Setting_Btn->isVisible());

    // The move lasts 5 s, far longer than the checks, so a count of 0 further down can come only
    // from Tool_End stopping it, not from the move running out.
    level_->Tool->runAction(MoveBy(5, {10, 0}));
    level_->Reset_Began();
    EXPECT_EQ(level_->Tool->getNumberOfRunningActions(), 1) << "Reset_Began leaves the tool moving";
    EXPECT_FALSE(Audio::get().isEffectPlaying(level_->Tool_Sound_ID));
    level_->Tool_End();
    EXPECT_EQ(level_->Tool->getNumberOfRunningActions(), 0);
    EXPECT_FALSE(level_->Tool_Busy);
    EXPECT_TRUE(MMV_STN->Setting_Btn->isVisible());
}

TEST_F(FrameTest, ACarriedPieceFollowsTheFingerAndGoesHomeUnlessItLands) {
    level_->Thumb = Sprite::create("Hand_indication.png");
    // The layer is squeezed to 0.8 in height, so a screen point has to be converted before it can
    // serve as a position inside the layer.
    level_->Thumb->setPosition(level_->convertToNodeSpace({200, 300}));
    level_->addChild(level_->Thumb);
    Sprite* tool = level_->Tool;

    // Moves and lifts with nothing carried do nothing.
    driver().down(600, 1000);
    driver().move(500, 900);
    driver().up(500, 900);
    EXPECT_EQ(level_->Drops, 0);
    EXPECT_FALSE(tool->isVisible());

    // The miss comes first because it brings the thumb back, which is the state the landing pass
    // starts from.
    for (bool lands : {false, true}) {
        SCOPED_TRACE(lands ? "landing" : "missing");
        level_->Lands = lands;
        level_->Drops = 0;
        driver().down(200, 300);
        ASSERT_TRUE(level_->Tool_Busy);
        EXPECT_FALSE(level_->Thumb->isVisible());
        driver().move(400, 700);
        EXPECT_EQ(tool->getPosition(), level_->convertToNodeSpace({400, 700}));
        driver().up(400, 700);
        EXPECT_EQ(level_->Drops, 1);
        EXPECT_FALSE(level_->Tool_Busy);
        EXPECT_EQ(MMV_STN->Setting_Btn->isVisible(), !lands) << "the way back shows the panel again";
        // Gives the piece time to travel home after a miss; after a landing the same wait shows
        // that nothing moves or hides it later.
        driver().wait(0.3);
        if (lands) {
            EXPECT_TRUE(tool->isVisible()) << "a placed piece stays where the level put it";
            EXPECT_FALSE(level_->Thumb->isVisible());
        } else {
            EXPECT_FALSE(tool->isVisible());
            EXPECT_TRUE(level_->Thumb->isVisible()) << "the thumb shows again once the piece is home";
            EXPECT_EQ(tool->getPosition(), level_->Tool_Home(level_, level_->Thumb));
        }
    }
}

TEST_F(FrameTest, TapSoundHidesEveryHintPart) {
    level_->Hand->TapEffect({100, 100}, 0, 1, 3, 0);
    driver().wait(0.1);
    // Checked before the tap sound, or the opacity of 0 afterwards could just mean that the hint
    // never appeared.
    EXPECT_EQ(level_->Hand->Hand->getOpacity(), 255);
    level_->Tap_Sound();
    EXPECT_EQ(level_->Hand->Hand->getOpacity(), 0);
    EXPECT_EQ(level_->Hand->Hand->getPosition(), Hand_Indication::Park_Point);
    EXPECT_EQ(effectsPlayed("Button_Press.mp3"), 1);
}

TEST_F(FrameTest, ALayerThatFailsItsCreationLeavesTheSceneEmpty) {
    Scene* s = Mini_Game::createScene<Failing_Level>();
    EXPECT_EQ(s->getChildrenCount(), 0u);
    director()->replaceScene(s, 0);
    driver().wait(0.1);
    // The empty scene must also run. A missing key reads as null in the JSON library, so this
    // holds whether the dump writes a null child list or none.
    EXPECT_EQ(driver().dump()["nodes"]["children"], nullptr);
}

}  // namespace
}  // namespace gk::test
