/*
 * Turns quads and triangles in node space into SDL calls, and decides whether a frame needs
 * drawing at all. The drawing functions have two modes: in a signature pass they hash what they
 * would draw and list its positions and colours, otherwise they draw, count the call and log it if
 * asked. RedrawGate compares the hash exactly but the lists by how far they moved, so small
 * changes can wait. Whatever affects the pixels therefore has to reach the signature branch too,
 * or a change in it goes unnoticed.
 */
#include "engine/Render.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/DrawLog.h"

namespace gk {

namespace {
SDL_Vertex vertex(Vec2 p, Color4B c, Vec2 uv) {
    SDL_Vertex v;
    v.position = {p.x, p.y};
    v.color = {c.r, c.g, c.b, c.a};
    v.tex_coord = {uv.x, uv.y};
    return v;
}
// Points are transformed first, so the gate measures movement in output pixels, not node units.
void foldPoints(RenderContext& ctx, const Affine& m, const std::vector<Vec2>& pts) {
    for (auto& p : pts) ctx.foldPoint(m.apply(p));
}
}  // namespace

// A signature of 0 means nothing is folded yet and gets the start value; later calls continue from
// the stored hash, so the order of draws counts.
void RenderContext::fold(const void* data, size_t n) {
    // FNV-1a: cheap, and a changed frame that hashes like the old one is vanishingly rare.
    uint64_t h = signature ? signature : 1469598103934665603ull;
    auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    signature = h;
}

bool RedrawGate::decide(RenderContext& probe) {
    // The equal sizes also keep the loops below within the old lists, which they index by the new
    // ones.
    bool same = !invalid_ && !probe.changing && probe.signature == last_ &&
                probe.points.size() == lastPoints_.size() && probe.tones.size() == lastTones_.size();
    float moved = 0;
    int toned = 0;
    if (same) {
        for (size_t i = 0; i < probe.points.size(); ++i) {
            Vec2 d = probe.points[i] - lastPoints_[i];
            // NaN compares false: a point that is not a number does not move
            moved = std::max(moved, std::max(std::fabs(d.x), std::fabs(d.y)));
        }
        for (size_t i = 0; i < probe.tones.size(); ++i)
            toned = std::max(toned, std::abs(int(probe.tones[i]) - int(lastTones_[i])));
    }
    ++held_;
    // A colour step of 10 is big under kActive, where farTone is 1, but under kCalm it is small
    // and waits until held_ reaches 4.
    bool big = moved >= limits_.far || toned >= limits_.farTone;
    bool small = moved >= kNear || toned > 0;
    bool draw = !same || big || (small && held_ >= limits_.slowFrames);
    if (!draw) return false;
    // From here the probe is the new reference, so a caller that gets true must really draw this
    // frame.
    last_ = probe.signature;
    lastPoints_.swap(probe.points);
    lastTones_.swap(probe.tones);
    held_ = 0;
    invalid_ = false;
    return true;
}

// Boxes spanning 0 to 10.5 and 10.5 to 21 become 0 to 11 and 11 to 21; rounding their widths
// instead would make both 11 wide and overlap them.
SDL_Rect pixelBox(const Rect& r) {
    int x0 = int(std::lround(r.origin.x)), y0 = int(std::lround(r.origin.y));
    return {x0, y0, int(std::lround(r.getMaxX())) - x0, int(std::lround(r.getMaxY())) - y0};
}

void drawTextureQuad(RenderContext& ctx, const Texture& tex, const Rect& src, float w, float h,
                     const Affine& m, uint8_t opacity, Color3B color, bool flipX, bool flipY) {
    if (!ctx.renderer || w <= 0 || h <= 0) return;
    // Corners in pixels of the picture's top-left, top-right and bottom-left (texture orientation).
    float x0 = flipX ? w : 0, x1 = flipX ? 0 : w;
    // Node y runs up and picture rows run down, so the picture's top row sits at h unless flipped.
    float yTop = flipY ? 0 : h, yBottom = flipY ? h : 0;
    Vec2 tl = m.apply({x0, yTop}), tr = m.apply({x1, yTop}), bl = m.apply({x0, yBottom});
    Vec2 u = tr - tl, v = bl - tl;
    float lu = u.length(), lv = v.length();
    // Tested before the signature branch, so both passes leave out the same collapsed quads.
    if (lu < 1e-4f || lv < 1e-4f) return;
    if (ctx.signatureOnly) {
        ctx.fold(tex.serial());
        float r[4] = {src.origin.x, src.origin.y, src.size.width, src.size.height};
        ctx.fold(r, sizeof r);
        ctx.foldPoint(tl), ctx.foldPoint(tr), ctx.foldPoint(bl);
        ctx.foldTone(Color4B(color.r, color.g, color.b, opacity));
        return;
    }
    if (!tex.isDecoded() && ctx.pixelWidth > 0 && ctx.pixelHeight > 0) {
        // A picture not decoded yet waits until a draw of it can show something: the renderer would clip
        // this one away entirely.
        Vec2 br = tr + v;
        float x0 = std::min({tl.x, tr.x, bl.x, br.x}), x1 = std::max({tl.x, tr.x, bl.x, br.x});
        float y0 = std::min({tl.y, tr.y, bl.y, br.y}), y1 = std::max({tl.y, tr.y, bl.y, br.y});
        if (x1 < 0 || y1 < 0 || x0 > float(ctx.pixelWidth) || y0 > float(ctx.pixelHeight)) return;
    }
    SDL_Texture* t = tex.sdl();
    if (!t) return;
    SDL_Rect s{int(src.origin.x), int(src.origin.y), int(src.size.width), int(src.size.height)};
    // True when the sides are within about 0.06 degrees of a right angle, whatever the rotation;
    // only skew fails.
    bool upright = std::fabs(u.dot(v)) <= 1e-3f * lu * lv;
    // Corners of the rotated copy.
    Vec2 centre = tl + (u + v) * 0.5f;
    double angle = std::atan2(u.y, u.x) * 180.0 / M_PI;
    // Without a mirror, v points 90 degrees clockwise (screen, y down) from u.
    bool mirrored = u.cross(v) < 0;
    // SDL turns the copy about the centre of its box, so this is the unturned box with the same
    // centre. With tl (100, 0), u (0, 40) and v (-20, 0), the centre is (90, 20), the angle 90 and
    // the box starts at (70, 10).
    SDL_FRect d{centre.x - lu / 2, centre.y - lv / 2, lu, lv};
    bool stored = !tex.isTrimmed();
    if (!stored) {
        // A trimmed picture copied pixel for pixel draws just its stored pixels, moved by their offset in
        // whole pixels so they land where they were. Turned or scaled it samples the whole picture, which
        // gives exactly the pixels the untrimmed picture gave.
        const Rect& kept = tex.stored();
        bool oneToOne = upright && angle == 0.0 && !mirrored && int(d.w) == s.w && int(d.h) == s.h &&
                        float(s.x) == src.origin.x && float(s.y) == src.origin.y &&
                        float(s.w) == src.size.width && float(s.h) == src.size.height;
        if (oneToOne) {
            // Overlap of the wanted piece and the stored pixels, in picture coordinates. A 100x100
            // piece from (0, 0) with stored pixels 50x40 at (10, 20), drawn at (200, 300), lands
            // at (210, 320) and reads from (0, 0).
            int x0 = std::max(s.x, int(kept.origin.x)), x1 = std::min(s.x + s.w, int(kept.getMaxX()));
            int y0 = std::max(s.y, int(kept.origin.y)), y1 = std::min(s.y + s.h, int(kept.getMaxY()));
            if (x1 <= x0 || y1 <= y0) return;
            d = SDL_FRect{float(int(d.x) + x0 - s.x), float(int(d.y) + y0 - s.y), float(x1 - x0),
                          float(y1 - y0)};
            s = SDL_Rect{x0 - int(kept.origin.x), y0 - int(kept.origin.y), x1 - x0, y1 - y0};
            stored = true;
        } else {
            t = tex.sdlWhole();
        }
    }
    SDL_SetTextureColorMod(t, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(t, opacity);
    ++ctx.drawCalls;
    if (upright) {
        // Right angles kept: a rotated copy, much cheaper than triangles in the software renderer.
        // An opaque picture drawn upright at full opacity covers what is under it: a plain copy gives the
        // same pixels as blending, several times faster in the software renderer.
        bool copy = stored && tex.isOpaque() && opacity == 255 && angle == 0.0 && !mirrored;
        SDL_SetTextureBlendMode(t, copy ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        if (ctx.filtered) {
            bool exact = angle == 0.0 && !mirrored && d.w == float(s.w) && d.h == float(s.h) &&
                         d.x == std::floor(d.x) && d.y == std::floor(d.y);
            SDL_SetTextureScaleMode(t, exact ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
        }
        // One flip is enough for both axes: a horizontal mirror arrives as a 180 degree turn plus
        // this vertical flip.
        SDL_RendererFlip flip = mirrored ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE;
        SDL_RenderCopyExF(ctx.renderer, t, &s, &d, angle, nullptr, flip);
        if (ctx.log) {
            DrawOp op;
            op.texture = t;
            op.blend = copy ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
            op.color = {color.r, color.g, color.b, opacity};
            op.src = s, op.dst = d, op.angle = angle, op.flip = flip;
            ctx.log->push_back(std::move(op));
        }
        return;
    }
    Vec2 br = tr + v;
    // A skewed quad fails oneToOne, so a trimmed picture is drawn from sdlWhole here and its
    // positions are fractions of the whole picture.
    float tw = float(tex.width()), th = float(tex.height());
    float u0 = src.origin.x / tw, v0 = src.origin.y / th;
    float u1 = (src.origin.x + src.size.width) / tw, v1 = (src.origin.y + src.size.height) / th;
    Color4B c(255, 255, 255, 255);
    SDL_Vertex vs[4] = {vertex(tl, c, {u0, v0}), vertex(tr, c, {u1, v0}), vertex(br, c, {u1, v1}),
                        vertex(bl, c, {u0, v1})};
    // SDL_RenderGeometry ignores the texture's colour and alpha modulation, so the tint and
    // opacity have to sit in the vertices.
    for (auto& vx : vs) vx.color = {color.r, color.g, color.b, opacity};
    int idx[6] = {0, 1, 2, 0, 2, 3};
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    if (ctx.filtered) SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    SDL_RenderGeometry(ctx.renderer, t, vs, 4, idx, 6);
    if (ctx.log) {
        DrawOp op;
        op.kind = DrawOp::Kind::Geometry;
        op.texture = t;
        op.color = {color.r, color.g, color.b, opacity};
        // The indices are expanded, so the log holds plain vertex triples as it does for the
        // triangle functions.
        for (int i : idx) op.vertices.push_back(vs[i]);
        ctx.log->push_back(std::move(op));
    }
}

void logRendererCall(RenderContext& ctx, DrawOp op) {
    if (ctx.log) ctx.log->push_back(std::move(op));
}

void drawTriangles(RenderContext& ctx, const Affine& m, const std::vector<Vec2>& pts, Color4B c) {
    if (!ctx.renderer || pts.size() < 3 || c.a == 0) return;
    if (ctx.signatureOnly) {
        // Marks an untextured batch in the hash; the number of points needs no folding, since the
        // gate compares list sizes.
        ctx.fold(0);
        foldPoints(ctx, m, pts);
        ctx.foldTone(c);
        return;
    }
    std::vector<SDL_Vertex> vs;
    vs.reserve(pts.size());
    for (auto& p : pts) vs.push_back(vertex(m.apply(p), c, {0, 0}));
    // Geometry without a texture blends by the renderer's draw mode.
    SDL_SetRenderDrawBlendMode(ctx.renderer, SDL_BLENDMODE_BLEND);
    ++ctx.drawCalls;
    // Rounds down to whole triangles: 8 points draw 6.
    SDL_RenderGeometry(ctx.renderer, nullptr, vs.data(), int(vs.size() / 3 * 3), nullptr, 0);
    if (ctx.log) {
        DrawOp op;
        op.kind = DrawOp::Kind::Geometry;
        op.vertices.assign(vs.begin(), vs.begin() + vs.size() / 3 * 3);
        ctx.log->push_back(std::move(op));
    }
}

void drawTexturedTriangles(RenderContext& ctx, const Texture* tex, const Affine& m,
                           const std::vector<Vec2>& pts, const std::vector<Vec2>& uvs,
                           const std::vector<Color4B>& colors, bool additive) {
    if (!ctx.renderer || pts.size() < 3) return;
    if (ctx.signatureOnly) {
        ctx.fold(tex ? tex->serial() : 0);
        // The blend mode shows in neither positions nor colours, so it goes into the hash.
        ctx.fold(uint64_t(additive));
        foldPoints(ctx, m, pts);
        for (auto& c : colors) ctx.foldTone(c);
        // Texture positions count as positions: a sweep across a picture is a movement.
        Size ts = tex ? tex->size() : Size(1, 1);
        // Scaled to picture pixels to suit the gate's limits: a shift of 0.01 across a 200 pixel
        // picture counts as 2, where the raw value would stay below kNear.
        for (auto& uv : uvs) ctx.foldPoint(Vec2(uv.x * ts.width, uv.y * ts.height));
        return;
    }
    std::vector<SDL_Vertex> vs;
    vs.reserve(pts.size());
    for (size_t i = 0; i < pts.size(); ++i) {
        // Short lists are allowed: a vertex without a colour is opaque white, one without a uv
        // reads the picture's top-left corner.
        Color4B c = i < colors.size() ? colors[i] : Color4B(255, 255, 255, 255);
        Vec2 uv = i < uvs.size() ? uvs[i] : Vec2(0, 0);
        vs.push_back(vertex(m.apply(pts[i]), c, uv));
    }
    SDL_Texture* t = tex ? tex->sdlWhole() : nullptr;
    if (t) {
        SDL_SetTextureColorMod(t, 255, 255, 255);
        SDL_SetTextureAlphaMod(t, 255);
        SDL_SetTextureBlendMode(t, additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
        if (ctx.filtered) SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    }
    ++ctx.drawCalls;
    SDL_RenderGeometry(ctx.renderer, t, vs.data(), int(vs.size() / 3 * 3), nullptr, 0);
    // The mode stays on the texture, so additive blending is undone for later draws of the same
    // picture.
    if (t && additive) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    if (ctx.log) {
        DrawOp op;
        op.kind = DrawOp::Kind::Geometry;
        op.texture = t;
        op.blend = additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
        op.vertices.assign(vs.begin(), vs.begin() + vs.size() / 3 * 3);
        ctx.log->push_back(std::move(op));
    }
}

}  // namespace gk
