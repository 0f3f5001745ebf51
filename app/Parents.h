// The grown-ups' side of the game: their settings applied at start-up, the guard on quitting, and the play
// clock that counts play time per day on the director's clock and brings the rest screen at the day's limit.
#pragma once

#include <string>

// At launch, once the director runs: volume levels, the dress-up setting, the quit guard and the play clock.
void Parents_Start();

// Volume levels from the stored settings (percent) under the game's own volumes.
void Parents_Apply_Volumes();
// All dress-up items open, or back to what the break card opened: keys the corner opened are locked again.
void Parents_Set_Items_All_Open(bool open);

// Days since 1970-01-01 of the device's date; 0 when the platform cannot tell.
int Parents_Today();
// "YYYY-MM-DD" of a day number.
std::string Parents_Day_Text(int day);
// Seconds played today, counted or not yet stored.
int Parents_Seconds_Today();
// The day's limit in seconds that holds now (0: none, or lifted today).
int Parents_Limit_Seconds();
// Stores what the play clock counted (and reports it to the analytics file).
void Parents_Commit_Play();
// The same, and the analytics file gets every stored second at once (the summary reads it).
void Parents_Report_Play();
