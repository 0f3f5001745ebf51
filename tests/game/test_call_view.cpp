// The call view as a child meets it in the headless game: dialling and the number display, random calls
// with the caller table, the whole call timeline with its sounds, hang-up at any stage, the video callers
// from the contact list with their bodies and talking mouths, the contact list's deafness under a popup, and
// leaving in the middle of a call. Read from dumps and the journal.
#include <algorithm>
#include <map>
#include <set>

#include "engine/Audio.h"
#include "tests/game/GameFixture.h"

namespace gk::test {
namespace {

using nlohmann::json;

// The box holds x, y, width and height, so a box of 100, 200, 50, 40 gives (125, 220). The result
// goes straight to the driver's taps.
Vec2 Centre(const json& node) {
    const json& b = node["box"];
    return {b[0].get<float>() + b[2].get<float>() / 2, b[1].get<float>() + b[3].get<float>() / 2};
}

std::string Picture(const json& node) {
    return node.value("picture", "");
}

// The number a picture such as "Phone_Character_12.png" carries.
int Number_In(const std::string& picture) {
    // For "Phone_Character_12.png" the last dot is at 18 and the last underscore before it at 15,
    // so the two characters from 16 are read as 12. The number must stand right before the
    // extension: on "Phone_Character_12_SFX.mp3" the piece is "SFX" and stoi throws.
    size_t end = picture.rfind('.');
    size_t start = picture.rfind('_', end) + 1;
    return std::stoi(picture.substr(start, end - start));
}

// Indexed by caller number; entry 0 is a filler because callers start at 1. The random draw gives
// 1 to 16, and 17 to 19 are the video callers. Texts repeat (1 and 13 are both Sheep), so a text
// alone does not identify a caller.
const char* const kCallerText[20] = {
    "",
    "Sheep Calling....",
    "Cow Calling....",
    "BUBOO Calling....",
    "Dog Calling....",
    "Frog Calling....",
    "LELA Calling....",
    "Cat Calling....",
    "Pig Calling....",
    "YOYO Calling....",
    "Fluffy Calling....",
    "Zebra Calling....",
    "Giraffe Calling....",
    "Sheep Calling....",
    "BOBO Calling....",
    "ZUZU Calling....",
    "Fox Calling....",
    "Unicorn Calling....",
    "Glimmerkin \n Calling....",
    "Robot Calling....",
};
const std::set<int> kCartoonCallers = {3, 6, 9, 10, 14, 15};

class CallViewTest : public GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        start();
        level(24, 1.2);  // the level's fade
        ASSERT_EQ(layerName(), "Call_View");
    }

    // Each call takes a new dump, so the result is a snapshot that has to be read again once time
    // has moved. It is returned as a copy because n points into the local dump. An unknown name
    // gives null, and reading a bool or number from a member of it throws.
    json node(const std::string& name) {
        json d = driver().dump();
        const json* n = Find(d["nodes"], [&](const json& j) { return j.value("name", "") == name; });
        return n ? *n : json();
    }
    void tapNode(const std::string& name) {
        json n = node(name);
        ASSERT_FALSE(n.is_null()) << name;
        Vec2 c = Centre(n);
        driver().tap(c.x, c.y);
    }
    double now() const { return director()->getTime(); }
    // The panel's battery icon, one of the phone's status icons.
    bool statusShown() {
        json d = driver().dump();
        const json* battery =
            Find(d["nodes"], [](const json& j) { return Picture(j).rfind("Battery_Use_", 0) == 0; });
        return battery && (*battery)["visible"].get<bool>();
    }

    // Effects played since `since` whose file contains `part`, in order.
    static std::vector<json> played(double since, const std::string& part) {
        // The part is matched anywhere in the file name, so "_SFX.mp3" finds any caller's voice.
        // The margin of 1e-6 keeps an effect played at the very moment of since, which rounding
        // could otherwise drop.
        std::vector<json> out;
        for (auto& e : journal("effect"))
            if (e["op"] == "play" && e["t"].get<double>() >= since - 1e-6 &&
                e["file"].get<std::string>().find(part) != std::string::npos)
                out.push_back(e);
        return out;
    }
    // Gives -1 for an effect that was never stopped, a time no check expects, so a missing stop
    // fails the comparison.
    static double stopTime(unsigned id) {
        for (auto& e : journal("effect"))
            if (e["op"] == "stop" && e["id"].get<unsigned>() == id) return e["t"].get<double>();
        return -1;
    }
    // The length tells the buzzes apart: 40 ms belongs to a dialled key, 30 ms to a hang-up.
    static int vibrations(int ms, double since) {
        int n = 0;
        for (auto& e : journal("bridge"))
            n += e["method"] == "vibrate" && e["args"][0] == ms && e["t"].get<double>() >= since - 1e-6;
        return n;
    }
    // The visible digits on the display, left to right, as (x in the panel, digit).
    std::vector<std::pair<int, int>> display() {
        // The slot number does not have to match the place on the display, so the pairs are sorted
        // by x before they are compared.
        std::vector<std::pair<int, int>> out;
        for (int i = 1; i <= 5; ++i) {
            json slot = node("Digit_Slot_" + std::to_string(i));
            if (slot["visible"].get<bool>()) {
                EXPECT_EQ(slot["y"].get<float>(), 185);
                out.emplace_back(int(slot["x"].get<float>()), Number_In(Picture(slot)));
            }
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    // Opens the contact list and releases contact n (pressed for `hold` seconds first).
    void callContact(int n, double hold = 0) {
        tapNode("Contacts_Btn");
        driver().wait(0.3);
        Vec2 c = Centre(node("Contact_Btn_" + std::to_string(n)));
        driver().down(c.x, c.y);
        driver().wait(hold);
        driver().up(c.x, c.y);
        driver().wait(0.25);  // the press bounce, then the call
    }
};

TEST_F(CallViewTest, DiallingFillsTheDisplayCentredThenScrollsKeepingTheNewestRightmost) {
    double t0 = now();
    for (int k = 1; k <= 3; ++k) tapNode("Dial_Btn_" + std::to_string(k));
    EXPECT_EQ(display(), (std::vector<std::pair<int, int>>{{300, 1}, {425, 2}, {550, 3}}));
    EXPECT_GT(node("Dial_Btn_3")["actions"].get<int>(), 0) << "the key shakes";
    for (int k = 4; k <= 7; ++k) tapNode("Dial_Btn_" + std::to_string(k));
    // The row holds five. Keys 6 and 7 each push the oldest digit out on the left, so 1 and 2 are
    // gone and 3 to 7 remain.
    EXPECT_EQ(display(),
              (std::vector<std::pair<int, int>>{{175, 3}, {300, 4}, {425, 5}, {550, 6}, {677, 7}}));
    for (int k = 1; k <= 7; ++k) EXPECT_EQ(played(t0, "Dail_Number_" + std::to_string(k)).size(), 1u) << k;
    EXPECT_EQ(vibrations(40, t0), 7);
    // Digits choose nothing: a call still goes to a drawn friend, and its hang-up clears the display.
    tapNode("Call_Btn");
    driver().wait(0.3);
    tapNode("Cut_Btn");
    EXPECT_TRUE(display().empty());
    // The keys are locked for 0.15 s after a hang-up, so the wait is needed for the 9 to register.
    // One digit alone sits in the middle place.
    driver().wait(0.2);
    tapNode("Dial_Btn_9");
    EXPECT_EQ(display(), (std::vector<std::pair<int, int>>{{425, 9}})) << "a fresh display starts centred";
}

TEST_F(CallViewTest, RandomCallRunsItsTimelineAndHangsUpByItselfAt16_25) {
    tapNode("Call_Btn");
    auto rings = played(0, "Dial_Ring_");
    ASSERT_EQ(rings.size(), 1u);
    // The start of the ring is the zero point of the call; the times in the table below are
    // counted from it.
    double t0 = rings[0]["t"].get<double>();
    EXPECT_GE(Number_In(rings[0]["file"]), 1);
    EXPECT_LE(Number_In(rings[0]["file"]), 4);
    driver().wait(1);
    EXPECT_FALSE(statusShown()) << "the phone's status icons hide during a call";
    int caller = Number_In(Picture(node("Character")));
    EXPECT_TRUE(node("Call_Popup")["visible"].get<bool>());
    EXPECT_TRUE(node("Call_Dim")["visible"].get<bool>());
    // The button's opacity doubles as its armed flag: 255 during a call, 254 after it, a
    // difference the eye does not see.
    EXPECT_EQ(node("Cut_Btn")["opacity"], 255) << "armed";
    // Together with the second above this reaches 17 s, past the hang-up at 16.25, so the whole
    // timeline is in the journal.
    driver().wait(16);

    struct Step {
        std::string file;
        double at;
        bool loop;
    };
    // The gaps are 0.5 s from pickup to voice, 10 s of talking and 3.4 s of engaged tone: 2.35 +
    // 0.5 = 2.85, + 10 = 12.85, + 3.4 = 16.25.
    const std::vector<Step> steps = {
        {rings[0]["file"], 0, false},
        {"Call_Pickup.mp3", 2.35, false},
        {"Phone_Character_" + std::to_string(caller) + "_SFX.mp3", 2.85, true},
        {"Engage_Tone.mp3", 12.85, false},
        {"Call_Hangup.mp3", 16.25, false},
    };
    std::map<std::string, unsigned> ids;
    for (const Step& s : steps) {
        auto p = played(t0, s.file);
        ASSERT_EQ(p.size(), 1u) << s.file;
        EXPECT_NEAR(p[0]["t"].get<double>() - t0, s.at, 0.02) << s.file;
        EXPECT_EQ(p[0]["loop"].get<bool>(), s.loop) << s.file;
        ids[s.file] = p[0]["id"].get<unsigned>();
    }
    // Each step stops the sound of the step before it; the looping voice ends with the engaged tone.
    EXPECT_NEAR(stopTime(ids["Call_Pickup.mp3"]) - t0, 2.85, 0.02);
    EXPECT_NEAR(stopTime(ids[steps[2].file]) - t0, 12.85, 0.02);
    EXPECT_NEAR(stopTime(ids["Engage_Tone.mp3"]) - t0, 16.25, 0.02);
    EXPECT_FALSE(Audio::get().isEffectPlaying(ids[steps[2].file]));
    EXPECT_EQ(vibrations(30, t0 + 16), 1);

    EXPECT_FALSE(node("Call_Popup")["visible"].get<bool>());
    EXPECT_FALSE(node("Call_Dim")["visible"].get<bool>());
    EXPECT_EQ(node("Cut_Btn")["opacity"], 254) << "disarmed";
    EXPECT_TRUE(statusShown());
}

TEST_F(CallViewTest, RandomCallersComeFromTheTableWithTheirTextAndPanel) {
    std::set<int> seen;
    // The caller is drawn at random, so the checks apply to whichever one comes up, and 14 rounds
    // are played to meet several of them.
    for (int call = 0; call < 14; ++call) {
        tapNode("Call_Btn");
        driver().wait(0.1);
        int caller = Number_In(Picture(node("Character")));
        seen.insert(caller);
        ASSERT_GE(caller, 1);
        ASSERT_LE(caller, 16) << "video callers answer from the contact list only";
        EXPECT_EQ(node("Caller_Label")["text"], kCallerText[caller]);
        std::string panel = Picture(node("Calling_Panel"));
        if (kCartoonCallers.count(caller)) {
            EXPECT_EQ(panel.rfind("Calling_Panel_Cartoon_", 0), 0u) << caller << " " << panel;
            EXPECT_GE(Number_In(panel), 1);
            EXPECT_LE(Number_In(panel), 6);
        } else {
            EXPECT_EQ(panel, "Calling_Panel_1.png") << caller;
        }
        EXPECT_TRUE(node("Calling_Panel")["visible"].get<bool>());
        EXPECT_EQ(Picture(node("Call_Popup")), "Phone_Call_Popup.png");
        EXPECT_FALSE(node("Unicorn_Body")["visible"].get<bool>());
        EXPECT_FALSE(node("Robot_Body")["visible"].get<bool>());
        EXPECT_FALSE(node("Lips")["visible"].get<bool>());
        json cut = node("Cut_Btn"), label = node("Caller_Label");
        EXPECT_EQ(cut["x"], 426);
        EXPECT_EQ(cut["y"], 500);
        EXPECT_EQ(label["y"], 680);
        tapNode("Cut_Btn");
        driver().wait(0.2);
    }
    EXPECT_GE(seen.size(), 6u) << "the draw reaches many callers";
}

TEST_F(CallViewTest, HangUpDuringRingingStopsTheRingAtOnceAndNothingLaterRuns) {
    tapNode("Call_Btn");
    auto rings = played(0, "Dial_Ring_");
    ASSERT_EQ(rings.size(), 1u);
    unsigned ring = rings[0]["id"].get<unsigned>();
    driver().wait(1);
    double cut = now();
    tapNode("Cut_Btn");
    EXPECT_NEAR(stopTime(ring), cut, 0.02);
    EXPECT_EQ(played(cut, "Call_Hangup.mp3").size(), 1u);
    EXPECT_EQ(vibrations(30, cut), 1);
    // The 0.15 s lock after hang-up: a key tapped at once is ignored, one tapped after it counts.
    tapNode("Dial_Btn_5");
    EXPECT_TRUE(played(cut, "Dail_Number_").empty());
    driver().wait(0.2);
    tapNode("Dial_Btn_5");
    EXPECT_EQ(played(cut, "Dail_Number_5").size(), 1u);

    // The call would now be more than 17 s old, past the last step at 16.25, so a step left
    // scheduled would have run.
    driver().wait(16);
    for (const char* later : {"Call_Pickup.mp3", "_SFX.mp3", "Engage_Tone.mp3"})
        EXPECT_TRUE(played(cut, later).empty()) << later;
    EXPECT_EQ(played(cut, "Call_Hangup.mp3").size(), 1u) << "the timeline does not hang up again";
}

TEST_F(CallViewTest, VideoCallersShowTheirBodyHandsAndAMouthThatStopsAtTheEngagedTone) {
    // Taken before the list is opened or a call made. The check of contact 13 at the end reads
    // this dump and c13 points into it, so it has to live to the end of the test.
    json list = driver().dump();
    struct Video {
        int caller;
        std::string body, other, left, right, lips;
    };
    // Callers 17 and 18 share the unicorn's body, hands and mouth and differ in picture and text;
    // other names the body that must stay hidden.
    const std::vector<Video> videos = {
        {17, "Unicorn_Body", "Robot_Body", "Unicorn_LHand", "Unicorn_RHand", "Phone_Unicorn_Lips_"},
        {18, "Unicorn_Body", "Robot_Body", "Unicorn_LHand", "Unicorn_RHand", "Phone_Unicorn_Lips_"},
        {19, "Robot_Body", "Unicorn_Body", "Robot_LHand", "Robot_RHand", "Phone_Robot_Lips_"},
    };
    for (const Video& v : videos) {
        SCOPED_TRACE(v.caller);
        double t0 = now();
        callContact(v.caller, v.caller == 17 ? 0.5 : 0);
        auto rings = played(t0, "Dial_Ring_");
        ASSERT_EQ(rings.size(), 1u);
        if (v.caller == 17) {
            // The list takes 0.3 s and the hold 0.5 s, so a call on release rings after about 0.8
            // s, one on press soon after 0.3 s. The limit of 0.75 tells them apart.
            EXPECT_GT(rings[0]["t"].get<double>(), t0 + 0.75) << "it calls on release";
        }
        double ring = rings[0]["t"].get<double>();

        EXPECT_EQ(Picture(node("Call_Popup")), "Calling_BG_Last.png");
        EXPECT_EQ(Picture(node("Character")), "Phone_Character_" + std::to_string(v.caller) + ".png");
        EXPECT_EQ(node("Caller_Label")["text"], kCallerText[v.caller]);
        EXPECT_FALSE(node("Calling_Panel")["visible"].get<bool>());
        json body = node(v.body);
        EXPECT_TRUE(body["visible"].get<bool>());
        EXPECT_EQ(body["x"], 426);
        EXPECT_EQ(body["y"], 850);
        EXPECT_FALSE(node(v.other)["visible"].get<bool>());
        EXPECT_TRUE(node(v.left)["visible"].get<bool>());
        EXPECT_TRUE(node(v.right)["visible"].get<bool>());
        EXPECT_GT(node(v.left)["actions"].get<int>(), 0) << "the left hand waves";
        EXPECT_EQ(node("Cut_Btn")["y"], 400);

        // The mouth opens and closes while the caller talks...
        driver().wait(ring + 3.0 - now());
        std::set<std::string> mouths;
        // The voice starts at 2.85 s, so at 3.0 the caller is talking. Four looks 0.12 s apart
        // must catch two different mouth pictures; a single look could not tell a moving mouth
        // from a still one.
        for (int i = 0; i < 4; ++i) {
            json lips = node("Lips");
            EXPECT_TRUE(lips["visible"].get<bool>());
            EXPECT_EQ(Picture(lips).rfind(v.lips, 0), 0u) << Picture(lips);
            mouths.insert(Picture(lips));
            driver().wait(0.12);
        }
        EXPECT_GE(mouths.size(), 2u);
        // ...and stops with the engaged tone, before the call has hung up.
        driver().wait(ring + 12.95 - now());
        // This is 0.1 s after the engaged tone begins and over three seconds before the hang-up,
        // so the mouth must have no running action while the popup is still open.
        EXPECT_EQ(node("Lips")["actions"], 0);
        EXPECT_TRUE(node("Call_Popup")["visible"].get<bool>());
        tapNode("Cut_Btn");
        driver().wait(0.2);
    }
    // Contact 13 stays off the list.
    const json* c13 =
        Find(list["nodes"], [](const json& j) { return j.value("name", "") == "Contact_Btn_13"; });
    ASSERT_NE(c13, nullptr);
    EXPECT_GT((*c13)["x"].get<float>(), 10000);
    EXPECT_FALSE(node("Contact_No_Btn_13")["visible"].get<bool>());
}

TEST_F(CallViewTest, ContactListIsDeafWhileThePanelsPopupIsOpen) {
    tapNode("Contacts_Btn");
    driver().wait(0.3);
    Vec2 contact = Centre(node("Contact_Btn_1"));
    driver().backKey();
    driver().wait(0.6);
    ASSERT_TRUE(driver().dump()["globals"]["PopupOpen"].get<bool>());
    double t0 = now();
    driver().tap(contact.x, contact.y);
    driver().wait(0.4);
    EXPECT_TRUE(played(t0, "Dial_Ring_").empty());
    // NO closes the popup; the list hears again.
    json d = driver().dump();
    std::vector<const json*> items;
    // The predicate records menu items and returns false each time, so Find walks the whole tree
    // and never stops at a match. The pointers go into d, which has to outlive them.
    Find(d["nodes"], [&](const json& j) {
        if (j.value("type", "") == "MenuItemImage") items.push_back(&j);
        return false;
    });
    ASSERT_EQ(items.size(), 2u);
    Vec2 no = Centre(*items[1]);
    driver().tap(no.x, no.y);
    driver().wait(1.0);
    driver().tap(contact.x, contact.y);
    driver().wait(0.3);
    // Counted from before the blocked tap, so exactly one ring also shows that this tap was not
    // kept and run later.
    EXPECT_EQ(played(t0, "Dial_Ring_").size(), 1u);
}

// Leaving mid-call must not let the caller's looping voice (or the ring) play on over the next screens.
TEST_F(CallViewTest, LeavingInTheMiddleOfACallSilencesIt) {
    for (const char* way : {"done button", "exit popup"}) {
        SCOPED_TRACE(way);
        // The first way ends on the level screen, so the call view has to be entered again.
        if (std::string(way) == "exit popup") level(24, 1.2);
        double t0 = now();
        tapNode("Call_Btn");
        driver().wait(5.5);  // talking, and the done button is out
        // By 5.5 s the voice has been looping since 2.85 and would go on to 12.85, so leaving
        // falls in the middle of it.
        auto voices = played(t0, "_SFX.mp3");
        ASSERT_EQ(voices.size(), 1u);
        unsigned voice = voices[0]["id"].get<unsigned>();
        // Checked first, because silence after leaving proves nothing if the voice was not
        // sounding before.
        ASSERT_TRUE(Audio::get().isEffectPlaying(voice));

        double leave = now();
        if (std::string(way) == "done button") {
            json d = driver().dump();
            const json* done =
                Find(d["nodes"], [](const json& j) { return Picture(j) == "BT_HOME_STN.png"; });
            ASSERT_NE(done, nullptr);
            driver().tap(Centre(*done).x, Centre(*done).y);
        } else {
            driver().backKey();
            driver().wait(0.6);
            json d = driver().dump();
            const json* yes =
                Find(d["nodes"], [](const json& j) { return j.value("type", "") == "MenuItemImage"; });
            ASSERT_NE(yes, nullptr);
            // The moment of leaving is set again, as the call goes on while the popup opens and
            // the stop has to come with the YES.
            leave = now();
            driver().tap(Centre(*yes).x, Centre(*yes).y);
        }
        driver().wait(0.1);
        EXPECT_FALSE(Audio::get().isEffectPlaying(voice));
        EXPECT_NEAR(stopTime(voice), leave, 0.05);
        driver().wait(3);
        EXPECT_EQ(layerName(), "LevelScreen");
        for (const char* later : {"Engage_Tone.mp3", "Call_Hangup.mp3", "Dial_Ring_", "_SFX.mp3"})
            EXPECT_TRUE(played(leave, later).empty()) << later;
    }
}

}  // namespace
}  // namespace gk::test
