// The runtime: a window or a headless surface, the SDL event pump, and the fixed 1/60 s frame loop.
// Time advances only by whole frames of the director's interval, so a headless run replays exactly.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "engine/AppInfo.h"
#include "engine/Application.h"
#include "engine/Letterbox.h"
#include "engine/Render.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;
union SDL_Event;
struct SDL_Texture;

namespace gk {

struct RuntimeOptions {
    bool headless = false;
    int width = 0, height = 0;  // 0: the design frame's size
    bool sizeGiven = false;     // --size; otherwise a window opens at its remembered or largest fitting size
    bool seeded = false;
    uint64_t seed = 0;
    std::string dataDir, configFile, journalFile, scriptFile, contentDir;
    bool fullscreen = false;
    bool quietLog = false;
    // Renderer for headless runs: "software" (default) or an SDL renderer name such as "opengl".
    std::string renderer = "software";
    // --help and --version: print the game's texts and exit before anything starts.
    bool showHelp = false, showVersion = false;
};

// Parses the command line; on error prints a line and returns false.
bool parseOptions(int argc, char** argv, RuntimeOptions& out, std::string& error);

// What the game hands the driver so the engine can stay ignorant of it.
struct GameHooks {
    std::function<std::unique_ptr<Application>()> makeApp;
    std::function<void(int level)> startLevel;         // the driver's "level N"
    std::function<void(nlohmann::json&)> dumpGlobals;  // the game's shared globals by name
    // The command line's texts: --help, the usage lines after a bad option, --version.
    std::string helpText, usageText, versionText;
    // The program's name, icon and design frame, handed to the engine before anything starts.
    AppInfo info;
    int levelCount = 0;  // the highest N of "level N"; 0 when the program has no levels
    // In a web page, after each step with the cost of its frame; -1 for a catch-up step that was not drawn.
    std::function<void(double frameSeconds)> afterBrowserFrame;
};

class Runtime {
  public:
    explicit Runtime(RuntimeOptions opts);
    ~Runtime();
    // Creates window or surface, renderer, audio, store, director; false (with a log line) on failure.
    bool init();
    bool launch(Application& app);
    // Pumps window events into the director's input; false once the user closed the window.
    bool pumpEvents();
    void frame();  // one director step and a draw
    // Runs in a window until the director ends or the window closes.
    int runWindowed(Application& app);
    bool saveScreenshot(const std::string& path);
    // Design units (origin bottom-left) to window pixels and back.
    RenderContext& context() { return ctx_; }
    const RuntimeOptions& options() const { return opts_; }
    SDL_Renderer* renderer() const { return renderer_; }
    double lastFrameCost() const { return lastFrameCost_; }
    void toggleFullscreen();
    // Window frames drawn and frames left as they were (nothing on the screen changed).
    uint64_t framesDrawn() const { return framesDrawn_; }
    uint64_t framesKept() const { return framesKept_; }
    // The window's new size in pixels, as a real window reports it (the driver's "resize W H").
    bool setWindowSize(int w, int h);
    // Window size in pixels and the letterboxed frame inside it.
    Size windowPixels() const { return Size(float(ctx_.pixelWidth), float(ctx_.pixelHeight)); }
#ifdef __EMSCRIPTEN__
    // Hands the frame loop to the browser and returns; the page keeps the runtime and the game running.
    void runInBrowser(Application& app, std::function<void(double)> afterFrame);
#endif

  private:
    void resize(int w, int h);
    // Draws the window's frame only when it would differ from the one on screen.
    void presentIfChanged();
    // Window events that lose the picture, and input, which keeps the window lively for a while.
    void noteEvent(const SDL_Event& e);
    bool openWindow();
    void drawFrame();
    void rememberWindow();
    bool resizeHeadless(int w, int h);
    Backdrop backdrop_;
    SDL_Texture* frameTarget_ = nullptr;  // a headless frame resized away from its first surface
    bool deviceFixed_ = false;
    WindowPlacement placement_;
    bool windowCloseEnds();
    RuntimeOptions opts_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    RenderContext ctx_;
    Application* app_ = nullptr;
    double lastFrameCost_ = 0;
    bool mouseDown_ = false;
    bool backgrounded_ = false;
    bool firstFrameReported_ = false;
    RedrawGate redraw_;
    uint64_t framesDrawn_ = 0, framesKept_ = 0;
    int keptInARow_ = 0;                          // frames the window kept since it last drew one
    static constexpr int kRestFrames = 6;         // frames a resting window sleeps at a time
    static constexpr uint64_t kCalmFrames = 120;  // without input: what moves by itself is decoration
    static constexpr uint64_t kIdleFrames = 600;  // without input: the window has been left alone
    bool resting() const;
    uint64_t framesSinceInput() const;
    uint64_t lastInputFrame_ = 0;
#ifdef __EMSCRIPTEN__
    static void browserFrame(void* runtime);
    std::function<void(double)> afterBrowserFrame_;
    double browserLast_ = -1, browserBehind_ = 0;
#endif
};

// Headless runs stop on SIGTERM and SIGINT: the handlers only note the signal, and the driver's loops (a
// `wait` included) end at the next frame, so the journal is closed and the settings saved on the way out.
void installStopSignals();
// The signal that asked to stop, or 0.
int stopSignal();
void clearStopSignal();  // for tests

// Opens SDL's subsystems the engine needs; safe to call twice.
bool initSdl(bool headless);

// main() of a game: parses options, then runs the window, or the headless driver with a script.
int runMain(int argc, char** argv, GameHooks hooks);

}  // namespace gk
