/*
 * Defines the state the screens share, writes it to JSON and puts it back to its starting values.
 * The per-level handles come from one name list, GK_HANDLES, expanded three times to define, dump
 * and clear them, so a name added there reaches all three places. The other globals are listed by
 * hand: a new one needs its own line in both the dump and the reset.
 */
#include "app/Globals.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <nlohmann/json.hpp>

#include "engine/Platform.h"

int Selected_Level = -1;
const int Total_Level = 27;
// Indexed from 1 like the level numbers, so 27 levels use slots 1..27 and leave 0, 28 and 29
// spare.
int Show_Lvl_Thumb[30] = {};
int Total_Show_Lvl = 0;
int Level_Seq[30] = {};
int MaintainLVL = 0;
int PLAY_LEVEL_COUNT = 0;
int Direction = 1;
bool PopupOpen = false;
bool IS_Print = false;
bool First_Time_Enter = false;
const int Btn_Show_Time = 5;
const float Item_Scale = 0.6f;

float Max_ScaleX = 1.0f, Max_ScaleY = 1.0f;
float Max_Gap_WIDTH = 0, Max_Gap_HEIGHT = 0;
gk::Size Device_SIZE(0, 0);

// The platform's 32-bit random number, its two lowest bits.
int MAZE_LVL = int(gk::random::platform32() & 3u) + 1;
int Best_Score = 0;
const int TOTAL_SHOP_ITEM = 10;
bool Unlock_Item = false;
float Full_Ad_CNT = 0;
float Full_AD_Delay = 0;

// The formatter's line breaking of this list does not settle, so it keeps its own.
// clang-format off
#define GK_HANDLES(X)                                                                               \
    X(FUV) X(CK) X(VM) X(CE) X(Donut) X(Pop) X(SS) X(FMV) X(FSMV) X(HAB) X(CM) X(MMV) X(Popit) X(JV) \
    X(EMV) X(BS) X(DCCV) X(FOOV) X(Musical) X(FCV) X(MPV) X(HP) X(URV) X(Phone) X(MV) X(DV) X(DVT)
// clang-format on

Setting_Panel* MS_STN = nullptr;
// X(CK) becomes CK_STN and CK_Hand, both null. MS_STN is defined apart because it has no hand.
#define GK_DEFINE_HANDLES(P)          \
    Setting_Panel* P##_STN = nullptr; \
    Hand_Indication* P##_Hand = nullptr;
GK_HANDLES(GK_DEFINE_HANDLES)

namespace {
// A handle may dangle, so it is never followed; only whether it is set is shown (an address would differ
// from run to run and break replays).
nlohmann::json handle(const void* p) {
    return p != nullptr;
}
// The parameter is a reference to exactly 30 ints, so an array of another length does not compile.
// All 30 entries are written, including those past the used range.
nlohmann::json intArray(const int (&a)[30]) {
    nlohmann::json out = nlohmann::json::array();
    for (int v : a) out.push_back(v);
    return out;
}
}  // namespace

void Globals_Dump(nlohmann::json& out) {
    out["Selected_Level"] = Selected_Level;
    out["Total_Level"] = Total_Level;
    out["Show_Lvl_Thumb"] = intArray(Show_Lvl_Thumb);
    out["Total_Show_Lvl"] = Total_Show_Lvl;
    out["Level_Seq"] = intArray(Level_Seq);
    out["MaintainLVL"] = MaintainLVL;
    out["PLAY_LEVEL_COUNT"] = PLAY_LEVEL_COUNT;
    out["Direction"] = Direction;
    out["PopupOpen"] = PopupOpen;
    out["IS_Print"] = IS_Print;
    out["First_Time_Enter"] = First_Time_Enter;
    out["Btn_Show_Time"] = Btn_Show_Time;
    // Floats are widened to double in the JSON, so 0.6f appears as 0.6000000238418579.
    out["Item_Scale"] = Item_Scale;
    out["Max_ScaleX"] = Max_ScaleX;
    out["Max_ScaleY"] = Max_ScaleY;
    out["Max_Gap_WIDTH"] = Max_Gap_WIDTH;
    out["Max_Gap_HEIGHT"] = Max_Gap_HEIGHT;
    out["Device_SIZE"] = {Device_SIZE.width, Device_SIZE.height};
    out["MAZE_LVL"] = MAZE_LVL;
    out["Best_Score"] = Best_Score;
    out["TOTAL_SHOP_ITEM"] = TOTAL_SHOP_ITEM;
    out["Unlock_Item"] = Unlock_Item;
    out["Full_Ad_CNT"] = Full_Ad_CNT;
    out["Full_AD_Delay"] = Full_AD_Delay;
    out["MS_STN"] = handle(MS_STN);
#define GK_DUMP_HANDLES(P)            \
    out[#P "_STN"] = handle(P##_STN); \
    out[#P "_Hand"] = handle(P##_Hand);
    GK_HANDLES(GK_DUMP_HANDLES)
}

void Globals_Reset() {
    Selected_Level = -1;
    std::fill(std::begin(Show_Lvl_Thumb), std::end(Show_Lvl_Thumb), 0);
    Total_Show_Lvl = 0;
    std::fill(std::begin(Level_Seq), std::end(Level_Seq), 0);
    MaintainLVL = 0;
    PLAY_LEVEL_COUNT = 0;
    Direction = 1;
    PopupOpen = false;
    IS_Print = false;
    First_Time_Enter = false;
    // Back to the unfitted state; the scales and gaps need AppDelegate::Fit_Screen to run again.
    Max_ScaleX = Max_ScaleY = 1.0f;
    Max_Gap_WIDTH = Max_Gap_HEIGHT = 0;
    Device_SIZE = gk::Size(0, 0);
    Best_Score = 0;
    Unlock_Item = false;
    Full_Ad_CNT = 0;
    Full_AD_Delay = 0;
    MS_STN = nullptr;
// Clears the pointers without deleting the nodes, which belong to the node tree.
#define GK_CLEAR_HANDLES(P) \
    P##_STN = nullptr;      \
    P##_Hand = nullptr;
    GK_HANDLES(GK_CLEAR_HANDLES)
}
