// Process-wide game state shared by every screen. Screens pass nothing to each other except these globals and
// the stored keys, so every screen reads and writes them directly (main thread only, nothing is locked).
//
// Handle globals (`*_STN`, `*_Hand`) are non-owning: the running scene's node tree owns the nodes, and a
// handle of a screen that has been replaced dangles until the next screen of that class overwrites it.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include "engine/Types.h"

class Setting_Panel;
class Hand_Indication;

// --- flow ---
extern int Selected_Level;       // -1 home screen, 0 level screen, 1..27 a level
extern const int Total_Level;    // 27
extern int Show_Lvl_Thumb[30];   // entries 1..Total_Show_Lvl: level numbers in display order
extern int Total_Show_Lvl;       // 0..27
extern int Level_Seq[30];        // parsed level order, entries 1..27 (remote configuration only)
extern int MaintainLVL;          // page 0..2 the level screen showed last
extern int PLAY_LEVEL_COUNT;     // levels finished with the done button since the last rating prompt
extern int Direction;            // panel layout; always 1
extern bool PopupOpen;           // a panel popup is open or closing: screens ignore touches
extern bool IS_Print;            // the next level panel reports its analytics start
extern bool First_Time_Enter;    // the loading screen has started its timers
extern const int Btn_Show_Time;  // 5 s: done button delay
extern const float Item_Scale;   // 0.6

// --- screen fitting (set at start-up) ---
extern float Max_ScaleX, Max_ScaleY;
extern float Max_Gap_WIDTH, Max_Gap_HEIGHT;
extern gk::Size Device_SIZE;

// --- games ---
extern int MAZE_LVL;               // 1..4, drawn once at program load
extern int Best_Score;             // score of the run that just ended in the scored level
extern const int TOTAL_SHOP_ITEM;  // 10
extern bool Unlock_Item;           // a rewarded video was watched to the end
extern float Full_Ad_CNT;          // seconds of panel lifetime since start
extern float Full_AD_Delay;        // threshold of the level table's fade rule

// --- per-screen handles ---
extern Setting_Panel* MS_STN;
extern Setting_Panel* FUV_STN;
extern Hand_Indication* FUV_Hand;
extern Setting_Panel* CK_STN;
extern Hand_Indication* CK_Hand;
extern Setting_Panel* VM_STN;
extern Hand_Indication* VM_Hand;
extern Setting_Panel* CE_STN;
extern Hand_Indication* CE_Hand;
extern Setting_Panel* Donut_STN;
extern Hand_Indication* Donut_Hand;
extern Setting_Panel* Pop_STN;
extern Hand_Indication* Pop_Hand;
extern Setting_Panel* SS_STN;
extern Hand_Indication* SS_Hand;
extern Setting_Panel* FMV_STN;
extern Hand_Indication* FMV_Hand;
extern Setting_Panel* FSMV_STN;
extern Hand_Indication* FSMV_Hand;
extern Setting_Panel* HAB_STN;
extern Hand_Indication* HAB_Hand;
extern Setting_Panel* CM_STN;
extern Hand_Indication* CM_Hand;
extern Setting_Panel* MMV_STN;
extern Hand_Indication* MMV_Hand;
extern Setting_Panel* Popit_STN;
extern Hand_Indication* Popit_Hand;
extern Setting_Panel* JV_STN;
extern Hand_Indication* JV_Hand;
extern Setting_Panel* EMV_STN;
extern Hand_Indication* EMV_Hand;
extern Setting_Panel* BS_STN;
extern Hand_Indication* BS_Hand;
extern Setting_Panel* DCCV_STN;
extern Hand_Indication* DCCV_Hand;
extern Setting_Panel* FOOV_STN;
extern Hand_Indication* FOOV_Hand;
extern Setting_Panel* Musical_STN;
extern Hand_Indication* Musical_Hand;
extern Setting_Panel* FCV_STN;
extern Hand_Indication* FCV_Hand;
extern Setting_Panel* MPV_STN;
extern Hand_Indication* MPV_Hand;
extern Setting_Panel* HP_STN;
extern Hand_Indication* HP_Hand;
extern Setting_Panel* URV_STN;
extern Hand_Indication* URV_Hand;
extern Setting_Panel* Phone_STN;
extern Hand_Indication* Phone_Hand;
extern Setting_Panel* MV_STN;
extern Hand_Indication* MV_Hand;
extern Setting_Panel* DV_STN;
extern Hand_Indication* DV_Hand;
extern Setting_Panel* DVT_STN;
extern Hand_Indication* DVT_Hand;

// Every global back to its program-load value, MAZE_LVL excepted (tests run many games in one process).
void Globals_Reset();

// Every global above by its name into `out` (handles as whether they are set), for the driver's dump.
void Globals_Dump(nlohmann::json& out);
