// A guard on ending: the director's end() and the window's close both ask it, and it may hold the request.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Runtime.h"

namespace gk::test {

TEST(QuitGuardTest, EndAndTheWindowsCloseWaitForTheGuard) {
    setLogToStderr(false);
    std::string dir = (std::filesystem::temp_directory_path() / "gk-quit-XXXXXX").string();
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    RuntimeOptions o;
    o.headless = true;
    o.width = 64;
    o.height = 112;
    o.dataDir = dir;
    {
        // The inner block destroys the Runtime before its data folder is removed.
        Runtime rt(o);
        ASSERT_TRUE(rt.init());
        Director* d = Director::getInstance();
        int asked = 0;
        bool allow = false;
        // The guard refers to asked and allow, which go out of scope before rt does; that is why
        // it is cleared at the end of the block.
        d->endGuard = [&] {
            ++asked;
            return allow;
        };
        d->end();
        EXPECT_FALSE(d->hasEnded());
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
        EXPECT_TRUE(rt.pumpEvents()) << "a held close keeps the window";
        EXPECT_FALSE(d->hasEnded());
        // One question came from end() and one from the window's close event.
        EXPECT_EQ(asked, 2);
        allow = true;
        // SDL copies a pushed event into its queue, so the same struct can be sent again.
        SDL_PushEvent(&quit);
        EXPECT_FALSE(rt.pumpEvents());
        EXPECT_TRUE(d->hasEnded());
        d->endGuard = nullptr;
    }
    std::filesystem::remove_all(dir);
}

TEST(QuitGuardTest, EndNowIgnoresTheGuardAndOnFrameHearsEveryStep) {
    // A Director of its own, stepped by hand without a Runtime, so dt is exactly what the test
    // passes in.
    Director d;
    d.endGuard = [] { return false; };
    int frames = 0;
    d.onFrame = [&](float dt) {
        ++frames;
        EXPECT_FLOAT_EQ(dt, 0.5f);
    };
    d.step(0.5f);
    d.step(0.5f);
    EXPECT_EQ(frames, 2);
    d.end();
    EXPECT_FALSE(d.hasEnded());
    d.endNow();
    EXPECT_TRUE(d.hasEnded());
}

}  // namespace gk::test
