// The bridge's calls and answers, the reward listener, and the desktop's own platform side.
#include <fstream>

#include "bridge/BridgeClass.h"
#include "kit/Setting_Panel.h"
#include "tests/game/GameFixture.h"

namespace gk::test {
namespace {

// Keeps each callback as a word in arrival order, so a single comparison with a list shows which
// answers came, in what order, and that none came twice.
struct Recorder : PromoDeckRewardListener {
    std::vector<std::string> got;
    void onRewardAdLoaded() override { got.push_back("loaded"); }
    void onRewardAdFailedToLoad() override { got.push_back("failed"); }
    void onUserEarnedReward() override { got.push_back("earned"); }
};

class BridgeTest : public ::testing::Test {
  protected:
    // The method table, the journal and the listener pointer are shared by the whole process, so
    // each test starts by emptying them. No game is started here, so the bridge meets only the
    // methods a test registers itself.
    void SetUp() override {
        jni::unregisterAll();
        Journal::get().clear();
        PromoDeck::removePromoDeckRewardListener();
    }
    // A test may register a lambda that holds a reference to its own local variable. That variable
    // is gone once the body returns, so the registrations have to go too before anything else
    // calls through the bridge.
    void TearDown() override { jni::unregisterAll(); }
};

TEST_F(BridgeTest, MissingPlatformMethodsAnswerNeutrally) {
    for (int key : {0, 2, 3, 4}) EXPECT_EQ(BridgeClass::Show_Level_No(key), "");
    EXPECT_FALSE(BridgeClass::Get_Consent());
    EXPECT_FALSE(PromoDeck::isInterstitalADLoaded());
    EXPECT_FALSE(BridgeClass::Can_Check_Connection());
    EXPECT_FALSE(BridgeClass::Is_Connected());
    BridgeClass::Vibrate(30);
    BridgeClass::RateGame();
    BridgeClass::MoreGame();
    BridgeClass::Show_Reward_Ad();
    BridgeClass::Hide_Banner_Box_Ad();
    PromoDeck::setFirebaseEvent("Below60");
    std::vector<std::string> lines;
    for (auto& e : Journal::get().entriesOf("log")) lines.push_back(e["line"]);
    EXPECT_EQ(lines, std::vector<std::string>{"is connected: 0"})
        << "skipped silently, only the caller's line";
}

// Nothing is registered in this test either, yet the calls are journaled, so the journal shows
// what the game asked for and not what a platform answered.
TEST_F(BridgeTest, CallsUseTheirMethodNamesSignaturesAndArguments) {
    BridgeClass::Vibrate(45);
    PromoDeck::setFirebaseEvent("Above60");
    BridgeClass::Hide_Banner_Box_Ad();
    auto calls = Journal::get().entriesOf("bridge");
    // Three calls give four entries, because Hide_Banner_Box_Ad makes two: rectangleBannerHide and
    // then hideBanner. The count is asserted because the indexing below depends on it.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0]["class"], AppActivityClassName);
    EXPECT_EQ(calls[0]["method"], "vibrate");
    EXPECT_EQ(calls[0]["signature"], "(I)V");
    EXPECT_EQ(calls[0]["args"], nlohmann::json::array({45}));
    EXPECT_EQ(calls[1]["method"], "firebaseEvent");
    EXPECT_EQ(calls[1]["args"], nlohmann::json::array({"Above60"}));
    EXPECT_EQ(calls[2]["class"], PromoDeckClassName);
    EXPECT_EQ(calls[2]["method"], "rectangleBannerHide");
    EXPECT_EQ(calls[3]["method"], "hideBanner");
}

TEST_F(BridgeTest, OnlyExactlyYesCountsAsYes) {
    std::string answer;
    // The reference capture lets one registration serve the whole loop: assigning answer changes
    // what both methods return at the next call.
    auto serve = [&answer](const std::vector<jni::Arg>&) { return jni::Value::string(answer); };
    jni::registerStatic(AppActivityClassName, "CheckConsent", "()Ljava/lang/String;", serve);
    jni::registerStatic(PromoDeckClassName, "isLoadinterstitialAd", "()Ljava/lang/String;", serve);
    for (const char* a : {"YES", "yes", "Yes", "YES ", " YES", "YESS", ""}) {
        answer = a;
        bool expected = answer == "YES";
        EXPECT_EQ(BridgeClass::Get_Consent(), expected) << "'" << a << "'";
        EXPECT_EQ(PromoDeck::isInterstitalADLoaded(), expected) << "'" << a << "'";
    }
}

TEST_F(BridgeTest, RewardsReachOnlyTheRegisteredLiveListener) {
    PromoDeck::User_Earned_Reward();  // nobody listens: dropped
    Recorder kept;
    {
        Recorder gone;
        PromoDeck::setPromoDeckRewardListener(&gone);
        PromoDeck::Reward_Ad_Loaded();
        EXPECT_EQ(gone.got, std::vector<std::string>{"loaded"});
    }
    EXPECT_EQ(promoDeckRewardListener, nullptr) << "a destroyed listener unregisters itself";
    PromoDeck::User_Earned_Reward();

    PromoDeck::setPromoDeckRewardListener(&kept);
    {
        Recorder other;  // destroying a listener that is not the registered one leaves the registration alone
    }
    EXPECT_EQ(promoDeckRewardListener, &kept);
    PromoDeck::Reward_Ad_Failed_To_Load();
    PromoDeck::User_Earned_Reward();
    PromoDeck::removePromoDeckRewardListener();
    PromoDeck::User_Earned_Reward();
    EXPECT_EQ(kept.got, (std::vector<std::string>{"failed", "earned"}));
    auto rewards = Journal::get().entriesOf("reward");
    // Each of the six reports is journaled, heard or not: earned with nobody listening, loaded to
    // gone, earned after gone died, failed and earned to kept, and earned after the removal. So
    // entries 0, 2 and 5 are the dropped ones.
    ASSERT_EQ(rewards.size(), 6u);
    EXPECT_FALSE(rewards[0]["listener"]);
    EXPECT_FALSE(rewards[2]["listener"]);
    EXPECT_FALSE(rewards[5]["listener"]);
}

// ---------------------------------------------------------------- the desktop side

class DesktopTest : public GameFixture {
  protected:
    void TearDown() override {
        PromoDeck::removePromoDeckRewardListener();
        GameFixture::TearDown();
    }
    // Addresses the platform side handed to the system browser (headless runs only log them).
    static std::vector<std::string> opened() {
        std::vector<std::string> out;
        for (auto& e : journal("platform"))
            if (e.contains("url") && e.value("opened", false)) out.push_back(e["url"]);
        return out;
    }
};

TEST_F(DesktopTest, DefaultsAnswerAsAnOfflineDesktopWithNoConsentPending) {
    start();
    EXPECT_TRUE(BridgeClass::Get_Consent());
    EXPECT_TRUE(BridgeClass::Can_Check_Connection());
    EXPECT_FALSE(BridgeClass::Is_Connected());
    EXPECT_FALSE(PromoDeck::isInterstitalADLoaded());
    driver().wait(1.0);
    EXPECT_TRUE(PromoDeck::isInterstitalADLoaded()) << "reported ready one second after start";
    for (int key : {0, 1, 2, 3, 4}) EXPECT_EQ(BridgeClass::Show_Level_No(key), "");
}

TEST_F(DesktopTest, SettingsFileChangesTheAnswersAndABadOneIsIgnored) {
    write("desktop.json", R"({"online": true, "consentPending": true, "adReadyAfter": 0,
                              "moreAppsUrl": "https://example.org/more", "privacyUrl": 5})");
    start();
    EXPECT_TRUE(BridgeClass::Is_Connected());
    EXPECT_FALSE(BridgeClass::Get_Consent());
    EXPECT_TRUE(PromoDeck::isInterstitalADLoaded());
    BridgeClass::MoreGame();
    EXPECT_TRUE(opened().empty()) << "only past the grown-up gate";
    passGate();
    EXPECT_EQ(opened(), std::vector<std::string>{"https://example.org/more"});
    EXPECT_TRUE(logged("\"privacyUrl\""));
    EXPECT_EQ(Privacy_Page_Address(), desktop::Settings().privacyUrl) << "a wrong member keeps its default";

    // The old game has to go before start can build one that reads the changed file, and the
    // journal is emptied so that the log line cannot come from the first run.
    driver_.reset();
    write("desktop.json", "[1, 2");
    Journal::get().clear();
    start();
    EXPECT_TRUE(logged("desktop.json is not a JSON object"));
    // The first run was online, so false here shows a fall back to the defaults and not to the
    // earlier settings.
    EXPECT_FALSE(BridgeClass::Is_Connected());
}

TEST_F(DesktopTest, ConfigurationTextsFromTheDataDirectoryOrTheNamedFile) {
    write("config.json", R"({"0": "2,3,4", "2": "true,true,false", "3": "30", "4": 7, "1": "never asked"})");
    start();
    EXPECT_EQ(BridgeClass::Show_Level_No(0), "2,3,4");
    EXPECT_EQ(BridgeClass::Show_Level_No(2), "true,true,false");
    EXPECT_EQ(BridgeClass::Show_Level_No(3), "30");
    EXPECT_EQ(BridgeClass::Show_Level_No(4), "") << "not a text";
    // The file does hold a text for key 1, yet the answer is empty: this key is not served from
    // the file.
    EXPECT_EQ(BridgeClass::Show_Level_No(1), "");
    EXPECT_TRUE(logged("member \"4\""));

    struct BadFile {
        const char* body;
        const char* line;
    } bad[] = {{"[\"2,3\"]", "is not a JSON object"},
               {"{\"0\": ", "is not a JSON object"},
               {nullptr, "cannot read"}};
    for (const auto& b : bad) {
        SCOPED_TRACE(b.line);
        driver_.reset();
        Journal::get().clear();
        std::string path = (dir_ / "other.json").string();
        // The file of the previous round is removed first, so the round with a null body really
        // has nothing to read.
        std::filesystem::remove(path);
        if (b.body) write("other.json", b.body);
        start([&](RuntimeOptions& o) { o.configFile = path; });
        EXPECT_TRUE(logged(b.line));
        // The config.json written above still has a text for key 0, so an empty answer shows that
        // a bad named file is not replaced by the one in the data directory.
        EXPECT_EQ(BridgeClass::Show_Level_No(0), "");
    }
}

TEST_F(DesktopTest, RewardedVideoIsAnInterludeThatThenReportsTheReward) {
    start();
    Recorder r;
    PromoDeck::setPromoDeckRewardListener(&r);
    interim(12, 1.5);
    BridgeClass::Show_Reward_Ad();
    EXPECT_TRUE(r.got.empty()) << "the grown-up gate comes first";
    passGate();
    EXPECT_EQ(r.got, std::vector<std::string>{"loaded"});
    driver().wait(0.1);
    driver().backKey();  // the interlude takes every input
    driver().tap(50, 940);
    EXPECT_FALSE(PopupOpen);
    EXPECT_EQ(MMV_STN->Panel_Flag, 0);
    // Loaded is reported as soon as the gate is passed, earned when the interlude ends. With the
    // 0.1 s above this makes 2.7 s and the reward is still out; 0.2 s more brings it, so it falls
    // between about 2.7 and 2.9 s.
    driver().wait(2.6);
    EXPECT_EQ(r.got.size(), 1u);
    driver().wait(0.2);
    EXPECT_EQ(r.got, (std::vector<std::string>{"loaded", "earned"}));
    driver().backKey();
    EXPECT_TRUE(PopupOpen) << "input is back once the interlude is gone";
}

TEST_F(DesktopTest, ARewardThatFailsToLoadSaysSo) {
    write("desktop.json", R"({"rewardFails": true})");
    start();
    Recorder r;
    PromoDeck::setPromoDeckRewardListener(&r);
    BridgeClass::Show_Reward_Ad();
    // The gate is not passed here and the failure arrives all the same. Five seconds is longer
    // than the interlude of the test above, so a late loaded or earned would show in the list.
    driver().wait(5);
    EXPECT_EQ(r.got, std::vector<std::string>{"failed"});
}

TEST_F(DesktopTest, AnalyticsAndPlatformEventsStayOnThisMachine) {
    start();
    interim(22, 1.5);
    HP_STN->Log_Print();
    BridgeClass::Vibrate(30);
    BridgeClass::RateGame();
    passGate();
    PromoDeck::setFirebaseEvent("Below60");
    EXPECT_TRUE(logged("Vibrate: 30 ms"));
    EXPECT_TRUE(logged("Rating prompt"));
    EXPECT_TRUE(logged("Event channel: Below60"));
    std::ifstream in(dir_ / "analytics.jsonl");
    std::vector<std::string> ops;
    for (std::string line; std::getline(in, line);) {
        auto j = nlohmann::json::parse(line);
        ops.push_back(j["op"].get<std::string>() +
                      (j.contains("name") ? ":" + j["name"].get<std::string>() : ""));
    }
    // The exact match also shows that the vibration, the rating prompt and the Below60 event leave
    // no entry in this file; they appear in the log.
    EXPECT_EQ(ops, (std::vector<std::string>{"start", "screen:Half_Jigsaw_View_Screen",
                                             "event:Half_Jigsaw_View_Start", "event:Half_Jigsaw_View_End"}));
}

}  // namespace
}  // namespace gk::test
