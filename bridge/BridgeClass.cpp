/*
 * Turns the game's static calls into engine bridge calls, each naming a class path, a method and a
 * signature, and hands the results back as plain bools and strings. Traffic the other way arrives
 * through the PromoDeck entry points, which pass rewarded-video results to the one registered
 * listener. The grown-up gate and the analytics service work through pointers that the platform
 * side installs; with none set, the gate refuses and analytics reports reach no sink. These
 * pointers, the listener and the privacy address are plain globals with no locking.
 */
#include "bridge/BridgeClass.h"

#include "engine/Bridge.h"
#include "engine/Journal.h"
#include "engine/Log.h"
#include "engine/Platform.h"

// Class paths are settings of the build: a platform port passes its own with -D.
#ifndef GK_ACTIVITY_CLASS
#define GK_ACTIVITY_CLASS "org/glimmerkin/app/AppActivity"
#endif
#ifndef GK_CONNECTIVITY_CLASS
#define GK_CONNECTIVITY_CLASS "org/glimmerkin/app/Connectivity"
#endif
#ifndef GK_PROMO_CLASS
#define GK_PROMO_CLASS "org/glimmerkin/promo/PromoDeckBridge"
#endif

// The calls below and the functions desktop::registerAll installs meet through these same
// pointers. Repointing one between registering and unregistering would make the two sides name
// different classes.
const char* AppActivityClassName = GK_ACTIVITY_CLASS;
const char* ConnectivityClassName = GK_CONNECTIVITY_CLASS;
const char* PromoDeckClassName = GK_PROMO_CLASS;

PromoDeckRewardListener* promoDeckRewardListener = nullptr;

namespace {
constexpr const char* kVoid = "()V";
constexpr const char* kString = "()Ljava/lang/String;";

void promoVoid(const char* method) {
    gk::jni::callVoid(PromoDeckClassName, method, kVoid);
}

Analytics::Sink* g_sink = nullptr;
Grown_Up_Gate::Impl* g_gate = nullptr;
// Stands until Set_Privacy_Page_Address replaces it, which desktop::Install does with its own
// setting.
std::string g_privacyAddress = "https://glimmerkin.example.org/privacy";

// Shared path of the three reward entry points: op selects the callback. The journal line is
// written first and also when nobody listens, so a result without a listener still leaves a trace.
void reward(const char* what, void (PromoDeckRewardListener::*op)()) {
    PromoDeckRewardListener* l = promoDeckRewardListener;
    gk::Journal::get().record("reward", {{"op", what}, {"listener", l != nullptr}});
    if (l) (l->*op)();
}
}  // namespace

std::string BridgeClass::Show_Level_No(int key) {
    return gk::jni::callString(AppActivityClassName, "Show_Level_call", "(I)Ljava/lang/String;", {key});
}

// Anything but the exact text "YES" counts as no consent, including the empty text of a platform
// without the method.
bool BridgeClass::Get_Consent() {
    return gk::jni::callString(AppActivityClassName, "CheckConsent", kString) == "YES";
}

// Is_Connected answers false both when offline and when the platform lacks the method; this tells
// the two cases apart.
bool BridgeClass::Can_Check_Connection() {
    return gk::jni::hasStatic(ConnectivityClassName, "isConnectedToInternet", "()Z");
}

bool BridgeClass::Is_Connected() {
    bool online = gk::jni::callBool(ConnectivityClassName, "isConnectedToInternet", "()Z");
    gk::log("is connected: %d", online ? 1 : 0);
    return online;
}

void BridgeClass::Vibrate(int duration) {
    gk::jni::callVoid(AppActivityClassName, "vibrate", "(I)V", {duration});
}
void BridgeClass::RateGame() {
    gk::jni::callVoid(AppActivityClassName, "Review_Popup", kVoid);
}
void BridgeClass::MoreGame() {
    promoVoid("moreApps");
}
void BridgeClass::Show_Reward_Ad() {
    promoVoid("RewardVideoAD");
}
void BridgeClass::Hide_Banner_Box_Ad() {
    promoVoid("rectangleBannerHide");
    promoVoid("hideBanner");
}
void BridgeClass::Hide_Box_Ad() {
    promoVoid("rectangleBannerHide");
}
void BridgeClass::Show_Box_Ad() {
    promoVoid("hideBanner");
}
void BridgeClass::Show_Top_Banner_Ad() {
    promoVoid("rectangleBannerHide");
}

// The hasStatic test uses the same signature as the call, so both concern the same method. Only a
// platform without it reaches openUrl, and that branch asks no gate.
void BridgeClass::Open_Privacy_Page() {
    const char* sig = "(Ljava/lang/String;)V";
    if (gk::jni::hasStatic(AppActivityClassName, "openPrivacyPage", sig))
        gk::jni::callVoid(AppActivityClassName, "openPrivacyPage", sig, {Privacy_Page_Address()});
    else
        gk::openUrl(Privacy_Page_Address());
}

std::string BridgeClass::Today() {
    return gk::jni::callString(AppActivityClassName, "todayDate", kString);
}

void Grown_Up_Gate::Set(Impl* impl) {
    g_gate = impl;
}

// Without a gate, done runs with false before Ask returns, so a caller must be ready for its
// callback during the call itself. With a gate, the time of the answer is up to the installed
// Impl.
void Grown_Up_Gate::Ask(const std::string& why, Done done) {
    gk::Journal::get().record("gate", {{"op", "ask"}, {"why", why}, {"platform", g_gate != nullptr}});
    if (!g_gate) {
        gk::log("Grown-up gate: none on this platform; \"%s\" refused", why.c_str());
        if (done) done(false);
        return;
    }
    g_gate->ask(why, std::move(done));
}

bool Grown_Up_Gate::Is_Open() {
    return g_gate && g_gate->isOpen();
}

PromoDeckRewardListener::~PromoDeckRewardListener() {
    // The comparison matters when listeners overlap: destroying an older one must not unregister
    // the newer one that took its place.
    if (promoDeckRewardListener == this) promoDeckRewardListener = nullptr;
}

void PromoDeck::setFirebaseEvent(const std::string& text) {
    gk::jni::callVoid(AppActivityClassName, "firebaseEvent", "(Ljava/lang/String;)V", {text});
}

bool PromoDeck::isInterstitalADLoaded() {
    return gk::jni::callString(PromoDeckClassName, "isLoadinterstitialAd", kString) == "YES";
}

void PromoDeck::setPromoDeckRewardListener(PromoDeckRewardListener* listener) {
    promoDeckRewardListener = listener;
}
void PromoDeck::removePromoDeckRewardListener() {
    promoDeckRewardListener = nullptr;
}

void PromoDeck::Reward_Ad_Loaded() {
    reward("loaded", &PromoDeckRewardListener::onRewardAdLoaded);
}
void PromoDeck::Reward_Ad_Failed_To_Load() {
    reward("failed", &PromoDeckRewardListener::onRewardAdFailedToLoad);
}
void PromoDeck::User_Earned_Reward() {
    reward("earned", &PromoDeckRewardListener::onUserEarnedReward);
}

void Analytics::Set_Sink(Sink* sink) {
    g_sink = sink;
}

void Analytics::Start() {
    // The journal is written before the sink is checked, so the report is recorded even with no
    // sink installed. The screen and event reports follow the same order.
    gk::Journal::get().record("analytics", {{"op", "start"}});
    if (g_sink) g_sink->start();
}

void Analytics::Set_Current_Screen(const std::string& name, const std::string& screenClass) {
    gk::Journal::get().record("analytics", {{"op", "screen"}, {"name", name}, {"class", screenClass}});
    if (g_sink) g_sink->screen(name, screenClass);
}

void Analytics::Log_Event(const std::string& name) {
    gk::Journal::get().record("analytics", {{"op", "event"}, {"name", name}});
    if (g_sink) g_sink->event(name);
}

// Goes to the sink alone; unlike the other reports it leaves no journal line.
void Analytics::Log_Play(int day, int level, int seconds) {
    if (g_sink) g_sink->play(day, level, seconds);
}

std::vector<Analytics::Sink::Played> Analytics::Played() {
    return g_sink ? g_sink->played() : std::vector<Sink::Played>{};
}

std::string Privacy_Page_Address() {
    return g_privacyAddress;
}
void Set_Privacy_Page_Address(const std::string& url) {
    g_privacyAddress = url;
}
