// Frame cost of levels in the desktop program, drawn every frame through the software renderer as a window
// without a GPU would: one director step plus a full draw, averaged over three seconds of each level.
//   gk_level_cost [--size WxH] [--renderer NAME] LEVEL...   (prints one JSON line per level)
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/GameHooks.h"
#include "engine/Director.h"
#include "engine/Driver.h"

int main(int argc, char** argv) {
    gk::RuntimeOptions options;
    options.headless = true;
    options.quietLog = true;
    options.width = 780;
    options.height = 1688;
    std::vector<int> levels;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--size" && i + 1 < argc) {
            std::sscanf(argv[++i], "%dx%d", &options.width, &options.height);
        } else if (a == "--renderer" && i + 1 < argc) {
            options.renderer = argv[++i];
        } else {
            levels.push_back(std::atoi(a.c_str()));
        }
    }
    options.dataDir = "level-cost-data";
    gk::Driver driver(options, Make_Game_Hooks(options));
    if (!driver.start()) return 1;
    driver.wait(12);  // loading screen to home
    gk::Director* d = gk::Director::getInstance();
    for (int level : levels) {
        Start_Level(level);
        driver.wait(2);
        const int frames = 180;
        double total = 0, worst = 0;
        for (int f = 0; f < frames; ++f) {
            auto t0 = std::chrono::steady_clock::now();
            driver.runtime().frame();
            d->render(driver.runtime().context());
            SDL_RenderFlush(driver.runtime().renderer());
            double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            total += s;
            if (s > worst) worst = s;
        }
        std::printf("{\"level\": %d, \"meanMs\": %.3f, \"worstMs\": %.3f}\n", level, total / frames * 1000.0,
                    worst * 1000.0);
    }
    return 0;
}
