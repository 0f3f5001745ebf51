// The way in: the loading screen's count (timers, consent pause, advertisement switch, preloads, event) and
// the home screen (layout from the panel, entrance, greeting, buttons, the way on to the level screen, and
// the exit popup that ends the program).
#include <cmath>
#include <string>
#include <vector>

#include "bridge/BridgeClass.h"
#include "engine/Audio.h"
#include "engine/Platform.h"
#include "engine/Store.h"
#include "kit/Setting_Panel.h"
#include "phone/MainScreen.h"
#include "tests/game/GameFixture.h"

namespace gk::test {
namespace {

using nlohmann::json;

// The first node of the tree (depth first) for which `match` holds; null json when there is none.
template <class Match>
json findNode(const json& node, Match match) {
    if (node.is_null()) return json();
    if (match(node)) return node;
    if (node.contains("children"))
        for (const json& c : node["children"])
            if (json found = findNode(c, match); !found.is_null()) return found;
    return json();
}
json byPicture(const json& dump, const std::string& picture) {
    return findNode(dump["nodes"], [&](const json& n) { return n.value("picture", "") == picture; });
}
json byType(const json& dump, const std::string& type) {
    return findNode(dump["nodes"], [&](const json& n) { return n["type"] == type; });
}
Vec2 centre(const json& node) {
    const json& b = node["box"];
    return {b[0].get<float>() + b[2].get<float>() / 2, b[1].get<float>() + b[3].get<float>() / 2};
}

std::vector<json> effects(const std::string& op) {
    std::vector<json> out;
    for (const json& e : Journal::get().entriesOf("effect"))
        if (e["op"] == op) out.push_back(e);
    return out;
}
std::vector<std::string> files(const std::vector<json>& entries) {
    std::vector<std::string> out;
    for (const json& e : entries) out.push_back(e["file"]);
    return out;
}
double firstTime(const std::string& kind, const std::string& field, const std::string& value) {
    for (const json& e : Journal::get().entriesOf(kind))
        if (e.value(field, "") == value) return e["t"];
    return -1;
}
std::vector<std::string> channelEvents() {
    std::vector<std::string> out;
    for (const json& e : Journal::get().entriesOf("bridge"))
        if (e["method"] == "firebaseEvent") out.push_back(e["args"][0]);
    return out;
}

std::vector<std::string> g_opened;
bool recordingOpener(const std::string& url) {
    g_opened.push_back(url);
    return true;
}

class LoadingHomeTest : public GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        g_opened.clear();
        setUrlOpener(recordingOpener);  // never a real browser from a test
    }
    void TearDown() override {
        setUrlOpener(nullptr);
        GameFixture::TearDown();
    }
    // A fresh launch with these desktop settings (the globals back to program load, as in a new process).
    void launch(const std::string& desktopJson = "{}") {
        Globals_Reset();
        Journal::get().clear();
        write("desktop.json", desktopJson);
        start();
    }
    // Waits frame by frame until the layer is `name`, at most `limit` seconds; the seconds it took.
    double waitFor(const std::string& name, double limit) {
        double t0 = director()->getTime();
        while (layerName() != name && director()->getTime() - t0 < limit) driver().wait(1.0 / 60);
        return director()->getTime() - t0;
    }
    // The percentage label as shown: its text, or "" while it is hidden.
    std::string shownPercentage() {
        json label = byType(driver().dump(), "Label");
        return (!label.is_null() && label["visible"].get<bool>()) ? label["text"].get<std::string>() : "";
    }
    // The home screen, built now in place of whatever runs, and its first frame.
    void home() {
        director()->replaceScene(MainScreen::createScene(), 0);
        driver().wait(1.0 / 60);
        ASSERT_EQ(layerName(), "MainScreen");
    }
    void tap(const std::string& picture) {
        json n = byPicture(driver().dump(), picture);
        ASSERT_FALSE(n.is_null()) << picture;
        Vec2 c = centre(n);
        driver().tap(c.x, c.y);
    }
};

// ---------------------------------------------------------------- loading screen

TEST_F(LoadingHomeTest, FreshStartCountsToAHundredPreloadsEverySoundAndFadesHome) {
    launch();
    ASSERT_EQ(layerName(), "Loading_Screen");
    EXPECT_TRUE(First_Time_Enter);
    json label = byType(driver().dump(), "Label");
    EXPECT_EQ(label["text"], "0%");
    EXPECT_FALSE(label["visible"].get<bool>());

    // Every step shows the next number; the 101st ends the count without being shown.
    std::vector<std::string> seen;
    while (layerName() == "Loading_Screen" && director()->getTime() < 20) {
        std::string shown = shownPercentage();
        if (!shown.empty() && (seen.empty() || seen.back() != shown)) seen.push_back(shown);
        driver().wait(1.0 / 60);
    }
    ASSERT_EQ(seen.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(seen[size_t(i)], std::to_string(i + 1) + "%");

    // The desktop's advertisement is ready after 1 s: one slow step, then 0.05 s steps, so "Below60".
    EXPECT_EQ(channelEvents(), std::vector<std::string>{"Below60"});
    double fade = firstTime("scene", "op", "replace");
    EXPECT_NEAR(fade, 0.2 + 1.0 + 100 * 0.05, 0.05);
    ASSERT_EQ(journal("scene").back()["fade"], 1.0);

    // The numbered families come 1 s after the timers start, member n of every family before member n + 1.
    auto preloads = effects("preload");
    std::vector<std::string> names = files(preloads);
    auto at = [&](const std::string& f) { return std::find(names.begin(), names.end(), f) - names.begin(); };
    EXPECT_LT(at("MV_Emoji_SFX_1.mp3"), at("EMV_Sound_Effect_1.mp3"));
    EXPECT_LT(at("EMV_Sound_Effect_1.mp3"), at("MV_Emoji_SFX_2.mp3"));
    EXPECT_LT(at("Phone_Character_19_SFX.mp3"), at("MV_Emoji_SFX_20.mp3"));
    EXPECT_EQ(names[size_t(at("MV_Emoji_SFX_36.mp3")) - 1], "MV_Emoji_SFX_35.mp3");
    EXPECT_NEAR(preloads[size_t(at("MV_Emoji_SFX_1.mp3"))]["t"].get<double>(), 1.2, 0.02);
    // The named effects at the last step, the praise sounds first, before the fade.
    size_t praise = size_t(at("Appriciation_1.mp3"));
    ASSERT_LT(praise + 6, names.size());
    EXPECT_EQ(names[praise + 5], "Appriciation_6.mp3");
    EXPECT_EQ(names[praise + 6], "Right.wav");
    EXPECT_EQ(names.back(), "WrongSound.mp3");
    EXPECT_NEAR(preloads.back()["t"].get<double>(), fade, 0.02);
    EXPECT_EQ(names.size() - praise, 6u + 103u);
    EXPECT_EQ(names.size(), 1u + 174u + 109u) << "the start-up track, the families, the named effects";
    for (const json& p : preloads) EXPECT_TRUE(p["ok"].get<bool>()) << p["file"];

    // The fade ends on the home screen.
    EXPECT_NEAR(waitFor("MainScreen", 2), 0.0, 0.05);
    EXPECT_EQ(Selected_Level, -1);
}

struct AdCase {
    const char* what;
    const char* desktop;
    const char* event;
    int stepsBeforeSwitch;  // -1: no switch
    double end;             // clock time of the fade home
};

TEST_F(LoadingHomeTest, TheAdvertisementReportDecidesTheTimerAndTheEvent) {
    const AdCase cases[] = {
        {"never ready: 101 slow steps", R"({"adReadyAfter": 1000})", "Above60", -1, 0.2 + 101 * 0.6},
        {"ready at step 28", R"({"adReadyAfter": 17})", "Below60", 28, 17.2 + 73 * 0.05},
    };
    for (const AdCase& c : cases) {
        SCOPED_TRACE(c.what);
        launch(c.desktop);
        if (c.stepsBeforeSwitch > 0) {
            driver().wait(17.15);
            EXPECT_EQ(shownPercentage(), std::to_string(c.stepsBeforeSwitch) + "%");
            driver().wait(0.12);  // the check at 17.2 s switched to the fast timer
            EXPECT_EQ(shownPercentage(), std::to_string(c.stepsBeforeSwitch + 1) + "%");
        }
        waitFor("MainScreen", 70);
        EXPECT_NEAR(firstTime("scene", "op", "replace"), c.end, 0.05);
        EXPECT_EQ(channelEvents(), std::vector<std::string>{c.event});
    }
}

struct ConsentCase {
    const char* what;
    bool online, pending, canAskConnectivity;
    bool counts;
};

TEST_F(LoadingHomeTest, OnlyAPendingConsentOnAnOnlineDeviceHoldsTheCounter) {
    const ConsentCase cases[] = {
        {"offline, consent pending", false, true, true, true},
        {"online, consent given", true, false, true, true},
        {"consent pending, connectivity unknown", true, true, false, true},
        {"online, consent pending", true, true, true, false},  // last: it goes on below
    };
    for (const ConsentCase& c : cases) {
        SCOPED_TRACE(c.what);
        launch(json{{"online", c.online}, {"consentPending", c.pending}, {"adReadyAfter", 1000}}.dump());
        if (!c.canAskConnectivity)
            jni::registerStatic(ConnectivityClassName, "isConnectedToInternet", "()Z", nullptr);
        driver().wait(0.2 + 5 * 0.6 + 0.1);
        EXPECT_EQ(shownPercentage(), c.counts ? "5%" : "");
        // The connectivity question is asked only when the consent answer is not "YES".
        EXPECT_EQ(logged("is connected:"), c.pending && c.canAskConnectivity);
        if (c.pending && c.canAskConnectivity) {
            EXPECT_TRUE(logged(c.online ? "is connected: 1" : "is connected: 0"));
        }
    }

    // A consent given later lets the frozen counter go on from where it stood.
    jni::registerStatic(AppActivityClassName, "CheckConsent", "()Ljava/lang/String;",
                        [](const std::vector<jni::Arg>&) { return jni::Value::string("YES"); });
    driver().wait(0.6);
    EXPECT_EQ(shownPercentage(), "1%");
}

// ---------------------------------------------------------------- home screen

struct ScreenCase {
    int w, h;
};

TEST_F(LoadingHomeTest, TheButtonRowIsLaidOutFromThePanelsHiddenSettingsButton) {
    const ScreenCase screens[] = {{640, 1136}, {1536, 2048}, {1080, 2340}};
    for (const ScreenCase& s : screens) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        Globals_Reset();
        start([&](RuntimeOptions& o) {
            o.width = s.w;
            o.height = s.h;
        });
        home();
        json d = driver().dump();
        ASSERT_NE(MS_STN, nullptr);
        const float Sx = float(int(50 - Max_Gap_WIDTH)), Sy = float(int(940 + 0.6 * double(Max_Gap_HEIGHT)));
        for (Node* b : {(Node*)MS_STN->Level_Btn, (Node*)MS_STN->Setting_Btn, (Node*)MS_STN->Music_Btn,
                        (Node*)MS_STN->Sound_Btn})
            EXPECT_EQ(b->getScaleX(), 0.0f);
        struct Place {
            const char* picture;
            float x, y;
        };
        const Place places[] = {
            {"BT_privacy_policy.png", Sx, Sy},
            {"BT_MORE.png", 50 - Max_Gap_WIDTH, Sy - 100},
            {"BT_Sound_on.png", Max_Gap_WIDTH + 590, Sy},
            {"BT_Music_on.png", Max_Gap_WIDTH + 590, Sy - 100},
            {"MS_Play.png", 450, 109.23f},
        };
        for (const Place& p : places) {
            json n = byPicture(d, p.picture);
            ASSERT_FALSE(n.is_null()) << p.picture;
            EXPECT_NEAR(n["x"].get<double>(), p.x, 1e-3) << p.picture;
            EXPECT_NEAR(n["y"].get<double>(), p.y, 1e-3) << p.picture;
            EXPECT_EQ(n["scaleX"], 0.0) << p.picture << " waits for its pop-in";
        }
        json rainbow = byType(d, "ProgressTimer");
        EXPECT_NEAR(rainbow["x"].get<double>(), -Max_Gap_WIDTH, 1e-3);
        json layer = findNode(d["nodes"], [](const json& n) { return n["class"] == "MainScreen"; });
        EXPECT_NEAR(layer["scaleX"].get<double>(), Max_ScaleX, 1e-3);
        EXPECT_NEAR(layer["scaleY"].get<double>(), Max_ScaleY, 1e-3);
    }
}

TEST_F(LoadingHomeTest, EntranceCubesRainbowAndTheGreetingFollowTheirClock) {
    launch();
    home();
    const double t0 = director()->getTime();
    auto at = [&](double t) { driver().wait(t0 + t - director()->getTime()); };
    EXPECT_EQ(byType(driver().dump(), "Skeleton")["animation"], "1");
    EXPECT_EQ(effectsPlayed("MS_Call_Dial.mp3"), 1) << "heard at creation, before any button shows";

    at(1.95);
    EXPECT_EQ(byPicture(driver().dump(), "BT_privacy_policy.png")["scaleX"], 0.0);
    EXPECT_EQ(effectsPlayed("MS_Princess_Happy.mp3"), 1);
    at(2.6);
    EXPECT_EQ(byPicture(driver().dump(), "BT_privacy_policy.png")["scaleX"], 0.8);
    EXPECT_EQ(byPicture(driver().dump(), "MS_Play.png")["scaleX"], 0.0);
    EXPECT_EQ(byType(driver().dump(), "Skeleton")["animation"], "2");
    at(3.3);
    json d = driver().dump();
    for (const char* b : {"BT_privacy_policy.png", "BT_Sound_on.png", "BT_Music_on.png", "BT_MORE.png"})
        EXPECT_EQ(byPicture(d, b)["scaleX"], 0.8) << b;
    EXPECT_EQ(byPicture(d, "MS_Play.png")["scaleX"], 0.6);
    EXPECT_EQ(effectsPlayed("Button_Scale.mp3"), 5);

    // The three lower cubes give way as the fourth lands on them (3.75 s), then all rest on the stack.
    at(3.6);
    double lowest = 1e9, lowestAt = 0;
    while (director()->getTime() < t0 + 4.3) {
        double y = byPicture(driver().dump(), "MS_Cube_1.png")["y"];
        if (y < lowest) lowest = y, lowestAt = director()->getTime() - t0;
        driver().wait(1.0 / 60);
    }
    EXPECT_NEAR(lowest, 100, 0.5);
    EXPECT_NEAR(lowestAt, 4.0, 0.05);
    d = driver().dump();
    const Vec2 rest[4] = {{181.76f, 120}, {103.25f, 117.44f}, {154.45f, 78.18f}, {142.51f, 146.45f}};
    for (int i = 0; i < 4; ++i) {
        json cube = byPicture(d, "MS_Cube_" + std::to_string(i + 1) + ".png");
        EXPECT_NEAR(cube["x"].get<double>(), rest[i].x, 1e-3) << i + 1;
        EXPECT_NEAR(cube["y"].get<double>(), rest[i].y, 1e-3) << i + 1;
        EXPECT_EQ(cube["actions"], 0) << i + 1;
    }

    // The rainbow: drawn over 5 s, shown 3 s, faded over 1 s, hidden 3 s, reset, 1 s, again.
    auto rainbow = [&] { return byType(driver().dump(), "ProgressTimer"); };
    at(5.05);
    EXPECT_EQ(rainbow()["percentage"], 100.0);
    at(8.5);
    EXPECT_NEAR(rainbow()["opacity"].get<double>(), 127, 6);
    at(12.15);
    EXPECT_EQ(rainbow()["percentage"], 0.0);
    EXPECT_EQ(rainbow()["opacity"], 0);
    at(13.6);
    EXPECT_EQ(rainbow()["opacity"], 255);
    EXPECT_NEAR(rainbow()["percentage"].get<double>(), 10, 1);

    // The greeting comes again after five passes of the 1.6 s idle loop.
    EXPECT_EQ(effectsPlayed("MS_Call_Dial.mp3"), 2);
    EXPECT_NEAR(firstTime("effect", "file", "MS_Call_Dial.mp3"), t0, 0.02);
    double second = -1;
    for (const json& e : effects("play"))
        if (e["file"] == "MS_Call_Dial.mp3") second = e["t"];
    EXPECT_NEAR(second - t0, 8.0, 0.05);
}

TEST_F(LoadingHomeTest, TogglesStoreTheSettingsAndIgnoreTapsWhileTheyPulse) {
    launch();
    home();
    driver().wait(3.3);
    auto& store = Store::get();
    auto& audio = Audio::get();
    auto lastPressVolume = [] {
        double v = -1;
        for (const json& e : effects("play"))
            if (e["file"] == "Button_Press.mp3") v = e["volume"];
        return v;
    };

    tap("BT_Sound_on.png");
    EXPECT_FALSE(store.getBool("SoundOn"));
    EXPECT_FLOAT_EQ(audio.getEffectsVolume(), 0.001f) << "never fully silent";
    EXPECT_NEAR(lastPressVolume(), 0.001, 1e-6) << "the press is heard at the new volume";
    tap("BT_Sound_off.png");  // still pulsing
    EXPECT_FALSE(store.getBool("SoundOn"));
    EXPECT_EQ(effectsPlayed("Button_Press.mp3"), 1);
    driver().wait(0.65);
    tap("BT_Sound_off.png");
    EXPECT_TRUE(store.getBool("SoundOn"));
    EXPECT_FLOAT_EQ(audio.getEffectsVolume(), 1.0f);

    tap("BT_Music_on.png");
    EXPECT_FALSE(store.getBool("MusicOn"));
    EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), 0.0f);
    driver().wait(0.65);
    tap("BT_Music_off.png");
    EXPECT_TRUE(store.getBool("MusicOn"));
    EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), 0.03f);

    // A new home screen shows the stored choice.
    tap("BT_Sound_on.png");
    home();
    EXPECT_FALSE(byPicture(driver().dump(), "BT_Sound_off.png").is_null());
}

TEST_F(LoadingHomeTest, MoreAppsAndPrivacyOpenThroughThePlatformAfterTheirPress) {
    launch(
        R"({"privacyUrl": "https://example.org/little-privacy", "moreAppsUrl": "https://example.org/apps"})");
    home();
    driver().wait(2.2);
    tap("BT_privacy_policy.png");  // still popping in: ignored
    EXPECT_EQ(effectsPlayed("Button_Press.mp3"), 0);
    driver().wait(1.1);

    tap("BT_MORE.png");
    EXPECT_FALSE(driver().dump()["inputEnabled"].get<bool>()) << "the touch gate closes for 1 s";
    EXPECT_EQ(bridgeCalls("moreApps"), 0);
    driver().wait(0.32);
    EXPECT_EQ(bridgeCalls("moreApps"), 1);
    tap("BT_privacy_policy.png");  // the gate is still closed
    EXPECT_TRUE(g_opened.empty()) << "the grown-up gate comes first";
    driver().wait(0.7);
    EXPECT_TRUE(driver().dump()["inputEnabled"].get<bool>());
    passGate();
    EXPECT_TRUE(g_opened == std::vector<std::string>{"https://example.org/apps"});

    tap("BT_privacy_policy.png");
    driver().wait(1.0);  // the touch gate opens again
    passGate();
    EXPECT_TRUE(g_opened ==
                (std::vector<std::string>{"https://example.org/apps", "https://example.org/little-privacy"}));
    EXPECT_EQ(effectsPlayed("Button_Press.mp3"), 2);
}

TEST_F(LoadingHomeTest, PlayActsOnceEvenDuringItsPopInAndLeadsToTheLevelScreen) {
    launch();
    home();
    driver().wait(2.9);  // the play button is still growing
    tap("MS_Play.png");
    EXPECT_EQ(effectsPlayed("Sparkle.mp3"), 1);
    json d = driver().dump();
    EXPECT_FALSE(d["inputEnabled"].get<bool>());
    EXPECT_EQ(byPicture(d, "MS_Play.png")["tag"], 1);
    EXPECT_TRUE(byType(d, "ParticleSystem")["active"].get<bool>());

    // Input is off, and the busy mark would refuse it anyway.
    director()->input().setEnabled(true);
    tap("MS_Play.png");
    director()->input().setEnabled(false);
    EXPECT_EQ(effectsPlayed("Sparkle.mp3"), 1);

    const double tapped = director()->getTime();
    EXPECT_NEAR(waitFor("LevelScreen", 4), 2.3, 0.05);
    EXPECT_NEAR(journal("scene").back()["t"].get<double>() - tapped, 2.3, 0.05);
    EXPECT_FALSE(driver().dump()["inputEnabled"].get<bool>()) << "off until the 1 s fade ends";
    driver().wait(1.05);
    EXPECT_TRUE(driver().dump()["inputEnabled"].get<bool>());
}

TEST_F(LoadingHomeTest, PlayDuringAGreetingSilencesItsPendingVoice) {
    launch();
    home();
    driver().wait(8.5);  // the second greeting began at 8 s; its voice is due at 9.1 s
    ASSERT_EQ(effectsPlayed("MS_Call_Dial.mp3"), 2);
    tap("MS_Play.png");
    EXPECT_EQ(journal("effect").back()["file"], "Sparkle.mp3");
    driver().wait(1.0);
    EXPECT_EQ(effectsPlayed("MS_Princess_Happy.mp3"), 1);
    EXPECT_EQ(effectsPlayed("MS_Call_Dial.mp3"), 2);
}

TEST_F(LoadingHomeTest, BackKeyOpensTheExitPopupThatFreezesTheHomeButtonsAndYesEndsTheProgram) {
    launch();
    waitFor("MainScreen", 10);
    driver().wait(3.5);
    driver().backKey();
    EXPECT_TRUE(logged("Key with keycode 6 released"));
    EXPECT_TRUE(PopupOpen);
    driver().wait(0.6);
    tap("BT_Sound_on.png");
    EXPECT_TRUE(Store::get().getBool("SoundOn")) << "no home button reacts under the popup";
    EXPECT_EQ(effectsPlayed("Button_Press.mp3"), 0);

    // YES sits at (210, 170) in the popup, which is shown at 0.8.
    json popup = byPicture(driver().dump(), "BT_EXIT_POPUP.png");
    ASSERT_EQ(popup["scaleX"], 0.8);
    driver().tap(popup["box"][0].get<float>() + 210 * 0.8f, popup["box"][1].get<float>() + 170 * 0.8f);
    EXPECT_FALSE(director()->hasEnded());
    driver().wait(0.6);
    EXPECT_TRUE(director()->hasEnded());
    EXPECT_EQ(layerName(), "MainScreen");
}

}  // namespace
}  // namespace gk::test
