// Interrupted first starts, missing sound keys and stop signals, through the real game.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "app/AppDelegate.h"
#include "engine/Action.h"
#include "engine/Audio.h"
#include "engine/Runtime.h"
#include "engine/Store.h"
#include "tests/game/GameFixture.h"

namespace gk::test {
namespace {

class ReliabilityTest : public GameFixture {};

// A kill at any write of the first start used to leave "First_Time" without the sound keys, so every later
// start skipped the defaults. Now the file holds none or all of them, and the next start completes them.
TEST_F(ReliabilityTest, AKillAtAnyFirstRunWriteLeavesNoneOrAllOfTheDefaults) {
    auto& store = Store::get();
    constexpr size_t kDefaults = 44;  // 40 dress-up items, First_Time, SoundOn, MusicOn, High_Score
    for (int killAt = 1; killAt <= int(kDefaults) + 1; ++killAt) {
        SCOPED_TRACE(killAt);
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        pid_t child = fork();
        if (child == 0) {
            int writes = 0;
            store.open(dir_.string());
            store.setBeforeReplace([&] {
                if (++writes == killAt) _exit(0);
            });
            AppDelegate::First_Run_Defaults();
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        store.open(dir_.string());
        size_t found = store.all().size();
        EXPECT_TRUE(found == 0 || found == kDefaults) << found << " keys after the kill";
        AppDelegate::First_Run_Defaults();
        EXPECT_EQ(store.all().size(), kDefaults);
        EXPECT_TRUE(store.getBool("SoundOn"));
        EXPECT_TRUE(store.getBool("MusicOn"));
        EXPECT_FALSE(store.getBool("Dress_Item_Lock_4_3", true));
    }
}

TEST_F(ReliabilityTest, MissingSoundKeysReadAsOn) {
    write("settings.json", R"({"First_Time": true, "High_Score": 3})");
    start();
    EXPECT_FLOAT_EQ(Audio::get().getEffectsVolume(), 1.0f);
    EXPECT_FLOAT_EQ(Audio::get().getBackgroundMusicVolume(), 0.05f);
    EXPECT_FALSE(Store::get().all().count("SoundOn")) << "start-up does not write them";
}

// A FIFO in place of the desktop's files used to block start-up for ever; now each is refused with a line.
TEST_F(ReliabilityTest, FifosInPlaceOfTheDesktopFilesAreRefused) {
    for (const char* name : {"desktop.json", "config.json", "settings.json"})
        ASSERT_EQ(mkfifo((dir_ / name).c_str(), 0644), 0) << name;
    start();
    EXPECT_EQ(layerName(), "Loading_Screen");
    EXPECT_TRUE(logged("desktop.json is not a regular file"));
    EXPECT_TRUE(logged("config.json is not a regular file"));
    EXPECT_TRUE(logged("settings.json\" is not a regular file"));
    EXPECT_TRUE(Store::get().getBool("First_Time")) << "the first-run defaults went to a fresh file";
}

// SIGTERM in the middle of a long `wait` ends it at the next frame, and the rest of the script is skipped.
TEST_F(ReliabilityTest, AStopSignalEndsAWaitAtTheNextFrame) {
    start();
    installStopSignals();
    auto* n = Node::create();
    director()->getRunningScene()->addChild(n);
    n->runAction(Sequence(DelayTime(1.0f), CallFunc([] { std::raise(SIGTERM); })));
    double before = director()->getTime();
    std::string error;
    EXPECT_TRUE(driver().runScript("wait 100\ntap 1 1\nwait 100\n", error)) << error;
    EXPECT_EQ(stopSignal(), SIGTERM);
    EXPECT_NEAR(director()->getTime() - before, 1.0, 0.05);
    clearStopSignal();
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGINT, SIG_DFL);
}

}  // namespace
}  // namespace gk::test
