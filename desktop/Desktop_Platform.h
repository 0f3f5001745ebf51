// The desktop's platform side: answers every call the game makes to its platform through the engine bridge,
// under the activity, connectivity and advertisement class paths, as a desktop port would.
//
// Settings come from "desktop.json" in the data directory (every member optional):
//   {"online": false, "consentPending": false, "adReadyAfter": 1.0, "rewardFails": false,
//    "rewardSeconds": 3.0, "moreAppsUrl": "https://...", "privacyUrl": "https://...", "today": "2026-12-25"}
// ("today" fixes the device's date, for replays and tests.)
// More apps, the privacy page, the rating prompt and the rewarded video go through the grown-up gate
// (desktop/Grown_Up_Gate.h) and follow the grown-ups' settings (desktop/Parents_Settings.h).
// Configuration texts 0, 2, 3 and 4 come from the --config file or "config.json" in the data directory:
//   {"0": "2,3,4,...", "2": "true,true,false,...", "3": "30"}
// Analytics reports and events are appended to "analytics.jsonl" in the data directory; nothing is sent.
#pragma once

#include <string>
#include <vector>

#include "engine/Runtime.h"

namespace desktop {

struct Settings {
    std::string dataDir;     // where desktop.json, config.json and analytics.jsonl live
    std::string configFile;  // --config; empty: <dataDir>/config.json
    bool online = false;
    bool consentPending = false;  // true: the consent question answers "NO" until... never (no dialog here)
    float adReadyAfter = 1.0f;    // seconds after start at which a full-screen advertisement reports ready
    bool rewardFails = false;     // the rewarded video fails to load
    float rewardSeconds = 3.0f;   // length of the rewarded interlude
    std::string moreAppsUrl = "https://glimmerkin.example.org/apps";
    std::string privacyUrl = "https://glimmerkin.example.org/privacy";
    std::string today;  // "YYYY-MM-DD"; empty: the system's local date
};

// Settings for these runtime options: defaults, then desktop.json of the data directory (a bad file logs a
// line and is ignored member by member).
Settings Load_Settings(const gk::RuntimeOptions& options);

// Registers every platform method in the engine bridge and installs the analytics sink; replaces an earlier
// installation. The director must exist (the ad readiness clock starts here).
void Install(const Settings& settings);
// Removes the registrations and the sink.
void Uninstall();

// The configuration texts as loaded (for tests): the text of `key`, empty when absent.
std::string Config_Text(int key);
// The 27 level numbers in the order the level screen follows: text 0 when it is a clean order, else the
// built-in one.
std::vector<int> Level_Order();
// The local analytics file (bounded in size; see Desktop_Platform.cpp).
std::string Analytics_Path();

}  // namespace desktop
