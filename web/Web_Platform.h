// The browser's platform side. It stands on the desktop one (configuration texts, analytics, the rewarded
// interlude, the grown-up gate in front of links out) and replaces only what a browser does differently:
// vibration through the page, addresses opened in a new tab, tilt from the device's motion sensors, the
// browser's back gesture, and stored keys kept in the browser's persistent storage.
#pragma once

#include <string>

#include "desktop/Desktop_Platform.h"

namespace web {

// Lays the browser's replacements over the installed desktop side (call after desktop::Install).
void Install();

// Called after every game step in the page with the cost of its frame (-1: a catch-up step, not drawn):
// counts frame costs and pushes the store's folder to the browser's persistent storage when a key changed.
void After_Frame(double frameSeconds);

// Frame costs since the last reset as one JSON text: {"steps", "frames" (drawn), "meanMs", "worstMs",
// "drawnPerSecond"}.
std::string Frame_Stats_Text(bool reset);

}  // namespace web
