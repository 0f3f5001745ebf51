// What a node draws with: the SDL renderer and the design-to-pixel mapping of the exact-fit policy.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/Texture.h"
#include "engine/Types.h"

struct SDL_Renderer;
struct SDL_Rect;

namespace gk {

struct DrawOp;

struct RenderContext {
    SDL_Renderer* renderer = nullptr;
    Affine designToPixels;  // exact fit: stretches the design frame over the device area, y flipped
    int pixelWidth = 0, pixelHeight = 0;
    int drawCalls = 0;
    std::vector<DrawOp>* log = nullptr;  // when set, every renderer call is appended to it as well
    // Pictures drawn larger or smaller than their pixels are filtered (a window); a picture copied texel for
    // texel onto whole pixels is then sampled plainly, which gives the same pixels for less work.
    bool filtered = false;

    // Signature pass: draws fold what they would draw into `signature` (pictures, pieces, clips), append
    // their corner positions to `points` and their colours to `tones`, leaving the renderer alone; a frame
    // that would look like the one on screen need not be drawn.
    bool signatureOnly = false;
    bool changing = false;  // something drawn this frame changes by itself (its pixels are not in the fold)
    uint64_t signature = 0;
    std::vector<Vec2> points;
    std::vector<uint8_t> tones;
    void fold(const void* data, size_t n);
    void fold(uint64_t v) { fold(&v, sizeof v); }
    void foldPoint(Vec2 p) { points.push_back(p); }
    void foldTone(Color4B c) { tones.insert(tones.end(), {c.r, c.g, c.b, c.a}); }
};

// Decides, frame by frame, whether a window needs drawing. At once when something appeared, went or changed
// its picture, or when a change is big (a move of `far` pixels or a colour step of `farTone`); a smaller
// change is shown at most every `slowFrames` frames, once it is visible at all. Never while nothing changed,
// unless the window asked for it (exposed, resized, shown again). A calm window (nobody has touched it for a
// while) counts more as small: what moves by itself then runs at the rate a slow animation needs.
class RedrawGate {
  public:
    static constexpr float kNear = 0.5f;
    struct Limits {
        float far;
        int farTone;
        int slowFrames;
    };
    // Lively: slow changes at 20 frames a second. Calm: decoration at 15. Idle (a window left alone for
    // longer): decoration at 10.
    static constexpr Limits kActive{3.0f, 1, 3}, kCalm{16.0f, 24, 4}, kIdle{16.0f, 24, 6};

    // Runs the signature pass of `draw` (which visits the scene with the context it is given).
    template <class DrawFn>
    bool needsDraw(const RenderContext& base, DrawFn&& draw) {
        RenderContext probe = base;
        probe.signatureOnly = true;
        probe.changing = false;
        probe.signature = 0;
        probe.points.clear();
        probe.tones.clear();
        probe.log = nullptr;
        draw(probe);
        return decide(probe);
    }
    void invalidate() { invalid_ = true; }
    void setCalm(bool calm) { limits_ = calm ? kCalm : kActive; }
    void setIdle() { limits_ = kIdle; }

  private:
    bool decide(RenderContext& probe);
    Limits limits_ = kActive;
    uint64_t last_ = 0;
    std::vector<Vec2> lastPoints_;
    std::vector<uint8_t> lastTones_;
    int held_ = 0;
    bool invalid_ = true;
};

// Draws a texture rectangle of size (w, h) in node space with the given node-to-pixel transform: a fast
// rotated copy when the transform keeps right angles, textured triangles otherwise.
void drawTextureQuad(RenderContext& ctx, const Texture& tex, const Rect& srcPixels, float w, float h,
                     const Affine& m, uint8_t opacity, Color3B color, bool flipX, bool flipY);
// Appends a renderer call made outside the functions here (clear, fill, target, clip) to the context's log.
void logRendererCall(RenderContext& ctx, DrawOp op);
// Whole pixels covered by a rectangle in pixels (edges rounded, so neighbouring boxes meet).
SDL_Rect pixelBox(const Rect& r);
// Untextured filled triangles (vertex positions in node space).
void drawTriangles(RenderContext& ctx, const Affine& m, const std::vector<Vec2>& pts, Color4B c);
// Textured triangles: positions in node space, uv in 0..1 of the texture.
void drawTexturedTriangles(RenderContext& ctx, const Texture* tex, const Affine& m,
                           const std::vector<Vec2>& pts, const std::vector<Vec2>& uvs,
                           const std::vector<Color4B>& colors, bool additive = false);

}  // namespace gk
