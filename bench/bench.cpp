// Frame cost of 2,000 moving, rotating, tinted pictures at 1080 x 2340, through our engine and through bare SDL
// calls, for the software renderer and for SDL's GL renderer where the offscreen driver offers one; and the
// time from process start to the game's first frame.
#include <SDL.h>
#include <SDL_image.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Runtime.h"
#include "engine/Sprite.h"

namespace {
constexpr int kW = 1080, kH = 2340, kSprites = 2000, kFrames = 120;
using Clock = std::chrono::steady_clock;

SDL_Surface* makePicture() {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            int dx = x - 32, dy = y - 32;
            Uint32 a = dx * dx + dy * dy < 30 * 30 ? 255 : 0;
            ((Uint32*)s->pixels)[y * 64 + x] = (a << 24) | (0xF0 << 16) | ((x * 4) << 8) | (y * 4);
        }
    return s;
}

struct Target {
    SDL_Window* window = nullptr;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::string name;
    ~Target() {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
        if (window) SDL_DestroyWindow(window);
    }
};

bool makeTarget(const std::string& kind, Target& t) {
    t.name = kind;
    if (kind == "software") {
        t.surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
        t.renderer = SDL_CreateSoftwareRenderer(t.surface);
    } else {
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, kind.c_str());
        t.window = SDL_CreateWindow("bench", 0, 0, kW, kH, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
        if (t.window) t.renderer = SDL_CreateRenderer(t.window, -1, SDL_RENDERER_ACCELERATED);
    }
    return t.renderer != nullptr;
}

void finish(SDL_Renderer* r) {
    // Make the GPU finish too, so both sides pay for their drawing in the frame they issue it.
    Uint32 px;
    SDL_Rect one{0, 0, 1, 1};
    SDL_RenderReadPixels(r, &one, SDL_PIXELFORMAT_ARGB8888, &px, 4);
}

double bareSdl(SDL_Renderer* r, SDL_Texture* tex) {
    std::vector<float> x(kSprites), y(kSprites), a(kSprites);
    for (int i = 0; i < kSprites; ++i) {
        x[i] = float((i * 37) % kW);
        y[i] = float((i * 91) % kH);
        a[i] = float(i % 360);
    }
    auto t0 = Clock::now();
    for (int f = 0; f < kFrames; ++f) {
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        for (int i = 0; i < kSprites; ++i) {
            x[i] = std::fmod(x[i] + 1.5f, float(kW));
            a[i] += 2;
            SDL_SetTextureColorMod(tex, Uint8(i * 7), 200, Uint8(255 - i % 200));
            SDL_SetTextureAlphaMod(tex, 230);
            SDL_FRect d{x[i] - 54, y[i] - 54, 108, 108};
            SDL_RenderCopyExF(r, tex, nullptr, &d, a[i], nullptr, SDL_FLIP_NONE);
        }
        SDL_RenderPresent(r);
        finish(r);
    }
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count() / kFrames;
}

double engine(SDL_Renderer* r, SDL_Surface* pic) {
    gk::setTextureRenderer(r);
    auto* d = new gk::Director();
    gk::Director::setInstance(d);
    d->setFrameSize(gk::Size(kW, kH));
    auto tex = gk::Texture::fromSurface(pic, "bench.png");
    auto* scene = gk::Scene::create();
    d->runWithScene(scene);
    // Every screen draws into a fitted layer, which keeps pictures in proportion on a tall screen.
    auto* layer = gk::Layer::create();
    float ratio = float(kH) * 640.0f / (float(kW) * 1136.0f);
    layer->setScale(1.0f, 1.0f / ratio);
    scene->addChild(layer);
    for (int i = 0; i < kSprites; ++i) {
        auto* s = gk::Sprite::createWithTexture(tex);
        s->setPosition(float((i * 37) % 640), float((i * 91) % 1136));
        s->setColor(gk::Color3B(uint8_t(i * 7), 200, uint8_t(255 - i % 200)));
        s->setOpacity(230);
        layer->addChild(s);
        s->runAction(gk::RepeatForever(gk::Spawn::create(gk::MoveBy(1, {53, 0}), gk::RotateBy(1, 120))));
    }
    gk::RenderContext ctx;
    ctx.renderer = r;
    d->step(1 / 60.0f);
    auto t0 = Clock::now();
    for (int f = 0; f < kFrames; ++f) {
        d->step(1 / 60.0f);
        d->render(ctx);
        SDL_RenderPresent(r);
        finish(r);
    }
    double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count() / kFrames;
    delete d;
    gk::Director::setInstance(nullptr);
    tex.reset();
    return ms;
}

double firstFrame(const char* program) {
    // The program reports the moment its first frame is drawn; we time from before we start it.
    std::string cmd = std::string("GK_REPORT_FIRST_FRAME=1 ") + program +
                      " --headless --quiet --data-dir /tmp/gk-bench-data --script /dev/null 2>&1";
    auto t0 = Clock::now();
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return -1;
    char line[256];
    double reported = -1;
    while (fgets(line, sizeof line, p)) {
        double ms;
        if (std::sscanf(line, "first frame after %lf ms", &ms) == 1)
            reported = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    }
    pclose(p);
    return reported;
}
}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        SDL_Init(SDL_INIT_VIDEO);
    }
    gk::setLogToStderr(false);
    SDL_Surface* pic = makePicture();
    std::printf("%d pictures, %dx%d, %d frames each\n", kSprites, kW, kH, kFrames);
    for (std::string kind : {"software", "opengl", "opengles2"}) {
        Target t;
        if (!makeTarget(kind, t)) {
            std::printf("%-10s unavailable here (%s)\n", kind.c_str(), SDL_GetError());
            continue;
        }
        SDL_Texture* tex = SDL_CreateTextureFromSurface(t.renderer, pic);
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        double bare = bareSdl(t.renderer, tex);
        SDL_DestroyTexture(tex);
        double ours = engine(t.renderer, pic);
        std::printf("%-10s engine %.2f ms/frame, bare SDL %.2f ms/frame, ratio %.3f (goal <= 1.15)\n",
                    kind.c_str(), ours, bare, ours / bare);
    }
    SDL_FreeSurface(pic);
    std::string program = argc > 1 ? argv[1] : "build/glimmerkin";
    double ff = firstFrame(program.c_str());
    if (ff >= 0)
        std::printf("first frame %.1f ms after process start (goal <= 100 ms)\n", ff);
    else
        std::printf("first frame: could not run %s\n", program.c_str());
    SDL_Quit();
    return 0;
}
