/*
 * Plays the platform's part on a desktop: it registers a function for each bridge method the game
 * calls and answers from settings, a configuration file and the grown-ups' stored choices. Install
 * stores the settings and configuration first, because the registered functions and the analytics
 * sink read them from one shared State, then registers everything and installs the sink and the
 * gate; Uninstall takes these back. Links out, the rating prompt and the rewarded video pass
 * through the grown-up gate, and a passed video request shows a timed card that ends in the
 * reward. Analytics reports are appended to a local file that is compacted when it grows too
 * large.
 */
#include "desktop/Desktop_Platform.h"

#include <SDL.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "app/RemoteConfig.h"
#include "bridge/BridgeClass.h"
#include "desktop/Grown_Up_Gate.h"
#include "desktop/Parents_Settings.h"
#include "engine/Action.h"
#include "engine/Bridge.h"
#include "engine/Director.h"
#include "engine/Journal.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Store.h"

namespace desktop {

namespace {

// Filled by Install and left in place by Uninstall, which clears only the installed flag.
// Config_Text and Level_Order therefore keep answering from the last installation.
struct State {
    Settings settings;
    std::map<int, std::string> config;
    // Reading of the Director's clock at Install; the interstitial's readiness is measured from it
    // with the same clock.
    double startTime = 0;
    bool installed = false;
};

State& state() {
    static State s;
    return s;
}

void note(const std::string& what, nlohmann::json fields = nlohmann::json::object()) {
    // Set after the caller's fields, so a member called "what" among them would be overwritten.
    fields["what"] = what;
    gk::Journal::get().record("platform", std::move(fields));
}

// Only a regular file of a sane size: a FIFO or a device in its place would block start-up for ever. A file
// that is there but refused gets a line; an absent one is the ordinary case and says nothing.
bool readFile(const std::string& path, std::string& out) {
    // 1 MiB, four times the size at which the analytics file is compacted, so a file that has just
    // passed that limit can still be read back.
    constexpr size_t kMaxBytes = 1 << 20;
    std::string why;
    auto status = gk::files::readRegularFile(path, kMaxBytes, out, why);
    if (status == gk::files::ReadStatus::Refused)
        gk::log("Desktop: %s %s; ignored", path.c_str(), why.c_str());
    // Absent and refused both give false; a caller that must tell them apart has to look at the
    // path itself, as loadConfig does.
    return status == gk::files::ReadStatus::Read;
}

// Configuration texts 0, 2, 3 and 4. An absent file or member is empty text; a file that is not one object of
// texts logs a line and counts as absent (a single bad member is skipped).
std::map<int, std::string> loadConfig(const std::string& path, bool named) {
    std::map<int, std::string> out;
    std::string text;
    if (!readFile(path, text)) {
        std::error_code ec;  // a file that is there but refused has had its line from readFile
        // Only a file the user asked for by name is reported when missing. The default config.json
        // may be absent without a word.
        if (named && !std::filesystem::exists(path, ec))
            gk::log("Config: cannot read %s; the level order uses its defaults", path.c_str());
        return out;
    }
    // With exceptions switched off, malformed text comes back as a discarded value, which the next
    // test catches.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        gk::log("Config: %s is not a JSON object of texts; ignored", path.c_str());
        return out;
    }
    // JSON member names are texts, so key 2 is looked up as "2". Members with other names are
    // ignored without a log line.
    for (int key : {0, 2, 3, 4}) {
        auto it = j.find(std::to_string(key));
        if (it == j.end()) continue;
        if (!it->is_string()) {
            gk::log("Config: member \"%d\" of %s is not a text; ignored", key, path.c_str());
            continue;
        }
        out[key] = it->get<std::string>();
    }
    return out;
}

template <class T>
void readMember(const nlohmann::json& j, const char* name, T& out, const std::string& path) {
    auto it = j.find(name);
    if (it == j.end()) return;
    // get throws before the assignment happens, so out keeps its default: "online": "yes" logs a
    // line and leaves the flag as it was. Each member is read separately, so one bad value does
    // not cost the others.
    try {
        out = it->get<T>();
    } catch (const std::exception&) {
        gk::log("Desktop settings: \"%s\" in %s has the wrong type; the default stays", name, path.c_str());
    }
}

// The video stand-in: a dark full-screen card that swallows all input for a few seconds, then the reward.
class Reward_Interlude : public gk::LayerColor {
  public:
    // Static entry point, since the constructor is private. With no running scene the request ends
    // as a failed video, so the listener still gets a result.
    static void Show(float seconds) {
        gk::Director* d = gk::Director::getInstance();
        gk::Scene* scene = d ? d->getRunningScene() : nullptr;
        if (!scene) {
            gk::log("Rewarded video: no scene to show it on");
            PromoDeck::Reward_Ad_Failed_To_Load();
            return;
        }
        auto* card = new Reward_Interlude();
        registerOrphan(card);
        card->build(seconds);
        scene->addChild(card, 100000);
    }
    void onExit() override {
        Release_Input();
        // Removal after the full time sets delivered_ first, so this note is written only when the
        // card leaves the scene before its reward was due.
        if (!delivered_) note("reward interlude closed early");
    }

  private:
    Reward_Interlude() {
        color_ = gk::Color3B(30, 20, 50);
        opacity_ = 235;
    }
    void build(float seconds) {
        auto* title = gk::Label::createWithTTF("A little show for you!", "MilkyNice-Clean.ttf", 56);
        title->setPosition(320, 640);
        addChild(title);
        // Rounded to the nearest whole second: 2.5 shows 3, and 3.4 shows 3 as well. remaining_
        // below starts from the same rounding.
        auto* count =
            gk::Label::createWithTTF(std::to_string(int(seconds + 0.5f)), "MilkyNice-Clean.ttf", 110);
        count->setPosition(320, 480);
        addChild(count);
        count->runAction(gk::RepeatForever(gk::Sequence(gk::ScaleTo(0.5f, 1.15f), gk::ScaleTo(0.5f, 1.0f))));
        auto& input = gk::Director::getInstance()->input();
        auto touch = gk::TouchOneByOneListener::create();
        touch->setSwallowTouches(true);
        touch->onTouchBegan = [](gk::Touch*, gk::Event* e) {
            e->stopPropagation();
            return true;
        };
        input.addListenerWithFixedPriority(touch, -100000, this);
        auto all = gk::TouchAllAtOnceListener::create();
        all->onTouchesBegan = [](const std::vector<gk::Touch*>&, gk::Event* e) { e->stopPropagation(); };
        input.addListenerWithFixedPriority(all, -100000, this);
        auto keys = gk::KeyboardListener::create();
        keys->onKeyReleased = [](int, gk::KeyCode, gk::Event* e) { e->stopPropagation(); };
        input.addListenerWithFixedPriority(keys, -100000, this);
        // Kept so that Release_Input can remove exactly these three.
        listeners_ = {touch, all, keys};
        note("reward interlude", {{"seconds", seconds}});
        remaining_ = int(seconds + 0.5f);
        schedule(
            [this, count](float) {
                // Stops at 1, so the card never shows 0 while it waits for the "done" timer. From
                // 3 the texts run 3, 2, 1 and then stay at 1.
                remaining_ = remaining_ > 1 ? remaining_ - 1 : 1;
                count->setString(std::to_string(remaining_));
            },
            1.0f, "count");
        scheduleOnce(
            [this](float) {
                // The order counts here. The flag goes up before the removal, because onExit reads
                // it, and input is released before the listener hears of the reward, so whatever
                // it opens in response is not blocked by this card. After removeFromParent only a
                // static function is called and no member of the card is touched.
                delivered_ = true;
                note("reward earned");
                Release_Input();
                removeFromParent();
                PromoDeck::User_Earned_Reward();
            },
            seconds, "done");
    }
    // Explicitly: input must come back the moment the card goes, whatever the engine does with owned
    // listeners.
    void Release_Input() {
        if (auto* d = gk::Director::getInstance())
            for (auto& l : listeners_) d->input().removeListener(l.get());
        // Emptying the list makes a second call harmless: on the normal path both the timer and
        // onExit come through here.
        listeners_.clear();
    }
    std::vector<std::shared_ptr<gk::EventListener>> listeners_;
    int remaining_ = 0;
    bool delivered_ = false;
};

// The local analytics file, one JSON object a line, kept under kAnalyticsMaxBytes: when it grows past that,
// the play records are folded into one per day and level (the last two weeks only) and the newest other lines
// that fit in half the room are kept; the file is replaced atomically.
constexpr uintmax_t kAnalyticsMaxBytes = 256 * 1024;
// Counted back from the newest day found in the file, not from today's date.
constexpr int kSummaryDays = 14;

class Local_Analytics : public Analytics::Sink {
  public:
    void start() override { append({{"op", "start"}}); }
    void screen(const std::string& name, const std::string& screenClass) override {
        append({{"op", "screen"}, {"name", name}, {"class", screenClass}});
    }
    void event(const std::string& name) override { append({{"op", "event"}, {"name", name}}); }
    void play(int day, int level, int seconds) override {
        append({{"op", "play"}, {"day", day}, {"level", level}, {"seconds", seconds}});
    }
    // Reads the file afresh on each call and skips lines that are not valid play records, so a
    // torn or foreign line costs only itself.
    std::vector<Played> played() const override {
        std::vector<Played> out;
        std::istringstream in(readAll());
        std::string line;
        while (std::getline(in, line)) {
            Played p{};
            if (readPlay(line, p)) out.push_back(p);
        }
        return out;
    }
    std::string path() const {
        // Read from the shared settings at each call, so a new Install with another data directory
        // moves the file. An empty directory gives an empty path, which switches the file off.
        const std::string& dir = state().settings.dataDir;
        return dir.empty() ? std::string() : dir + "/analytics.jsonl";
    }

  private:
    // The file's text, if it is a regular file of a sane size (never blocks on a FIFO in its place).
    std::string readAll() const {
        // Stays empty for a missing, refused or truly empty file alike; compact relies on this to
        // notice a file it cannot read.
        std::string text;
        if (!path().empty()) readFile(path(), text);
        return text;
    }
    static bool readPlay(const std::string& line, Played& p) {
        nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
        // The parse does not throw, so a broken line simply fails the first test here.
        if (j.is_discarded() || !j.is_object() || j.value("op", "") != "play") return false;
        try {
            p = {j.at("day").get<int>(), j.at("level").get<int>(), j.at("seconds").get<int>()};
        } catch (const std::exception&) {
            return false;
        }
        // Level 0 is time spent outside the levels and is valid; records without positive seconds
        // would add nothing to a total.
        return p.seconds > 0 && p.level >= 0 && p.level <= 27;
    }
    void append(nlohmann::json line) {
        if (path().empty()) return;
        gk::Director* d = gk::Director::getInstance();
        // Seconds on the Director's clock, not the time of day; 0 when there is no Director.
        line["t"] = d ? d->getTime() : 0.0;
        {
            std::ofstream out(path(), std::ios::app);
            if (!out) {
                // Logged once per run of the program. Later appends still try to open the file, so
                // writing resumes by itself if the path becomes writable.
                if (!failed_)
                    gk::log("Analytics: cannot append to %s; reports stay in the journal", path().c_str());
                failed_ = true;
                return;
            }
            out << line.dump() << "\n";
        }
        std::error_code ec;
        // The stream above is closed by the end of its block, so the size includes the line just
        // written. On an error file_size returns the largest possible value, which passes the
        // comparison; the check of ec, made afterwards, keeps that from starting a compaction.
        if (std::filesystem::file_size(path(), ec) > kAnalyticsMaxBytes && !ec) compact();
    }
    void compact() {
        const std::string text = readAll();
        if (text.empty()) {
            // Too big (or not a file) to read back: start afresh and keep the old one aside.
            std::error_code ec;
            // An earlier ".1" file is replaced. The next append then creates a new analytics file.
            std::filesystem::rename(path(), path() + ".1", ec);
            gk::log("Analytics: %s cannot be read back; kept aside as %s.1", path().c_str(), path().c_str());
            return;
        }
        std::istringstream in(text);
        std::vector<std::string> others;
        std::map<std::pair<int, int>, int> played;
        int lastDay = 0;
        std::string line;
        while (std::getline(in, line)) {
            Played p{};
            if (readPlay(line, p)) {
                // Plays of the same day and level are added up: 40 and 25 seconds in level 3 on
                // one day become a single record of 65.
                played[{p.day, p.level}] += p.seconds;
                lastDay = std::max(lastDay, p.day);
            } else if (!line.empty()) {
                // Whatever readPlay turns down is carried over as raw text, without being parsed
                // again.
                others.push_back(line);
            }
        }
        std::vector<std::string> kept;
        // With lastDay 20000 the days 19987 to 20000 stay, which is fourteen. The summaries get
        // time 0.0 because they stand for several moments.
        for (auto& [key, seconds] : played)
            if (key.first > lastDay - kSummaryDays)
                kept.push_back(nlohmann::json({{"op", "play"},
                                               {"day", key.first},
                                               {"level", key.second},
                                               {"seconds", seconds},
                                               {"t", 0.0}})
                                   .dump());
        // Half the limit is 131072 bytes, which leaves space to grow before the next compaction.
        // The play summaries are counted first and are kept whatever they take; if they need 2000
        // bytes, the other lines may use 129072. The loop walks back from the newest line and
        // stops at the first that does not fit, so the kept lines are one unbroken run. The 1
        // added per line is its newline.
        uintmax_t room = kAnalyticsMaxBytes / 2, used = 0;
        for (auto& k : kept) used += k.size() + 1;
        size_t first = others.size();
        while (first > 0 && used + others[first - 1].size() + 1 <= room) used += others[--first].size() + 1;
        // Beside the real file, so that the rename stays within one file system and readers see
        // either the old or the new content.
        std::string aside = path() + ".tmp";
        {
            std::ofstream out(aside, std::ios::trunc);
            for (size_t i = first; i < others.size(); ++i) out << others[i] << "\n";
            // The map is sorted by day and then level, so played() still returns these records
            // oldest first.
            for (auto& k : kept) out << k << "\n";
            if (!out) {
                gk::log("Analytics: cannot rewrite %s; it keeps growing", path().c_str());
                return;
            }
        }
        std::error_code ec;
        std::filesystem::rename(aside, path(), ec);
        if (ec) gk::log("Analytics: cannot replace %s: %s", path().c_str(), ec.message().c_str());
        note("analytics compacted", {{"kept", int(others.size() - first + kept.size())}});
    }
    bool failed_ = false;
};

Local_Analytics& sink() {
    // Lives until the program ends, so the pointer handed to Analytics::Set_Sink does not dangle
    // between installations.
    static Local_Analytics s;
    return s;
}

// Controllers opened for rumble stay open (closing the last reference would stop the rumble at once).
std::vector<SDL_GameController*>& pads() {
    static std::vector<SDL_GameController*> list;
    return list;
}

// Tries every attached controller and returns true if at least one accepted; the caller only logs
// the vibration otherwise.
bool rumble(int ms) {
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return false;
    bool any = false;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        // SDL counts references: opening a controller that is already open returns the same
        // pointer with one more reference. Comparing it with the list finds that case, and the
        // extra reference is given back so the count does not climb with each vibration.
        SDL_GameController* c = SDL_GameControllerOpen(i);
        if (!c) continue;
        bool known = false;
        for (auto* p : pads()) known = known || p == c;
        if (known)
            SDL_GameControllerClose(c);  // drop the extra reference
        else
            pads().push_back(c);
        if (SDL_GameControllerHasRumble(c) && SDL_GameControllerRumble(c, 0x6000, 0xA000, Uint32(ms)) == 0)
            any = true;
    }
    return any;
}

double now() {
    gk::Director* d = gk::Director::getInstance();
    return d ? d->getTime() : 0.0;
}

// More apps and the privacy page: refused outright when the grown-ups switched links off, else behind the
// gate.
void Open_Link_Out(const std::string& what, const std::string& url) {
    if (!gk::Store::get().getBool(parents::kLinksOut, true)) {
        gk::log("Links out are switched off by the grown-ups: %s not opened", what.c_str());
        note(what + " refused", {{"url", url}, {"reason", "links out off"}});
        return;
    }
    // The texts are captured by value because the gate may answer long after this function has
    // returned.
    Grown_Up_Gate::Ask(what, [what, url](bool passed) {
        if (!passed) return note(what + " refused", {{"url", url}, {"reason", "gate closed"}});
        bool opened = gk::openUrl(url);
        note(what, {{"url", url}, {"opened", opened}});
    });
}

std::string Today() {
    // A date in the settings replaces the clock and is returned exactly as written, without a
    // check of its form.
    if (!state().settings.today.empty()) return state().settings.today;
    std::time_t t = std::time(nullptr);
    std::tm local{};
    char text[16] = "";
    // The ten characters of the date and the closing zero fit in the 16 bytes. If the local time
    // cannot be had, text stays empty.
    if (localtime_r(&t, &local)) std::strftime(text, sizeof(text), "%Y-%m-%d", &local);
    return text;
}

// The level order the level screen follows: the configured text when it is a clean list of level numbers
// with no repeats (at least 27, the first 27 all levels), else the built-in order.
std::vector<int> Effective_Order() {
    const std::string text = Config_Text(0);
    std::vector<int> order;
    // Starts with one empty entry, and each comma adds another. A trailing or doubled comma
    // therefore leaves an empty entry, which the check below rejects. A blank counts as an unclean
    // character too.
    std::vector<std::string> entries(1);
    bool clean = !text.empty();
    for (char c : text) {
        if (c == ',')
            entries.emplace_back();
        else if (c >= '0' && c <= '9')
            entries.back() += c;
        else
            clean = false;
    }
    for (size_t i = 0; clean && i < entries.size(); ++i) {
        // At most two digits per entry also means that stoi further down cannot overflow, and no
        // empty entry reaches it.
        if (entries[i].empty() || entries[i].size() > 2) clean = false;
        for (size_t k = 0; clean && k < i; ++k) clean = entries[k] != entries[i];
    }
    clean = clean && entries.size() >= size_t(FIR_CONFIG::Order_Size);
    for (int p = 0; clean && p < FIR_CONFIG::Order_Size; ++p) {
        int v = std::stoi(entries[p]);
        // Repeats are checked again as numbers, since "7" and "07" differ as texts but name the
        // same level. Entries after the first Order_Size are only checked as texts and do not
        // enter the result.
        clean = v >= 1 && v <= FIR_CONFIG::Order_Size && std::count(order.begin(), order.end(), v) == 0;
        order.push_back(v);
    }
    if (clean) return order;
    const int* d = FIR_CONFIG::Default_Level_Order();
    return std::vector<int>(d, d + FIR_CONFIG::Order_Size);
}

// Texts 0 and 2 as the level screen is to read them: once the grown-ups chose the levels shown, the order
// (kept as configured) and a flag per position from their ticks; before that, the configuration as loaded.
std::string Level_Text(int key) {
    auto& store = gk::Store::get();
    // The mere presence of the stored key decides, not its value: a mask of 0 means the grown-ups
    // chose and hid nothing. Texts 3 and 4 always come from the configuration.
    if ((key != 0 && key != 2) || !store.all().count(parents::kLevelsHidden)) return Config_Text(key);
    const int hidden = store.getInt(parents::kLevelsHidden);
    std::string text;
    for (int v : Effective_Order()) {
        if (!text.empty()) text += ',';
        // Bit v - 1 of the mask hides level v, so a mask of 5 (binary 101) hides levels 1 and 3.
        // The flags follow the order of play: if the order begins 3,2,1 the text begins
        // false,true,false. Both texts are built from the same order, so their positions match.
        text += key == 0 ? std::to_string(v) : (hidden >> (v - 1)) & 1 ? "false" : "true";
    }
    return text;
}

// Names and signatures here must match those used in BridgeClass and PromoDeck letter for letter,
// because a call is looked up by them. The functions read state() when called, so they see the
// settings of the latest Install.
void registerAll() {
    using gk::jni::Value;
    using Args = std::vector<gk::jni::Arg>;
    const std::string activity = AppActivityClassName, net = ConnectivityClassName,
                      promo = PromoDeckClassName;
    auto reg = [](const std::string& cls, const char* name, const char* sig, gk::jni::Method fn) {
        gk::jni::registerStatic(cls, name, sig, std::move(fn));
    };

    reg(activity, "Show_Level_call", "(I)Ljava/lang/String;",
        [](const Args& a) { return Value::string(Level_Text(std::get<int>(a[0]))); });
    reg(activity, "CheckConsent", "()Ljava/lang/String;",
        [](const Args&) { return Value::string(state().settings.consentPending ? "NO" : "YES"); });
    reg(activity, "vibrate", "(I)V", [](const Args& a) {
        int ms = std::get<int>(a[0]);
        if (rumble(ms))
            note("vibrate", {{"ms", ms}, {"rumble", true}});
        else
            gk::log("Vibrate: %d ms (no controller with rumble)", ms);
        return Value::none();
    });
    reg(activity, "Review_Popup", "()V", [](const Args&) {
        if (!gk::Store::get().getBool(parents::kRatingPrompt, true)) {
            note("rating prompt refused", {{"reason", "switched off by the grown-ups"}});
            return Value::none();
        }
        // The gate is asked only when the prompt is allowed, so a switched-off prompt never
        // bothers anyone with a question.
        Grown_Up_Gate::Ask("rating prompt", [](bool passed) {
            if (!passed) return note("rating prompt refused", {{"reason", "gate closed"}});
            gk::log("Rating prompt: would ask the player to rate the game");
            note("rating prompt");
        });
        return Value::none();
    });
    reg(activity, "openPrivacyPage", "(Ljava/lang/String;)V", [](const Args& a) {
        Open_Link_Out("privacy page", std::get<std::string>(a[0]));
        return Value::none();
    });
    reg(activity, "todayDate", "()Ljava/lang/String;", [](const Args&) { return Value::string(Today()); });
    reg(activity, "firebaseEvent", "(Ljava/lang/String;)V", [](const Args& a) {
        const std::string& name = std::get<std::string>(a[0]);
        gk::log("Event channel: %s", name.c_str());
        note("event channel", {{"name", name}});
        return Value::none();
    });

    reg(net, "isConnectedToInternet", "()Z",
        [](const Args&) { return Value::boolean(state().settings.online); });

    reg(promo, "moreApps", "()V", [](const Args&) {
        Open_Link_Out("more apps", state().settings.moreAppsUrl);
        return Value::none();
    });
    // The reward comes only after the gate and the whole interlude; a closed gate is a failed video.
    reg(promo, "RewardVideoAD", "()V", [](const Args&) {
        // The simulated failure comes before the gate, so no question is asked for a video that
        // cannot play.
        if (state().settings.rewardFails) {
            note("rewarded video failed to load");
            PromoDeck::Reward_Ad_Failed_To_Load();
            return Value::none();
        }
        Grown_Up_Gate::Ask("rewarded video", [](bool passed) {
            if (!passed) {
                note("rewarded video refused", {{"reason", "gate closed"}});
                PromoDeck::Reward_Ad_Failed_To_Load();
                return;
            }
            PromoDeck::Reward_Ad_Loaded();
            Reward_Interlude::Show(state().settings.rewardSeconds);
        });
        return Value::none();
    });
    reg(promo, "isLoadinterstitialAd", "()Ljava/lang/String;", [](const Args&) {
        // If Install ran at clock 5.0 and adReadyAfter is 1.0, the answer is "NO" until the clock
        // reaches 6.0 and "YES" from then on.
        return Value::string(now() - state().startTime >= state().settings.adReadyAfter ? "YES" : "NO");
    });
    // No banners on the desktop: hiding one is answered and journaled, nothing more.
    for (const char* name : {"rectangleBannerHide", "hideBanner"})
        reg(promo, name, "()V", [](const Args&) { return Value::none(); });
}

// Mirror of registerAll: a null function is put under each class, name and signature registered
// there. A method added above needs its entry here, or its function would remain registered after
// Uninstall.
void unregisterAll() {
    const std::string activity = AppActivityClassName, net = ConnectivityClassName,
                      promo = PromoDeckClassName;
    for (const char* n : {"vibrate"}) gk::jni::registerStatic(activity, n, "(I)V", nullptr);
    gk::jni::registerStatic(activity, "Show_Level_call", "(I)Ljava/lang/String;", nullptr);
    gk::jni::registerStatic(activity, "CheckConsent", "()Ljava/lang/String;", nullptr);
    gk::jni::registerStatic(activity, "Review_Popup", "()V", nullptr);
    gk::jni::registerStatic(activity, "openPrivacyPage", "(Ljava/lang/String;)V", nullptr);
    gk::jni::registerStatic(activity, "todayDate", "()Ljava/lang/String;", nullptr);
    gk::jni::registerStatic(activity, "firebaseEvent", "(Ljava/lang/String;)V", nullptr);
    gk::jni::registerStatic(net, "isConnectedToInternet", "()Z", nullptr);
    for (const char* n : {"moreApps", "RewardVideoAD", "rectangleBannerHide", "hideBanner"})
        gk::jni::registerStatic(promo, n, "()V", nullptr);
    gk::jni::registerStatic(promo, "isLoadinterstitialAd", "()Ljava/lang/String;", nullptr);
}

}  // namespace

// Starts from the defaults of Settings and overwrites only members present with the right type. A
// missing or malformed file still gives usable settings, with the data directory and configuration
// path taken from the options.
Settings Load_Settings(const gk::RuntimeOptions& options) {
    Settings s;
    s.dataDir = options.dataDir.empty() ? gk::Store::defaultDataDir() : options.dataDir;
    s.configFile = options.configFile;
    std::string path = s.dataDir + "/desktop.json", text;
    if (!readFile(path, text)) return s;
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        gk::log("Desktop settings: %s is not a JSON object; using the defaults", path.c_str());
        return s;
    }
    readMember(j, "online", s.online, path);
    readMember(j, "consentPending", s.consentPending, path);
    readMember(j, "adReadyAfter", s.adReadyAfter, path);
    readMember(j, "rewardFails", s.rewardFails, path);
    readMember(j, "rewardSeconds", s.rewardSeconds, path);
    readMember(j, "moreAppsUrl", s.moreAppsUrl, path);
    readMember(j, "privacyUrl", s.privacyUrl, path);
    readMember(j, "today", s.today, path);
    // Written as a negated range so that a value that is not a number, for which every comparison
    // is false, is replaced as well. A setting of 90 falls back to 3 seconds; it is not cut to 60.
    if (!(s.rewardSeconds >= 0 && s.rewardSeconds <= 60)) s.rewardSeconds = 3.0f;
    if (!(s.adReadyAfter >= 0)) s.adReadyAfter = 1.0f;
    return s;
}

void Install(const Settings& settings) {
    // Takes down an earlier installation first, so calling Install twice replaces it. On the first
    // call this does nothing.
    Uninstall();
    State& st = state();
    st.settings = settings;
    bool named = !settings.configFile.empty();
    st.config = loadConfig(named ? settings.configFile : settings.dataDir + "/config.json", named);
    // Read from the Director's clock, so the interstitial delay counts from here; without a
    // Director it is 0.
    st.startTime = now();
    registerAll();
    Set_Privacy_Page_Address(settings.privacyUrl);
    Analytics::Set_Sink(&sink());
    Install_Gate();
    st.installed = true;
    note("installed", {{"online", settings.online},
                       {"consentPending", settings.consentPending},
                       {"adReadyAfter", settings.adReadyAfter},
                       {"rewardFails", settings.rewardFails},
                       {"configTexts", st.config.size()}});
}

void Uninstall() {
    State& st = state();
    // Returns at once when nothing is installed, which lets Install call it unconditionally.
    if (!st.installed) return;
    unregisterAll();
    Analytics::Set_Sink(nullptr);
    Uninstall_Gate();
    st.installed = false;
}

// The order alone: levels the grown-ups hid are still in it, since hiding changes only the flags
// of text 2.
std::vector<int> Level_Order() {
    return Effective_Order();
}

std::string Analytics_Path() {
    return sink().path();
}

// The text as loaded, before the grown-ups' choices that Level_Text applies. Effective_Order
// builds on this one, and Level_Text on both. An unknown key gives empty text.
std::string Config_Text(int key) {
    auto it = state().config.find(key);
    return it == state().config.end() ? std::string() : it->second;
}

}  // namespace desktop
