// The game's calls into the platform side (activity, connectivity, advertisement bridge), the rewarded-video
// listener and the analytics service. Every call goes through the engine bridge by class path, method name
// and signature; a method the platform does not offer answers false or empty text.
#pragma once

#include <functional>
#include <string>
#include <vector>

// Class paths of the platform side (settings of the build; see BridgeClass.cpp).
extern const char* AppActivityClassName;
extern const char* ConnectivityClassName;
extern const char* PromoDeckClassName;

class BridgeClass {
  public:
    // Remote configuration text `key` (0, 2, 3, 4); empty when absent.
    static std::string Show_Level_No(int key);
    // True exactly when the consent answer is "YES".
    static bool Get_Consent();
    // Whether the platform can answer the connectivity question at all.
    static bool Can_Check_Connection();
    // Is the device online? Logs "is connected: %d".
    static bool Is_Connected();
    static void Vibrate(int duration);
    static void RateGame();
    static void MoreGame();
    static void Show_Reward_Ad();
    static void Hide_Banner_Box_Ad();  // rectangle, then banner
    static void Hide_Box_Ad();         // rectangle
    static void Show_Box_Ad();         // hides the top or bottom banner before a popup
    static void Show_Top_Banner_Ad();  // hides the rectangle after a popup
    // The maker's privacy page through the platform (which may ask a grown-up first); a platform without
    // the call opens the address directly.
    static void Open_Privacy_Page();
    // Today's date on the device as "YYYY-MM-DD"; empty when the platform cannot tell.
    static std::string Today();
};

// The platform's grown-up gate: a question a grown-up answers at once and a small child cannot. `done` gets
// whether it was passed. With no gate installed every request is refused (logged), so nothing behind the
// gate is ever reachable without one.
class Grown_Up_Gate {
  public:
    using Done = std::function<void(bool passed)>;
    struct Impl {
        virtual ~Impl() = default;
        virtual void ask(const std::string& why, Done done) = 0;
        virtual bool isOpen() const = 0;
    };
    static void Set(Impl* impl);  // non-owning; null removes it
    static void Ask(const std::string& why, Done done);
    static bool Is_Open();
};

// Results of a rewarded video. A listener unregisters itself when destroyed, so a late result never reaches a
// destroyed object.
class PromoDeckRewardListener {
  public:
    virtual ~PromoDeckRewardListener();
    virtual void onRewardAdLoaded() = 0;
    virtual void onRewardAdFailedToLoad() = 0;
    virtual void onUserEarnedReward() = 0;
};

// The registered listener, or null (non-owning).
extern PromoDeckRewardListener* promoDeckRewardListener;

class PromoDeck {
  public:
    // Event channel ("Below60", "Above60").
    static void setFirebaseEvent(const std::string& text);
    // True exactly when the answer is "YES".
    static bool isInterstitalADLoaded();
    static void setPromoDeckRewardListener(PromoDeckRewardListener* listener);
    static void removePromoDeckRewardListener();

    // Entry points the platform's rewarded-video side calls; each forwards to the registered listener.
    static void Reward_Ad_Loaded();
    static void Reward_Ad_Failed_To_Load();
    static void User_Earned_Reward();
};

// The analytics service: created once at start-up, then screen reports and named events (no parameters).
class Analytics {
  public:
    // What receives the reports; the platform side installs one (the desktop keeps a local file).
    struct Sink {
        virtual ~Sink() = default;
        virtual void start() = 0;
        virtual void screen(const std::string& name, const std::string& screenClass) = 0;
        virtual void event(const std::string& name) = 0;
        // Seconds played on a day (days since 1970-01-01) in a level (0: outside the levels).
        virtual void play(int day, int level, int seconds) { (void)day, (void)level, (void)seconds; }
        struct Played {
            int day, level, seconds;
        };
        // Every play record kept, oldest first.
        virtual std::vector<Played> played() const { return {}; }
    };
    static void Set_Sink(Sink* sink);  // non-owning; null: reports are only journaled
    static void Start();
    static void Set_Current_Screen(const std::string& name, const std::string& screenClass);
    static void Log_Event(const std::string& name);
    static void Log_Play(int day, int level, int seconds);
    static std::vector<Sink::Played> Played();
};

// Address of the maker's privacy-policy page (a setting of the platform side).
std::string Privacy_Page_Address();
void Set_Privacy_Page_Address(const std::string& url);
