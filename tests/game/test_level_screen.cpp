// The level screen as a child meets it in the headless game: what each configuration shows on the pages and
// in the corners, every thumbnail starting its level and the done button coming back to the same page, the
// rating prompt, the arrows, the tap lock, the kept page and the back key. Read from dumps and the journal.
#include <algorithm>
#include <cstdio>
#include <set>
#include <utility>

#include "app/LevelScreen.h"
#include "app/LevelTable.h"
#include "tests/game/GameFixture.h"

namespace gk::test {
namespace {

using nlohmann::json;

// Resting places of the arrows. The arrow test also compares against kNext to tell which arrow a
// step taps.
const Vec2 kNext(450, 165), kPrev(190, 165);
// Position in the list is the display index, the value is the level. Levels 24 and 25 sit at
// positions 15 and 16 but show in the corners, so the pages close up around them.
const std::vector<int> kDefaultOrder = {2,  3,  4, 5,  6,  7,  10, 12, 13, 14, 16, 17, 18, 22,
                                        24, 25, 1, 11, 20, 21, 15, 19, 9,  23, 8,  26, 27};

// The comma goes in front of every part but the first, so there is none at the end, and an empty
// list gives an empty text.
std::string Join(const std::vector<std::string>& parts) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) out += (i ? "," : "") + parts[i];
    return out;
}
std::string Order_Text(const std::vector<int>& order) {
    std::vector<std::string> parts;
    for (int v : order) parts.push_back(std::to_string(v));
    return Join(parts);
}
// "true" for the first `shown` positions of 27, except the positions in `hidden` (1-based).
std::string Flags_Text(int shown, std::set<int> hidden = {}) {
    std::vector<std::string> parts;
    // Flags go by position, not by level number. Flags_Text(27, {15, 16}) hides levels 24 and 25
    // in the default order because they stand at those positions.
    for (int p = 1; p <= 27; ++p) parts.push_back(p <= shown && !hidden.count(p) ? "true" : "false");
    return Join(parts);
}

// The box holds left, bottom, width and height, so a box of 10, 20, 100, 40 has its centre at (60,
// 40).
Vec2 Centre(const json& node) {
    const json& b = node["box"];
    return {b[0].get<float>() + b[2].get<float>() / 2, b[1].get<float>() + b[3].get<float>() / 2};
}

// One thumbnail button as the dump shows it.
struct Thumb {
    // Counts from 1. Buttons placed directly on the screen are taken as thumbnails only when their
    // tag is at least 1.
    int index = 0;  // display index (its tag)
    int level = 0;  // from its picture; 0 without one
    int page = -1;  // -1: directly on the screen (a phone corner)
    Vec2 place;     // in its parent's space
    Vec2 centre;    // on the screen
    bool visible = false, enabled = true;
};

// The level screen's state read from one dump.
struct Screen {
    std::vector<Thumb> thumbs;
    // Stays -1 when the dump has no page view, for instance because another screen is running.
    int page = -1;
    float scroll = 0;
    // Remain null when the node is not in the dump.
    json next, prev, particle, globals;

    // The pointer leads into this Screen's own list, so it must not outlive the Screen. Calling it
    // on a temporary Read() is fine within one statement; anything kept longer is copied. Returns
    // null for an unknown index.
    const Thumb* thumb(int index) const {
        for (const Thumb& t : thumbs)
            if (t.index == index) return &t;
        return nullptr;
    }
    // Levels of the shown thumbnails on a page (-1: the corners), in display order.
    std::vector<int> shown(int page) const {
        std::vector<int> out;
        for (const Thumb& t : thumbs)
            if (t.page == page && t.visible) out.push_back(t.level);
        return out;
    }
};

Thumb Read_Thumb(const json& n, int page) {
    Thumb t;
    t.index = n["tag"];
    // Without a matching picture name the scan writes nothing and level keeps its 0.
    std::sscanf(n.value("picture", "").c_str(), "LS_Thumb_%d.png", &t.level);
    t.page = page;
    t.place = {n["x"].get<float>(), n["y"].get<float>()};
    t.centre = Centre(n);
    t.visible = n["visible"];
    // A node that carries no enabled entry counts as enabled.
    t.enabled = n.value("enabled", true);
    return t;
}

class LevelScreenTest : public GameFixture {
  protected:
    // Checks before waiting, so a condition that already holds costs no game time. With step 0.1
    // and limit 6 it gives up after about 60 waits. The assertion leaves just this helper; the
    // calling test runs on with the failure recorded.
    void Wait_Until(const std::function<bool()>& done, double limit, const char* what, double step = 0.1) {
        for (double t = 0; !done(); t += step) {
            ASSERT_LT(t, limit) << "still waiting for " << what;
            driver().wait(step);
        }
    }
    // The home screen once its buttons have popped in (the configuration has run by then).
    void Reach_Home() {
        // The layer's name alone is not enough: a tap is sent soon after, so the fade has to be
        // over as well.
        Wait_Until([this] { return layerName() == "MainScreen" && !director()->isInTransition(); }, 120,
                   "the home screen");
        driver().wait(3.5);
    }
    // From a fresh start through the home screen's play button.
    void Open(const std::function<void(RuntimeOptions&)>& tweak = {}) {
        // The tweak changes the start options before the game runs, for example the screen size.
        start(tweak);
        Reach_Home();
        Tap_Play();
    }
    void Tap_Play() {
        // The dump is kept in a variable because the found node is a pointer into it.
        json d = driver().dump();
        const json* play =
            Find(d["nodes"], [](const json& n) { return n.value("picture", "") == "MS_Play.png"; });
        ASSERT_NE(play, nullptr);
        // The button is found by its picture and tapped at its centre, so the helper does not
        // depend on a fixed position.
        Tap(Centre(*play));
        Wait_Until([this] { return layerName() == "LevelScreen" && !director()->isInTransition(); }, 6,
                   "the level screen");
    }
    void Tap(Vec2 p) { driver().tap(p.x, p.y); }

    // Turns a fresh dump into a Screen. Nothing is updated afterwards, so the tests read again
    // after every tap or wait whose effect they check.
    Screen Read() {
        json d = driver().dump();
        Screen s;
        s.globals = d["globals"];
        const json* layer = Find(d["nodes"], [](const json& n) { return n["class"] == "LevelScreen"; });
        // On another screen the result carries the globals but no thumbnails, and the page stays
        // -1.
        if (!layer) return s;
        for (const json& c : (*layer)["children"]) {
            std::string picture = c.value("picture", "");
            if (picture == "LS_Right_arrow.png") s.next = c;
            if (picture == "LS_Left_arrow.png") s.prev = c;
            if (c["type"] == "ParticleSystem") s.particle = c;
            // Buttons directly on the layer with a tag of 1 or more are the phone corners; they
            // get page -1.
            if (c["type"] == "Button" && c["tag"] >= 1) s.thumbs.push_back(Read_Thumb(c, -1));
            if (c["type"] != "PageView") continue;
            s.page = c["page"];
            s.scroll = c["scrollOffset"];
            for (const json& inner : c["children"]) {
                // The pages hang one level below the page view, inside its layout child; other
                // children are passed over.
                if (inner["type"] != "Layout") continue;
                int page = 0;
                for (const json& p : inner["children"]) {
                    // A page without children may lack the list, hence the empty default. The page
                    // number still goes up, so an empty page does not shift the ones after it.
                    for (const json& b : p.value("children", json::array()))
                        if (b["type"] == "Button") s.thumbs.push_back(Read_Thumb(b, page));
                    ++page;
                }
            }
        }
        return s;
    }

    void Turn_To(int page) {
        // Each tap turns one page and the farthest way is two, so three tries are enough. The loop
        // is bounded so that a stuck arrow ends in the assertion below instead of an endless loop.
        for (int i = 0; i < 3 && Read().page != page; ++i) {
            Tap(Read().page < page ? kNext : kPrev);
            driver().wait(0.4);
        }
        ASSERT_EQ(Read().page, page);
    }
    // The level `level` runs: its own layer, or the interim scene showing its class name.
    bool Level_Shown(int level) {
        json d = driver().dump();
        std::string name = Level_Class_Name(level);
        // A level with a layer of its own is known by the layer's name; otherwise the class name
        // is looked for among the shown texts.
        if (d["layer"] == name) return true;
        return Find(d["nodes"], [&](const json& n) { return n.value("text", "") == name; }) != nullptr;
    }
    // Scene changes asked for so far, with their fades.
    static std::vector<double> Fades() {
        // The size of the list counts the scene changes and its last entry is the newest fade.
        // Tests take the size beforehand and compare, since the journal keeps growing.
        std::vector<double> out;
        for (const json& e : journal("scene"))
            if (e["op"] == "replace") out.push_back(e["fade"]);
        return out;
    }
};

// ---------------------------------------------------------------- the whole way through

TEST_F(LevelScreenTest, EveryThumbnailStartsItsLevelAndTheDoneButtonComesBackToItsPage) {
    Open();
    Screen first = Read();
    ASSERT_EQ(first.thumbs.size(), 27u);
    std::set<int> levels;
    // Collected in a set: 27 buttons with 27 different levels means that no level is missing or
    // doubled.
    for (const Thumb& t : first.thumbs) levels.insert(t.level);
    EXPECT_EQ(levels.size(), 27u) << "every level once";

    int finished = 0;
    for (int j = 1; j <= 27; ++j) {
        Screen now = Read();
        ASSERT_NE(now.thumb(j), nullptr);
        const Thumb t = *now.thumb(j);
        int level = t.level;
        SCOPED_TRACE("display index " + std::to_string(j) + ", level " + std::to_string(level));
        // The corner phones have page -1 and can be tapped from any page, so no turning is needed
        // for them.
        if (t.page >= 0) Turn_To(t.page);
        int page = Read().page;
        // Read again after turning, because a thumbnail's place on the screen moves with the
        // scrolling.
        Vec2 at = Read().thumb(j)->centre;
        size_t fadesBefore = Fades().size();

        Tap(at);
        EXPECT_EQ(Read().globals["Selected_Level"], level);
        // Just over the one second between the tap and the scene change. The further 1.0 s below
        // lets the fade finish before the level is looked for.
        driver().wait(1.05);
        std::vector<double> fades = Fades();
        ASSERT_EQ(fades.size(), fadesBefore + 1) << "the level starts one second after the tap";
        EXPECT_EQ(fades.back(), 1.0) << "offline: a 1 s fade";
        driver().wait(1.0);
        EXPECT_TRUE(Level_Shown(level)) << driver().dump()["layer"];

        // The done button shows 5 s into the level; it finishes the level and leads back.
        const json* done = nullptr;
        // Declared outside the lambda because done points into it and is used after the waiting
        // has ended.
        json d;
        Wait_Until(
            [&] {
                d = driver().dump();
                done = Find(d["nodes"], [](const json& n) {
                    return n.value("picture", "") == "BT_HOME_STN.png" && n["visible"] && n["opacity"] == 255;
                });
                return done != nullptr;
            },
            8, "the done button");
        Tap(Centre(*done));
        ++finished;
        Wait_Until([this] { return layerName() == "LevelScreen" && !director()->isInTransition(); }, 3,
                   "the way back");
        // The rating prompt comes half a second into the visit, so by now it has been asked for if
        // it was due.
        driver().wait(0.6);
        if (finished % 4 == 0) {
            EXPECT_TRUE(gateOpen()) << "the rating prompt waits behind the grown-up gate";
            // The gate has to go before the next round, or it would stay in front of the
            // thumbnails that are tapped next.
            closeGate();
        }
        Screen back = Read();
        EXPECT_EQ(back.page, page) << "reopens on the page the child left";
        EXPECT_EQ(back.globals["MaintainLVL"], page);
        // Whole-number division: after the fifth level there has been 5 / 4 = 1 prompt and the
        // count stands at 5 % 4 = 1. After all 27 levels it is 6 prompts and a count of 3.
        EXPECT_EQ(bridgeCalls("Review_Popup"), finished / 4) << "after every fourth finished level";
        EXPECT_EQ(back.globals["PLAY_LEVEL_COUNT"], finished % 4);
    }
}

TEST_F(LevelScreenTest, RatingPromptComesHalfASecondIntoTheVisitAfterTheFourthFinishedLevel) {
    Open();
    for (int n = 1; n <= 4; ++n) {
        // 6.5 s is past the five seconds after which the done button answers.
        level(12, 6.5);
        Tap({50, 840});  // the done button
        // Steps of one frame instead of 0.1 s, so that the 0.4 s wait starts close to the real
        // arrival and ends before the prompt is due.
        Wait_Until([this] { return layerName() == "LevelScreen"; }, 2, "the level screen", 1.0 / 60);
        // Taken from the journal's last scene entry, which is exact, while the moment the loop
        // notices the new screen can be later.
        double arrived = journal("scene").back()["t"];
        driver().wait(0.4);
        EXPECT_EQ(bridgeCalls("Review_Popup"), 0) << "not before the screen's entrance";
        driver().wait(0.2);
        EXPECT_EQ(bridgeCalls("Review_Popup"), n == 4 ? 1 : 0) << "finished " << n;
        if (n == 4) {
            double asked = journal("bridge").back()["t"];
            // Both times come from the journal, so the tolerance covers frame steps and not the
            // waits of this test.
            EXPECT_NEAR(asked - arrived, 0.5, 0.05);
        }
    }
    EXPECT_EQ(Read().globals["PLAY_LEVEL_COUNT"], 0) << "the count starts again";
}

// ---------------------------------------------------------------- what the configuration shows

struct Config_Case {
    // One configuration and what it must lead to. The expected pages list shown levels only, in
    // display order; the corners are a set because their order does not matter.
    const char* name;
    std::string order, flags;             // configuration texts 0 and 2; no file when both are empty
    std::vector<std::vector<int>> pages;  // shown levels per page
    std::set<int> corners;                // shown phone levels
};

TEST_F(LevelScreenTest, ConfigurationDecidesWhatThePagesAndCornersShow) {
    // With the phones in front, ten shown positions mean levels 24 and 25 in the corners and
    // levels 1 to 8 on the first page.
    std::vector<int> phonesFirst = {24, 25};
    for (int v = 1; v <= 27; ++v)
        if (v != 24 && v != 25) phonesFirst.push_back(v);
    // Both texts read as level 1, so it appears twice. Leaving out 24 keeps the list at 27
    // entries: two for level 1 and 25 others.
    std::vector<std::string> oneTwice = {"1", "01"};  // "01" is no text duplicate: level 24 drops out
    for (int v = 2; v <= 27; ++v)
        if (v != 24) oneTwice.push_back(std::to_string(v));
    std::vector<int> ascending;
    for (int v = 1; v <= 27; ++v) ascending.push_back(v);

    // Nine places to a page: 9 + 9 + 7 = 25 levels, and the two phones in the corners make 27.
    const std::vector<int> defaultPage0 = {2, 3, 4, 5, 6, 7, 10, 12, 13};
    const std::vector<int> defaultPage1 = {14, 16, 17, 18, 22, 1, 11, 20, 21};
    const std::vector<int> defaultPage2 = {15, 19, 9, 23, 8, 26, 27};
    // Covers the built-in defaults, a partly shown list, the phones inside and outside the shown
    // part, an order with empty flags (which shows nothing) and a level listed twice.
    const Config_Case cases[] = {
        {"default", "", "", {defaultPage0, defaultPage1, defaultPage2}, {24, 25}},
        {"ten shown", Order_Text(kDefaultOrder), Flags_Text(10), {defaultPage0, {14}, {}}, {}},
        {"ten shown, phones first",
         Order_Text(phonesFirst),
         Flags_Text(10),
         {{1, 2, 3, 4, 5, 6, 7, 8}, {}, {}},
         {24, 25}},
        {"none shown", Order_Text(ascending), "", {{}, {}, {}}, {}},
        {"phone levels hidden",
         Order_Text(kDefaultOrder),
         Flags_Text(27, {15, 16}),
         {defaultPage0, defaultPage1, defaultPage2},
         {}},
        {"1 and 01",
         Join(oneTwice),
         Flags_Text(27),
         {{1, 1, 2, 3, 4, 5, 6, 7, 8}, {9, 10, 11, 12, 13, 14, 15, 16, 17}, {18, 19, 20, 21, 22, 23, 26, 27}},
         {25}},
    };
    // The nine places of a page, three columns by three rows, in the page's own space.
    const std::set<std::pair<float, float>> grid = {{118, 890}, {322, 890}, {521, 890},
                                                    {118, 620}, {322, 620}, {521, 620},
                                                    {118, 350}, {322, 350}, {521, 350}};
    for (const Config_Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a game started from nothing, so the fixture is taken down and set up by
        // hand. The framework's own SetUp and TearDown pair up with the first and last of these
        // calls.
        TearDown();
        SetUp();
        // Written after SetUp and before Open, so the configuration is there when the game starts.
        // The default case writes no file at all.
        if (!c.order.empty()) write("config.json", json{{"0", c.order}, {"2", c.flags}}.dump());
        Open();
        Screen s = Read();
        ASSERT_EQ(s.thumbs.size(), 27u) << "one button per display index, shown or not";
        for (int p = 0; p < 3; ++p) EXPECT_EQ(s.shown(p), c.pages[size_t(p)]) << "page " << p;
        std::vector<int> corners = s.shown(-1);
        EXPECT_EQ(std::set<int>(corners.begin(), corners.end()), c.corners);

        size_t shown = 0;
        // The page is part of the key, because the same place is used again on every page.
        std::set<std::pair<int, std::pair<float, float>>> places;
        for (const Thumb& t : s.thumbs) {
            // A hidden thumbnail has to be disabled too, so that it cannot take a tap.
            EXPECT_EQ(t.enabled, t.visible) << "display index " << t.index;
            if (!t.visible) continue;
            ++shown;
            if (t.page < 0) {
                // Level 24 belongs in the left corner and 25 in the right one, wherever they stand
                // in the order.
                EXPECT_EQ(t.place.x, t.level == 24 ? 60 : 580);
                EXPECT_EQ(t.place.y, 90);
                continue;
            }
            EXPECT_TRUE(grid.count({t.place.x, t.place.y}))
                << "off the grid: " << t.place.x << "," << t.place.y;
            EXPECT_TRUE(places.insert({t.page, {t.place.x, t.place.y}}).second)
                << "two thumbnails on one place";
        }
        // The game's own count includes the corner phones: in the case with the phones first it is
        // 8 + 2 = 10.
        EXPECT_EQ(int(shown), s.globals["Total_Show_Lvl"].get<int>());
        // A page reads in display order: row by row from the top, left to right.
        for (int p = 0; p < 3; ++p) {
            std::vector<const Thumb*> page;
            for (const Thumb& t : s.thumbs)
                if (t.visible && t.page == p) page.push_back(&t);
            // Sorts by position on the page, higher y first and then smaller x. Comparing this
            // with the expected list shows that the places follow the display order, which the
            // tags alone would not prove.
            std::stable_sort(page.begin(), page.end(), [](const Thumb* a, const Thumb* b) {
                return a->place.y != b->place.y ? a->place.y > b->place.y : a->place.x < b->place.x;
            });
            std::vector<int> read;
            for (const Thumb* t : page) read.push_back(t->level);
            EXPECT_EQ(read, c.pages[size_t(p)]) << "reading page " << p;
        }

        // The last shown paged thumbnail starts its level; with none shown, a tap on the first place does
        // nothing at all.
        const Thumb* last = nullptr;
        // Runs to the end of the list without stopping, so the last match stays. With ten shown in
        // the default order that is level 14, alone on the second page.
        for (const Thumb& t : s.thumbs)
            if (t.visible && t.page >= 0) last = &t;
        if (last) {
            int index = last->index, level = last->level;
            Turn_To(last->page);
            Tap(Read().thumb(index)->centre);
            EXPECT_EQ(Read().globals["Selected_Level"], level);
            // One second until the level starts and one for its fade, with a little to spare.
            driver().wait(2.1);
            EXPECT_TRUE(Level_Shown(level));
        } else {
            // With nothing shown, the first place still has a hidden button; the tap must bring no
            // sound, no level and no choice.
            Tap({118, 890});
            driver().wait(2.1);
            EXPECT_EQ(effectsPlayed("Tool_Enable_SFX.mp3"), 0);
            EXPECT_EQ(layerName(), "LevelScreen");
            EXPECT_EQ(Read().globals["Selected_Level"], 0);
        }
    }
}

TEST_F(LevelScreenTest, PhoneButtonsKeepTheirDistanceFromTheBottomOfATallScreen) {
    Open([](RuntimeOptions& o) {
        o.width = 1080;
        o.height = 2340;
    });
    Screen s = Read();
    float scaleY = s.globals["Max_ScaleY"];
    // Makes sure the screen really is squeezed. At a scale near 1 the check on the height below
    // would pass without proving anything.
    ASSERT_LT(scaleY, 0.9f);
    for (int level : {24, 25}) {
        const Thumb* phone = nullptr;
        for (const Thumb& t : s.thumbs)
            if (t.level == level) phone = &t;
        ASSERT_NE(phone, nullptr);
        // The distance shrinks with the layer: at a scale of 0.8 the button would sit at 72
        // instead of 90.
        EXPECT_NEAR(phone->centre.y, 90 * scaleY, 0.5) << "level " << level;
        EXPECT_NEAR(phone->centre.x, level == 24 ? 60 : 580, 0.5);
    }
}

// ---------------------------------------------------------------- arrows, swipes, the lock, the back key

TEST_F(LevelScreenTest, ArrowsTurnOnePageAndDoNothingAtTheEnds) {
    Open();
    struct Step {
        Vec2 arrow;
        int page;
        int prevOpacity, nextOpacity;
        // Whether the tap should turn the page; the shake, the click sound and the vibration are
        // expected exactly then.
        bool turns;
    };
    // Goes from the first page to the last and back, with a refused tap at both ends. An arrow
    // that leads nowhere is dimmed to 100.
    const Step steps[] = {
        {kPrev, 0, 100, 255, false}, {kNext, 1, 255, 255, true}, {kNext, 2, 255, 100, true},
        {kNext, 2, 255, 100, false}, {kPrev, 1, 255, 255, true}, {kPrev, 0, 100, 255, true},
        {kPrev, 0, 100, 255, false},
    };
    Screen s = Read();
    EXPECT_EQ(s.prev["opacity"], 100);
    EXPECT_EQ(s.next["opacity"], 255);
    int n = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE("step " + std::to_string(++n));
        // The journal runs on through all steps, so the counts are compared with those from before
        // the tap.
        int clicks = effectsPlayed("Common_Button_Click.mp3"), buzzes = bridgeCalls("vibrate");
        bool next = step.arrow == kNext;
        float home = next ? 450 : 190;
        Tap(step.arrow);
        // Catches the arrow in the middle of its shake, 5 units out in the direction it points:
        // 455 for next, 185 for previous.
        driver().wait(0.1);
        s = Read();
        EXPECT_NEAR((next ? s.next : s.prev)["x"].get<float>(), step.turns ? home + (next ? 5 : -5) : home,
                    0.5)
            << "the tapped arrow shakes only when the page turns";
        driver().wait(0.4);
        s = Read();
        EXPECT_EQ(s.page, step.page);
        // A page is 640 wide and the content moves left, so page 2 stands at -1280.
        EXPECT_NEAR(s.scroll, -640.0f * float(step.page), 0.01);
        EXPECT_EQ(s.globals["MaintainLVL"], step.page);
        EXPECT_EQ(s.prev["opacity"], step.prevOpacity);
        EXPECT_EQ(s.next["opacity"], step.nextOpacity);
        EXPECT_EQ(effectsPlayed("Common_Button_Click.mp3") - clicks, step.turns ? 1 : 0);
        EXPECT_EQ(bridgeCalls("vibrate") - buzzes, step.turns ? 1 : 0);
        if (step.turns) {
            EXPECT_EQ(journal("bridge").back()["args"], json::array({30}));
        }
        EXPECT_EQ((next ? s.next : s.prev)["x"], home) << "back in place after two shakes";
    }

    // Two quick taps turn two pages, and the shakes do not add up.
    Tap(kNext);
    // The second tap falls into the first shake. If a new shake started from the displaced arrow,
    // it would end up beside its place, which the two position checks would show.
    driver().wait(0.05);
    Tap(kNext);
    driver().wait(0.6);
    s = Read();
    EXPECT_EQ(s.page, 2);
    EXPECT_EQ(s.next["x"], 450);
    EXPECT_EQ(s.next["y"], 165);
}

TEST_F(LevelScreenTest, SwipedPageIsKeptForTheNextVisit) {
    Open();
    driver().down(500, 600);
    // Four moves of 80 units, one per frame, carry the finger 320 units to the left, half the
    // width of a page. The first touch lies over the thumbnails, so this also checks that a drag
    // does not count as a choice.
    for (float x : {420.0f, 340.0f, 260.0f, 180.0f}) {
        driver().wait(1.0 / 60);
        driver().move(x, 600);
    }
    driver().up(180, 600);
    driver().wait(1.0);
    Screen s = Read();
    EXPECT_EQ(s.page, 1);
    EXPECT_EQ(s.globals["MaintainLVL"], 1);
    EXPECT_EQ(s.prev["opacity"], 255);
    EXPECT_EQ(s.next["opacity"], 255);
    EXPECT_EQ(effectsPlayed("Common_Button_Click.mp3"), 0) << "a swipe turns silently";
    EXPECT_EQ(effectsPlayed("Tool_Enable_SFX.mp3"), 0) << "the thumbnail under the finger was not chosen";

    // Leaves by the back key and returns through the play button, so the page can come only from
    // the kept value.
    driver().backKey();
    Reach_Home();
    Tap_Play();
    s = Read();
    EXPECT_EQ(s.page, 1);
    // The page is already in place when the screen has opened, without a turn the child would have
    // to wait for.
    EXPECT_NEAR(s.scroll, -640, 0.01);
    EXPECT_EQ(s.prev["opacity"], 255);
    EXPECT_EQ(s.next["opacity"], 255);
}

TEST_F(LevelScreenTest, TapLockRefusesEverythingUntilTheChosenLevelStarts) {
    Open();
    Screen s = Read();
    // Copies, because s is read again below and pointers into its list would no longer be valid.
    const Thumb a = *s.thumb(1), b = *s.thumb(5);
    ASSERT_TRUE(a.visible && b.visible && a.page == 0 && b.page == 0);

    Tap(a.centre);
    s = Read();
    EXPECT_TRUE(s.particle["active"]) << "the click particle bursts on the thumbnail";
    // The burst is compared with the thumbnail's place within its page.
    EXPECT_NEAR(s.particle["x"].get<float>(), a.place.x, 0.01);
    EXPECT_NEAR(s.particle["y"].get<float>(), a.place.y, 0.01);
    driver().wait(0.2);
    // Another thumbnail, the next arrow and the first thumbnail again, all within the second
    // before the level starts. A tap that got through would change the chosen level, turn the page
    // or add a sound.
    Tap(b.centre);
    Tap(kNext);
    driver().wait(0.5);
    Tap(a.centre);
    Tap(Read().thumb(a.index)->centre);

    s = Read();
    EXPECT_EQ(s.globals["Selected_Level"], a.level);
    EXPECT_EQ(s.page, 0);
    EXPECT_EQ(effectsPlayed("Tool_Enable_SFX.mp3"), 1);
    EXPECT_EQ(effectsPlayed("Common_Button_Click.mp3"), 0);
    // Taken about 0.7 s after the first tap, before the level start at one second. The 1.5 s wait
    // then covers that start and would also reveal a second one.
    size_t fades = Fades().size();
    driver().wait(1.5);
    EXPECT_EQ(Fades().size(), fades + 1) << "one level start";
    EXPECT_TRUE(Level_Shown(a.level));
}

TEST_F(LevelScreenTest, BackKeyGoesHomeEvenWhileALevelIsAboutToStart) {
    for (bool chosen : {false, true}) {
        SCOPED_TRACE(chosen ? "after a thumbnail tap" : "idle");
        // Both passes need a fresh game, as the journal and the chosen level would otherwise carry
        // over from the first.
        TearDown();
        SetUp();
        Open();
        if (chosen) {
            Tap(Read().thumb(1)->centre);
            // Leaves 0.7 s until the level would start, so the back key comes in while that start
            // is still pending.
            driver().wait(0.3);
        }
        size_t fades = Fades().size();
        // Marks the moment, so that a stop of all effects from earlier in the run is not taken for
        // the one the back key causes.
        double pressed = director()->getTime();
        driver().backKey();
        EXPECT_TRUE(logged("Key with keycode 6 released"));
        EXPECT_FALSE(driver().dump()["inputEnabled"]) << "no second back key";
        driver().backKey();
        driver().wait(0.05);
        // Two presses but a single scene change: the first one closed the input.
        ASSERT_EQ(Fades().size(), fades + 1);
        EXPECT_EQ(Fades().back(), 0.5);
        bool stopped = false;
        for (const json& e : journal("effect")) stopped |= e["op"] == "stopAll" && e["t"] >= pressed;
        EXPECT_TRUE(stopped);
        // Longer than the rest of the second the chosen level was waiting for, so a start that had
        // not been cancelled would show up as another scene change.
        driver().wait(2.5);
        EXPECT_EQ(layerName(), "MainScreen");
        EXPECT_EQ(Fades().size(), fades + 1) << "the chosen level never starts";
        EXPECT_EQ(driver().dump()["globals"]["Selected_Level"], -1);
    }
}

}  // namespace
}  // namespace gk::test
