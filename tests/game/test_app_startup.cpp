// Start-up: screen fitting, first-run keys, the background track, the first scene, background and foreground.
#include "app/AppDelegate.h"
#include "engine/Audio.h"
#include "engine/Store.h"
#include "tests/game/GameFixture.h"

namespace gk::test {
namespace {

// Checks how the game starts, from the arithmetic that fits the 640 x 1136 design to a screen up
// to whole launches on a data folder. The fitting tests call Fit_Screen directly and read the
// globals it sets. The others launch through the fixture, and some launch twice on the same
// folder, so that the second start finds the keys the first one saved. Changes to the store
// between the two launches stand for what a player did.
struct FitCase {
    float w, h;
    float scaleX, scaleY, gapW, gapH;
};

TEST(ScreenFitting, WorkedExamplesAndTheExactRatio) {
    const FitCase cases[] = {
        {1080, 2340, 1.0f, 0.8195f, 0.0f, 125.4f},  // taller than 640:1136
        {1536, 2048, 0.7512f, 1.0f, 106.0f, 0.0f},  // tablet, wider
        {640, 1136, 1, 1, 0, 0},
        {1280, 2272, 1, 1, 0, 0},
    };
    for (const auto& c : cases) {
        Globals_Reset();
        // The ratio is r = (h * 640) / (w * 1136). For 1080 x 2340 it is about 1.2207, so the
        // height scale is 1 / r = 0.819 and the gap (r - 1) * 568 = 125.3. For 1536 x 2048 it is
        // 0.7512, below 1, so the width is scaled by r itself and the gap is (1 / r - 1) * 320 =
        // 106.
        AppDelegate::Fit_Screen(Size(c.w, c.h));
        SCOPED_TRACE(std::to_string(int(c.w)) + "x" + std::to_string(int(c.h)));
        EXPECT_NEAR(Max_ScaleX, c.scaleX, 5e-4);
        EXPECT_NEAR(Max_ScaleY, c.scaleY, 5e-4);
        EXPECT_NEAR(Max_Gap_WIDTH, c.gapW, 0.1);
        EXPECT_NEAR(Max_Gap_HEIGHT, c.gapH, 0.1);
    }
    // The exact ratio is exact, not merely close.
    AppDelegate::Fit_Screen(Size(1280, 2272));
    EXPECT_EQ(Max_ScaleX, 1.0f);
    EXPECT_EQ(Max_Gap_WIDTH, 0.0f);
    EXPECT_EQ(Max_Gap_HEIGHT, 0.0f);
}

TEST(ScreenFitting, SinglePrecisionAsSpecified) {
    Globals_Reset();
    AppDelegate::Fit_Screen(Size(1080, 2340));
    float r = (2340.0f * 640.0f) / (1080.0f * 1136.0f);
    EXPECT_EQ(Max_ScaleY, 1 / r);
    // The double inverse is deliberate: 1 / (1 / r) in single precision can differ from r in the
    // last bit, and EXPECT_EQ allows no difference.
    EXPECT_EQ(Max_Gap_HEIGHT, (1 / (1 / r) - 1) * 1136 * 0.5f);
}

TEST(ScreenFitting, AnUnusableSizeLeavesTheLayersUnfitted) {
    Globals_Reset();
    // The ratio would be 0 / 0 here, which is not a number and would spread into every scale and
    // gap.
    AppDelegate::Fit_Screen(Size(0, 0));
    EXPECT_EQ(Max_ScaleX, 1.0f);
    EXPECT_EQ(Max_ScaleY, 1.0f);
    EXPECT_EQ(Max_Gap_WIDTH, 0.0f);
    EXPECT_EQ(Max_Gap_HEIGHT, 0.0f);
}

// These tests need a launched game, unlike the fitting tests, which need only the globals.
class StartupTest : public GameFixture {};

TEST_F(StartupTest, LaunchFitsTheRealScreenAndRunsTheLoadingScreen) {
    start([](RuntimeOptions& o) {
        o.width = 1080;
        o.height = 2340;
    });
    auto g = driver().dump()["globals"];
    EXPECT_EQ(g["Device_SIZE"], nlohmann::json::array({1080.0, 2340.0}));
    EXPECT_NEAR(g["Max_ScaleY"].get<double>(), 0.8195, 5e-4);
    EXPECT_NEAR(g["Max_Gap_HEIGHT"].get<double>(), 125.4, 0.1);
    // The design size stays 640 x 1136 on any screen; the real size appears only in Device_SIZE
    // and the fitting values.
    EXPECT_EQ(director()->getWinSize(), Size(640, 1136));
    EXPECT_DOUBLE_EQ(director()->getAnimationInterval(), 1.0 / 60.0);
    EXPECT_EQ(layerName(), "Loading_Screen");
    ASSERT_FALSE(journal("analytics").empty());
    EXPECT_EQ(journal("analytics").front()["op"], "start");
}

TEST_F(StartupTest, FirstRunWritesTheDefaultsAndLaterRunsKeepThePlayersChoices) {
    start();
    auto& store = Store::get();
    EXPECT_TRUE(store.getBool("First_Time"));
    EXPECT_TRUE(store.getBool("SoundOn"));
    EXPECT_TRUE(store.getBool("MusicOn"));
    EXPECT_EQ(store.getInt("High_Score"), 0);
    int locks = 0, closed = 0;
    for (auto& [key, value] : store.all()) {
        // Counts only the lock keys among all saved ones. Of the 40, 36 start open, and the 4
        // closed ones all end in _3.
        if (key.rfind("Dress_Item_Lock_", 0) != 0) continue;
        ++locks;
        if (!std::get<bool>(value)) {
            ++closed;
            EXPECT_EQ(key.substr(key.size() - 2), "_3") << key;
        }
    }
    EXPECT_EQ(locks, 40);
    EXPECT_EQ(closed, 4);
    auto& audio = Audio::get();
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    EXPECT_EQ(audio.getBackgroundMusicFile(), "MainBgSound.mp3");
    EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), 0.05f);
    EXPECT_FLOAT_EQ(audio.getEffectsVolume(), 1.0f);

    // The player turns sound and music off, earns a score and opens an item; none of it is reset.
    store.setBool("SoundOn", false);
    store.setBool("MusicOn", false);
    store.setInt("High_Score", 17);
    store.setBool("Dress_Item_Lock_2_3", true);
    // Closed before the journal is cleared, so nothing the old driver records on its way out
    // counts as a write of the second start. The data folder stays, and with it the player's
    // choices.
    driver_.reset();
    Journal::get().clear();
    start();
    EXPECT_FALSE(store.getBool("SoundOn"));
    EXPECT_FALSE(store.getBool("MusicOn"));
    EXPECT_EQ(store.getInt("High_Score"), 17);
    EXPECT_TRUE(store.getBool("Dress_Item_Lock_2_3"));
    EXPECT_TRUE(journal("store").empty()) << "a later start-up writes no key";
    // Sound off means a very small effects volume, not 0, while music off is exactly 0.
    EXPECT_FLOAT_EQ(audio.getEffectsVolume(), 0.001f);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying()) << "music off still plays, at volume 0";
    EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), 0.0f);
}

TEST_F(StartupTest, DeletingFirstTimeAloneRerunsEveryFirstRunWrite) {
    start();
    auto& store = Store::get();
    store.setBool("SoundOn", false);
    store.setInt("High_Score", 9);
    store.setBool("Dress_Item_Lock_1_3", true);
    // The key is true once the first run is done. Set to false it counts like a missing one, and
    // the next start writes all the defaults over the player's values.
    store.setBool("First_Time", false);
    driver_.reset();
    start();
    EXPECT_TRUE(store.getBool("SoundOn"));
    EXPECT_EQ(store.getInt("High_Score"), 0);
    EXPECT_FALSE(store.getBool("Dress_Item_Lock_1_3"));
}

TEST_F(StartupTest, BackgroundStopsOnlyTheFrameLoop) {
    start();
    // Two seconds let the one-second fade finish, so the scene is at rest before the globals are
    // copied.
    interim(12, 2);
    AppDelegate app;
    double before = director()->getTime();
    auto globals = driver().dump()["globals"];
    app.onBackground();
    EXPECT_FALSE(director()->isAnimating());
    // The wait asks for three seconds of frames while the loop is stopped. The clock moves only
    // with frames, so the times can be compared exactly.
    driver().wait(3);
    EXPECT_EQ(director()->getTime(), before) << "no frame runs in the background";
    EXPECT_TRUE(Audio::get().isBackgroundMusicPlaying());
    app.onForeground();
    EXPECT_TRUE(director()->isAnimating());
    EXPECT_EQ(driver().dump()["globals"], globals);
    EXPECT_EQ(layerName(), "Interim_Level");
}

}  // namespace
}  // namespace gk::test
