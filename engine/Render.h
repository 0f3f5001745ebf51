// What a node draws with: the SDL renderer and the design-to-pixel mapping of the exact-fit policy.
#pragma once

#include <vector>

#include "engine/Texture.h"
#include "engine/Types.h"

struct SDL_Renderer;
struct SDL_Rect;

namespace gk {

struct RenderContext {
    SDL_Renderer* renderer = nullptr;
    Affine designToPixels;  // exact fit: stretches 640 x 1136 over the whole window, y flipped
    int pixelWidth = 0, pixelHeight = 0;
    int drawCalls = 0;
};

// Draws a texture rectangle of size (w, h) in node space with the given node-to-pixel transform: a fast
// rotated copy when the transform keeps right angles, textured triangles otherwise.
void drawTextureQuad(RenderContext& ctx, const Texture& tex, const Rect& srcPixels, float w, float h,
                     const Affine& m, uint8_t opacity, Color3B color, bool flipX, bool flipY);
// Whole pixels covered by a rectangle in pixels (edges rounded, so neighbouring boxes meet).
SDL_Rect pixelBox(const Rect& r);
// Untextured filled triangles (vertex positions in node space).
void drawTriangles(RenderContext& ctx, const Affine& m, const std::vector<Vec2>& pts, Color4B c);
// Textured triangles: positions in node space, uv in 0..1 of the texture.
void drawTexturedTriangles(RenderContext& ctx, const Texture* tex, const Affine& m,
                           const std::vector<Vec2>& pts, const std::vector<Vec2>& uvs,
                           const std::vector<Color4B>& colors, bool additive = false);

}  // namespace gk
