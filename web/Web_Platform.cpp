#include "web/Web_Platform.h"

#include <emscripten.h>

#include <map>
#include <nlohmann/json.hpp>

#include "bridge/BridgeClass.h"
#include "engine/Bridge.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Store.h"

namespace web {

namespace {

std::map<std::string, gk::Store::Value>& syncedKeys() {
    static std::map<std::string, gk::Store::Value> keys;
    return keys;
}

struct Frame_Stats {
    long steps = 0, frames = 0;  // game steps, and the drawn ones among them
    double total = 0, worst = 0, since = -1;
};

Frame_Stats& stats() {
    static Frame_Stats s;
    return s;
}

// New tab, and no handle back to this page for whatever it opens.
bool openInNewTab(const std::string& url) {
    EM_ASM({ window.open(UTF8ToString($0), '_blank', 'noopener,noreferrer'); }, url.c_str());
    return true;
}

}  // namespace

void Install() {
    gk::setUrlOpener(openInNewTab);
    gk::jni::registerStatic(AppActivityClassName, "vibrate", "(I)V", [](const std::vector<gk::jni::Arg>& a) {
        int ms = std::get<int>(a[0]);
        int done = EM_ASM_INT(
            { return typeof navigator.vibrate == 'function' && navigator.vibrate($0) ? 1 : 0; }, ms);
        if (!done) gk::log("Vibrate: %d ms (this browser cannot vibrate)", ms);
        return gk::jni::Value::none();
    });
    // What the page found in storage at start is already there: only later changes need pushing.
    syncedKeys() = gk::Store::get().all();
}

void After_Frame(double frameSeconds) {
    Frame_Stats& s = stats();
    if (s.since < 0) s.since = emscripten_get_now();
    ++s.steps;
    if (frameSeconds >= 0) {
        ++s.frames;
        s.total += frameSeconds;
        if (frameSeconds > s.worst) s.worst = frameSeconds;
    }
    // The store has already replaced its file atomically in the page's file system; the page's storage gets
    // the same folder once per frame in which a key changed.
    const auto& now = gk::Store::get().all();
    if (now == syncedKeys()) return;
    syncedKeys() = now;
    EM_ASM({
        if (Module.gkSyncStore) Module.gkSyncStore();
    });
}

std::string Frame_Stats_Text(bool reset) {
    Frame_Stats& s = stats();
    double wall = s.since < 0 ? 0.0 : (emscripten_get_now() - s.since) / 1000.0;
    nlohmann::json j = {{"steps", s.steps},
                        {"frames", s.frames},
                        {"meanMs", s.frames ? s.total / double(s.frames) * 1000.0 : 0.0},
                        {"worstMs", s.worst * 1000.0},
                        {"drawnPerSecond", wall > 0 ? double(s.frames) / wall : 0.0}};
    if (reset) s = Frame_Stats();
    return j.dump();
}

}  // namespace web

// Called by the page.
extern "C" {

// A reading of the device's motion sensors in units of gravity, already turned to the engine's axes.
EMSCRIPTEN_KEEPALIVE void gk_web_tilt(double x, double y, double z) {
    gk::Director* d = gk::Director::getInstance();
    if (!d) return;
    gk::Acceleration a;
    a.x = x;
    a.y = y;
    a.z = z;
    a.timestamp = d->getTime();
    d->input().acceleration(a);
}

// The browser's back gesture, as the phone's back key.
EMSCRIPTEN_KEEPALIVE void gk_web_back() {
    if (gk::Director* d = gk::Director::getInstance())
        d->input().keyReleased(gk::InputDispatcher::kBackKeyCode);
}

}  // extern "C"
