// The grown-ups' settings: each a key of its own in the game's store, with the value a missing key means.
// Shared by the platform side (links, rating prompt, levels shown) and the game (the corner, the play clock).
#pragma once

namespace parents {

// Sound effects and music level in percent, under the panel's on/off toggles. Default 100.
constexpr const char* kEffectsLevel = "Parents_Effects_Level";
constexpr const char* kMusicLevel = "Parents_Music_Level";
constexpr int kLevelDefault = 100;
// More apps and the privacy page may open (after the gate). Default true.
constexpr const char* kLinksOut = "Parents_Links_Out";
// The rating prompt may be asked for (after the gate). Default true.
constexpr const char* kRatingPrompt = "Parents_Rating_Prompt";
// Every dress-up item open (true) or locked items opened by the short break card (false). Default false.
constexpr const char* kItemsAllOpen = "Parents_Items_All_Open";
// Items the corner opened, one bit per category and item ((c - 1) * 5 + i - 6, items 6..10; items 1..5 are
// always open), so that switching back locks exactly those again.
constexpr const char* kItemsOpenedByCorner = "Parents_Items_Opened";
// Play-time limit per day in minutes: 0 (off), 15, 30, 45 or 60. Default 0.
constexpr const char* kDayLimit = "Parents_Day_Limit";
// Leaving the game needs the gate. Default false.
constexpr const char* kQuitLock = "Parents_Quit_Lock";
// Levels the grown-ups hid, one bit per level number (bit v - 1). Absent: the configuration texts decide.
constexpr const char* kLevelsHidden = "Parents_Levels_Hidden";
// The play clock: the day counted (days since 1970-01-01), seconds played on it, and the day on which the
// gate lifted the limit.
constexpr const char* kPlayDay = "Parents_Play_Day";
constexpr const char* kPlaySeconds = "Parents_Play_Seconds";
constexpr const char* kLiftedDay = "Parents_Limit_Lifted_Day";

}  // namespace parents
