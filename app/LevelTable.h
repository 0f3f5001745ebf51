// The level table: level number 1..27 -> the level's scene factory, and the start of the level the child
// chose.
#pragma once

#include "engine/Node.h"

using Level_Factory = gk::Scene* (*)();

// Null outside 1..27.
Level_Factory Level_Table_Factory(int level);
// Class name of the level's layer ("Memory_Match_View"); empty outside 1..27.
const char* Level_Class_Name(int level);
// A new scene of the level, or null outside 1..27.
gk::Scene* Level_Scene(int level);

// Fade duration of a level start: 0 s when online and Full_Ad_CNT >= Full_AD_Delay, else 1 s.
float Level_Fade_Duration(bool online);

// The level table's start (the level screen's Replace_Scene, 1 s after a thumbnail tap): IS_Print = true,
// asks whether the device is online, then replaces the running scene by the level Selected_Level with the
// fade above. Does nothing outside 1..27.
void Level_Table_Replace_Scene();

// The plain scene a level opens until its own screen exists: the mini-game frame with the panel and the
// level's name.
gk::Scene* Interim_Level_Scene();
