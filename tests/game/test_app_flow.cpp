// End to end through the driver's own commands: a level built on the frame, its panel, the done button.
#include "tests/game/GameFixture.h"

namespace gk::test {
namespace {

// Drives the launched game by script text and checks each step in two places: the dump, which
// shows the state at that moment, and the journal, which keeps what happened on the way. A test
// calls start() first, since run() and driver() need the driver it makes. Script waits move the
// game's clock, so the timing checks bracket a moment between two waits. Nodes found in a dump are
// pointers into it, so the dump has to stay in a named variable while they are used.
class FlowTest : public GameFixture {
  protected:
    // Runs several commands, one per line. A failed ASSERT here leaves only this helper, so the
    // calling test goes on to its next line.
    void run(const std::string& script) {
        std::string error;
        ASSERT_TRUE(driver().runScript(script, error)) << error;
    }
    // The first node of a class in the dump's tree, depth first.
    static const nlohmann::json* find(const nlohmann::json& n, const std::string& cls) {
        if (n.value("class", "") == cls) return &n;
        if (n.contains("children"))
            for (const auto& c : n["children"])
                if (auto* f = find(c, cls)) return f;
        return nullptr;
    }
};

TEST_F(FlowTest, DoneButtonAfterFiveSecondsEndsTheLevelAndLeavesForTheLevelScreen) {
    start();
    run("level 12\nwait 1.5\n");
    auto d = driver().dump();
    std::string levelLayer = d["layer"];
    EXPECT_TRUE(levelLayer == "Interim_Level" || levelLayer == Level_Class_Name(12)) << levelLayer;
    EXPECT_EQ(d["globals"]["Selected_Level"], 12);
    // The lookup returns a pointer into d, which is why d is kept and not dumped again for each
    // check.
    const nlohmann::json* panel = find(d["nodes"], "Setting_Panel");
    ASSERT_NE(panel, nullptr) << "the level shows its panel";
    EXPECT_EQ(panel->at("z"), 3);
    EXPECT_EQ(d["globals"]["MMV_STN"], true);
    EXPECT_EQ(d["globals"]["MMV_Hand"], true);

    run("wait 3.3\ntap 50 840\n");  // 4.8 s: the done button is not there yet
    EXPECT_EQ(driver().dump()["globals"]["PLAY_LEVEL_COUNT"], 0);
    // The waits add up to 1.5 + 3.3 + 0.3 = 5.1 s, just past the five seconds. The same tap at 4.8
    // s counted nothing, so the button's delay lies between the two.
    run("wait 0.3\ntap 50 840\n");
    EXPECT_EQ(driver().dump()["globals"]["PLAY_LEVEL_COUNT"], 1);
    // The level must still be up 0.27 s after the tap and gone at 0.27 + 0.05 = 0.32 s, which pins
    // the pause before leaving from both sides.
    run("wait 0.27\n");
    EXPECT_EQ(layerName(), levelLayer);
    run("wait 0.05\n");
    EXPECT_EQ(layerName(), "LevelScreen") << "0.31 s after the tap";
    auto replaces = journal("scene");
    ASSERT_FALSE(replaces.empty());
    EXPECT_EQ(replaces.back()["fade"], 1.0);
    EXPECT_EQ(driver().dump()["globals"]["Selected_Level"], 0);

    EXPECT_EQ(analyticsNames(),
              (std::vector<std::string>{"screen:Memory_Match_View_Screen", "event:Memory_Match_View_Start",
                                        "event:Memory_Match_View_End"}));
}

TEST_F(FlowTest, EveryLevelOfTheTableStartsAndShowsItsPanel) {
    start();
    // All levels run in one launch, each replacing the one before, so state left over by a level
    // can make a later number fail. The trace names that number.
    for (int n = 1; n <= 27; ++n) {
        SCOPED_TRACE(n);
        run("level " + std::to_string(n) + "\nwait 1.2\n");
        auto d = driver().dump();
        EXPECT_EQ(d["globals"]["Selected_Level"], n);
        EXPECT_NE(find(d["nodes"], "Setting_Panel"), nullptr);
    }
}

TEST_F(FlowTest, LevelStartFadeFollowsConnectivityAndTheDelay) {
    write("desktop.json", R"({"online": true})");
    start();
    // Set after start(), so that nothing in the launch can overwrite it. The 2.5 s wait below is
    // longer than this 2 s delay, which is what makes level 6 start with fade 0 where level 5
    // still had 1.
    Full_AD_Delay = 2;  // as the home screen's configuration read would set it
    run("level 5\nwait 2.5\n");
    EXPECT_EQ(journal("scene").back()["fade"], 1.0) << "online, but no panel time yet";
    run("level 6\nwait 0.1\n");
    EXPECT_EQ(journal("scene").back()["fade"], 0.0);
    EXPECT_TRUE(logged("is connected: 1"));
    std::string before = layerName();
    for (const char* line : {"level 0", "level 28", "level 2.5"}) {
        std::string error;
        EXPECT_FALSE(driver().command(line, error)) << line;
        EXPECT_EQ(error, "level needs a level number from 1 to 27") << line;
    }
    // These calls go round the driver's own number check above, so Start_Level has to refuse the
    // numbers itself. The short wait gives a wrongly started scene time to show up in the dump.
    Start_Level(0);
    Start_Level(28);
    run("wait 0.1\n");
    EXPECT_EQ(layerName(), before) << "numbers outside the table start nothing";
}

// Dumps name what every node shows: both pictures of a menu item and of a button, a label's text; the
// journal's scene records name the screen's layer class.
TEST_F(FlowTest, DumpsAndSceneRecordsNameWhatTheScreenShows) {
    start();
    run("level 12\nwait 1.5\n");
    const nlohmann::json d = driver().dump();
    const nlohmann::json* yes = Find(d["nodes"], [](const nlohmann::json& n) {
        return n.value("type", "") == "MenuItemImage" && n.value("picture", "") == "BT_YES.png";
    });
    ASSERT_NE(yes, nullptr) << "the exit popup's YES names its picture";
    EXPECT_EQ(yes->value("selectedPicture", ""), "BT_YES.png");
    const nlohmann::json* sound = Find(d["nodes"], [](const nlohmann::json& n) {
        // rfind with position 0 tests for a prefix, so the check holds whichever of the button's
        // pictures is showing.
        return n.value("type", "") == "Button" && n.value("picture", "").rfind("BT_Sound_", 0) == 0;
    });
    ASSERT_NE(sound, nullptr) << "the panel's sound button names its picture";
    const nlohmann::json* label = Find(d["nodes"], [](const nlohmann::json& n) {
        return n.value("type", "") == "Label" && n.value("text", "") == "Score : ";
    });
    EXPECT_NE(label, nullptr) << "the game-over popup's label names its text";

    run("wait 0.1\n");
    bool named = false;
    for (const auto& e : journal("scene"))
        named |= e.value("layer", "") == Level_Class_Name(12) || e.value("layer", "") == "Interim_Level";
    EXPECT_TRUE(named) << "a scene record names the level's layer class";
    EXPECT_EQ(journal("scene").front().value("layer", ""), "Loading_Screen");
}

// Two `monkey` lines in one run go on with one random stream: the run ends as one line of both counts would.
TEST_F(FlowTest, RepeatedMonkeyLinesContinueOneRandomStream) {
    // Replays a whole launch inside one test: the steps of TearDown, then those of SetUp, on the
    // same path. Without the emptied folder and journal, saved keys or old effects of one play
    // would leak into the next and break the comparison.
    auto play = [this](const std::string& monkeys) {
        driver_.reset();
        desktop::Uninstall();
        jni::unregisterAll();
        Globals_Reset();
        Journal::get().clear();
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        start();
        run("level 13\nwait 1.5\n" + monkeys);
        nlohmann::json d = driver().dump();
        d["effects"] = nlohmann::json::array();
        // The time is part of each record, so two runs match only if the same effects came at the
        // same moments.
        for (const auto& e : journal("effect"))
            d["effects"].push_back({e.value("op", ""), e.value("file", ""), e["t"]});
        return d;
    };
    const nlohmann::json once = play("monkey 12\n");
    // If the second line started the stream again, its 6 would repeat the first 6 and the result
    // would differ from a single 12.
    const nlohmann::json twice = play("monkey 6\nmonkey 6\n");
    const nlohmann::json replayed = play("monkey 6\n");
    EXPECT_EQ(once, twice);
    EXPECT_NE(once, replayed) << "the second half must have done something of its own";
}

}  // namespace
}  // namespace gk::test
