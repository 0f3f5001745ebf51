// The grown-up gate, the parents' corner, the rest screen at the day's play-time limit and the bounded
// analytics file, through the headless driver.
#include <filesystem>
#include <fstream>
#include <set>

#include "GameFixture.h"
#include "app/LevelScreen.h"
#include "app/Parents.h"
#include "bridge/BridgeClass.h"
#include "desktop/Grown_Up_Gate.h"
#include "desktop/Parents_Settings.h"
#include "engine/Platform.h"
#include "engine/Store.h"
#include "phone/MainScreen.h"

namespace gk::test {
namespace {

using json = nlohmann::json;

// Holds the URLs the game hands out to be opened, in order. It is a global because the opener is a
// plain function that can carry no state of its own; SetUp empties it, so an empty list at a
// test's end means no link left the game in that test.
std::vector<std::string> g_urls;
bool recordUrl(const std::string& url) {
    g_urls.push_back(url);
    return true;
}

// SetUp does not call start(), so each test does so itself and can first write a config.json for
// the game to read. The ASSERTs inside the void helpers below leave only the helper: the calling
// test runs on after such a failure.
class ParentsTest : public GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        g_urls.clear();
        setUrlOpener(recordUrl);
        // Pins the date before the game starts, so that the day-based tests do not hang on the
        // clock of the machine.
        write("desktop.json", R"({"today": "2026-12-25"})");
    }
    void TearDown() override {
        // The opener is process-wide, so it is taken back here; otherwise later tests would go on
        // recording into g_urls.
        setUrlOpener(nullptr);
        GameFixture::TearDown();
    }
    // A restart: the process ends and starts again on the same data directory.
    void restart() {
        // The driver goes before the layers it runs on, and the globals are reset before start().
        // The data directory is left alone, so state can cross a restart only through what was
        // written there; tests that set the Store by hand flush it first.
        driver_.reset();
        desktop::Uninstall();
        jni::unregisterAll();
        Globals_Reset();
        start();
    }
    void home() {
        director()->replaceScene(MainScreen::createScene(), 0);
        driver().wait(4.0);
        ASSERT_EQ(layerName(), "MainScreen");
    }
    // Looks the node up in a fresh dump, so the tap lands where it stands now. A missing name
    // gives false with no tap made, which callers use to assert that the button exists.
    bool tapNamed(const std::string& name) {
        const json d = driver().dump();
        const json* n = gateNode(d, name);
        if (!n) return false;
        const Vec2 c = Box_Centre(*n);
        driver().tap(c.x, c.y);
        driver().wait(0.1);
        return true;
    }
    // Into the corner as a grown-up: the home screen's button, the gate, the fade.
    void corner() {
        home();
        ASSERT_TRUE(tapNamed("Grownups_Btn"));
        passGate();
        driver().wait(0.7);
        ASSERT_EQ(layerName(), "Parents_Corner");
    }
    // Counts over the whole journal, so a test that wants the effect of one step takes the
    // difference from an earlier count.
    static int gateEvents(const std::string& op) {
        int n = 0;
        for (const json& e : journal("gate")) n += e["op"] == op;
        return n;
    }
    static int platformNotes(const std::string& what) {
        int n = 0;
        // An entry without "what" reads as an empty string here and so does not count, rather than
        // throwing.
        for (const json& e : journal("platform")) n += e.value("what", "") == what;
        return n;
    }
    static int& storeInt(const char* key) {
        static int v;
        v = Store::get().getInt(key);
        return v;
    }
};

// ---------------------------------------------------------------- the gate

TEST_F(ParentsTest, AScriptedGrownUpPassesEveryFreshQuestion) {
    start();
    std::set<std::string> questions;
    for (int round = 0; round < 25; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        home();
        ASSERT_TRUE(tapNamed("Grownups_Btn"));
        // The question is read before passGate(), because the answer shuts the gate and takes the
        // text with it.
        const json d = driver().dump();
        const json* q = gateNode(d, "Gate_Question");
        ASSERT_NE(q, nullptr);
        questions.insert((*q)["text"].get<std::string>());
        passGate();
        driver().wait(0.7);
        ASSERT_EQ(layerName(), "Parents_Corner");
    }
    EXPECT_EQ(gateEvents("passed"), 25);
    // The set drops repeats: 25 rounds may show the same question more than once, but at least 12
    // must differ.
    EXPECT_GE(questions.size(), 12u) << "a fresh question each time";
}

TEST_F(ParentsTest, WrongAnswersSilenceAndTheCloseKeysShutTheGateAndTheKeyboardAnswersToo) {
    start();
    home();
    struct Case {
        const char* what;
        std::function<void()> act;
        bool passes;
    };
    // Works out the product from the words on the card. "six times seven" starts with "six ", so a
    // is 6; " times " is found at 3, the rest from 3 + 7 = 10 is "seven", so b is 7, and the
    // result is "42".
    auto answer = [this]() {
        const json d = driver().dump();
        const json* q = gateNode(d, "Gate_Question");
        std::string text = (*q)["text"].get<std::string>();
        const char* words[] = {"zero", "one", "two",   "three", "four",
                               "five", "six", "seven", "eight", "nine"};
        int a = 0, b = 0;
        for (int n = 0; n < 10; ++n) {
            if (text.rfind(std::string(words[n]) + " ", 0) == 0) a = n;
            // The length test keeps substr in range: if " times " is absent, find gives npos, and
            // npos + 7 wraps round to 6, which would throw for a text shorter than that.
            if (text.size() > 6 && text.substr(text.find(" times ") + 7) == words[n]) b = n;
        }
        return std::to_string(a * b);
    };
    const std::vector<Case> cases = {
        {"a wrong product",
         [&] {
             // 10 is itself a possible product (two times five), so in that case 12 is typed
             // instead and the answer stays wrong.
             std::string w = answer() == "10" ? "12" : "10";
             for (char c : w) tapNamed(std::string("Gate_Key_") + c);
             tapNamed("Gate_Key_OK");
         },
         false},
        {"a digit too many",
         [&] {
             // Types the right product and one digit more, 42 becoming 421, without OK: the
             // surplus digit alone must shut the gate.
             for (char c : answer() + "1") tapNamed(std::string("Gate_Key_") + c);
         },
         false},
        {"OK with nothing typed", [&] { tapNamed("Gate_Key_OK"); }, false},
        {"the close key", [&] { tapNamed("Gate_Close"); }, false},
        {"the back key", [&] { driver().backKey(); }, false},
        {"30 s without input",
         [&] {
             // tapNamed has already waited 0.1 s after the knock, so the gate is checked open at
             // about 29.9 s and shut at about 30.2 s, on either side of the limit.
             driver().wait(29.8);
             ASSERT_TRUE(gateOpen()) << "still open at 29.8 s";
             driver().wait(0.3);
         },
         false},
        {"taps off the keys keep it open",
         [&] {
             // Both points lie near the corners of the screen, off the card. The back key
             // afterwards closes the gate, since the shared checks below expect each case to end
             // with it shut.
             driver().tap(5, 5);
             driver().tap(630, 1130);
             ASSERT_TRUE(gateOpen());
             driver().backKey();
         },
         false},
        {"keyboard digits and enter",
         [&] {
             // answer() is evaluated once, before the first key goes in, so the digits all belong
             // to the same question. Enter stands in for the card's OK.
             for (char c : answer()) director()->input().keyReleased(c);
             director()->input().keyReleased('\r');
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        home();
        // The journal runs on through all the cases, so each one is judged by the increase from
        // here.
        const int before = gateEvents("passed");
        ASSERT_TRUE(tapNamed("Grownups_Btn"));
        ASSERT_TRUE(gateOpen());
        c.act();
        driver().wait(0.1);
        EXPECT_FALSE(gateOpen());
        EXPECT_EQ(gateEvents("passed") - before, c.passes ? 1 : 0);
        // The gate shuts at once, but the screen behind it changes only after a fade, so the layer
        // is checked later.
        driver().wait(0.7);
        EXPECT_EQ(layerName(), c.passes ? "Parents_Corner" : "MainScreen");
    }
}

TEST_F(ParentsTest, TheScreenBeneathTakesNoTouchWhileTheGateIsOpen) {
    start();
    home();
    director()->input().keyReleased('p');  // the grown-ups' key knocks too
    EXPECT_TRUE(gateOpen());
    closeGate();
    EXPECT_FALSE(gateOpen());
    driver().wait(0.3);  // the button's press bounce
    ASSERT_TRUE(tapNamed("Grownups_Btn"));
    const json d = driver().dump();
    const json* play =
        Find(d["nodes"], [](const json& n) { return n.value("picture", "") == "MS_Play.png"; });
    ASSERT_NE(play, nullptr);
    // Counted beforehand because reaching this screen may have played the effect already; only a
    // further play would show that the covered button took the tap.
    const int sparkles = effectsPlayed("Sparkle.mp3");
    const Vec2 c = Box_Centre(*play);
    driver().tap(c.x, c.y);  // below the card: off the keys, under the shade
    // A screen change takes time to show, so checking straight after the tap would pass even if
    // the button had reacted.
    driver().wait(3.0);
    EXPECT_EQ(effectsPlayed("Sparkle.mp3"), sparkles);
    EXPECT_EQ(layerName(), "MainScreen");
    EXPECT_TRUE(gateOpen());
}

TEST_F(ParentsTest, RandomTappingPassesAtMostOnceInAThousandTries) {
    start();
    interim(12, 1.5);
    // The fixed seed gives the same taps on each run, so a failure can be repeated.
    std::mt19937 rng(12345);
    int passes = 0;
    const int tries = 10000;
    for (int i = 0; i < tries; ++i) {
        bool passed = false, closed = false;
        // The callback writes to locals of this round by reference. The gate must therefore be
        // answered before the round ends, which is why a gate still open after 60 taps is shut
        // with the back key below.
        Grown_Up_Gate::Ask("test", [&](bool p) { passed = p, closed = true; });
        // Taps over the card only, where the keys are: harder than a whole screen of random touches.
        for (int k = 0; k < 60 && !closed; ++k) {
            // Covers x from 100 to 539 and y from 180 to 659.
            driver().tap(float(100 + rng() % 440), float(180 + rng() % 480));
        }
        if (!closed) driver().backKey();
        passes += passed;
    }
    // One in a thousand of 10000 tries allows ten chance passes.
    EXPECT_LE(passes, tries / 1000);
    RecordProperty("random_passes", passes);
}

// ---------------------------------------------------------------- the monkey

TEST_F(ParentsTest, ThousandsOfRandomEventsOpenNothingGrantNothingAndPassNoQuitLock) {
    start();
    // With the lock on, a quit reached by the monkey has to ask the gate, so hasEnded() must stay
    // false throughout.
    Store::get().setBool(parents::kQuitLock, true);
    Store::get().flush();
    const std::vector<std::pair<std::string, std::function<void()>>> screens = {
        {"home", [&] { home(); }},
        {"level screen",
         [&] {
             director()->replaceScene(LevelScreen::createScene(), 0);
             driver().wait(1.5);
         }},
        {"phone", [&] { level(24, 1.5); }},
        {"chat", [&] { level(25, 1.5); }},
        {"dress-up", [&] { level(26, 1.5); }},
        {"mix-and-match dress-up", [&] { level(27, 1.5); }},
    };
    std::string error;
    for (const auto& [name, enter] : screens) {
        SCOPED_TRACE(name);
        enter();
        for (int round = 0; round < 4; ++round) {
            // Four rounds of 600 on six screens make 14400 events. Closing the gate between rounds
            // matters: left open, it would keep later events away from the screen under test.
            ASSERT_TRUE(driver().command("monkey 600", error)) << error;
            // Whatever the monkey reached: the gate, if open, is shut by the child's back key.
            if (gateOpen()) closeGate();
        }
        EXPECT_FALSE(director()->hasEnded()) << "the quit lock holds";
    }
    EXPECT_TRUE(g_urls.empty());
    EXPECT_EQ(gateEvents("passed"), 0);
    for (const json& e : journal("reward")) EXPECT_NE(e["op"], "earned");
    for (const json& e : journal("parents")) EXPECT_NE(e["op"], "corner") << "no corner was built";
    for (const char* w : {"more apps", "privacy page", "rating prompt", "reward earned"})
        EXPECT_EQ(platformNotes(w), 0) << w;
    // Guards the zero counts above: had the monkey never reached the gate, they would prove
    // nothing about it.
    EXPECT_GT(gateEvents("open"), 0) << "the monkey did knock";
}

// ---------------------------------------------------------------- the gated calls

TEST_F(ParentsTest, QuittingUnderTheQuitLockNeedsTheGate) {
    start();
    home();
    director()->end();
    EXPECT_TRUE(director()->hasEnded()) << "no lock: quitting ends at once";
    // The director has ended by now, so the locked half needs a fresh start.
    restart();
    Store::get().setBool(parents::kQuitLock, true);
    Store::get().flush();
    home();
    director()->end();  // the exit popup's YES and the window's close both ask this
    // end() returns with the game still running and the gate open; the quit itself waits for the
    // answer. A refusal drops the request, so end() is called again before the gate is passed.
    EXPECT_FALSE(director()->hasEnded());
    ASSERT_TRUE(gateOpen());
    closeGate();
    EXPECT_FALSE(director()->hasEnded());
    director()->end();
    passGate();
    EXPECT_TRUE(director()->hasEnded());
}

TEST_F(ParentsTest, AClosedGateIsAFailedVideoAndThePassedOneRewardsOnlyAfterTheInterlude) {
    start();
    interim(12, 1.5);
    std::vector<std::string> got;
    struct Listener : PromoDeckRewardListener {
        std::vector<std::string>* got;
        void onRewardAdLoaded() override { got->push_back("loaded"); }
        void onRewardAdFailedToLoad() override { got->push_back("failed"); }
        void onUserEarnedReward() override { got->push_back("earned"); }
    } l;
    l.got = &got;
    PromoDeck::setPromoDeckRewardListener(&l);
    BridgeClass::Show_Reward_Ad();
    // One second past the gate's 30 s, so the unanswered gate has closed by itself and reported
    // the failure.
    driver().wait(31);
    EXPECT_EQ(got, std::vector<std::string>{"failed"}) << "30 s without an answer";
    BridgeClass::Show_Reward_Ad();
    passGate();
    // The reward must fall between 2.7 s and 3.0 s after the pass. Comparing the whole list also
    // checks the order and that no call comes twice.
    driver().wait(2.7);
    EXPECT_EQ(got, (std::vector<std::string>{"failed", "loaded"}));
    driver().wait(0.3);
    EXPECT_EQ(got, (std::vector<std::string>{"failed", "loaded", "earned"}));
}

// ---------------------------------------------------------------- the corner's settings

TEST_F(ParentsTest, EverySettingSurvivesARestartAndChangesWhatTheGameDoes) {
    start();
    corner();
    // Sliders: half the effects, a fifth of the music.
    for (auto [name, fraction] : {std::pair{"Slider_Sound effects", 0.5f}, std::pair{"Slider_Music", 0.2f}}) {
        const json d = driver().dump();
        const json* bar = gateNode(d, name);
        ASSERT_NE(bar, nullptr) << name;
        const auto& b = (*bar)["box"];
        // The box holds left, bottom or top, width and height in that order. For a bar starting at
        // 100 and 200 wide, the fraction 0.2 taps x = 140, which must be stored as 20.
        driver().tap(b[0].get<float>() + fraction * b[2].get<float>(), Box_Centre(*bar).y);
    }
    for (const char* t :
         {"Toggle_Links out", "Toggle_Rating prompt", "Toggle_All dress-up items open", "Toggle_Quit lock"})
        ASSERT_TRUE(tapNamed(t)) << t;
    ASSERT_TRUE(tapNamed("Limit"));  // 15 minutes
    ASSERT_TRUE(tapNamed("Tab_Levels"));
    for (const char* t : {"Corner_Thumb_5", "Corner_Thumb_12"}) ASSERT_TRUE(tapNamed(t)) << t;

    restart();
    auto& s = Store::get();
    EXPECT_EQ(s.getInt(parents::kEffectsLevel), 50);
    EXPECT_EQ(s.getInt(parents::kMusicLevel), 20);
    // The default passed here is true, so a setting that was never saved would fail the check
    // instead of looking switched off.
    EXPECT_FALSE(s.getBool(parents::kLinksOut, true));
    EXPECT_FALSE(s.getBool(parents::kRatingPrompt, true));
    EXPECT_TRUE(s.getBool(parents::kQuitLock));
    EXPECT_EQ(s.getInt(parents::kDayLimit), 15);
    // Level n takes bit n - 1: levels 5 and 12 give bits 4 and 11, that is 16 + 2048 = 2064.
    EXPECT_EQ(s.getInt(parents::kLevelsHidden), (1 << 4) | (1 << 11));

    // Volumes: what is heard is the game's volume under the grown-ups' level.
    home();
    // The loop keeps the last value in the journal, the one now in force; -1 remains, and fails
    // the check, if no entry carries "heard".
    double heardMusic = -1;
    for (const json& e : journal("music"))
        if (e["op"] == "volume" && e.contains("heard")) heardMusic = e["heard"];
    EXPECT_NEAR(heardMusic, 0.03 * 0.2, 1e-4) << "the home screen's 0.03 at 20 %";
    double heardEffect = -1;
    for (const json& e : journal("effect"))
        if (e["op"] == "play" && e.contains("heard")) heardEffect = e["heard"];
    EXPECT_NEAR(heardEffect, 0.5, 1e-4);

    // Links out and the rating prompt are refused without even asking.
    const int asked = gateEvents("open");
    BridgeClass::MoreGame();
    BridgeClass::Open_Privacy_Page();
    BridgeClass::RateGame();
    // A refused call must not open the gate at all, so the count of openings stays as it was.
    EXPECT_EQ(gateEvents("open"), asked);
    EXPECT_TRUE(g_urls.empty());
    EXPECT_EQ(platformNotes("more apps refused") + platformNotes("privacy page refused"), 2);
    EXPECT_EQ(platformNotes("rating prompt refused"), 1);

    // Every dress-up item is open, and switching back locks again only what the corner opened.
    char key[40];
    for (int c = 1; c <= 4; ++c)
        for (int i = 6; i <= 10; ++i) {
            std::snprintf(key, sizeof(key), "Dress_Item_Lock_%d_%d", c, i);
            // Despite the key's name, true means the item is open; the count further down takes
            // false as locked.
            EXPECT_TRUE(s.getBool(key)) << key;
        }
    Parents_Set_Items_All_Open(false);
    int locked = 0;
    for (int c = 1; c <= 4; ++c)
        for (int i = 1; i <= 10; ++i) {
            std::snprintf(key, sizeof(key), "Dress_Item_Lock_%d_%d", c, i);
            locked += !s.getBool(key);
        }
    EXPECT_EQ(locked, 4) << "the first run's four locked items, and only they";

    // The level screen shows the choice, in the configured order.
    const json d = driver().dump();
    // Show_Lvl_Thumb is filled from index 1, so the copy skips slot 0. With two of 27 levels
    // hidden, 25 entries remain.
    std::vector<int> shown(Show_Lvl_Thumb + 1, Show_Lvl_Thumb + 1 + Total_Show_Lvl);
    EXPECT_EQ(Total_Show_Lvl, 25);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), 5) + std::count(shown.begin(), shown.end(), 12), 0);
    EXPECT_EQ(shown.front(), 2) << "the default order, kept";
}

TEST_F(ParentsTest, TheLevelsShownKeepTheConfiguredOrder) {
    // Must be written before start(). "0" gives the order, 27 down to 1, and "2" the flags, two of
    // which are true, hence the two levels shown at first.
    write("config.json", R"({"0": "27,26,25,24,23,22,21,20,19,18,17,16,15,14,13,12,11,10,9,8,7,6,5,4,3,2,1",
                              "2": "true,false,true"})");
    start();
    home();
    EXPECT_EQ(Total_Show_Lvl, 2) << "the configuration alone";
    // Once the corner has stored a choice, it replaces the configured flags while the order stays:
    // 27 levels less one give 26, and 25 moves up behind 27.
    Store::get().setInt(parents::kLevelsHidden, 1 << 25);  // level 26 hidden
    Store::get().flush();
    // The list is worked out afresh on the way to the home screen, so the new choice shows only
    // after this.
    home();
    ASSERT_EQ(Total_Show_Lvl, 26);
    EXPECT_EQ(Show_Lvl_Thumb[1], 27);
    EXPECT_EQ(Show_Lvl_Thumb[2], 25);
    EXPECT_EQ(Show_Lvl_Thumb[26], 1);
}

// ---------------------------------------------------------------- the day's limit

TEST_F(ParentsTest, TheDaysLimitBringsTheRestScreenAcrossARestartAndTheGateLiftsIt) {
    start();
    Store::get().setInt(parents::kDayLimit, 15);
    Store::get().flush();
    interim(12, 0);
    driver().wait(600);
    restart();
    EXPECT_NEAR(Store::get().getInt(parents::kPlaySeconds), 600, 6) << "counted before the restart";
    interim(3, 0);
    const int before = Store::get().getInt(parents::kPlaySeconds);
    // Aims at 897 s of play, whatever was counted before. With 598 s counted, this waits 299 s;
    // the next 6 s then cross the 900 s limit and leave about 3 s for the fade.
    driver().wait(900 - before - 3);
    EXPECT_NE(layerName(), "Rest_Screen") << "not before the limit";
    driver().wait(6);
    EXPECT_EQ(layerName(), "Rest_Screen") << "at the limit, after a gentle fade";
    // The clock has run some 3 s past the limit, yet the count stays near 900: resting does not go
    // on adding play time.
    EXPECT_NEAR(Parents_Seconds_Today(), 900, 2);
    double music = -1;
    for (const json& e : journal("music"))
        if (e["op"] == "volume") music = e["volume"];
    EXPECT_NEAR(music, 0.01, 1e-6) << "quiet music";

    // A child's taps and back keys change nothing; a restart comes back to rest.
    driver().tap(320, 568);
    driver().backKey();
    driver().wait(3);
    EXPECT_EQ(layerName(), "Rest_Screen");
    restart();
    // Even asking for the home screen outright leads back to rest, since the day's seconds were
    // stored before the restart.
    director()->replaceScene(MainScreen::createScene(), 0);
    driver().wait(3);
    EXPECT_EQ(layerName(), "Rest_Screen");

    // The gate lifts it for the rest of the day.
    ASSERT_TRUE(tapNamed("Rest_Grownups"));
    passGate();
    driver().wait(1.5);
    EXPECT_EQ(layerName(), "MainScreen");
    // The play time is still over the limit, so a further minute shows that the lift lasts and the
    // rest screen does not return on the next check.
    driver().wait(60);
    EXPECT_EQ(layerName(), "MainScreen");
}

// ---------------------------------------------------------------- the summary and the analytics file

TEST_F(ParentsTest, TheAnalyticsFileStaysBoundedAndKeepsTheLastTwoWeeksOfPlay) {
    start();
    const int today = Parents_Today();
    {
        // The block closes the stream, so all the lines are on disk before Log_Event works on the
        // file.
        std::ofstream out(dir_ / "analytics.jsonl", std::ios::app);
        std::string pad(200, 'x');
        // 2000 lines of more than 200 characters come to over 400000 bytes, well above the 256 KiB
        // bound, so the next event has to trim.
        for (int i = 0; i < 2000; ++i)
            out << json({{"op", "event"}, {"name", pad + std::to_string(i)}, {"t", 0}}).dump() << "\n";
        for (int day = today - 20; day <= today; ++day)
            for (int k = 0; k < 10; ++k)
                out << json({{"op", "play"}, {"day", day}, {"level", 7}, {"seconds", 6}, {"t", 0}}).dump()
                    << "\n";
    }
    Analytics::Log_Event("one more");
    const auto size = std::filesystem::file_size(dir_ / "analytics.jsonl");
    EXPECT_LE(size, 256u * 1024u);
    int seconds = 0, oldest = today;
    for (const auto& p : Analytics::Played()) {
        // Only level 7 is summed, so play recorded by the running game itself cannot disturb the
        // total. Each day has ten reports of 6 s, one minute.
        seconds += p.level == 7 ? p.seconds : 0;
        oldest = std::min(oldest, p.day);
    }
    EXPECT_EQ(seconds, 14 * 60) << "one minute a day over the last fourteen days";
    // 21 days were written; today and the 13 before it make the fourteen that stay.
    EXPECT_EQ(oldest, today - 13);
    std::ifstream in(dir_ / "analytics.jsonl");
    std::string line, last;
    while (std::getline(in, line))
        if (line.find("one more") != std::string::npos) last = line;
    EXPECT_FALSE(last.empty()) << "the newest lines are kept";

    // A file too big to read back (from before it was bounded) is kept aside and the log starts afresh.
    std::ofstream(dir_ / "analytics.jsonl", std::ios::trunc) << std::string(3 << 20, 'x') << "\n";
    Analytics::Log_Event("afresh");
    EXPECT_TRUE(std::filesystem::exists(dir_ / "analytics.jsonl.1"));
    Analytics::Log_Event("again");
    EXPECT_LT(std::filesystem::file_size(dir_ / "analytics.jsonl"), 1024u);
}

TEST_F(ParentsTest, TheSummaryChartsPlayPerDayAndPerLevel) {
    start();
    interim(19, 0);
    driver().wait(130);
    interim(12, 0);
    driver().wait(45);  // under a report's minute: the corner reports it
    corner();
    // Indexed by level number from 1 to 27, with slot 0 spare.
    int perLevel[28] = {};
    for (const auto& p : Analytics::Played()) perLevel[p.level] += p.seconds;
    EXPECT_NEAR(perLevel[19], 130, 6);
    EXPECT_NEAR(perLevel[12], 45, 6);
    ASSERT_TRUE(tapNamed("Tab_Summary"));
    const json d = driver().dump();
    // Level 19 was played longest, about 130 s, which the chart's title gives as 2 whole minutes.
    EXPECT_NE(
        Find(d["nodes"], [](const json& n) { return n.value("text", "") == "Minutes per level (most 2)"; }),
        nullptr);
}

}  // namespace
}  // namespace gk::test
