// Program entry: the game's application object and driver hooks, handed to the engine runtime.
#include <string>

#include "app/GameHooks.h"

int main(int argc, char** argv) {
    // runMain parses the same options again and reports any error; here they only tell the platform side
    // where its files are.
    gk::RuntimeOptions options;
    std::string error;
    gk::parseOptions(argc, argv, options, error);
    return gk::runMain(argc, argv, Make_Game_Hooks(options));
}
