// What the program hands the engine runtime and the headless driver: the application object (with the
// desktop platform side installed for these options), "level N", and the globals for the dump.
#pragma once

#include "engine/Runtime.h"

gk::GameHooks Make_Game_Hooks(const gk::RuntimeOptions& options);

// The driver's "level N": Selected_Level = N, then the level table at once, as a thumbnail would after its
// delay.
void Start_Level(int level);
