#include "engine/Runtime.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <unistd.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>

#include "engine/AppInfo.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Driver.h"
#include "engine/Journal.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Store.h"
#include "engine/Texture.h"

namespace gk {

namespace {
// Headless runs never start a browser; the journal still shows every address asked for.
bool headlessUrlOpener(const std::string& url) {
    log("Headless: not opening %s", url.c_str());
    return true;
}

std::chrono::steady_clock::time_point g_processStart = std::chrono::steady_clock::now();

std::string exeDir() {
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    if (n <= 0) return ".";
    buf[n] = 0;
    return std::filesystem::path(buf).parent_path().string();
}

// Where content is looked for, first match wins: --content, the environment, a build tree's content
// beside the program, and the installed content relative to the program, so a moved prefix still works.
// An installed program never looks into the tree it was built in.
std::vector<std::string> contentSearchPaths(const RuntimeOptions& opts) {
    std::vector<std::string> paths;
    if (!opts.contentDir.empty()) paths.push_back(opts.contentDir);
    if (const char* env = std::getenv("GK_CONTENT_DIR"); env && *env) paths.push_back(env);
    std::string dir = exeDir();
    paths.push_back(dir + "/content");
#ifdef GK_INSTALLED_CONTENT_REL
    paths.push_back(dir + "/" + GK_INSTALLED_CONTENT_REL);
#endif
    return paths;
}

bool parseSize(const std::string& s, int& w, int& h) {
    return std::sscanf(s.c_str(), "%dx%d", &w, &h) == 2 && w > 0 && h > 0 && w <= 8192 && h <= 8192;
}
}  // namespace

namespace {
volatile std::sig_atomic_t g_stopSignal = 0;
extern "C" void noteStopSignal(int sig) {
    g_stopSignal = sig;
}
}  // namespace

void installStopSignals() {
    struct sigaction sa {};
    sa.sa_handler = noteStopSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;  // no restart: a blocking read of the script from stdin returns at once
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
}

int stopSignal() {
    return g_stopSignal;
}
void clearStopSignal() {
    g_stopSignal = 0;
}

double secondsSinceProcessStart() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - g_processStart).count();
}

bool parseOptions(int argc, char** argv, RuntimeOptions& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = "missing value after " + a;
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--quiet") {
            o.quietLog = true;
        } else if (a == "--size") {
            if (!value(v)) return false;
            if (!parseSize(v, o.width, o.height)) {
                error = "bad --size '" + v + "' (expected WxH)";
                return false;
            }
            o.sizeGiven = true;
        } else if (a == "--seed") {
            if (!value(v)) return false;
            char* end = nullptr;
            o.seed = std::strtoull(v.c_str(), &end, 10);
            if (!end || *end) {
                error = "bad --seed '" + v + "'";
                return false;
            }
            o.seeded = true;
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) return false;
        } else if (a == "--config") {
            if (!value(o.configFile)) return false;
        } else if (a == "--journal") {
            if (!value(o.journalFile)) return false;
        } else if (a == "--script") {
            if (!value(o.scriptFile)) return false;
        } else if (a == "--content") {
            if (!value(o.contentDir)) return false;
        } else if (a == "--renderer") {
            if (!value(o.renderer)) return false;
        } else if (a == "--help") {
            o.showHelp = true;
        } else if (a == "--version") {
            o.showVersion = true;
        } else {
            error = "unknown option '" + a + "'";
            return false;
        }
    }
    return true;
}

bool initSdl(bool headless) {
    if (headless) {
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // the driver has its own (installStopSignals)
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
    // Sound is started by the mixer backend, which first checks that there is a device to play on.
    Uint32 want = SDL_INIT_VIDEO | SDL_INIT_EVENTS | (headless ? 0u : SDL_INIT_GAMECONTROLLER);
    if ((SDL_WasInit(want) & want) != want && SDL_InitSubSystem(want) != 0) {
        // Controllers and sound are optional in a window; the picture is not.
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            std::fprintf(stderr, "Cannot start SDL: %s\n", SDL_GetError());
            return false;
        }
    }
    IMG_Init(IMG_INIT_PNG);
    if (!TTF_WasInit()) TTF_Init();
    return true;
}

Runtime::Runtime(RuntimeOptions opts) : opts_(std::move(opts)) {
    if (opts_.width <= 0 || opts_.height <= 0) {
        opts_.width = int(appInfo().design.width);
        opts_.height = int(appInfo().design.height);
    }
}

Runtime::~Runtime() {
    Director* d = Director::getInstance();
    if (d) {
        delete d;
        Director::setInstance(nullptr);
    }
    Audio::get().setBackend(nullptr);
    TextureCache::get().clear();
    setTextureRenderer(nullptr);
    backdrop_.reset();
    if (frameTarget_) SDL_DestroyTexture(frameTarget_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    if (window_) SDL_DestroyWindow(window_);
    closeFonts();
    Journal::get().close();
}

bool Runtime::init() {
    setLogToStderr(!opts_.quietLog);
    if (!initSdl(opts_.headless)) return false;
    if (!opts_.journalFile.empty() && !Journal::get().open(opts_.journalFile)) {
        std::fprintf(stderr, "Cannot write the journal file %s\n", opts_.journalFile.c_str());
        return false;
    }
    if (opts_.seeded) random::seed(opts_.seed);

    files::setSearchPaths(contentSearchPaths(opts_));
    Store::get().open(opts_.dataDir.empty() ? Store::defaultDataDir() : opts_.dataDir);

    if (opts_.headless) {
        if (opts_.renderer == "software") {
            surface_ =
                SDL_CreateRGBSurfaceWithFormat(0, opts_.width, opts_.height, 32, SDL_PIXELFORMAT_ARGB8888);
            if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
        } else {
            window_ =
                SDL_CreateWindow(appInfo().title.c_str(), 0, 0, opts_.width, opts_.height, SDL_WINDOW_HIDDEN);
            SDL_SetHint(SDL_HINT_RENDER_DRIVER, opts_.renderer.c_str());
            if (window_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
        }
        Audio::get().setBackend(makeSilentBackend());
        if (hasDefaultUrlOpener()) setUrlOpener(headlessUrlOpener);
    } else {
        if (!openWindow()) return false;
        auto mixer = makeMixerBackend();
        Audio::get().setBackend(mixer ? std::move(mixer) : makeSilentBackend());
    }
    if (!renderer_) {
        std::fprintf(stderr, "Cannot create a renderer: %s\n", SDL_GetError());
        return false;
    }
    setTextureRenderer(renderer_);
    ctx_.renderer = renderer_;

    auto* d = new Director();
    Director::setInstance(d);
    int pw = opts_.width, ph = opts_.height;
    if (window_ && !opts_.headless) SDL_GetRendererOutputSize(renderer_, &pw, &ph);
    resize(pw, ph);
    if (!opts_.headless) d->input().setHasAccelerometer(SDL_NumSensors() > 0);
    return true;
}

// The device area is taken from the window once, before the game fits itself to it; every later size only
// moves and scales the letterboxed frame.
void Runtime::resize(int w, int h) {
    ctx_.pixelWidth = w;
    ctx_.pixelHeight = h;
    auto* d = Director::getInstance();
    if (!d) return;
    Size window{float(w), float(h)};
    if (!deviceFixed_) d->setFrameSize(deviceAreaFor(window));
    Rect v = letterbox(window, d->getFrameSize());
    d->setViewport(v);
    if (window_ && !opts_.headless)
        log("Window %dx%d pixels: frame %.0fx%.0f at %.0f,%.0f", w, h, v.size.width, v.size.height,
            v.origin.x + 0.0f, v.origin.y + 0.0f);
}

#ifndef __EMSCRIPTEN__
namespace {
// The OpenGL renderer string when `r` draws through an OpenGL driver that rasterises on the processor, else
// empty.
std::string processorDrawnGl(SDL_Renderer* r) {
    SDL_RendererInfo info;
    if (!r || SDL_GetRendererInfo(r, &info) != 0 || !info.name || std::strncmp(info.name, "opengl", 6) != 0)
        return "";
    using GetString = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned kGlRenderer = 0x1F01;
    const char* name = getString ? reinterpret_cast<const char*>(getString(kGlRenderer)) : nullptr;
    if (!name) return "";
    for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"})
        if (std::strstr(name, soft)) return name;
    return "";
}
}  // namespace
#endif

bool Runtime::openWindow() {
    placement_ = initialPlacement(opts_.fullscreen);
    if (opts_.sizeGiven)
        placement_.w = opts_.width, placement_.h = opts_.height, placement_.positioned = false;
    // Pictures drawn smaller or larger than their pixels are filtered, not sampled, on a real screen.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    ctx_.filtered = true;
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                   (placement_.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    int x = placement_.positioned ? placement_.x : int(SDL_WINDOWPOS_CENTERED);
    int y = placement_.positioned ? placement_.y : int(SDL_WINDOWPOS_CENTERED);
    window_ = SDL_CreateWindow(appInfo().title.c_str(), x, y, placement_.w, placement_.h, flags);
    if (!window_) {
        std::fprintf(stderr, "Cannot open a window: %s\n", SDL_GetError());
        return false;
    }
    SDL_SetWindowMinimumSize(window_, kMinWindowWidth, kMinWindowHeight);
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
#ifndef __EMSCRIPTEN__
    // A graphics driver that draws on the processor (no usable graphics card) costs several times what the
    // software renderer does for the same frame. A driver asked for by name is kept.
    if (std::string gl = processorDrawnGl(renderer_); !gl.empty() && !std::getenv("SDL_RENDER_DRIVER")) {
        log("Window: the OpenGL driver draws on the processor (%s); drawing with the software renderer",
            gl.c_str());
        SDL_DestroyRenderer(renderer_);
        renderer_ = nullptr;
        // Its frames go to the window directly, not through that driver again.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
#endif
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    // After the renderer, which may have made the system window anew for its drawing.
    if (!appInfo().iconFile.empty()) setWindowIcon(window_, appInfo().iconFile);
    return true;
}

// The windowed size and place (not the full-screen one) and whether the window was full screen.
void Runtime::rememberWindow() {
    if (!window_ || opts_.headless) return;
    Uint32 flags = SDL_GetWindowFlags(window_);
    placement_.fullscreen = (flags & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    if (!placement_.fullscreen && !(flags & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED))) {
        SDL_GetWindowPosition(window_, &placement_.x, &placement_.y);
        SDL_GetWindowSize(window_, &placement_.w, &placement_.h);
    }
    rememberPlacement(placement_);
}

bool Runtime::setWindowSize(int w, int h) {
    if (w <= 0 || h <= 0 || w > 8192 || h > 8192) return false;
    if (opts_.headless) return resizeHeadless(w, h);
    if (!window_) return false;
    SDL_SetWindowSize(window_, w, h);
    return true;
}

// A headless software frame is a fixed surface: another size draws into a picture of that size instead.
bool Runtime::resizeHeadless(int w, int h) {
    if (surface_) {
        if (frameTarget_) SDL_DestroyTexture(frameTarget_);
        frameTarget_ = nullptr;
        if (w != surface_->w || h != surface_->h) {
            frameTarget_ =
                SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
            if (!frameTarget_) {
                log("Cannot resize the headless frame to %dx%d: %s", w, h, SDL_GetError());
                return false;
            }
            SDL_SetTextureBlendMode(frameTarget_, SDL_BLENDMODE_NONE);
        }
        SDL_SetRenderTarget(renderer_, frameTarget_);
    } else if (window_) {
        SDL_SetWindowSize(window_, w, h);
    }
    resize(w, h);
    return true;
}

void Runtime::drawFrame() {
    Director* d = Director::getInstance();
    backdrop_.draw(ctx_, *d);
    d->render(ctx_);
}

bool Runtime::launch(Application& app) {
    app_ = &app;
    deviceFixed_ = true;
    bool ok = app.onLaunch();
    if (opts_.headless && std::getenv("GK_REPORT_FIRST_FRAME")) frame();
    return ok;
}

// Closing the window asks the director to end like any other quit, so a guard on quitting holds it too.
bool Runtime::windowCloseEnds() {
    Director* d = Director::getInstance();
    d->end();
    return d->hasEnded();
}

void Runtime::toggleFullscreen() {
    if (!window_) return;
    bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (!full) rememberWindow();  // the size to come back to
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    // Only the switch: the window manager may not have given the old size back yet.
    placement_.fullscreen = !full;
    rememberPlacement(placement_);
}

bool Runtime::pumpEvents() {
    Director* d = Director::getInstance();
    auto& in = d->input();
    int ww = 1, wh = 1;
    if (window_) SDL_GetWindowSize(window_, &ww, &wh);
    // Mouse positions come in window points, which a high-density screen spreads over several pixels.
    float toPixelsX = float(ctx_.pixelWidth) / float(std::max(ww, 1));
    float toPixelsY = float(ctx_.pixelHeight) / float(std::max(wh, 1));
    auto toDesign = [&](float x, float y) { return d->pixelToDesign({x * toPixelsX, y * toPixelsY}); };
    auto fingerToDesign = [&](float nx, float ny) {
        return d->pixelToDesign({nx * float(ctx_.pixelWidth), ny * float(ctx_.pixelHeight)});
    };
    auto onBackdrop = [&](float x, float y) {
        return !d->getViewport().containsPoint({x * toPixelsX, y * toPixelsY});
    };
    static float tiltX = 0, tiltY = 0;
    bool tiltChanged = false;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        noteEvent(e);
        switch (e.type) {
            case SDL_QUIT:
                if (windowCloseEnds()) return false;
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                if (onBackdrop(float(e.button.x), float(e.button.y))) break;  // a press beside the game
                mouseDown_ = true;
                in.setPointerIsMouse(true);
                in.touchBegan(0, toDesign(float(e.button.x), float(e.button.y)));
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
                in.touchMoved(0, toDesign(float(e.motion.x), float(e.motion.y)));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                mouseDown_ = false;
                in.touchEnded(0, toDesign(float(e.button.x), float(e.button.y)));
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                Vec2 p = fingerToDesign(e.tfinger.x, e.tfinger.y);
                int id = int(e.tfinger.fingerId % 1000) + 1;
                in.setPointerIsMouse(false);
                if (e.type == SDL_FINGERDOWN) in.touchBegan(id, p);
                if (e.type == SDL_FINGERMOTION) in.touchMoved(id, p);
                if (e.type == SDL_FINGERUP) in.touchEnded(id, p);
                break;
            }
            case SDL_KEYDOWN:
                if (e.key.repeat) break;
                if (e.key.keysym.sym == SDLK_LEFT) tiltX = -0.5f, tiltChanged = true;
                if (e.key.keysym.sym == SDLK_RIGHT) tiltX = 0.5f, tiltChanged = true;
                if (e.key.keysym.sym == SDLK_UP) tiltY = 0.5f, tiltChanged = true;
                if (e.key.keysym.sym == SDLK_DOWN) tiltY = -0.5f, tiltChanged = true;
                break;
            case SDL_KEYUP:
                if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) {
                    in.keyReleased(InputDispatcher::kBackKeyCode);
                } else if (e.key.keysym.sym == SDLK_F11) {
                    toggleFullscreen();
                } else if (e.key.keysym.sym == SDLK_LEFT || e.key.keysym.sym == SDLK_RIGHT) {
                    tiltX = 0, tiltChanged = true;
                } else if (e.key.keysym.sym == SDLK_UP || e.key.keysym.sym == SDLK_DOWN) {
                    tiltY = 0, tiltChanged = true;
                } else {
                    in.keyReleased(int(e.key.keysym.sym));
                }
                break;
            case SDL_CONTROLLERDEVICEADDED:
                SDL_GameControllerOpen(e.cdevice.which);
                break;
            case SDL_CONTROLLERAXISMOTION:
                if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) tiltX = float(e.caxis.value) / 32767.0f;
                if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) tiltY = -float(e.caxis.value) / 32767.0f;
                tiltChanged = true;
                break;
            case SDL_CONTROLLERBUTTONUP:
                if (e.cbutton.button == SDL_CONTROLLER_BUTTON_B ||
                    e.cbutton.button == SDL_CONTROLLER_BUTTON_BACK)
                    in.keyReleased(InputDispatcher::kBackKeyCode);
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    mouseDown_ = false;
                    in.cancelAllTouches();
                } else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    int pw = 0, ph = 0;
                    SDL_GetRendererOutputSize(renderer_, &pw, &ph);
                    resize(pw, ph);
                } else if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                    if (app_ && !backgrounded_) app_->onBackground();
                    backgrounded_ = true;
                } else if (e.window.event == SDL_WINDOWEVENT_RESTORED) {
                    if (app_ && backgrounded_) app_->onForeground();
                    backgrounded_ = false;
                }
                break;
            default:
                break;
        }
    }
    if (tiltChanged) {
        Acceleration a;
        a.x = tiltX;
        a.y = tiltY;
        a.z = -1;
        a.timestamp = d->getTime();
        in.acceleration(a);
    }
    return true;
}

void Runtime::frame() {
    Director* d = Director::getInstance();
    if (!d->isAnimating()) return;
    auto t0 = std::chrono::steady_clock::now();
    d->step(float(d->getAnimationInterval()));
    // Headless runs draw only when a screenshot is asked for: the picture is the same, the run much faster.
    if (window_ && !opts_.headless) presentIfChanged();
    lastFrameCost_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (!firstFrameReported_) {
        firstFrameReported_ = true;
        if (std::getenv("GK_REPORT_FIRST_FRAME")) {
            if (opts_.headless) drawFrame();
            std::fprintf(stderr, "first frame after %.1f ms\n", secondsSinceProcessStart() * 1000.0);
        }
    }
}

// Nothing drawn for half a second and nobody touching the window: it can sleep several frames at a time.
bool Runtime::resting() const {
    return keptInARow_ >= 30 && framesSinceInput() > kCalmFrames;
}

uint64_t Runtime::framesSinceInput() const {
    const uint64_t now = Director::getInstance()->getFrameCount();
    return now - std::min(lastInputFrame_, now);
}

void Runtime::presentIfChanged() {
    Director* d = Director::getInstance();
    // Two seconds after the last touch or key, what moves by itself is decoration: calm drawing; ten seconds
    // after, the window has been left alone: idle drawing.
    const uint64_t quiet = framesSinceInput();
    if (quiet > kIdleFrames)
        redraw_.setIdle();
    else
        redraw_.setCalm(quiet > kCalmFrames);
    if (!redraw_.needsDraw(ctx_, [d](RenderContext& probe) { d->render(probe); })) {
        ++framesKept_;
        ++keptInARow_;
        return;
    }
    keptInARow_ = 0;
    ++framesDrawn_;
    drawFrame();
    SDL_RenderPresent(renderer_);
}

void Runtime::noteEvent(const SDL_Event& e) {
    Director* d = Director::getInstance();
    switch (e.type) {
        case SDL_WINDOWEVENT:
            // The window system may have lost what was on the screen, or the screen has a new size.
            if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
                e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_MAXIMIZED ||
                e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)
                redraw_.invalidate();
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION:
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION:
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        case SDL_CONTROLLERAXISMOTION:
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (d) lastInputFrame_ = d->getFrameCount();
            break;
        default:
            break;
    }
}

bool Runtime::saveScreenshot(const std::string& path) {
    drawFrame();
    SDL_Surface* out = surface_;
    bool owned = false;
    if (!surface_ || frameTarget_) {
        out = SDL_CreateRGBSurfaceWithFormat(0, ctx_.pixelWidth, ctx_.pixelHeight, 32,
                                             SDL_PIXELFORMAT_ARGB8888);
        if (!out) return false;
        owned = true;
        SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, out->pixels, out->pitch);
    } else {
        SDL_RenderFlush(renderer_);
    }
    bool ok = IMG_SavePNG(out, path.c_str()) == 0;
    if (owned) SDL_FreeSurface(out);
    return ok;
}

int Runtime::runWindowed(Application& app) {
    if (!launch(app)) return 1;
    Director* d = Director::getInstance();
    using Clock = std::chrono::steady_clock;
    const auto interval =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(d->getAnimationInterval()));
    auto next = Clock::now();
    while (!d->hasEnded() && !stopSignal()) {
        if (!pumpEvents()) break;
        if (d->isAnimating()) frame();
        next += interval;
        auto now = Clock::now();
        if (next <= now) {
            next = now;  // running late: don't try to catch up with a burst of frames
            continue;
        }
        if (!resting()) {
            SDL_Delay(Uint32(std::chrono::duration<double, std::milli>(next - now).count()));
            continue;
        }
        // Resting: one wait for several frames, cut short by any event, then the frames it slept through.
        auto until = next + interval * (kRestFrames - 1);
        int ms = int(std::chrono::duration<double, std::milli>(until - now).count());
        if (SDL_NumJoysticks() == 0)
            SDL_WaitEventTimeout(nullptr, ms);
        else
            SDL_Delay(Uint32(ms));  // with a controller attached the wait would poll every millisecond
        now = Clock::now();
        while (next + interval <= now && d->isAnimating() && !d->hasEnded()) {
            frame();
            next += interval;
        }
    }
    rememberWindow();
    return 0;
}

#ifdef __EMSCRIPTEN__
void Runtime::runInBrowser(Application& app, std::function<void(double)> afterFrame) {
    if (!launch(app)) {
        std::fprintf(stderr, "The game did not start\n");
        return;
    }
    afterBrowserFrame_ = std::move(afterFrame);
    emscripten_set_main_loop_arg(&Runtime::browserFrame, this, 0, 0);
}

// One call per animation frame of the page. The director still steps by whole fixed intervals: as many as
// the wall clock asks for, so a 120 Hz screen does not play at double speed, and at most four after a stall
// (a hidden tab) rather than a burst.
void Runtime::browserFrame(void* runtime) {
    auto* rt = static_cast<Runtime*>(runtime);
    Director* d = Director::getInstance();
    if (!rt->pumpEvents() || d->hasEnded()) {
        emscripten_cancel_main_loop();
        EM_ASM({
            if (Module.gkEnded) Module.gkEnded();
        });
        return;
    }
    double now = emscripten_get_now() / 1000.0, interval = d->getAnimationInterval();
    if (rt->browserLast_ < 0) rt->browserLast_ = now - interval;
    rt->browserBehind_ = std::min(rt->browserBehind_ + (now - rt->browserLast_), 4 * interval);
    rt->browserLast_ = now;
    bool first = !rt->firstFrameReported_;
    // A little slack: a 60 Hz display's frames arrive a hair early or late. Steps to catch up are not drawn;
    // only the last one is.
    int steps = 0;
    while (rt->browserBehind_ >= interval * (steps + 0.9)) ++steps;
    rt->browserBehind_ = std::max(0.0, rt->browserBehind_ - steps * interval);
    for (int i = 0; i < steps && d->isAnimating(); ++i) {
        if (i + 1 < steps)
            d->step(float(interval));
        else
            rt->frame();
        if (rt->afterBrowserFrame_) rt->afterBrowserFrame_(i + 1 < steps ? -1.0 : rt->lastFrameCost_);
    }
    if (first && rt->firstFrameReported_)
        EM_ASM({
            if (Module.gkFirstFrame) Module.gkFirstFrame();
        });
}
#endif

namespace {
// After a stop signal: saves what the store holds unsaved and gives the shell's status for that signal.
int stoppedBySignal() {
    int sig = stopSignal();
    if (!sig) return 0;
    log("Stopped by signal %d", sig);
    if (Store::get().hasUnsaved()) Store::get().flush();
    return 128 + sig;
}

// Closes what the engine opened of SDL and its libraries, once the runtime is gone, so a leak check at exit
// sees only real leaks.
struct SdlCloser {
    ~SdlCloser() {
        closeFonts();
        if (TTF_WasInit()) TTF_Quit();
        IMG_Quit();
        SDL_Quit();
    }
};
}  // namespace

int runMain(int argc, char** argv, GameHooks hooks) {
    SdlCloser closer;  // declared first: it runs after the driver or runtime below is destroyed
    setAppInfo(hooks.info);
    RuntimeOptions opts;
    std::string error;
    if (!parseOptions(argc, argv, opts, error)) {
        std::fprintf(stderr, "%s: %s\n%s", appInfo().folder.c_str(), error.c_str(), hooks.usageText.c_str());
        return 2;
    }
    if (opts.showHelp || opts.showVersion) {
        std::fputs((opts.showHelp ? hooks.helpText : hooks.versionText).c_str(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (opts.headless) {
        Driver driver(opts, hooks);
        installStopSignals();
        if (!driver.start()) return 1;
        bool ok;
        if (!opts.scriptFile.empty()) {
            ok = driver.runScriptFile(opts.scriptFile, error);
        } else {
            std::string text, line;
            while (std::getline(std::cin, line)) text += line + "\n";
            ok = driver.runScript(text, error);
        }
        if (!ok) {
            std::fprintf(stderr, "%s: %s\n", appInfo().folder.c_str(), error.c_str());
            return 2;
        }
        return stoppedBySignal();
    }
#ifdef __EMSCRIPTEN__
    // The page outlives main(): the runtime and the game stay for as long as it is open, and main() leaves
    // without unwinding (nothing above may close SDL).
    auto* page = new Runtime(opts);
    if (!page->init()) return 1;
    page->runInBrowser(*hooks.makeApp().release(), hooks.afterBrowserFrame);
    emscripten_exit_with_live_runtime();
#endif
    Runtime rt(opts);
    if (!rt.init()) return 1;
    // Ours in place of SDL's: a stop signal ends the window at once, while closing the window is a quit
    // that a guard may hold.
    installStopSignals();
    auto app = hooks.makeApp();
    return rt.runWindowed(*app);
}

}  // namespace gk
