// The in-game panel in a running level: fanning buttons, toggles, done button, exit and game-over popups,
// back key guard, analytics names.
#include "app/LevelScreen.h"
#include "engine/Audio.h"
#include "engine/Button.h"
#include "engine/Store.h"
#include "kit/Setting_Panel.h"
#include "phone/MainScreen.h"
#include "tests/game/GameFixture.h"

namespace gk::test {
namespace {

// Where the panel's parts sit on a 640 x 1136 screen (fitting scales 1).
const Vec2 kSettings(50, 940), kDone(50, 840);
// The offsets shrink with the popup: YES is 140 left of and 80 below its position, so 330 - 140 x
// 0.8 = 218 and 300 - 80 x 0.8 = 236. The points hold once the popup has grown to its full 0.8,
// which is why the tests wait 0.6 s before tapping.
const Vec2 kYes(218, 236), kNo(450, 236);                // exit popup (330, 300) at 0.8
const Vec2 kOverLevel(238, 404), kOverReplay(401, 404);  // game-over popup (320, 568) at 0.8

// Runs the panel of level 12. The panel pointer belongs to the level opened in SetUp; tests that
// open level 1 go through FUV_STN instead, since the first level and its panel are then gone.
class PanelTest : public GameFixture {
  protected:
    // A level that has settled after its 1 s fade.
    void SetUp() override {
        GameFixture::SetUp();
        start();
        interim(12, 1.5);
        ASSERT_NE(MMV_STN, nullptr);
        panel = MMV_STN;
    }
    void tap(Vec2 p) { driver().tap(p.x, p.y); }
    float x(Node* n) const { return n->getPositionX(); }
    Setting_Panel* panel = nullptr;
};

TEST_F(PanelTest, ButtonsFanOutAndFoldBackWithTheirTimings) {
    EXPECT_EQ(panel->Base_X, 50);
    EXPECT_EQ(panel->Base_Y, 940);
    // The first argument just labels a failure with the time since the tap; the others are the
    // expected x of the level, music and sound buttons.
    auto at = [&](double since, float level, float music, float sound) {
        SCOPED_TRACE(since);
        EXPECT_NEAR(x(panel->Level_Btn), level, 0.5);
        EXPECT_NEAR(x(panel->Music_Btn), music, 0.5);
        EXPECT_NEAR(x(panel->Sound_Btn), sound, 0.5);
    };
    tap(kSettings);  // the tap itself lasts one frame
    EXPECT_EQ(panel->Panel_Flag, 1);
    EXPECT_FALSE(panel->Touch_Listener->isEnabled());
    // The tap used up one frame, which is taken off here so that the check falls exactly 0.1 s
    // after it.
    driver().wait(0.1 - 1 / 60.0);
    at(0.1, 95, 95, 95);  // all three leave together
    driver().wait(0.2);
    // The buttons share one pace of 90 units in 0.2 s and differ in how far they go. From x = 50
    // the level button stops at 140 after 0.2 s, music at 230 after 0.4 s and sound at 320 after
    // 0.6 s.
    at(0.3, 140, 185, 185);
    driver().wait(0.2);
    at(0.5, 140, 230, 275);
    driver().wait(0.2);
    at(0.7, 140, 230, 320);
    EXPECT_FLOAT_EQ(x(panel->Setting_Btn), 50);
    EXPECT_TRUE(panel->Touch_Listener->isEnabled());

    // Folding: the sound button leaves first, the level button last; all arrive 1.0 s after the tap.
    tap(kSettings);
    EXPECT_EQ(panel->Panel_Flag, 0);
    driver().wait(0.5 - 1 / 60.0);
    // The sound button has 270 units to cover and so leaves at 0.4 s: 0.1 s later it is 45 units
    // on its way, at 275, while the other two still wait.
    at(0.5, 140, 230, 275);
    driver().wait(0.4);
    at(0.9, 95, 95, 95);
    driver().wait(0.1);
    at(1.0, 50, 50, 50);
    EXPECT_TRUE(panel->Touch_Listener->isEnabled());
}

// A second tap that got through would fold the panel, setting Panel_Flag back to 0, and play the
// click twice.
TEST_F(PanelTest, SettingsTapsDuringTheLockAreIgnored) {
    tap(kSettings);
    driver().wait(0.3);
    tap(kSettings);  // settings button still runs its 0.63 s lock
    EXPECT_EQ(panel->Panel_Flag, 1);
    EXPECT_EQ(effectsPlayed("Common_Button_Click.mp3"), 1);
}

TEST_F(PanelTest, SoundAndMusicTogglesWriteTheStoreAndSetTheVolumes) {
    auto& store = Store::get();
    auto& audio = Audio::get();
    tap(kSettings);
    driver().wait(0.7);
    // This is where the sound button stands once the fan is fully out, hence the 0.7 s wait before
    // it. The music button is then at x = 230.
    tap({320, 940});
    EXPECT_FALSE(store.getBool("SoundOn"));
    // Switched-off effects keep a tiny volume of 0.001, whereas switched-off music goes to 0.
    EXPECT_FLOAT_EQ(audio.getEffectsVolume(), 0.001f);
    EXPECT_EQ(panel->Sound_Btn->getNormalFile(), "BT_Sound_off.png");
    EXPECT_EQ(panel->Sound_Btn->getPressedFile(), "BT_Sound_off.png");
    tap({320, 940});  // still bouncing: ignored
    EXPECT_FALSE(store.getBool("SoundOn"));
    // Waits out the button's bounce; before that a tap is dropped, as the one above shows.
    driver().wait(0.35);
    tap({320, 940});
    EXPECT_TRUE(store.getBool("SoundOn"));
    EXPECT_FLOAT_EQ(audio.getEffectsVolume(), 1.0f);

    tap({230, 940});
    EXPECT_FALSE(store.getBool("MusicOn"));
    EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), 0.0f);
    driver().wait(0.35);
    tap({230, 940});
    EXPECT_TRUE(store.getBool("MusicOn"));
    EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), 0.03f) << "the in-game volume, not the start-up 0.05";
}

TEST_F(PanelTest, DoneButtonWorksOnlyAfterFiveSecondsAndOnlyOnce) {
    // 1.5 s have passed since the level was created.
    driver().wait(3.3);
    // 1.5 + 3.3 = 4.8 s into the level, just short of the five seconds, so the tap must count
    // nothing. The next wait passes the limit at 5.1 s.
    tap(kDone);
    EXPECT_EQ(PLAY_LEVEL_COUNT, 0);
    EXPECT_EQ(panel->Done_Btn->getOpacity(), 0);
    driver().wait(0.3);
    EXPECT_EQ(panel->Done_Btn->getOpacity(), 255);
    EXPECT_EQ(effectsPlayed("Enable_Home_Btn.mp3"), 1);
    tap(kDone);
    EXPECT_EQ(PLAY_LEVEL_COUNT, 1);
    EXPECT_TRUE(PopupOpen);
    EXPECT_EQ(panel->Done_Btn->getTag(), 0);
    EXPECT_FALSE(panel->Setting_Btn->isVisible());
    // The button gave up its tag and the popup flag is set, so another tap must not count the
    // level twice.
    tap(kDone);
    EXPECT_EQ(PLAY_LEVEL_COUNT, 1);
    EXPECT_EQ(analyticsNames().back(), "event:Memory_Match_View_End");
}

TEST_F(PanelTest, BackKeyOpensTheExitPopupAndIsGuardedForTwoSeconds) {
    // Opening the popup raises Panel_Flag, the same flag the fanned-out buttons use.
    driver().backKey();
    EXPECT_TRUE(PopupOpen);
    EXPECT_EQ(panel->Panel_Flag, 1);
    EXPECT_EQ(effectsPlayed("PanelIn.mp3"), 1);
    EXPECT_TRUE(logged("Key with keycode 6 released"));
    driver().wait(0.6);
    EXPECT_FLOAT_EQ(panel->Exit_Popup->getScale(), 0.8f);
    driver().backKey();  // the popup closes only with NO
    EXPECT_EQ(effectsPlayed("PanelOut.mp3"), 0);

    tap(kNo);
    EXPECT_EQ(effectsPlayed("PanelOut.mp3"), 1);
    EXPECT_TRUE(PopupOpen) << "cleared when the closing ends";
    driver().wait(0.6);
    EXPECT_FALSE(PopupOpen);
    EXPECT_EQ(panel->Panel_Flag, 0);
    // About 0.6 s after NO, so still refused. The 1.5 s that follow bring it past the two seconds,
    // and the same key opens the popup again.
    driver().backKey();  // within 2 s of NO
    EXPECT_FALSE(PopupOpen);
    driver().wait(1.5);
    driver().backKey();
    EXPECT_TRUE(PopupOpen);
    driver().wait(0.6);
    tap(kYes);
    // YES clears PopupOpen at once but leaves the level later: the level still runs at 0.45 s and
    // is replaced by 0.55 s.
    EXPECT_FALSE(PopupOpen);
    driver().wait(0.45);
    EXPECT_EQ(layerName(), "Interim_Level") << "not before 0.5 s";
    driver().wait(0.1);
    EXPECT_EQ(layerName(), "LevelScreen");
    EXPECT_EQ(Selected_Level, 0);
}

TEST_F(PanelTest, BackKeyWhileFannedOutRunsTheClosingAndLeavesTheButtonsOut) {
    tap(kSettings);
    driver().wait(0.7);
    // Panel_Flag is already 1 from the fan, so the key takes the closing path: the flag drops to 0
    // and the closing sound plays, but no popup opens and the buttons keep their places.
    driver().backKey();
    EXPECT_EQ(panel->Panel_Flag, 0);
    EXPECT_EQ(effectsPlayed("PanelOut.mp3"), 1);
    driver().wait(0.6);
    EXPECT_FALSE(PopupOpen);
    EXPECT_FLOAT_EQ(x(panel->Sound_Btn), 320);
    tap(kSettings);  // fans out again, in place
    EXPECT_EQ(panel->Panel_Flag, 1);
    driver().wait(0.7);
    EXPECT_FLOAT_EQ(x(panel->Sound_Btn), 320);
}

// One game-over situation: the stored high score, the score put into Best_Score, the two texts the
// popup should show and the high score stored afterwards.
struct ScoreCase {
    int stored, best;
    const char* scoreLabel;
    const char* bestLabel;
    int storedAfter;
};

TEST_F(PanelTest, GameOverPopupShowsTheScoreAndRaisesTheHighScore) {
    // A better score replaces the stored one (10 becomes 42), a worse one leaves it (42 stays
    // after 5), and zero against zero shows two zeros instead of empty labels.
    const ScoreCase cases[] = {{10, 42, "42", "42", 42}, {42, 5, "5", "42", 42}, {0, 0, "0", "0", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scoreLabel);
        // Every case gets a fresh level 1, as the popup of the previous case has already been
        // shown on the old panel.
        interim(1, 1.5);
        Store::get().setInt("High_Score", c.stored);
        Best_Score = c.best;
        FUV_STN->Level_GameOver_Call();
        // The popup holds back first: at 0.45 s its scale is still 0, and by 1.1 s it is open and
        // ready for taps.
        driver().wait(0.45);
        EXPECT_FLOAT_EQ(FUV_STN->Over_Popup->getScale(), 0);
        driver().wait(0.65);
        EXPECT_EQ(FUV_STN->GameOver_Ready, 1);
        EXPECT_TRUE(PopupOpen);
        EXPECT_EQ(FUV_STN->Score_Value->getString(), c.scoreLabel);
        EXPECT_EQ(FUV_STN->Best_Value->getString(), c.bestLabel);
        EXPECT_EQ(Store::get().getInt("High_Score"), c.storedAfter);
    }
}

TEST_F(PanelTest, GameOverButtonsLeaveForTheLevelScreenOrReplay) {
    interim(1, 1.5);
    size_t startsBefore = analyticsNames().size();
    FUV_STN->Level_GameOver_Call();
    driver().wait(1.2);
    // Kept for comparing addresses only. Once the replay has started, the old panel belongs to a
    // replaced scene and must not be used through this pointer.
    Setting_Panel* first = FUV_STN;
    tap(kOverReplay);
    driver().wait(0.75);
    EXPECT_EQ(FUV_STN, first) << "0.3 s bounce and 0.5 s wait first";
    driver().wait(0.1);
    EXPECT_NE(FUV_STN, first) << "a fresh scored level";
    EXPECT_EQ(Selected_Level, 1);
    EXPECT_EQ(analyticsNames().size(), startsBefore) << "a replay reports no new start";

    driver().wait(1.0);
    FUV_STN->Level_GameOver_Call();
    driver().wait(1.2);
    tap(kOverLevel);
    // Same path as the replay: 0.3 s bounce plus 0.5 s wait make 0.8 s, so the screen has changed
    // by 0.85 s.
    driver().wait(0.85);
    EXPECT_EQ(layerName(), "LevelScreen");
}

// The panel has a gate of its own on its touch listener, apart from the scene-wide input. The rule
// is the same: the second call drops the reopen due at 0.3 s and the listener returns at 1.0 s.
TEST_F(PanelTest, PanelGateCancelsAPendingReopen) {
    panel->Touch_Duration(0.3f);
    panel->Touch_Duration(1.0f);
    driver().wait(0.5);
    EXPECT_FALSE(panel->Touch_Listener->isEnabled());
    driver().wait(0.55);
    EXPECT_TRUE(panel->Touch_Listener->isEnabled());
}

// Skips the SetUp of PanelTest, which would open level 12 and put its names into the journal
// first.
class PanelAnalyticsTest : public GameFixture {};

TEST_F(PanelAnalyticsTest, ScreenAndStartAreReportedOnceWithTheExactNames) {
    start();
    interim(3, 1.5);
    // The space before the underscore belongs to the reported names, so the comparison is exact to
    // the character.
    EXPECT_EQ(analyticsNames(),
              (std::vector<std::string>{"screen:Vegetable_View _Screen", "event:Vegetable_View _Start"}));
    auto screen = journal("analytics")[1];
    EXPECT_EQ(screen["class"], "Vegetable_View _Screen");
    // The flag is down once the level has reported, which is why the extra panel created next adds
    // no names.
    EXPECT_FALSE(IS_Print);
    // A second panel without a level start reports nothing.
    Setting_Panel::create();
    EXPECT_EQ(analyticsNames().size(), 2u);
    EXPECT_EQ(Setting_Panel::Screen_Name(9), "Underwater_Match_the_Shadow_View");
    EXPECT_EQ(Setting_Panel::Screen_Name(0), "");
}

class HomePanelTest : public GameFixture {};

TEST_F(HomePanelTest, OnTheHomeScreenYesEndsTheApplication) {
    start();
    director()->replaceScene(MainScreen::createScene(), 0);
    driver().wait(1.2);
    ASSERT_NE(MS_STN, nullptr);
    // On the home screen the panel has no level button to show, no done button timer and no
    // battery icon.
    EXPECT_FALSE(MS_STN->Level_Btn->isVisible());
    EXPECT_FALSE(MS_STN->isScheduled("Enable_Done_Btn"));
    EXPECT_EQ(MS_STN->Battery_Icon, nullptr);
    driver().backKey();
    EXPECT_TRUE(PopupOpen);
    driver().wait(0.6);
    driver().tap(kYes.x, kYes.y);
    // YES acts half a second after the tap, here by ending the application instead of changing the
    // scene.
    driver().wait(0.6);
    EXPECT_TRUE(director()->hasEnded());
}

// Needs its own fixture because PanelTest waits 1.5 s in SetUp, by which time the one-second clear
// has already happened.
class PopupTimingTest : public GameFixture {};

// A new panel clears PopupOpen one second after its creation; an exit popup opened within that second must
// keep it, or YES and NO stop answering while the level reacts under the popup.
TEST_F(PopupTimingTest, EarlyExitPopupSurvivesTheOneSecondClear) {
    start();
    interim(12, 0.5, 0);  // as online with the delay reached: the level starts without a fade
    driver().backKey();
    ASSERT_TRUE(PopupOpen);
    // 0.5 + 0.8 = 1.3 s after the level was opened, so the clear has come due while the popup was
    // open.
    driver().wait(0.8);
    EXPECT_TRUE(PopupOpen);
    driver().tap(kYes.x, kYes.y);
    driver().wait(0.6);
    EXPECT_EQ(layerName(), "LevelScreen");
}

}  // namespace
}  // namespace gk::test
