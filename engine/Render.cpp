#include "engine/Render.h"

#include <SDL.h>

#include <cmath>

namespace gk {

namespace {
SDL_Vertex vertex(Vec2 p, Color4B c, Vec2 uv) {
    SDL_Vertex v;
    v.position = {p.x, p.y};
    v.color = {c.r, c.g, c.b, c.a};
    v.tex_coord = {uv.x, uv.y};
    return v;
}
}  // namespace

SDL_Rect pixelBox(const Rect& r) {
    int x0 = int(std::lround(r.origin.x)), y0 = int(std::lround(r.origin.y));
    return {x0, y0, int(std::lround(r.getMaxX())) - x0, int(std::lround(r.getMaxY())) - y0};
}

void drawTextureQuad(RenderContext& ctx, const Texture& tex, const Rect& src, float w, float h,
                     const Affine& m, uint8_t opacity, Color3B color, bool flipX, bool flipY) {
    if (!ctx.renderer || w <= 0 || h <= 0) return;
    // Corners in pixels of the picture's top-left, top-right and bottom-left (texture orientation).
    float x0 = flipX ? w : 0, x1 = flipX ? 0 : w;
    float yTop = flipY ? 0 : h, yBottom = flipY ? h : 0;
    Vec2 tl = m.apply({x0, yTop}), tr = m.apply({x1, yTop}), bl = m.apply({x0, yBottom});
    Vec2 u = tr - tl, v = bl - tl;
    float lu = u.length(), lv = v.length();
    if (lu < 1e-4f || lv < 1e-4f) return;
    SDL_SetTextureColorMod(tex.sdl(), color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(tex.sdl(), opacity);
    SDL_Rect s{int(src.origin.x), int(src.origin.y), int(src.size.width), int(src.size.height)};
    ++ctx.drawCalls;
    if (std::fabs(u.dot(v)) <= 1e-3f * lu * lv) {
        // Right angles kept: a rotated copy, much cheaper than triangles in the software renderer.
        Vec2 centre = tl + (u + v) * 0.5f;
        double angle = std::atan2(u.y, u.x) * 180.0 / M_PI;
        // Without a mirror, v points 90 degrees clockwise (screen, y down) from u.
        bool mirrored = u.cross(v) < 0;
        SDL_FRect d{centre.x - lu / 2, centre.y - lv / 2, lu, lv};
        SDL_RenderCopyExF(ctx.renderer, tex.sdl(), &s, &d, angle, nullptr,
                          mirrored ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
        return;
    }
    Vec2 br = tr + v;
    float tw = float(tex.width()), th = float(tex.height());
    float u0 = src.origin.x / tw, v0 = src.origin.y / th;
    float u1 = (src.origin.x + src.size.width) / tw, v1 = (src.origin.y + src.size.height) / th;
    Color4B c(255, 255, 255, 255);
    SDL_Vertex vs[4] = {vertex(tl, c, {u0, v0}), vertex(tr, c, {u1, v0}), vertex(br, c, {u1, v1}),
                        vertex(bl, c, {u0, v1})};
    for (auto& vx : vs) vx.color = {color.r, color.g, color.b, opacity};
    int idx[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(ctx.renderer, tex.sdl(), vs, 4, idx, 6);
}

void drawTriangles(RenderContext& ctx, const Affine& m, const std::vector<Vec2>& pts, Color4B c) {
    if (!ctx.renderer || pts.size() < 3 || c.a == 0) return;
    std::vector<SDL_Vertex> vs;
    vs.reserve(pts.size());
    for (auto& p : pts) vs.push_back(vertex(m.apply(p), c, {0, 0}));
    SDL_SetRenderDrawBlendMode(ctx.renderer, SDL_BLENDMODE_BLEND);
    ++ctx.drawCalls;
    SDL_RenderGeometry(ctx.renderer, nullptr, vs.data(), int(vs.size() / 3 * 3), nullptr, 0);
}

void drawTexturedTriangles(RenderContext& ctx, const Texture* tex, const Affine& m,
                           const std::vector<Vec2>& pts, const std::vector<Vec2>& uvs,
                           const std::vector<Color4B>& colors, bool additive) {
    if (!ctx.renderer || pts.size() < 3) return;
    std::vector<SDL_Vertex> vs;
    vs.reserve(pts.size());
    for (size_t i = 0; i < pts.size(); ++i) {
        Color4B c = i < colors.size() ? colors[i] : Color4B(255, 255, 255, 255);
        Vec2 uv = i < uvs.size() ? uvs[i] : Vec2(0, 0);
        vs.push_back(vertex(m.apply(pts[i]), c, uv));
    }
    SDL_Texture* t = tex ? tex->sdl() : nullptr;
    if (t) {
        SDL_SetTextureColorMod(t, 255, 255, 255);
        SDL_SetTextureAlphaMod(t, 255);
        SDL_SetTextureBlendMode(t, additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
    }
    ++ctx.drawCalls;
    SDL_RenderGeometry(ctx.renderer, t, vs.data(), int(vs.size() / 3 * 3), nullptr, 0);
    if (t && additive) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
}

}  // namespace gk
