/*
 * The window is first cut to a device area no wider than the art supports, and that area is then
 * scaled and centred as the frame. When the frame leaves bars, the backdrop renders the running
 * screen into a tiny texture and stretches it over the window. The window placement functions are
 * separate: they read the stored position and size at start, fit them to a connected screen, and
 * write them back later.
 */
#include "engine/Letterbox.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "engine/AppInfo.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Store.h"

namespace gk {

Size deviceAreaFor(Size window) {
    // Written as a negated test so that NaN sizes are returned unchanged as well.
    if (!(window.width > 0 && window.height > 0)) return window;
    const float widest = appInfo().widestAspect;
    if (window.width / window.height <= widest) return window;
    // With a widest aspect of 0.75, a 1920 x 1080 window gives an area of 810 x 1080.
    return Size(std::round(window.height * widest), window.height);
}

Rect letterbox(Size window, Size device) {
    if (!(window.width > 0 && window.height > 0 && device.width > 0 && device.height > 0))
        return Rect(0, 0, window.width, window.height);
    // The smaller ratio makes both sides fit: a 400 x 800 area in a 1000 x 600 window scales by
    // 0.75 to 300 x 600, placed at x = 350.
    float scale = std::min(window.width / device.width, window.height / device.height);
    float w = device.width * scale, h = device.height * scale;
    return Rect((window.width - w) * 0.5f, (window.height - h) * 0.5f, w, h);
}

// ---------------------------------------------------------------- backdrop

namespace {
// Width of the small copy of the screen: few enough pixels that spreading it over a window blurs it.
constexpr int kBackdropWidth = 12;
// The veil over the blur keeps the frame the clearest thing on the screen.
constexpr Uint8 kVeilAlpha = 80;
// Shown when the renderer cannot draw into a picture: a pale lilac from the game's palette.
constexpr SDL_Color kBackdropFallback{236, 222, 244, 255};
}  // namespace

Backdrop::~Backdrop() {
    reset();
}

void Backdrop::reset() {
    // Must run while the renderer still exists, because SDL frees a renderer's textures along with
    // it.
    if (small_) SDL_DestroyTexture(small_);
    small_ = nullptr;
    smallW_ = smallH_ = 0;
}

void Backdrop::draw(RenderContext& ctx, Director& d) {
    SDL_Renderer* r = ctx.renderer;
    Rect v = d.getViewport();
    float w = float(ctx.pixelWidth), h = float(ctx.pixelHeight);
    // Half a pixel of slack keeps rounding in the viewport from counting as a visible bar.
    if (!r ||
        (v.origin.x <= 0.5f && v.origin.y <= 0.5f && v.getMaxX() >= w - 0.5f && v.getMaxY() >= h - 0.5f))
        return;
    // This clear and the veil cover the whole target, so the frame itself has to be drawn after
    // this call.
    SDL_SetRenderDrawColor(r, kBackdropFallback.r, kBackdropFallback.g, kBackdropFallback.b, 255);
    SDL_RenderClear(r);
    // The copy keeps the frame's shape: an 810 x 1080 viewport gives 12 x 16. At least one row
    // remains for very flat frames.
    int sw = kBackdropWidth,
        sh = std::max(1, int(std::lround(kBackdropWidth * v.size.height / v.size.width)));
    // The texture is kept between frames and remade when its size changes. failed_ stops a failed
    // creation from being tried and logged again on each frame.
    if (!failed_ && (!small_ || sw != smallW_ || sh != smallH_)) {
        reset();
        if (SDL_RenderTargetSupported(r))
            small_ = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, sw, sh);
        if (!small_) {
            failed_ = true;
            log("Backdrop: cannot draw into a picture (%s); using a plain colour", SDL_GetError());
        } else {
            smallW_ = sw, smallH_ = sh;
            // Linear filtering while stretching is what turns the few pixels into a blur.
            SDL_SetTextureScaleMode(small_, SDL_ScaleModeLinear);
            SDL_SetTextureBlendMode(small_, SDL_BLENDMODE_NONE);
        }
    }
    if (small_) {
        SDL_Texture* previous = SDL_GetRenderTarget(r);
        SDL_SetRenderTarget(r, small_);
        RenderContext tiny = ctx;
        tiny.pixelWidth = sw;
        tiny.pixelHeight = sh;
        // The director's viewport is borrowed for the tiny render. It and the render target must
        // both be put back, or the frame would be drawn at the small size or into the small
        // texture.
        d.setViewport(Rect(0, 0, float(sw), float(sh)));
        d.render(tiny);
        d.setViewport(v);
        SDL_SetRenderTarget(r, previous);
        // Spread over the whole window, centred like the frame, so the screen's colours flow out of its
        // edges.
        float scale = std::max(w / float(sw), h / float(sh));
        // The larger ratio covers the window and lets the rest overflow: 12 x 16 in 1920 x 1080
        // scales by 160 to 1920 x 2560, starting at y = -740.
        SDL_FRect dst{(w - sw * scale) * 0.5f, (h - sh * scale) * 0.5f, sw * scale, sh * scale};
        SDL_RenderCopyF(r, small_, nullptr, &dst);
    }
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(r, 255, 255, 255, kVeilAlpha);
    SDL_RenderFillRect(r, nullptr);
}

// ---------------------------------------------------------------- window placement

Size largestPortraitWindow(Rect work) {
    // Room for the window manager's title bar and borders, which the window size does not include.
    const Size design = appInfo().design;
    // Height decides first: a 640 x 960 design on a 1920 x 1040 work area gives 992 high and 661
    // wide. If that is too wide, the width decides instead.
    float h = work.size.height - 48, w = std::floor(h * design.width / design.height);
    if (w > work.size.width - 16) {
        w = work.size.width - 16;
        h = std::floor(w * design.height / design.width);
    }
    // On a very small screen the minimum size wins over both the fit and the design's shape.
    return Size(std::max(w, float(kMinWindowWidth)), std::max(h, float(kMinWindowHeight)));
}

namespace {
// The work area of the screen that holds the point, or false when no screen does.
bool workAreaAt(int x, int y, SDL_Rect& out) {
    int n = SDL_GetNumVideoDisplays();
    for (int i = 0; i < n; ++i) {
        SDL_Rect b;
        if (SDL_GetDisplayUsableBounds(i, &b) != 0) continue;
        SDL_Point p{x, y};
        if (SDL_PointInRect(&p, &b)) {
            out = b;
            return true;
        }
    }
    return false;
}
}  // namespace

WindowPlacement initialPlacement(bool fullscreenAsked) {
    Store& store = Store::get();
    WindowPlacement p;
    p.fullscreen = fullscreenAsked || store.getBool("Window_Fullscreen");
    const Size design = appInfo().design;
    SDL_Rect work{0, 0, int(design.width), int(design.height) + 48};
    if (SDL_GetDisplayUsableBounds(0, &work) != 0)
        log("No screen size known (%s); opening at %d x %d", SDL_GetError(), work.w, work.h - 48);
    int sw = store.getInt("Window_Width"), sh = store.getInt("Window_Height");
    // A stored size below the minimum is ignored together with its position, and the largest
    // portrait window is used.
    if (sw >= kMinWindowWidth && sh >= kMinWindowHeight) {
        int sx = store.getInt("Window_X"), sy = store.getInt("Window_Y");
        SDL_Rect at;
        // The window's centre picks the screen, so a window partly over an edge stays where most
        // of it was. If no screen holds it, the first screen's work area limits the size and
        // positioned stays false.
        if (workAreaAt(sx + sw / 2, sy + sh / 2, at)) {
            work = at;
            p.positioned = true;
        }
        p.w = std::min(sw, std::max(work.w, kMinWindowWidth));
        p.h = std::min(sh, std::max(work.h, kMinWindowHeight));
        // Pulls the window fully inside: x = 1500 with width 800 on a 1920 wide screen becomes
        // 1120. The inner max keeps the upper bound from falling below the lower one, which
        // std::clamp requires.
        p.x = std::clamp(sx, work.x, std::max(work.x, work.x + work.w - p.w));
        p.y = std::clamp(sy, work.y, std::max(work.y, work.y + work.h - p.h));
        return p;
    }
    Size s = largestPortraitWindow(Rect(float(work.x), float(work.y), float(work.w), float(work.h)));
    p.w = int(s.width);
    p.h = int(s.height);
    return p;
}

void rememberPlacement(const WindowPlacement& p) {
    Store& store = Store::get();
    // A size below the minimum leaves the last good placement in the store; the fullscreen flag is
    // saved either way.
    if (p.w >= kMinWindowWidth && p.h >= kMinWindowHeight) {
        store.setInt("Window_X", p.x);
        store.setInt("Window_Y", p.y);
        store.setInt("Window_Width", p.w);
        store.setInt("Window_Height", p.h);
    }
    store.setBool("Window_Fullscreen", p.fullscreen);
    store.flush();
}

bool setWindowIcon(SDL_Window* window, const std::string& file) {
    std::string path = files::fullPath(file);
    SDL_Surface* icon = path.empty() ? nullptr : IMG_Load(path.c_str());
    if (!icon) {
        log("Window icon \"%s\" is missing or unreadable; the window keeps the system's icon", file.c_str());
        return false;
    }
    SDL_SetWindowIcon(window, icon);
    // SDL keeps its own copy of the icon, so the surface can be freed here.
    SDL_FreeSurface(icon);
    return true;
}

}  // namespace gk
