// The page's program: the same game and hooks as the desktop program, with the browser's platform side laid
// over the desktop one, and the hooks the page calls for its tests.
#include <emscripten.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "app/GameHooks.h"
#include "engine/Driver.h"
#include "web/Web_Platform.h"

namespace {

// Only its dump is used: it reads the running game through the director, exactly as a headless run dumps it.
std::unique_ptr<gk::Driver>& dumper() {
    static std::unique_ptr<gk::Driver> d;
    return d;
}

std::function<void(int)>& levelStarter() {
    static std::function<void(int)> start;
    return start;
}

std::string& reply() {
    static std::string text;
    return text;
}

}  // namespace

extern "C" {

// The game's state as JSON text (clock, scene, layer, globals, stored keys, node tree); valid until the next
// call.
EMSCRIPTEN_KEEPALIVE const char* gk_web_dump() {
    reply() = dumper() ? dumper()->dump().dump() : std::string("{}");
    return reply().c_str();
}

// Frame costs since the last reset; `reset` non-zero starts counting afresh.
EMSCRIPTEN_KEEPALIVE const char* gk_web_frame_stats(int reset) {
    reply() = web::Frame_Stats_Text(reset != 0);
    return reply().c_str();
}

// The headless driver's "level N": starts a level as its thumbnail would (for measurements and screenshots).
EMSCRIPTEN_KEEPALIVE void gk_web_start_level(int level) {
    if (levelStarter() && level >= 1 && level <= 27) levelStarter()(level);
}

}  // extern "C"

int main(int argc, char** argv) {
    // A page always has the browser's sound output; naming SDL's driver for it says so to the engine.
    setenv("SDL_AUDIODRIVER", "emscripten", 1);
    gk::RuntimeOptions options;
    std::string error;
    gk::parseOptions(argc, argv, options, error);
    gk::GameHooks hooks = Make_Game_Hooks(options);
    dumper() = std::make_unique<gk::Driver>(options, hooks);
    levelStarter() = hooks.startLevel;
    hooks.makeApp = [desktopApp = hooks.makeApp] {
        auto app = desktopApp();
        web::Install();
        return app;
    };
    hooks.afterBrowserFrame = web::After_Frame;
    return gk::runMain(argc, argv, hooks);
}
