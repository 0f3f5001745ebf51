// What a node draws with: the SDL renderer and the design-to-pixel mapping of the exact-fit policy.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/Texture.h"
#include "engine/Types.h"

struct SDL_Renderer;

namespace gk {

struct DrawOp;

struct RenderContext {
    SDL_Renderer* renderer = nullptr;
    Affine designToPixels;  // exact fit: stretches 640 x 1136 over the whole window, y flipped
    int pixelWidth = 0, pixelHeight = 0;
    int drawCalls = 0;
    std::vector<DrawOp>* log = nullptr;  // when set, every renderer call is appended to it as well

    // Signature pass: draws fold what they would draw into `signature` and leave the renderer alone, so a
    // frame that would look like the one on screen need not be drawn. Positions are compared on a grid of
    // `grain` pixels: an animation that moves less than that since the last drawn frame waits for the next.
    bool signatureOnly = false;
    bool changing = false;  // something drawn this frame changes by itself (its pixels are not in the fold)
    float grain = 0.5f;
    uint64_t signature = 0;
    void fold(const void* data, size_t n);
    void fold(uint64_t v) { fold(&v, sizeof v); }
    void foldPoint(Vec2 p);
};

// Decides, frame by frame, whether a window needs drawing: only when the frame would differ from the one
// drawn last, or after the window asked for it (exposed, resized, shown again).
class RedrawGate {
  public:
    // Runs the signature pass of `draw` (which visits the scene with the context it is given).
    template <class DrawFn>
    bool needsDraw(const RenderContext& base, DrawFn&& draw) {
        RenderContext probe = base;
        probe.signatureOnly = true;
        probe.changing = false;
        probe.signature = 0;
        draw(probe);
        bool need = invalid_ || probe.changing || probe.signature != last_;
        last_ = probe.signature;
        invalid_ = false;
        return need;
    }
    void invalidate() { invalid_ = true; }

  private:
    uint64_t last_ = 0;
    bool invalid_ = true;
};

// Draws a texture rectangle of size (w, h) in node space with the given node-to-pixel transform: a fast
// rotated copy when the transform keeps right angles, textured triangles otherwise.
void drawTextureQuad(RenderContext& ctx, const Texture& tex, const Rect& srcPixels, float w, float h,
                     const Affine& m, uint8_t opacity, Color3B color, bool flipX, bool flipY);
// Appends a renderer call made outside the functions here (clear, fill, target, clip) to the context's log.
void logRendererCall(RenderContext& ctx, DrawOp op);
// Untextured filled triangles (vertex positions in node space).
void drawTriangles(RenderContext& ctx, const Affine& m, const std::vector<Vec2>& pts, Color4B c);
// Textured triangles: positions in node space, uv in 0..1 of the texture.
void drawTexturedTriangles(RenderContext& ctx, const Texture* tex, const Affine& m,
                           const std::vector<Vec2>& pts, const std::vector<Vec2>& uvs,
                           const std::vector<Color4B>& colors, bool additive = false);

}  // namespace gk
