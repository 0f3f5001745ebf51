// Program entry: the game's application object and driver hooks, handed to the engine runtime.
#include <string>
#include <utility>

#include "app/GameHooks.h"
#include "app/Globals.h"
#include "app/cli_text.h"
#include "engine/Platform.h"

int main(int argc, char** argv) {
    // runMain parses the same options again and reports any error; here they only tell the platform side
    // where its files are.
    gk::RuntimeOptions options;
    std::string error;
    gk::parseOptions(argc, argv, options, error);
    if (options.seeded) {
        // The program-load draw happened before the seed was known; draw it again under the seed so that a
        // seeded run replays exactly.
        gk::random::seed(options.seed);
        MAZE_LVL = int(gk::random::platform32() & 3u) + 1;
    }
    gk::GameHooks hooks = Make_Game_Hooks(options);
    hooks.helpText = gk_cli::kHelp;
    hooks.usageText = gk_cli::kUsage;
    hooks.versionText = gk_cli::kVersion;
    return gk::runMain(argc, argv, std::move(hooks));
}
