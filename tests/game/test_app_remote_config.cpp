// Remote level configuration: validation of the order and flag texts, the delays, and the fall-back order.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "app/Globals.h"
#include "app/RemoteConfig.h"
#include "bridge/BridgeClass.h"
#include "engine/Bridge.h"
#include "engine/Director.h"
#include "engine/Journal.h"
#include "engine/Log.h"

namespace gk::test {
namespace {

// Feeds made-up configuration texts through the platform bridge and checks which levels end up
// shown, and in what order. A test calls serve() to set the answers by key (0 the order, 2 the
// flags, 3 and 4 the delays), then read() to let a new reader fetch them, then shown() to take the
// result from the globals. Those globals outlive a reader, so loops reset what they check before
// each case. The list here is the order expected after any rejected text; it holds each level from
// 1 to 27 once.
const std::vector<int> kDefault = {2,  3,  4, 5,  6,  7,  10, 12, 13, 14, 16, 17, 18, 22,
                                   24, 25, 1, 11, 20, 21, 15, 19, 9,  23, 8,  26, 27};

// No comma follows the last part, and an empty part still gets its comma, so {"1", "", "3"}
// becomes "1,,3". The empty-entry case depends on that.
std::string join(const std::vector<std::string>& parts) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) out += (i ? "," : "") + parts[i];
    return out;
}
// Both ends are included: numbers(1, 27) gives 27 texts.
std::vector<std::string> numbers(int from, int to) {
    std::vector<std::string> out;
    for (int i = from; i <= to; ++i) out.push_back(std::to_string(i));
    return out;
}
std::string trues(int n) {
    return join(std::vector<std::string>(size_t(n), "true"));
}

class RemoteConfigTest : public ::testing::Test {
  protected:
    // No driver runs here, so the fixture installs its own Director and clears bridge methods that
    // an earlier test may have left.
    void SetUp() override {
        setLogToStderr(false);
        Director::setInstance(&director_);
        Globals_Reset();
        jni::unregisterAll();
    }
    // The registered handler holds this fixture's address and the Director is one of its members,
    // so both must be taken out of the global state before the fixture is destroyed.
    void TearDown() override {
        jni::unregisterAll();
        Director::setInstance(nullptr);
    }
    // The platform answers `texts`; keys it does not hold are empty.
    void serve(std::map<int, std::string> texts) {
        texts_ = std::move(texts);
        jni::registerStatic(AppActivityClassName, "Show_Level_call", "(I)Ljava/lang/String;",
                            [this](const std::vector<jni::Arg>& a) {
                                auto it = texts_.find(std::get<int>(a[0]));
                                return jni::Value::string(it == texts_.end() ? "" : it->second);
                            });
    }
    FIR_CONFIG* read() {
        FIR_CONFIG* c = FIR_CONFIG::create();
        // Set before Firebase_Init, which does the reading and needs to know how many levels there
        // are.
        c->Level_Count = 27;
        c->Firebase_Init();
        return c;
    }
    // The table counts from 1 and slot 0 is skipped: with a total of 3 this copies slots 1, 2 and
    // 3.
    static std::vector<int> shown() {
        return std::vector<int>(Show_Lvl_Thumb + 1, Show_Lvl_Thumb + 1 + Total_Show_Lvl);
    }

    Director director_;
    std::map<int, std::string> texts_;
};

// The defaults flag keeps two outcomes apart that both have an empty expected list: a rejected
// text, which shows the default order, and a valid order without flags, which shows nothing.
struct OrderCase {
    const char* what;
    std::string order, flags;
    std::vector<int> expected;  // empty with defaults = true: the default order, all shown
    bool defaults;
};

TEST_F(RemoteConfigTest, OrderTextCases) {
    auto asc = numbers(1, 27);
    // Overwrites the first entries and keeps the count at 27, so {"1", "2a"} gives
    // "1,2a,3,...,27". The head must not be longer than 27.
    auto withFirst = [&](std::vector<std::string> head) {
        auto v = asc;
        for (size_t i = 0; i < head.size(); ++i) v[i] = head[i];
        return join(v);
    };
    std::vector<int> ascending(27);
    for (int i = 0; i < 27; ++i) ascending[size_t(i)] = i + 1;
    // Repeats are compared as text, so "1" and "01" both pass and both read as level 1. The list
    // shown is then 1, 1, 3, ..., 27.
    std::vector<int> oneTwice = ascending;
    oneTwice[1] = 1;
    // The longer lists separate what is used from what is checked. Only the first 27 entries are
    // taken, yet a letter or a repeat after them still rejects the whole text.
    auto n28 = numbers(1, 28);
    auto n28Repeat = numbers(1, 27);
    n28Repeat.push_back("5");
    auto n28Letter = numbers(1, 27);
    n28Letter.push_back("5a");
    auto n60 = numbers(1, 27);
    for (int i = 28; i <= 60; ++i) n60.push_back(std::to_string(i));
    auto n60Letter = n60;
    n60Letter.back() = "x";

    const OrderCase cases[] = {
        {"empty order text", "", "", {}, true},
        {"ascending, no flags: nothing shown", join(asc), "", {}, false},
        {"ascending, all shown", join(asc), trues(27), ascending, false},
        {"letter inside", withFirst({"1", "2a"}), trues(27), {}, true},
        {"capital letter at the end", join(asc) + "X", trues(27), {}, true},
        {"blank after a comma", withFirst({"1", " 2"}), trues(27), {}, true},
        {"minus sign (multi-byte)",
         withFirst({"1",
                    "\xE2\x88\x92"
                    "2"}),
         trues(27),
         {},
         true},
        {"first two entries both 1", withFirst({"1", "1"}), trues(27), {}, true},
        {"1 and 01: no text duplicate", withFirst({"1", "01"}), trues(27), oneTwice, false},
        {"26 entries", join(numbers(1, 26)), trues(27), {}, true},
        {"28th entry ignored", join(n28), trues(28), ascending, false},
        {"28th entry still tested for characters", join(n28Letter), trues(28), {}, true},
        {"28th entry still tested for repeats", join(n28Repeat), trues(28), {}, true},
        {"empty entry with later entries", withFirst({"1", ""}), trues(27), {}, true},
        {"trailing comma", join(asc) + ",", trues(27), ascending, false},
        {"number outside 1..27", withFirst({"28"}), trues(27), {}, true},
        {"zero", withFirst({"0"}), trues(27), {}, true},
        {"too large for 32 bits", withFirst({"99999999999"}), trues(27), {}, true},
        {"2^32 + 1, which wraps to 1", withFirst({"1", "4294967298"}), trues(27), {}, true},
        {"2^31 + 3, which wraps negative", withFirst({"2147483651"}), trues(27), {}, true},
        {"60 entries: first 27 taken", join(n60), trues(60), ascending, false},
        {"60 entries, letter in the last", join(n60Letter), trues(60), {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the table and total of the row before, so a reader that writes nothing cannot
        // pass on old results.
        Globals_Reset();
        serve({{0, c.order}, {2, c.flags}});
        FIR_CONFIG* cfg = read();
        EXPECT_EQ(cfg->Defaults_Applied, c.defaults);
        EXPECT_EQ(shown(), c.defaults ? kDefault : c.expected);
    }
}

TEST_F(RemoteConfigTest, FlagsShowExactlyTheTruePositionsInOrder) {
    std::vector<std::string> order = numbers(1, 27);
    std::reverse(order.begin(), order.end());  // 27, 26, ..., 1
    std::vector<std::string> flags(27, "false");
    flags[0] = "true";
    flags[1] = "True";   // any capital hides
    flags[2] = "true ";  // so does a blank (the flags are not checked for characters)
    flags[3] = "true";
    flags[26] = "true";
    serve({{0, join(order)}, {2, join(flags)}});
    read();
    // With the order reversed, position i from 0 holds level 27 - i, so the true flags at 0, 3 and
    // 26 pick 27, 24 and 1. They close up into the first three slots, with no gaps for the hidden
    // levels.
    EXPECT_EQ(shown(), (std::vector<int>{27, 24, 1}));
}

TEST_F(RemoteConfigTest, ALetterStopsTheByteLoopAtOnce) {
    // The defaults empty the text being read; the loop must not go on past it.
    serve({{0, "2,3,x,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,1"}, {2, trues(27)}});
    FIR_CONFIG* cfg = read();
    EXPECT_TRUE(cfg->Invalid_Flag);
    EXPECT_TRUE(cfg->Order_Text.empty());
    EXPECT_EQ(shown(), kDefault);
    // Entries count from 1. The served text and the defaults both begin 2, 3, so slot 3 is the
    // first that can tell them apart: x in the one, 4 in the other.
    EXPECT_EQ(cfg->Order_Entry[3], "4") << "entries hold the defaults, not the half-read text";
}

TEST_F(RemoteConfigTest, ManyFlagEntriesStayInsideTheTable) {
    auto order = numbers(1, 27);
    // The 173 flags beyond the 27 levels must neither add to the total nor be written past the
    // table.
    serve({{0, join(order)}, {2, trues(200)}});
    read();
    EXPECT_EQ(Total_Show_Lvl, 27);
}

TEST_F(RemoteConfigTest, DelaysFromTextsThreeAndFour) {
    struct DelayCase {
        const char* key3;
        const char* key4;
        float expected;
    } cases[] = {
        {"30", "", 30.0f}, {"12.5", "", 12.5f}, {"", "", 4.0f}, {"abc", "", 4.0f},
        {"nan", "", 4.0f}, {"", "99", 4.0f},  // text 4 is read but never lands in Full_AD_Delay
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("key 3 '") + c.key3 + "'");
        // Put back for each row, so the 30 or 12.5 of an earlier row cannot be mistaken for this
        // row's result.
        Full_AD_Delay = 4.0f;
        serve({{3, c.key3}, {4, c.key4}});
        read();
        EXPECT_FLOAT_EQ(Full_AD_Delay, c.expected);
    }
}

TEST_F(RemoteConfigTest, NoPlatformMethodMeansEmptyTextsAndTheDefaults) {
    // Calls to an unregistered method are recorded too, so the journal is emptied first and the
    // keys below are those of this one read, in the order asked.
    Journal::get().clear();
    read();
    EXPECT_EQ(shown(), kDefault);
    std::vector<int> keys;
    for (auto& e : Journal::get().entriesOf("bridge")) {
        EXPECT_EQ(e["answer"], nlohmann::json()) << "an unregistered method answers nothing";
        keys.push_back(e["args"][0].get<int>());
    }
    EXPECT_EQ(keys, (std::vector<int>{0, 2, 3, 4})) << "key 1 is never asked";
}

TEST_F(RemoteConfigTest, DefaultsApplyOncePerReader) {
    FIR_CONFIG* cfg = FIR_CONFIG::create();
    cfg->Default_Value_Show();
    // The 3 is a marker: a second run of the defaults on the same reader would overwrite it.
    Total_Show_Lvl = 3;
    cfg->Default_Value_Show();
    EXPECT_EQ(Total_Show_Lvl, 3);
}

}  // namespace
}  // namespace gk::test
