// The remote level configuration: reads configuration texts 0 (level order), 2 (visibility flags), 3 and 4
// (delays) from the platform, validates them strictly and fills Show_Lvl_Thumb, Total_Show_Lvl and
// Full_AD_Delay. Anything malformed gives the default order with all 27 levels shown.
//
// The home screen creates one each time it is built, sets Level_Count = 27, adds it as an invisible child and
// calls Firebase_Init at once.
#pragma once

#include <string>

#include "engine/Node.h"

class FIR_CONFIG : public gk::Layer {
  public:
    static FIR_CONFIG* create();
    virtual bool init();  // fills the default order and the forbidden characters

    static constexpr int Entry_Capacity = 50;  // entries 1..49 used
    static constexpr int Order_Size = 27;

    void Firebase_Init();
    void Split_Hide_Show_Lvl();
    void Split_Value_Call();
    void Default_Value_Show();
    // The built-in order, Order_Size level numbers.
    static const int* Default_Level_Order();

    int Level_Count = 27;
    int Default_Order[Order_Size] = {};
    std::string Order_Text;
    std::string Flags_Text;
    std::string Order_Entry[Entry_Capacity];
    std::string Flag_Entry[Entry_Capacity];
    std::string Copy_Entry[Entry_Capacity];
    std::string Forbidden_Chars;
    bool Invalid_Flag = false;
    bool Duplicate_Flag = false;
    bool Defaults_Applied = false;
    bool Seen[Order_Size] = {};
    float Second_Delay = 0;  // configuration text 4; nothing reads it

  protected:
    FIR_CONFIG() = default;
};
