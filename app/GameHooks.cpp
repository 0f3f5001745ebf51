/*
 * Fills in the callbacks and window facts through which the runtime creates the application,
 * starts a level and dumps the globals.
 */
#include "app/GameHooks.h"

#include "app/AppDelegate.h"
#include "app/Globals.h"
#include "app/LevelTable.h"
#include "desktop/Desktop_Platform.h"

void Start_Level(int level) {
    // Must be set first, since the table takes its level from this global. A number outside 1..27
    // is stored but switches no scene.
    Selected_Level = level;
    Level_Table_Replace_Scene();
}

gk::GameHooks Make_Game_Hooks(const gk::RuntimeOptions& options) {
    gk::GameHooks hooks;
    // The options are captured by value, so the hook can run after this function has returned.
    hooks.makeApp = [options] {
        desktop::Install(desktop::Load_Settings(options));
        return std::make_unique<AppDelegate>();
    };
    hooks.info.title = "Glimmerkin";
    hooks.info.folder = "glimmerkin";
    hooks.info.iconFile = "Glimmerkin_Icon.png";
    hooks.info.design = gk::Size(640, 1136);
    // The full-screen backgrounds bleed to 852 units wide: no device area may be wider than that shape.
    hooks.info.widestAspect = 852.0f / 1136.0f;
    hooks.levelCount = Total_Level;
    hooks.startLevel = Start_Level;
    hooks.dumpGlobals = Globals_Dump;
    return hooks;
}
