/*
 * Counts play time per frame and passes it on in stages: pending seconds in memory, whole seconds
 * in the store, then records in the analytics file. Parents_Start() resets the clock, applies the
 * stored settings and hooks Play_Frame() and Quit_Guard() into the director. The stages share one
 * Play_Clock, whose day and level label the unreported seconds, so those are reported before
 * either label changes. The date functions turn the device's date into a day number and back,
 * which makes days easy to compare and subtract.
 */
#include "app/Parents.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/Globals.h"
#include "app/Parents_Corner.h"
#include "bridge/BridgeClass.h"
#include "desktop/Parents_Settings.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Journal.h"
#include "engine/Log.h"
#include "engine/Store.h"

namespace {

// The stored seconds are brought up to date this often while playing (a restart loses at most this much).
constexpr float kStoreEvery = 5.0f;
// The analytics file gets a play record at least this often.
constexpr int kReportEvery = 60;

struct Play_Clock {
    // The day number that the clock is on; it moves on in Parents_Commit_Play(), not at the moment
    // of midnight.
    int day = 0;
    float pending = 0;     // counted, not yet stored
    int unreported = 0;    // stored, not yet in the analytics file
    int level = 0;         // the level the unreported seconds belong to
    // Keeps Play_Frame() from asking for the rest screen again before that screen is running.
    bool resting = false;  // the rest screen was asked for
};

Play_Clock& clock_() {
    static Play_Clock c;
    return c;
}

// Days from the civil date (proleptic Gregorian), valid for any year after 0.
int daysFromCivil(int y, int m, int d) {
    // The year is taken to start in March, which puts the leap day at its end; January and
    // February belong to the year before.
    y -= m <= 2;
    const int era = y / 400;
    const int yoe = y - era * 400;
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 146097 is the number of days in 400 years, and 719468 moves day 0 to 1970-01-01. That date
    // gives era 4, year 369 of the era and day 306 of the year: 584388 + 135080 - 719468 = 0.
    return era * 146097 + doe - 719468;
}

// Labels the seconds with the clock's present day and level, so call it before changing either.
void reportPlay() {
    Play_Clock& c = clock_();
    if (c.unreported > 0) Analytics::Log_Play(c.day, c.level, c.unreported);
    c.unreported = 0;
}

// Screens whose time is play: everything but the loading screen, the corner and the rest screen.
bool countsAsPlay(const std::string& layer) {
    return !layer.empty() && layer != "Loading_Screen" && layer != "Parents_Corner" && layer != "Rest_Screen";
}

std::string runningLayer() {
    gk::Scene* s = gk::Director::getInstance()->getRunningScene();
    if (!s) return {};
    // Plain layers and nodes are passed over; the first child of another class names the screen.
    // countsAsPlay() compares these class names as text, so renaming a class changes what counts.
    for (gk::Node* c : s->getChildren())
        if (c->getClassName() != "Layer" && c->getClassName() != "Node") return c->getClassName();
    return {};
}

void Play_Frame(float dt) {
    Play_Clock& c = clock_();
    gk::Director* d = gk::Director::getInstance();
    const std::string layer = runningLayer();
    if (layer == "Rest_Screen") c.resting = false;
    // Time spent in a transition or on an excluded screen is dropped, not saved up for later.
    if (!countsAsPlay(layer) || d->isInTransition()) return;
    const int level = Selected_Level >= 1 && Selected_Level <= 27 ? Selected_Level : 0;
    // The order matters: committing moves the pending whole seconds to `unreported`, reporting
    // files them under the old level, and then the level changes.
    if (level != c.level) {
        Parents_Commit_Play();
        reportPlay();
        c.level = level;
    }
    c.pending += dt;
    if (c.pending >= kStoreEvery) Parents_Commit_Play();
    const int limit = Parents_Limit_Seconds();
    // The total includes pending seconds, so the limit takes effect without waiting for the next
    // five-second commit.
    if (limit > 0 && !c.resting && Parents_Seconds_Today() >= limit) {
        c.resting = true;
        Parents_Commit_Play();
        reportPlay();
        gk::log("Play time: the day's %d minutes are played; time for a rest", limit / 60);
        gk::Journal::get().record("parents", {{"op", "rest"}, {"seconds", Parents_Seconds_Today()}});
        // The running screen ends gently: a slow fade into the rest screen.
        d->replaceScene(Rest_Screen::createScene(), 2.0f);
    }
}

// True lets the quit go ahead. With the quit lock on it refuses at once, and the gate's answer
// arrives later through the callback. A repeated quit request while the gate is open is refused
// without asking again.
bool Quit_Guard() {
    if (!gk::Store::get().getBool(parents::kQuitLock, false)) return true;
    if (!Grown_Up_Gate::Is_Open())
        Grown_Up_Gate::Ask("quit", [](bool passed) {
            if (!passed) return;
            // Pending seconds exist only in memory, so they are stored and reported before the
            // game ends.
            Parents_Commit_Play();
            reportPlay();
            gk::Director::getInstance()->endNow();
        });
    return false;
}

}  // namespace

int Parents_Today() {
    const std::string t = BridgeClass::Today();
    int y = 0, m = 0, d = 0;
    // Years before 1970 are refused, so the result is not negative. Day 0 stands for both a failed
    // reading and 1970-01-01 itself.
    if (std::sscanf(t.c_str(), "%4d-%2d-%2d", &y, &m, &d) != 3 || y < 1970 || m < 1 || m > 12 || d < 1 ||
        d > 31) {
        gk::log("Play time: the date \"%s\" is not YYYY-MM-DD; counting on day 0", t.c_str());
        return 0;
    }
    return daysFromCivil(y, m, d);
}

std::string Parents_Day_Text(int day) {
    // The inverse of daysFromCivil.
    int z = day + 719468;
    // Integer division rounds toward zero; subtracting 146096 first makes it round down for dates
    // before the era count starts.
    const int era = (z >= 0 ? z : z - 146096) / 146097;
    const int doe = z - era * 146097;
    const int yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int mp = (5 * doy + 2) / 153;
    const int d = doy - (153 * mp + 2) / 5 + 1;
    // Months count from March = 0, so 10 and 11 are January and February, and the next line adds
    // the year back. Day 0 gives month 10 and year 1969, which becomes 1970-01-01.
    const int m = mp + (mp < 10 ? 3 : -9);
    const int y = yoe + era * 400 + (m <= 2);
    char text[48];
    std::snprintf(text, sizeof(text), "%04d-%02d-%02d", y, m, d);
    return text;
}

int Parents_Seconds_Today() {
    auto& store = gk::Store::get();
    // Stored seconds count only if they carry the clock's day.
    const int stored =
        store.getInt(parents::kPlayDay) == clock_().day ? store.getInt(parents::kPlaySeconds) : 0;
    return stored + int(clock_().pending);
}

int Parents_Limit_Seconds() {
    auto& store = gk::Store::get();
    const int minutes = store.getInt(parents::kDayLimit);
    if (minutes <= 0) return 0;
    // The presence test matters because a key that was never set could otherwise match day 0, the
    // day used when the date cannot be read.
    if (store.all().count(parents::kLiftedDay) && store.getInt(parents::kLiftedDay) == clock_().day) return 0;
    return minutes * 60;
}

void Parents_Commit_Play() {
    Play_Clock& c = clock_();
    auto& store = gk::Store::get();
    const int today = Parents_Today();
    const int whole = int(c.pending);
    // The fraction stays pending: 5.3 s stores 5 and keeps 0.3, so rounding loses no time.
    c.pending -= float(whole);
    if (today != c.day) {
        // The unreported seconds belong to the old day and must be filed before c.day changes.
        reportPlay();
        c.day = today;
    }
    int seconds = store.getInt(parents::kPlayDay) == today ? store.getInt(parents::kPlaySeconds) : 0;
    if (!store.all().count(parents::kPlayDay) || store.getInt(parents::kPlayDay) != today) {
        store.setInt(parents::kPlayDay, today);
        store.flush();
    }
    if (whole <= 0) return;
    store.setInt(parents::kPlaySeconds, seconds + whole);
    store.flush();
    c.unreported += whole;
    if (c.unreported >= kReportEvery) reportPlay();
}

void Parents_Report_Play() {
    Parents_Commit_Play();
    reportPlay();
}

void Parents_Apply_Volumes() {
    auto& store = gk::Store::get();
    auto level = [&](const char* key) {
        // A percentage becomes a factor, 75 giving 0.75; stored values outside 0..100 are clamped.
        return float(std::clamp(store.getInt(key, parents::kLevelDefault), 0, 100)) / 100.0f;
    };
    gk::Audio::get().setVolumeLevels(level(parents::kEffectsLevel), level(parents::kMusicLevel));
}

void Parents_Set_Items_All_Open(bool open) {
    auto& store = gk::Store::get();
    store.setBool(parents::kItemsAllOpen, open);
    store.flush();
    // One bit for each item whose key the corner itself set. It tells those items from earned
    // ones, which must stay open when the setting is turned off.
    int opened = store.getInt(parents::kItemsOpenedByCorner);
    char key[40];
    // Items 1..5 are always open; the keys of the others decide.
    for (int c = 1; c <= 4; ++c)
        for (int i = 6; i <= 10; ++i) {
            std::snprintf(key, sizeof(key), "Dress_Item_Lock_%d_%d", c, i);
            // Five bits per category: c = 2, i = 7 gives bit 6, and the last item, c = 4, i = 10,
            // gives bit 19.
            const int bit = 1 << ((c - 1) * 5 + i - 6);
            if (open && !store.getBool(key)) {
                store.setBool(key, true);
                store.flush();
                opened |= bit;
            } else if (!open && (opened & bit)) {
                store.setBool(key, false);
                store.flush();
                opened &= ~bit;
            }
        }
    store.setInt(parents::kItemsOpenedByCorner, opened);
    store.flush();
}

void Parents_Start() {
    Play_Clock& c = clock_();
    c = Play_Clock{};
    // The day must be set before the frame hook runs, because both the seconds played and the
    // limit are compared with it.
    c.day = Parents_Today();
    Parents_Apply_Volumes();
    // An item earned by the break card since "all open" was set keeps its key; a new item stays open too.
    if (gk::Store::get().getBool(parents::kItemsAllOpen)) Parents_Set_Items_All_Open(true);
    gk::Director* d = gk::Director::getInstance();
    d->endGuard = Quit_Guard;
    d->onFrame = Play_Frame;
}
