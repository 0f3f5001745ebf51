/*
 * Plays the game from a script. Text goes through runScriptFile and runScript to command, which
 * looks its first word up in kCommands, parses what that entry asks for and calls its function,
 * mostly a Driver method. Those methods feed the Director's input, run frames on the runtime or
 * report state; in this code frames run inside wait, tap and monkey only. start has to succeed
 * first, since runtime_ is null until then. Errors travel back as text, and each level adds where
 * it happened.
 */
#include "engine/Driver.h"

#include <cmath>
#include <fstream>
#include <random>
#include <sstream>

#include "engine/AppInfo.h"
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

// Walks the tree depth first and gives one JSON object per node, with the children nested in it.
// The keys name, rotationY and children are left out when empty or 0, so a reader has to allow for
// their absence. dumpProps runs after the common keys, so a type can add to them or replace one.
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
        // Sorting is not const, hence the cast: the dump lists children in sorted order, and may
        // reorder the node's own list to get it.
        const_cast<Node&>(n).sortChildren();
        for (Node* c : n.getChildren()) ch.push_back(dumpNode(*c));
    }
    return j;
}

// Reads hooks_, not the parameter, which has been moved from by now. Headless is forced on,
// whatever the options said.
Driver::Driver(RuntimeOptions opts, GameHooks hooks) : opts_(std::move(opts)), hooks_(std::move(hooks)) {
    setAppInfo(hooks_.info);
    opts_.headless = true;
}

Driver::~Driver() {
    app_.reset();
    runtime_.reset();
}

bool Driver::start() {
    runtime_ = std::make_unique<Runtime>(opts_);
    if (!runtime_->init()) return false;
    // Without makeApp the runtime alone counts as success; no app is launched, and a script can
    // bring up a scene itself, as gallery does.
    if (!hooks_.makeApp) return true;
    app_ = hooks_.makeApp();
    return runtime_->launch(*app_);
}

void Driver::wait(double seconds) {
    Director* d = Director::getInstance();
    double interval = d->getAnimationInterval();
    // Rounds to the nearest whole frame: with an interval of 1/60 s, 0.5 s is 30 frames and 0.005
    // s is 0.3, so none. The end of the game or a stop signal cuts the wait short.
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
        // Anything but a bool is read as an int, and std::get throws on another type, so a new
        // kind of stored value needs its own branch.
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

// The events repeat for the same seed and design size as long as the order of the rng draws stays
// as it is. Each turn draws a kind and a point, even when the kind needs no point: 0 to 59 taps,
// 60 to 84 drags, 85 to 89 presses back and 90 to 99 tilts, so of 100 turns about 60 are taps.
void Driver::monkey(int n) {
    if (!monkeyRng_) monkeyRng_ = std::make_unique<std::mt19937>(uint32_t(opts_.seed * 2654435761u + 17));
    std::mt19937& rng = *monkeyRng_;
    auto uni = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    Director* d = Director::getInstance();
    for (int i = 0; i < n && !d->hasEnded() && !stopSignal(); ++i) {
        int kind = int(rng() % 100);
        const Size design = appInfo().design;
        float x = uni(0, design.width), y = uni(0, design.height);
        if (kind < 60) {
            tap(x, y);
        } else if (kind < 85) {
            down(x, y);
            // 2 to 11 steps, with a frame before each move. From x 100 to 200 in 4 steps the
            // finger is at 125, 150, 175 and 200, so it is released where the last move put it.
            int steps = 2 + int(rng() % 10);
            float tx = uni(0, design.width), ty = uni(0, design.height);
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

namespace {

// Bounds that keep a script's numbers sane: a week of waiting, a million random events.
constexpr double kLongestWait = 7 * 24 * 3600;
constexpr int kMostMonkeyEvents = 1000000;
constexpr int kLargestWindow = 8192;

// One script command: its name, what follows it, and what it does. `numbers` holds the parsed numbers,
// `word` the word argument.
struct ScriptCommand {
    enum class Takes { Nothing, Numbers, Word };
    const char* name;
    Takes takes;
    int count;  // how many numbers
    // A plain function pointer, so the table's lambdas can't capture anything; all they need comes
    // in as arguments. One that returns false has to set error, since the caller passes that text
    // on.
    bool (*run)(Driver& driver, const double* numbers, const std::string& word, std::string& error);
};

bool fail(std::string& error, std::string text) {
    error = std::move(text);
    return false;
}

// The finger commands: one driver call at the point the two numbers give.
template <void (Driver::*Finger)(float, float)>
bool fingerAt(Driver& d, const double* v, const std::string&, std::string&) {
    (d.*Finger)(float(v[0]), float(v[1]));
    return true;
}

const ScriptCommand kCommands[] = {
    {"wait", ScriptCommand::Takes::Numbers, 1,
     [](Driver& d, const double* v, const std::string&, std::string& e) {
         // Written as a negated range so that NaN, which fails both comparisons, is refused too.
         if (!(v[0] >= 0 && v[0] <= kLongestWait))
             return fail(e, "wait needs a time from 0 to " + std::to_string(int(kLongestWait)) + " seconds");
         d.wait(v[0]);
         return true;
     }},
    {"tap", ScriptCommand::Takes::Numbers, 2, fingerAt<&Driver::tap>},
    {"down", ScriptCommand::Takes::Numbers, 2, fingerAt<&Driver::down>},
    {"move", ScriptCommand::Takes::Numbers, 2, fingerAt<&Driver::move>},
    {"up", ScriptCommand::Takes::Numbers, 2, fingerAt<&Driver::up>},
    {"key", ScriptCommand::Takes::Word, 0,
     [](Driver& d, const double*, const std::string& k, std::string& e) {
         if (k != "back") return fail(e, "key knows only 'back'");
         d.backKey();
         return true;
     }},
    {"tilt", ScriptCommand::Takes::Numbers, 3,
     [](Driver& d, const double* v, const std::string&, std::string&) {
         d.tilt(v[0], v[1], v[2]);
         return true;
     }},
    {"level", ScriptCommand::Takes::Numbers, 1,
     [](Driver& d, const double* v, const std::string&, std::string& e) { return d.startLevel(v[0], e); }},
    {"shot", ScriptCommand::Takes::Word, 0,
     [](Driver& d, const double*, const std::string& f, std::string& e) {
         return d.shot(f) || fail(e, "cannot write the screenshot " + f);
     }},
    {"dump", ScriptCommand::Takes::Word, 0,
     [](Driver& d, const double*, const std::string& f, std::string& e) {
         std::ofstream out(f);
         if (!out) return fail(e, "cannot write the dump " + f);
         out << d.dump().dump(1) << "\n";
         return true;
     }},
    {"monkey", ScriptCommand::Takes::Numbers, 1,
     [](Driver& d, const double* v, const std::string&, std::string& e) {
         // The floor test turns away fractions: 3 passes, 2.5 does not. The upper bound also keeps
         // the cast to int below in range.
         if (!(v[0] >= 0 && v[0] <= kMostMonkeyEvents && v[0] == std::floor(v[0])))
             return fail(
                 e, "monkey needs a whole number of events from 0 to " + std::to_string(kMostMonkeyEvents));
         d.monkey(int(v[0]));
         return true;
     }},
    {"resize", ScriptCommand::Takes::Numbers, 2,
     [](Driver& d, const double* v, const std::string&, std::string& e) {
         // A size out of range and a window that would not resize end in the same message.
         // Fractions are cut: 640.7 becomes 640.
         if (v[0] < 1 || v[1] < 1 || v[0] > kLargestWindow || v[1] > kLargestWindow ||
             !d.resize(int(v[0]), int(v[1])))
             return fail(e, "resize needs a width and a height of 1 to " + std::to_string(kLargestWindow) +
                                " pixels");
         return true;
     }},
    {"pointer", ScriptCommand::Takes::Word, 0,
     [](Driver&, const double*, const std::string& k, std::string& e) {
         if (k != "mouse" && k != "touch") return fail(e, "pointer is 'mouse' or 'touch'");
         Director::getInstance()->input().setPointerIsMouse(k == "mouse");
         return true;
     }},
    {"gallery", ScriptCommand::Takes::Nothing, 0,
     [](Driver&, const double*, const std::string&, std::string&) {
         Director::getInstance()->replaceScene(makeWidgetGallery());
         return true;
     }},
    {"quit", ScriptCommand::Takes::Nothing, 0,
     [](Driver& d, const double*, const std::string&, std::string&) {
         d.requestQuit();
         return true;
     }},
};

}  // namespace

bool Driver::startLevel(double n, std::string& error) {
    if (!hooks_.startLevel) return fail(error, "this program has no levels");
    // A levelCount of 0 or less switches off both the range test and the whole-number test.
    if (hooks_.levelCount > 0 && !(n >= 1 && n <= hooks_.levelCount && n == std::floor(n)))
        return fail(error, "level needs a level number from 1 to " + std::to_string(hooks_.levelCount));
    hooks_.startLevel(int(n));
    return true;
}

// Cuts the comment, finds the table entry, parses its arguments and only then calls it, so a line
// that does not parse leaves the game as it was.
bool Driver::command(const std::string& rawLine, std::string& error) {
    std::string line = rawLine;
    if (auto hash = line.find('#'); hash != std::string::npos) line = line.substr(0, hash);
    std::istringstream in(line);
    std::string name;
    // Blank and comment-only lines are no error.
    if (!(in >> name)) return true;
    const ScriptCommand* cmd = nullptr;
    for (const ScriptCommand& c : kCommands)
        if (name == c.name) cmd = &c;
    if (!cmd) return fail(error, "unknown command '" + name + "'");
    // Three slots are enough for tilt, the entry with the most numbers; a command that takes more
    // needs a larger array.
    double numbers[3] = {0, 0, 0};
    std::string word;
    switch (cmd->takes) {
        case ScriptCommand::Takes::Numbers:
            for (int i = 0; i < cmd->count; ++i)
                if (!(in >> numbers[i]))
                    return fail(error, "'" + name + "' needs " + std::to_string(cmd->count) + " number(s)");
            break;
        case ScriptCommand::Takes::Word:
            if (!(in >> word))
                return fail(error, name == "shot" || name == "dump" ? "'" + name + "' needs a file name"
                                                                    : "'" + name + "' needs a word");
            break;
        case ScriptCommand::Takes::Nothing:
            break;
    }
    if (cmd->takes == ScriptCommand::Takes::Numbers) {
        std::string extra;
        if (in >> extra) return fail(error, "unexpected '" + extra + "' after " + name);
    }
    return cmd->run(*this, numbers, word, error);
}

// Stops at the first bad line. Lines are counted from 1 and blank ones count too, so the number
// matches an editor's.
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
        // Checked after each good line; an early end by quit, by the game or by a signal is still
        // a success.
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
