#include "engine/Driver.h"

#include <cmath>
#include <fstream>
#include <random>
#include <sstream>

#include "engine/Director.h"
#include "engine/Gallery.h"
#include "engine/Journal.h"
#include "engine/Label.h"
#include "engine/Store.h"

namespace gk {

namespace {
double round3(double v) {
    return std::round(v * 1000.0) / 1000.0;
}
}  // namespace

nlohmann::json dumpNode(const Node& n) {
    nlohmann::json j;
    j["type"] = n.getTypeName();
    j["class"] = n.getClassName();
    if (!n.getName().empty()) j["name"] = n.getName();
    j["tag"] = n.getTag();
    j["x"] = round3(n.getPositionX());
    j["y"] = round3(n.getPositionY());
    Rect b = n.getWorldBoundingBox();
    j["box"] = {round3(b.origin.x), round3(b.origin.y), round3(b.size.width), round3(b.size.height)};
    j["visible"] = n.isVisible();
    j["opacity"] = n.getOpacity();
    j["scaleX"] = round3(n.getScaleX());
    j["scaleY"] = round3(n.getScaleY());
    j["rotation"] = round3(n.getRotation());
    if (n.getRotationY() != 0) j["rotationY"] = round3(n.getRotationY());
    j["z"] = n.getLocalZOrder();
    j["actions"] = n.getNumberOfRunningActions();
    n.dumpProps(j);
    if (!n.getChildren().empty()) {
        auto& ch = j["children"] = nlohmann::json::array();
        const_cast<Node&>(n).sortChildren();
        for (Node* c : n.getChildren()) ch.push_back(dumpNode(*c));
    }
    return j;
}

Driver::Driver(RuntimeOptions opts, GameHooks hooks) : opts_(std::move(opts)), hooks_(std::move(hooks)) {
    opts_.headless = true;
}

Driver::~Driver() {
    app_.reset();
    runtime_.reset();
}

bool Driver::start() {
    runtime_ = std::make_unique<Runtime>(opts_);
    if (!runtime_->init()) return false;
    if (!hooks_.makeApp) return true;
    app_ = hooks_.makeApp();
    return runtime_->launch(*app_);
}

void Driver::wait(double seconds) {
    Director* d = Director::getInstance();
    double interval = d->getAnimationInterval();
    long frames = std::lround(seconds / interval);
    for (long i = 0; i < frames && !d->hasEnded() && !stopSignal(); ++i) runtime_->frame();
}

void Driver::down(float x, float y) {
    Director::getInstance()->input().touchBegan(0, {x, y});
}
void Driver::move(float x, float y) {
    Director::getInstance()->input().touchMoved(0, {x, y});
}
void Driver::up(float x, float y) {
    Director::getInstance()->input().touchEnded(0, {x, y});
}

void Driver::tap(float x, float y) {
    // A tap lasts one frame, as a quick finger does.
    down(x, y);
    runtime_->frame();
    up(x, y);
}

void Driver::backKey() {
    Director::getInstance()->input().keyReleased(InputDispatcher::kBackKeyCode);
}

void Driver::tilt(double x, double y, double z) {
    Acceleration a;
    a.x = x;
    a.y = y;
    a.z = z;
    a.timestamp = Director::getInstance()->getTime();
    Director::getInstance()->input().acceleration(a);
}

nlohmann::json Driver::dump() const {
    Director* d = Director::getInstance();
    nlohmann::json j;
    j["time"] = round3(d->getTime());
    Scene* s = d->getRunningScene();
    j["scene"] = s ? s->getClassName() : std::string();
    j["layer"] = s ? s->layerClassName() : std::string();
    nlohmann::json globals = nlohmann::json::object();
    if (hooks_.dumpGlobals) hooks_.dumpGlobals(globals);
    j["globals"] = globals;
    nlohmann::json store = nlohmann::json::object();
    for (auto& [k, v] : Store::get().all()) {
        if (std::holds_alternative<bool>(v))
            store[k] = std::get<bool>(v);
        else
            store[k] = std::get<int>(v);
    }
    j["store"] = store;
    j["inputEnabled"] = d->input().isEnabled();
    dumpWindow(j);
    j["nodes"] = s ? dumpNode(*s) : nlohmann::json();
    return j;
}

bool Driver::shot(const std::string& path) {
    return runtime_->saveScreenshot(path);
}

// The window's size and the rectangle the design area is drawn into, both in window pixels (origin top-left).
void Driver::dumpWindow(nlohmann::json& j) const {
    Size w = runtime_->windowPixels();
    Rect v = Director::getInstance()->getViewport();
    j["window"] = {w.width, w.height};
    j["viewport"] = {round3(v.origin.x), round3(v.origin.y), round3(v.size.width), round3(v.size.height)};
}

bool Driver::resize(int w, int h) {
    return runtime_->setWindowSize(w, h);
}

void Driver::monkey(int n) {
    if (!monkeyRng_) monkeyRng_ = std::make_unique<std::mt19937>(uint32_t(opts_.seed * 2654435761u + 17));
    std::mt19937& rng = *monkeyRng_;
    auto uni = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    Director* d = Director::getInstance();
    for (int i = 0; i < n && !d->hasEnded() && !stopSignal(); ++i) {
        int kind = int(rng() % 100);
        float x = uni(0, 640), y = uni(0, 1136);
        if (kind < 60) {
            tap(x, y);
        } else if (kind < 85) {
            down(x, y);
            int steps = 2 + int(rng() % 10);
            float tx = uni(0, 640), ty = uni(0, 1136);
            for (int s = 1; s <= steps; ++s) {
                runtime_->frame();
                move(x + (tx - x) * float(s) / float(steps), y + (ty - y) * float(s) / float(steps));
            }
            up(tx, ty);
        } else if (kind < 90) {
            backKey();
        } else {
            tilt(uni(-1, 1), uni(-1, 1), -1);
        }
        wait(uni(0.05f, 0.8f));
    }
}

bool Driver::command(const std::string& rawLine, std::string& error) {
    std::string line = rawLine;
    if (auto hash = line.find('#'); hash != std::string::npos) line = line.substr(0, hash);
    std::istringstream in(line);
    std::string cmd;
    if (!(in >> cmd)) return true;
    auto needNumbers = [&](int count, double* out) {
        for (int i = 0; i < count; ++i) {
            if (!(in >> out[i])) {
                error = "'" + cmd + "' needs " + std::to_string(count) + " number(s)";
                return false;
            }
        }
        std::string extra;
        if (in >> extra) {
            error = "unexpected '" + extra + "' after " + cmd;
            return false;
        }
        return true;
    };
    auto needWord = [&](std::string& out) {
        if (!(in >> out)) {
            error = "'" + cmd + "' needs a file name";
            return false;
        }
        return true;
    };
    double v[3];
    if (cmd == "wait") {
        if (!needNumbers(1, v)) return false;
        if (v[0] < 0) {
            error = "wait needs a time of 0 or more";
            return false;
        }
        wait(v[0]);
    } else if (cmd == "tap" || cmd == "down" || cmd == "move" || cmd == "up") {
        if (!needNumbers(2, v)) return false;
        float x = float(v[0]), y = float(v[1]);
        if (cmd == "tap") tap(x, y);
        if (cmd == "down") down(x, y);
        if (cmd == "move") move(x, y);
        if (cmd == "up") up(x, y);
    } else if (cmd == "key") {
        std::string k;
        if (!(in >> k) || k != "back") {
            error = "key knows only 'back'";
            return false;
        }
        backKey();
    } else if (cmd == "tilt") {
        if (!needNumbers(3, v)) return false;
        tilt(v[0], v[1], v[2]);
    } else if (cmd == "level") {
        if (!needNumbers(1, v)) return false;
        if (!hooks_.startLevel) {
            error = "this program has no levels";
            return false;
        }
        hooks_.startLevel(int(v[0]));
    } else if (cmd == "shot") {
        std::string f;
        if (!needWord(f)) return false;
        if (!shot(f)) {
            error = "cannot write the screenshot " + f;
            return false;
        }
    } else if (cmd == "dump") {
        std::string f;
        if (!needWord(f)) return false;
        std::ofstream out(f);
        if (!out) {
            error = "cannot write the dump " + f;
            return false;
        }
        out << dump().dump(1) << "\n";
    } else if (cmd == "monkey") {
        if (!needNumbers(1, v)) return false;
        monkey(int(v[0]));
    } else if (cmd == "resize") {
        if (!needNumbers(2, v)) return false;
        if (v[0] < 1 || v[1] < 1 || v[0] > 8192 || v[1] > 8192 || !resize(int(v[0]), int(v[1]))) {
            error = "resize needs a width and a height of 1 to 8192 pixels";
            return false;
        }
    } else if (cmd == "pointer") {
        std::string k;
        if (!(in >> k) || (k != "mouse" && k != "touch")) {
            error = "pointer is 'mouse' or 'touch'";
            return false;
        }
        Director::getInstance()->input().setPointerIsMouse(k == "mouse");
    } else if (cmd == "gallery") {
        Director::getInstance()->replaceScene(makeWidgetGallery());
    } else if (cmd == "quit") {
        quit_ = true;
    } else {
        error = "unknown command '" + cmd + "'";
        return false;
    }
    return true;
}

bool Driver::runScript(const std::string& text, std::string& error) {
    std::istringstream in(text);
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        ++n;
        std::string err;
        if (!command(line, err)) {
            error = "line " + std::to_string(n) + ": " + err;
            return false;
        }
        if (quit_ || Director::getInstance()->hasEnded() || stopSignal()) break;
    }
    return true;
}

bool Driver::runScriptFile(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read the script " + path;
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    std::string err;
    if (!runScript(ss.str(), err)) {
        error = path + ": " + err;
        return false;
    }
    return true;
}

}  // namespace gk
