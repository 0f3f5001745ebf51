// Frame costs through our engine beside bare SDL calls drawing exactly the same frame, level build times and
// the time to the first frame of a first and of a returning launch.
//
// Fairness: both sides of a comparison draw the same pixels. The engine side draws a frame as the game does
// (tree walk, transforms, tints and the renderer calls); the bare side replays the renderer calls of that
// very frame, recorded once, with plain SDL calls and nothing else. The two alternate for several rounds and
// the median ratio is printed with its range.
//
//     gk_bench [PROGRAM] [--rounds N] [--frames N] [--only sprites|paths|screens|builds|launch]
//     [--screen S[,S...]] [--detail S] [--redraws] [--renderer R]
#include <SDL.h>
#include <SDL_image.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/GameHooks.h"
#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Driver.h"
#include "engine/Log.h"
#include "engine/Particles.h"
#include "engine/Platform.h"
#include "engine/ProgressTimer.h"
#include "engine/Runtime.h"
#include "engine/Skeleton.h"
#include "engine/Sprite.h"
#include "engine/WaveGrid.h"
#if __has_include("engine/DrawLog.h")
#include "engine/DrawLog.h"
// Without the draw log there is no recorded frame to replay: compareFrame then times the engine
// alone, and --detail and --redraws have no effect. benchSprites keeps its own bare loop either
// way.
#define GK_BENCH_BARE 1
#else
#define GK_BENCH_BARE 0
#endif

namespace fs = std::filesystem;

namespace {
using Clock = std::chrono::steady_clock;
// A round gives one sample, the mean of g_frames frames. The defaults give 5 samples a side from
// 100 drawn frames, and main keeps both values at 1 or more because they are used as divisors and
// sample counts.
int g_rounds = 5, g_frames = 20;
std::string g_renderer = "software";  // for the screens and paths
int g_redrawFrames = 60;

double msSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// Stays all zero for an empty sample list, which is what the bare and ratio fields hold in a build
// without the draw log.
struct Spread {
    double median = 0, low = 0, high = 0;
};
// Takes its list by value because it sorts it; callers keep their samples in round order. An even
// count averages the two middle values: 4, 1, 3, 2 gives median 2.5, low 1 and high 4.
Spread spread(std::vector<double> v) {
    Spread s;
    if (v.empty()) return s;
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    s.median = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    s.low = v.front();
    s.high = v.back();
    return s;
}

void finish(SDL_Renderer* r) {
    // Both sides pay for their drawing in the frame they issue it (the renderer batches its calls).
    SDL_RenderFlush(r);
    // Reading a pixel back cannot return before the drawing ahead of it is done, so the time
    // includes the drawing and not just the queueing of calls. The pitch of 4 bytes is one
    // ARGB8888 pixel.
    Uint32 px;
    SDL_Rect one{0, 0, 1, 1};
    SDL_RenderReadPixels(r, &one, SDL_PIXELFORMAT_ARGB8888, &px, 4);
}

#if GK_BENCH_BARE
// The bare side: the recorded calls, straight to SDL.
void replay(SDL_Renderer* r, const gk::DrawLog& log) {
    using K = gk::DrawOp::Kind;
    // The recorded order must be kept: target and clip calls set state that the calls after them
    // draw under.
    for (const auto& op : log) {
        switch (op.kind) {
            case K::Copy:
                // Blend, colour and alpha are state of the texture, not of the copy, so they are
                // set again before each copy; the same texture may have been drawn with another
                // tint just before.
                SDL_SetTextureBlendMode(op.texture, op.blend);
                SDL_SetTextureColorMod(op.texture, op.color.r, op.color.g, op.color.b);
                SDL_SetTextureAlphaMod(op.texture, op.color.a);
                SDL_RenderCopyExF(r, op.texture, &op.src, &op.dst, op.angle, nullptr, op.flip);
                break;
            case K::Geometry:
                if (op.texture) {
                    SDL_SetTextureBlendMode(op.texture, op.blend);
                    SDL_SetTextureColorMod(op.texture, op.color.r, op.color.g, op.color.b);
                    SDL_SetTextureAlphaMod(op.texture, op.color.a);
                } else {
                    // Untextured triangles have no texture to carry a blend mode, so they take the
                    // renderer's own one.
                    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
                }
                // With no index list, each run of three vertices is one triangle.
                SDL_RenderGeometry(r, op.texture, op.vertices.data(), int(op.vertices.size()), nullptr, 0);
                break;
            case K::Fill:
                SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
                SDL_SetRenderDrawColor(r, op.color.r, op.color.g, op.color.b, op.color.a);
                // A null rectangle fills the whole current target.
                SDL_RenderFillRect(r, nullptr);
                break;
            case K::Clear:
                SDL_SetRenderDrawColor(r, op.color.r, op.color.g, op.color.b, op.color.a);
                SDL_RenderClear(r);
                break;
            case K::Target:
                // A null texture switches drawing back from an offscreen texture to the default
                // target.
                SDL_SetRenderTarget(r, op.texture);
                break;
            case K::Clip:
                SDL_RenderSetClipRect(r, op.clipOn ? &op.clip : nullptr);
                break;
        }
    }
}
#endif

// A frame as the engine draws it, against the same frame replayed bare; alternating rounds.
struct Pair {
    // The ratio is a spread of per-round ratios, so its median can differ from engine.median
    // divided by bare.median.
    Spread engine, bare, ratio;
};
// Draws the current scene without stepping it, so the frames on both sides show the same moment as
// the recorded one. The log holds plain texture pointers, so it is used only here, while the scene
// stays as it was recorded.
Pair compareFrame(gk::Runtime& rt) {
    gk::Director* d = gk::Director::getInstance();
    gk::RenderContext& ctx = rt.context();
    SDL_Renderer* r = rt.renderer();
    Pair p;
    std::vector<double> e, b, q;
#if GK_BENCH_BARE
    gk::DrawLog log;
    ctx.log = &log;
    d->render(ctx);
    // Recording is switched off before the timing starts, or the engine side would also pay for
    // filling the log.
    ctx.log = nullptr;
    finish(r);
#endif
    for (int round = 0; round < g_rounds; ++round) {
        auto t0 = Clock::now();
        for (int f = 0; f < g_frames; ++f) {
            d->render(ctx);
            finish(r);
        }
        e.push_back(msSince(t0) / g_frames);
#if GK_BENCH_BARE
        t0 = Clock::now();
        for (int f = 0; f < g_frames; ++f) {
            replay(r, log);
            finish(r);
        }
        b.push_back(msSince(t0) / g_frames);
        // Dividing within a round pairs two times taken right after each other, so a slow spell of
        // the machine tends to hit both. An engine time of 6 ms beside a bare 4 ms gives 1.5.
        q.push_back(e.back() / b.back());
#endif
    }
    p.engine = spread(e);
    p.bare = spread(b);
    p.ratio = spread(q);
    return p;
}

// The mark compares the median ratio with the goal, not the range: with a goal of 1.5, a ratio of
// 1.45 (1.30..1.70) is not marked. A goal of 0 or less turns the mark off.
void printPair(const char* label, const Pair& p, double goal) {
#if GK_BENCH_BARE
    std::printf("  %-24s engine %7.2f ms  bare SDL %7.2f ms  ratio %.2f (%.2f..%.2f)%s\n", label,
                p.engine.median, p.bare.median, p.ratio.median, p.ratio.low, p.ratio.high,
                goal > 0 && p.ratio.median > goal ? "  ABOVE GOAL" : "");
#else
    (void)goal;
    std::printf("  %-24s engine %7.2f ms (%.2f..%.2f)\n", label, p.engine.median, p.engine.low,
                p.engine.high);
#endif
}

// The fixed seed makes random draws repeat from run to run, so the timings compare like with like.
// The renderer is read from g_renderer at the call, so main must have parsed its options first;
// benchSprites replaces it afterwards.
gk::RuntimeOptions headlessOptions(int w, int h, const std::string& dataDir) {
    gk::RuntimeOptions o;
    o.headless = true;
    o.quietLog = true;
    o.width = w;
    o.height = h;
    o.seeded = true;
    o.seed = 1;
    o.dataDir = dataDir;
    o.renderer = g_renderer;
    return o;
}

std::string tempDir(const char* what) {
    // mkdtemp needs the name to end in six X characters and overwrites them in place, hence the
    // writable t.data().
    std::string t = (fs::temp_directory_path() / (std::string("gk-bench-") + what + "-XXXXXX")).string();
    if (!mkdtemp(t.data())) return "/tmp";
    return t;
}

// ---------------------------------------------------------------- 2,000 moving pictures

SDL_Surface* makePicture() {
    // The caller owns the surface and must free it.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            int dx = x - 32, dy = y - 32;
            // An opaque disc of radius 30 on a clear ground: the corner (0, 0) is 32 away both
            // ways, and 1024 + 1024 is not below 900, so its alpha is 0. The clear rim gives the
            // turning pictures blended edges.
            Uint32 a = dx * dx + dy * dy < 30 * 30 ? 255 : 0;
            ((Uint32*)s->pixels)[y * 64 + x] = (a << 24) | (0xF0 << 16) | ((x * 4) << 8) | (y * 4);
        }
    return s;
}

// Where picture i stands in frame f, in pixels (y down), and its turn: the same on both sides.
constexpr int kW = 1080, kH = 2340, kSprites = 2000;
// A pure function of i and f, which is what lets the two sides agree without sharing state.
// Picture 100 in frame 10 stands at x = 3700 % 1080 + 15 = 475 and y = 9100 % 2340 = 2080, turned
// by 120 degrees. The drift of 1.5 pixels a frame wraps at the right edge.
void placement(int i, int f, float& x, float& y, float& angle) {
    x = std::fmod(float((i * 37) % kW) + 1.5f * float(f), float(kW));
    y = float((i * 91) % kH);
    angle = float(i % 360 + 2 * f);
}

// Unlike the other parts, this one writes its bare side by hand instead of replaying a log, and
// the engine's time includes moving the pictures and stepping the director as well as drawing.
void benchSprites() {
    std::printf("%d moving, turning, tinted pictures at %d x %d (ms a frame)\n", kSprites, kW, kH);
    // Both renderers are tried whatever --renderer says, and one that does not start is skipped.
    // The runtime lives for one pass of the loop, so it is gone before the next kind starts.
    for (std::string kind : {"software", "opengl"}) {
        gk::RuntimeOptions o = headlessOptions(kW, kH, tempDir("data"));
        o.renderer = kind;
        gk::Runtime rt(o);
        if (!rt.init()) {
            std::printf("  %-10s unavailable here\n", kind.c_str());
            continue;
        }
        SDL_Renderer* r = rt.renderer();
        gk::Director* d = gk::Director::getInstance();
        // One design unit a pixel, so both sides place pictures with the same numbers.
        d->setDesignResolution(gk::Size(kW, kH));
        d->setFrameSize(gk::Size(kW, kH));
        SDL_Surface* pic = makePicture();
        auto tex = gk::Texture::fromSurface(pic, "bench.png");
        SDL_FreeSurface(pic);
        auto* scene = gk::Scene::create();
        d->runWithScene(scene);
        std::vector<gk::Sprite*> sprites;
        for (int i = 0; i < kSprites; ++i) {
            auto* s = gk::Sprite::createWithTexture(tex);
            // 64 pixels times 1.6875 is 108, the size of the bare side's target rectangle.
            s->setScale(108.0f / 64.0f);
            // The casts wrap the red value: picture 40 gives 280, stored as 24. Blue stays within
            // 56..255. The bare loop uses the same formulas, and they must change together.
            s->setColor(gk::Color3B(uint8_t(i * 7), 200, uint8_t(255 - i % 200)));
            s->setOpacity(230);
            scene->addChild(s);
            sprites.push_back(s);
        }
        // One step ahead of the clock keeps the scene's first step out of the samples.
        d->step(1 / 60.0f);
        std::vector<double> e, b, q;
        for (int round = 0; round < g_rounds; ++round) {
            auto t0 = Clock::now();
            for (int f = 0; f < g_frames; ++f) {
                for (int i = 0; i < kSprites; ++i) {
                    float x, y, a;
                    placement(i, f, x, y, a);
                    // The engine's y axis points up and placement's points down, so y = 2080
                    // becomes 260 here.
                    sprites[size_t(i)]->setPosition(x, float(kH) - y);
                    sprites[size_t(i)]->setRotation(a);
                }
                d->step(1 / 60.0f);
                d->render(rt.context());
                SDL_RenderPresent(r);
                finish(r);
            }
            e.push_back(msSince(t0) / g_frames);
            t0 = Clock::now();
            for (int f = 0; f < g_frames; ++f) {
                // The bare frame has its own clear and present, as a complete frame would; the
                // engine loop presents too.
                SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
                SDL_RenderClear(r);
                for (int i = 0; i < kSprites; ++i) {
                    float x, y, a;
                    placement(i, f, x, y, a);
                    // All the pictures share one texture, so the tint has to be set again for each
                    // of them.
                    SDL_SetTextureColorMod(tex->sdl(), Uint8(i * 7), 200, Uint8(255 - i % 200));
                    SDL_SetTextureAlphaMod(tex->sdl(), 230);
                    // The rectangle starts half of 108 to the left and above, so the picture's
                    // centre lands on x, y. The null centre in the copy call makes SDL turn it
                    // about that same point.
                    SDL_FRect dst{x - 54, y - 54, 108, 108};
                    SDL_RenderCopyExF(r, tex->sdl(), nullptr, &dst, a, nullptr, SDL_FLIP_NONE);
                }
                SDL_RenderPresent(r);
                finish(r);
            }
            b.push_back(msSince(t0) / g_frames);
            q.push_back(e.back() / b.back());
        }
        Spread se = spread(e), sb = spread(b), sq = spread(q);
        std::printf("  %-24s engine %7.2f ms  bare SDL %7.2f ms  ratio %.2f (%.2f..%.2f)\n", kind.c_str(),
                    se.median, sb.median, sq.median, sq.low, sq.high);
        // The pictures leave the scene and one more step runs while the runtime still exists; the
        // plain pointers in the list are not used after this.
        for (auto* s : sprites) s->removeFromParent();
        d->step(1 / 60.0f);
    }
}

// ---------------------------------------------------------------- the triangle and offscreen paths

void benchPaths() {
    std::printf("Triangle and offscreen paths at 640 x 1136, software renderer (ms a frame)\n");
    gk::Runtime rt(headlessOptions(640, 1136, tempDir("data")));
    if (!rt.init()) return;
    gk::Director* d = gk::Director::getInstance();
    // Each path builds a small scene that leans on one costly kind of drawing, so a slow ratio
    // points at that kind rather than at a whole screen.
    struct Path {
        const char* name;
        std::function<void(gk::Scene*)> build;
        // Seconds of game time to run before measuring, at 60 steps a second: 0.5 means 30 steps.
        // It lets animations, particles and waves get going, since compareFrame measures one
        // frozen moment.
        double settle;
    };
    const Path paths[] = {
        {"radial rainbow",
         [](gk::Scene* s) {
             auto* t = gk::ProgressTimer::create("MS_Rainbow.png");
             t->setType(gk::ProgressTimer::Type::RADIAL);
             t->setPosition(0, 661.86f);
             t->setPercentage(70);
             s->addChild(t);
         },
         0.1},
        {"skeletons (4 unicorns)",
         [](gk::Scene* s) {
             for (int i = 0; i < 4; ++i) {
                 auto* k = gk::Skeleton::createWithJsonFile("Baby_Unicorn.json", "Baby_Unicorn.atlas", 1);
                 k->setScale(0.5f);
                 // A two by two layout: i % 2 picks x = 160 or 480, and the whole-number division
                 // i / 2 picks y = 200 or 700.
                 k->setPosition(160.0f + 320.0f * float(i % 2), 200.0f + 500.0f * float(i / 2));
                 k->setAnimation(0, "2", true);
                 s->addChild(k);
             }
         },
         0.7},
        {"particles",
         [](gk::Scene* s) {
             for (const char* f :
                  {"PlayParticle.plist", "DV_Star_Particls.plist", "FUV_Shine_Particls.plist"}) {
                 auto* p = gk::ParticleSystem::create(f);
                 p->setPosition(320, 568);
                 s->addChild(p);
             }
         },
         0.8},
        {"wave grid offscreen",
         [](gk::Scene* s) {
             auto* g = gk::WaveGrid::create(gk::Size(640, 1136));
             auto* bg = gk::Sprite::create("MS_BG.png");
             bg->setPosition(320, 568);
             // The background hangs on the grid and not on the scene, so that it is drawn through
             // the grid.
             g->addChild(bg);
             s->addChild(g);
             g->startWaves(2, gk::Size(15, 10), 2, 20, true, true);
         },
         0.5},
    };
    for (const Path& p : paths) {
        auto* scene = gk::Scene::create();
        p.build(scene);
        d->replaceScene(scene, 0);
        for (int i = 0; i < int(p.settle * 60); ++i) d->step(1 / 60.0f);
        printPair(p.name, compareFrame(rt), 1.5);
    }
}

// ---------------------------------------------------------------- every screen of the game

struct Stop {
    // The label is what --screen and --detail are matched against; the commands are driver script
    // lines, one command a line.
    std::string label, commands;
};
// The stops form one continuous tour and must run in order: the tap that opens the level screen
// expects the home screen left by the stop before it.
std::vector<Stop> tourStops() {
    std::vector<Stop> v = {
        {"loading", "wait 3"}, {"home", "wait 9"}, {"level screen", "tap 450 109\nwait 4"}};
    for (int n = 1; n <= 27; ++n)
        v.push_back({"level " + std::to_string(n), "level " + std::to_string(n) + "\nwait 3"});
    return v;
}

// A failed script prints its error and returns false; the callers then give up the whole part,
// since later commands build on the state of earlier ones.
bool run(gk::Driver& drv, const std::string& commands) {
    std::string error;
    if (drv.runScript(commands + "\n", error)) return true;
    std::fprintf(stderr, "bench: %s\n", error.c_str());
    return false;
}

#if GK_BENCH_BARE
// Where a frame's time goes: each recorded call replayed alone, the costliest first.
void printCostliest(gk::Runtime& rt, int count) {
    // Records the current frame and then times its calls one by one. Each figure includes a
    // finish, so even a call that draws nothing costs a little.
    gk::DrawLog log;
    rt.context().log = &log;
    gk::Director::getInstance()->render(rt.context());
    rt.context().log = nullptr;
    SDL_Renderer* r = rt.renderer();
    finish(r);
    std::vector<std::pair<double, size_t>> cost;
    for (size_t i = 0; i < log.size(); ++i) {
        // A log holding just call i, so that replay can be used unchanged.
        gk::DrawLog one(log.begin() + long(i), log.begin() + long(i) + 1);
        auto t0 = Clock::now();
        for (int f = 0; f < g_frames; ++f) {
            replay(r, one);
            finish(r);
        }
        cost.emplace_back(msSince(t0) / g_frames, i);
    }
    // The reverse iterators sort by falling cost; the index stored beside it leads back to the
    // call in the log.
    std::sort(cost.rbegin(), cost.rend());
    for (int k = 0; k < count && k < int(cost.size()); ++k) {
        const gk::DrawOp& op = log[cost[size_t(k)].second];
        int tw = 0, th = 0;
        if (op.texture) SDL_QueryTexture(op.texture, nullptr, nullptr, &tw, &th);
        std::printf(
            "    %6.2f ms  call %zu: kind %d, texture %dx%d, blend %d, alpha %d, %.0fx%.0f at %.0f,%.0f, "
            "angle %.1f, %zu vertices\n",
            cost[size_t(k)].first, cost[size_t(k)].second, int(op.kind), tw, th, int(op.blend), op.color.a,
            op.dst.w, op.dst.h, op.dst.x, op.dst.y, op.angle, op.vertices.size());
    }
}
#endif

#if GK_BENCH_BARE
// How many of the next 60 frames a window would draw, and which calls changed first.
void printRedraws(gk::Driver& drv) {
    // Steps the scene and asks the gate after each step whether the frame needs drawing. It moves
    // the scene on by g_redrawFrames steps, so it runs after the timings of the same screen.
    gk::Runtime& rt = drv.runtime();
    gk::Director* d = gk::Director::getInstance();
    gk::RedrawGate gate;
    gate.setCalm(true);  // a window left alone
    auto sig = [&](gk::RenderContext& c) { d->render(c); };
    // This first answer is dropped; the total below counts only the frames that follow a step.
    gate.needsDraw(rt.context(), sig);
    int drawn = 0;
    gk::DrawLog before, after;
    for (int f = 0; f < g_redrawFrames; ++f) {
        rt.context().log = &before;
        before.clear();
        // Recorded before the step, while the second log is filled after it, so the two differ by
        // what a single step changed.
        d->render(rt.context());
        d->step(float(d->getAnimationInterval()));
        bool need = gate.needsDraw(rt.context(), sig);
        drawn += need;
        // Only the first three frames are explained, with at most one line each, to keep the
        // output short.
        if (need && f < 3) {
            after.clear();
            rt.context().log = &after;
            d->render(rt.context());
            for (size_t i = 0; i < std::max(before.size(), after.size()); ++i) {
                // Reached when one log ends before a difference was found: with 40 and 42 calls
                // whose first 40 match, i = 40 prints the two counts. The break also keeps the
                // indexing below within both logs.
                if (i >= before.size() || i >= after.size()) {
                    std::printf("    frame %d: %zu calls, then %zu\n", f, before.size(), after.size());
                    break;
                }
                const auto &a = before[i], &b = after[i];
                // The comparison is exact and looks at the fields listed here, and at only the
                // first vertex of a triangle list. A frame that differs in something else still
                // counts as drawn but prints no line.
                if (a.texture != b.texture || a.dst.x != b.dst.x || a.dst.y != b.dst.y ||
                    a.dst.w != b.dst.w || a.angle != b.angle || a.color.a != b.color.a ||
                    a.vertices.size() != b.vertices.size() ||
                    (!a.vertices.empty() && (a.vertices[0].position.x != b.vertices[0].position.x ||
                                             a.vertices[0].position.y != b.vertices[0].position.y))) {
                    int tw = 0, th = 0;
                    if (b.texture) SDL_QueryTexture(b.texture, nullptr, nullptr, &tw, &th);
                    std::printf("    frame %d: call %zu changed (texture %dx%d, at %.1f,%.1f angle %.2f)\n",
                                f, i, tw, th, b.dst.x, b.dst.y, b.angle);
                    break;
                }
            }
        }
        rt.context().log = nullptr;
    }
    // The check is timed on a scene that no longer steps, and over 60 passes whatever
    // g_redrawFrames is, which is why the sum is divided by 60.
    auto t0 = Clock::now();
    for (int f = 0; f < 60; ++f) gate.needsDraw(rt.context(), sig);
    std::printf("    a window draws %d of %d frames here; the check costs %.3f ms a frame\n", drawn,
                g_redrawFrames, msSince(t0) / 60);
    rt.context().log = nullptr;
}
#endif

std::string g_detail;    // a screen whose costliest calls are listed
std::string g_screen;    // the screens to measure, comma-separated (all when empty)
bool g_redraws = false;  // also say how often a window would draw each screen

void benchScreens() {
    std::printf("Every screen at 640 x 1136, software renderer (ms a frame; goal: ratio <= 1.5)\n");
    gk::RuntimeOptions o = headlessOptions(640, 1136, tempDir("data"));
    gk::Driver drv(o, Make_Game_Hooks(o));
    if (!drv.start()) return;
    std::vector<double> ratios;
    for (const Stop& s : tourStops()) {
        // The commands run even for a screen that is not measured, because the following stops
        // start from where this one ends.
        if (!run(drv, s.commands)) return;
        // Commas around both strings make the match a whole label: "level 1" is not found in
        // ",level 10,home,". The list must have no blanks after its commas.
        if (!g_screen.empty() && ("," + g_screen + ",").find("," + s.label + ",") == std::string::npos)
            continue;
        Pair p = compareFrame(drv.runtime());
        printPair(s.label.c_str(), p, 1.5);
        ratios.push_back(p.ratio.median);
#if GK_BENCH_BARE
        if (s.label == g_detail) printCostliest(drv.runtime(), 8);
        if (g_redraws) printRedraws(drv);
#endif
    }
#if GK_BENCH_BARE
    // A --screen list that matches no label leaves no ratios, and max_element on an empty list
    // must not be dereferenced.
    if (!ratios.empty())
        std::printf("  worst screen ratio %.2f\n", *std::max_element(ratios.begin(), ratios.end()));
#endif
}

// ---------------------------------------------------------------- level builds

void benchBuilds() {
    std::printf("Level scene builds (ms, median of %d; goal < 60 ms)\n", g_rounds);
    gk::RuntimeOptions o = headlessOptions(640, 1136, tempDir("data"));
    gk::Driver drv(o, Make_Game_Hooks(o));
    // Gets past the start-up screens before the first timed build, as the tour's waits of 3 and 9
    // do together.
    if (!drv.start() || !run(drv, "wait 12")) return;
    std::string shot = tempDir("shots") + "/shot.png";
    // Each pass builds every level once, after another level, so its own pictures are not in memory yet.
    // Pictures are decoded when first drawn: the first frame's extra time over the next one is that cost.
    std::vector<std::vector<double>> t(28), decode(28);
    // Levels run in the inner loop, so a level comes round again only after the 26 others. The
    // tables are indexed by level number and their entry 0 stays empty.
    for (int round = 0; round < g_rounds; ++round)
        for (int n = 1; n <= 27; ++n) {
            auto t0 = Clock::now();
            if (!run(drv, "level " + std::to_string(n))) return;
            t[size_t(n)].push_back(msSince(t0));
            auto t1 = Clock::now();
            if (!drv.shot(shot)) return;
            double first = msSince(t1);
            auto t2 = Clock::now();
            if (!drv.shot(shot)) return;
            // Both shots draw and save the same way, so subtracting cancels that part: 90 ms and
            // then 60 ms leaves 30 ms for decoding. Noise can make the second shot the slower one,
            // hence the floor at 0.
            decode[size_t(n)].push_back(std::max(0.0, first - msSince(t2)));
            if (!run(drv, "wait 1.5")) return;
        }
    // Prints the median of every level as "number:ms" and then the slowest; the strict comparison
    // names the lowest level when two are equal.
    auto row = [](const char* what, const std::vector<std::vector<double>>& ms) {
        double worst = 0;
        int worstLevel = 0;
        std::string line;
        for (int n = 1; n <= 27; ++n) {
            double m = spread(ms[size_t(n)]).median;
            if (m > worst) worst = m, worstLevel = n;
            char buf[32];
            std::snprintf(buf, sizeof buf, " %d:%.0f", n, m);
            line += buf;
        }
        std::printf(" %s\n  slowest %s: level %d, %.1f ms\n", line.c_str(), what, worstLevel, worst);
    };
    row("build", t);
    std::printf("Pictures decoded at a level's first frame (ms, median)\n");
    row("first-frame decoding", decode);
}

// ---------------------------------------------------------------- first frame

double firstFrame(const std::string& program, const std::string& dataDir) {
    // The program reports the moment its first frame is drawn; we time from before we start it.
    std::string cmd = "GK_REPORT_FIRST_FRAME=1 " + program + " --headless --quiet --data-dir " + dataDir +
                      " --script /dev/null 2>&1";
    // The clock starts before popen, so the result covers starting the shell and the process as
    // well as the program's own work.
    auto t0 = Clock::now();
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return -1;
    char line[256];
    // Stays at -1 when no report line arrives, which the caller takes as a failed launch.
    double reported = -1;
    while (fgets(line, sizeof line, p)) {
        double ms;
        // The number in the line only serves to recognise it; the time kept is our own clock when
        // the line is read, so the start of the process is included.
        if (std::sscanf(line, "first frame after %lf ms", &ms) == 1) reported = msSince(t0);
    }
    // The loop has read to the end of the output and pclose waits for the program to exit, so one
    // launch does not overlap the next.
    pclose(p);
    return reported;
}

void benchLaunch(const std::string& program) {
    std::printf(
        "First frame after process start (ms, %d alternating rounds; goal: first <= 1.2 x returning)\n",
        g_rounds);
    std::vector<double> first, again, q;
    for (int round = 0; round < g_rounds; ++round) {
        // A first launch in an empty folder; a returning one in a fresh folder one launch has filled.
        std::string fresh = tempDir("first"), used = tempDir("again");
        // This launch is not timed; it is there to leave its files in the folder for the returning
        // launch.
        firstFrame(program, used);
        // The two run in this order, first launch and then returning one, because initialisers in
        // one declaration are evaluated from left to right.
        double a = firstFrame(program, fresh), b = firstFrame(program, used);
        fs::remove_all(fresh);
        fs::remove_all(used);
        if (a < 0 || b < 0) {
            std::printf("  could not run %s\n", program.c_str());
            return;
        }
        first.push_back(a);
        again.push_back(b);
        // Above 1 means that the first launch was slower: 600 ms against 500 ms gives 1.20, just
        // at the goal.
        q.push_back(a / b);
    }
    Spread f = spread(first), r = spread(again), x = spread(q);
    std::printf("  first launch %.1f ms, returning %.1f ms, ratio %.2f (%.2f..%.2f)\n", f.median, r.median,
                x.median, x.low, x.high);
}
}  // namespace

int main(int argc, char** argv) {
    // The default path is relative to the working directory, and only the launch part uses it.
    std::string program = "build/glimmerkin", only;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // atoi gives 0 for text that is not a number, so "--rounds abc" ends up as 1 round rather
        // than none. The same floor guards --frames and --redraw-frames.
        if (a == "--rounds" && i + 1 < argc)
            g_rounds = std::max(1, std::atoi(argv[++i]));
        else if (a == "--frames" && i + 1 < argc)
            g_frames = std::max(1, std::atoi(argv[++i]));
        else if (a == "--renderer" && i + 1 < argc)
            g_renderer = argv[++i];
        else if (a == "--redraws")
            g_redraws = true;
        else if (a == "--redraw-frames" && i + 1 < argc)
            g_redrawFrames = std::max(1, std::atoi(argv[++i]));
        else if (a == "--screen" && i + 1 < argc)
            g_screen = argv[++i];
        else if (a == "--detail" && i + 1 < argc)
            g_detail = argv[++i];
        else if (a == "--only" && i + 1 < argc)
            only = argv[++i];
        else
            program = a;
    }
    // The final 0 keeps a value already set in the environment, so another driver can be chosen
    // from outside. Both settings must be made before SDL starts its subsystems.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        SDL_Init(SDL_INIT_VIDEO);
    }
    gk::setLogToStderr(false);
    // An empty --only runs all five parts; a name that matches none of them runs nothing.
    auto want = [&](const char* part) { return only.empty() || only == part; };
    if (want("sprites")) benchSprites();
    if (want("paths")) benchPaths();
    if (want("screens")) benchScreens();
    if (want("builds")) benchBuilds();
    if (want("launch")) benchLaunch(program);
    // The runtimes and drivers are locals of the parts above, so they are already destroyed when
    // SDL shuts down.
    SDL_Quit();
    return 0;
}
