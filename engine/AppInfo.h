// What a program tells the engine about itself before it starts: its name (window title, data folder, message
// prefix), its icon, and the design frame its screens are laid out in. The engine reads these instead of
// knowing any program; the defaults only serve programs that say nothing, such as the engine's own tests.
#pragma once

#include <string>

#include "engine/Types.h"

namespace gk {

struct AppInfo {
    std::string title = "gk";    // window title
    std::string folder = "gk";   // data folder name under $XDG_DATA_HOME, and the message prefix
    std::string iconFile;        // content picture shown as the window icon (none when empty)
    Size design{640, 1136};      // the design frame, in design units
    float widestAspect = 0.75f;  // widest device width : height the art supports
};

// The program's description; set once at start-up, before the runtime is made.
const AppInfo& appInfo();
void setAppInfo(AppInfo info);

}  // namespace gk
