#include "app/RemoteConfig.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "app/Globals.h"
#include "bridge/BridgeClass.h"

namespace {

constexpr int kDefaultOrder[FIR_CONFIG::Order_Size] = {2,  3,  4, 5,  6,  7,  10, 12, 13, 14, 16, 17, 18, 22,
                                                       24, 25, 1, 11, 20, 21, 15, 19, 9,  23, 8,  26, 27};
// Blank, minus sign, left single quote and right double quote are multi-byte in UTF-8; every byte counts.
constexpr const char* kForbidden = " \xE2\x88\x92!@#$%^&*()+=-[\xE2\x80\x98;/.{}|:\xE2\x80\x9D<>?`~]";
constexpr int kLastEntry = FIR_CONFIG::Entry_Capacity - 1;

// Leading decimal digits as a 32-bit integer; false for no digits or a value that does not fit.
bool parseLeadingInt(const std::string& text, int& out) {
    if (text.empty() || text[0] < '0' || text[0] > '9') return false;
    int64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') break;
        v = v * 10 + (c - '0');
        if (v > INT32_MAX) return false;
    }
    out = int(v);
    return true;
}

// A decimal number into `out`; anything that is not a finite number leaves it unchanged.
void parseDelay(const std::string& text, float& out) {
    if (text.empty()) return;
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || !std::isfinite(v)) return;
    out = float(v);
}

bool isLetter(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

}  // namespace

FIR_CONFIG* FIR_CONFIG::create() {
    auto* c = adopt(new FIR_CONFIG());
    return c->init() ? c : nullptr;
}

const int* FIR_CONFIG::Default_Level_Order() {
    return kDefaultOrder;
}

bool FIR_CONFIG::init() {
    std::copy(std::begin(kDefaultOrder), std::end(kDefaultOrder), Default_Order);
    Forbidden_Chars = kForbidden;
    return true;
}

void FIR_CONFIG::Firebase_Init() {
    init();

    Order_Text = BridgeClass::Show_Level_No(0);
    Flags_Text = BridgeClass::Show_Level_No(2);
    parseDelay(BridgeClass::Show_Level_No(3), Full_AD_Delay);
    parseDelay(BridgeClass::Show_Level_No(4), Second_Delay);

    Split_Hide_Show_Lvl();
    Split_Value_Call();

    int count = std::clamp(Level_Count, 0, int(Order_Size));
    Total_Show_Lvl = 0;
    for (int p = 1; p <= count; ++p) {
        if (!parseLeadingInt(Order_Entry[p], Level_Seq[p])) {
            Default_Value_Show();
            break;
        }
        if (Flag_Entry[p] == "true") Show_Lvl_Thumb[++Total_Show_Lvl] = Level_Seq[p];
    }
    bool allSeen = true;
    for (int p = 1; p <= count; ++p) {
        Seen[p - 1] = std::find(std::begin(Default_Order), std::end(Default_Order), Level_Seq[p]) !=
                      std::end(Default_Order);
        allSeen = allSeen && Seen[p - 1];
    }
    if (!allSeen) Default_Value_Show();
}

void FIR_CONFIG::Split_Hide_Show_Lvl() {
    for (auto& e : Flag_Entry) e.clear();
    int i = 1;
    for (char c : Flags_Text) {
        if (c == ',')
            ++i;
        else if (i <= kLastEntry)  // entries past the table are dropped
            Flag_Entry[i] += c;
    }
}

void FIR_CONFIG::Split_Value_Call() {
    for (auto& e : Order_Entry) e.clear();
    for (auto& e : Copy_Entry) e.clear();
    int i = 1;
    // Indexed, and left at once on a bad byte: the defaults empty the text being read.
    for (size_t k = 0; k < Order_Text.size(); ++k) {
        auto c = static_cast<unsigned char>(Order_Text[k]);
        Invalid_Flag = false;
        if (Forbidden_Chars.find(char(c)) != std::string::npos || isLetter(c)) {
            Invalid_Flag = true;
            Default_Value_Show();
            break;
        }
        if (c == ',')
            ++i;
        else if (i <= kLastEntry)  // entries past the table only take part in the character test
            Order_Entry[i] += char(c);
    }
    if (Invalid_Flag || Order_Text.empty()) return;

    int last = std::min(i, kLastEntry);
    for (int j = 1; j <= last; ++j) {
        for (int k = 1; k <= last; ++k) {
            if (k != j && Order_Entry[j] == Copy_Entry[k]) {
                Duplicate_Flag = true;
                Default_Value_Show();
                break;
            }
        }
        Copy_Entry[j] = Order_Entry[j];
    }
}

void FIR_CONFIG::Default_Value_Show() {
    if (Defaults_Applied) return;
    Defaults_Applied = true;
    for (int p = 1; p <= Order_Size; ++p) {
        Order_Entry[p] = std::to_string(Default_Order[p - 1]);
        Show_Lvl_Thumb[p] = Default_Order[p - 1];
        Flag_Entry[p] = "true";
    }
    Order_Text.clear();
    Total_Show_Lvl = Order_Size;
}
