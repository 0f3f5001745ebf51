#include "app/GameHooks.h"

#include "app/AppDelegate.h"
#include "app/Globals.h"
#include "app/LevelTable.h"
#include "desktop/Desktop_Platform.h"

void Start_Level(int level) {
    Selected_Level = level;
    Level_Table_Replace_Scene();
}

gk::GameHooks Make_Game_Hooks(const gk::RuntimeOptions& options) {
    gk::GameHooks hooks;
    hooks.makeApp = [options] {
        desktop::Install(desktop::Load_Settings(options));
        return std::make_unique<AppDelegate>();
    };
    hooks.startLevel = Start_Level;
    hooks.dumpGlobals = Globals_Dump;
    return hooks;
}
