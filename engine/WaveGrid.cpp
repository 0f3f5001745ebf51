/*
 * Draws a node's children into an offscreen picture and then redraws that picture bent by a moving
 * sine wave. A WavesAction feeds the grid, strength, axes and progress into the node through
 * setWaveState, and its destructor switches the effect off again. visit reads that state,
 * refreshes the picture and hands it to drawWarped, which shifts strips when one axis waves and
 * builds a triangle mesh when both do. If nothing waves, or no picture can be made, the children
 * are drawn the ordinary way.
 */
#include "engine/WaveGrid.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/DrawLog.h"
#include "engine/Render.h"

namespace gk {

namespace {
constexpr int kWaveTag = 0x5741;  // "WA": the action startWaves runs
// Strips may be finer than grid cells, so the slope between two grid points shows as several small
// steps instead of one big one.
constexpr int kStripsPerCell = 8;
// Longest side of the picture in pixels. A larger node is drawn smaller and stretched back,
// because the children are scaled by tw / W and th / H.
constexpr int kMaxTarget = 4096;

class WavesAction : public ActionInterval {
  public:
    WavesAction(float d, Size grid, int waves, float amp, bool h, bool v)
        : ActionInterval(d), grid_(grid), waves_(waves), amp_(amp), h_(h), v_(v) {}
    // The end of the effect is tied to destruction, so running out and being stopped share one
    // path, taken when the last ActionPtr is released.
    ~WavesAction() override {
        if (auto* g = grid()) g->stopWaves();
    }
    void startWithTarget(Node* n) override {
        ActionInterval::startWithTarget(n);
        handle_ = Handle<Node>(n);
    }
    void update(float t) override {
        if (auto* g = grid()) g->setWaveState(grid_, waves_, amp_, h_, v_, t);
    }

  private:
    // Gives null both for an empty handle and for a node of another type, so both callers test the
    // result.
    WaveGrid* grid() const { return dynamic_cast<WaveGrid*>(handle_.get()); }
    Handle<Node> handle_;
    Size grid_;
    int waves_;
    float amp_;
    bool h_, v_;
};
}  // namespace

ActionPtr Waves(float duration, Size grid, int waves, float amplitude, bool horizontal, bool vertical) {
    return std::make_shared<WavesAction>(duration, grid, waves, amplitude, horizontal, vertical);
}

WaveGrid* WaveGrid::create(Size size) {
    auto* g = adopt(new WaveGrid());
    g->anchor_ = Vec2(0, 0);
    g->setContentSize(size);
    return g;
}

void WaveGrid::startWaves(float duration, Size gridSize, int waves, float amplitude, bool horizontal,
                          bool vertical, bool forever) {
    // The earlier run goes first; otherwise two actions would write the same wave state in turn.
    stopActionByTag(kWaveTag);
    ActionPtr a = Waves(duration, gridSize, waves, amplitude, horizontal, vertical);
    if (forever) a = RepeatForever(a);
    // The tag goes on the outermost action, after any wrapping, because that is the one the next
    // stopActionByTag has to find.
    a->setTag(kWaveTag);
    runAction(a);
}

void WaveGrid::stopWaves() {
    waving_ = false;
}

void WaveGrid::setWaveState(Size gridSize, int waves, float amplitude, bool horizontal, bool vertical,
                            float phase) {
    // Whole cell counts from 1 to 64, because drawWarped divides by them and sizes its mesh from
    // them: 12.7 becomes 12 and 0.4 becomes 1.
    grid_ = Size(std::clamp(std::floor(gridSize.width), 1.0f, 64.0f),
                 std::clamp(std::floor(gridSize.height), 1.0f, 64.0f));
    waves_ = waves;
    // An infinite or NaN amplitude would spread into every drawn coordinate, so it counts as no
    // displacement.
    amplitude_ = std::isfinite(amplitude) ? amplitude : 0;
    horizontal_ = horizontal;
    vertical_ = vertical;
    phase_ = phase;
    waving_ = true;
}

Vec2 WaveGrid::displacement(Vec2 p) const {
    // The phase turns through waves_ full circles per cycle: with 2 waves, phase 0.25 gives w =
    // pi, half a wave. With a whole number of waves, phase 1 matches phase 0 and a repeat shows no
    // jump.
    float w = float(phase_ * M_PI * waves_ * 2);
    return Vec2(horizontal_ ? std::sin(w + p.y * 0.01f) * amplitude_ : 0,
                vertical_ ? std::sin(w + p.x * 0.01f) * amplitude_ : 0);
}

void WaveGrid::visit(RenderContext& ctx, const DrawState& parentState) {
    if (!visible_) return;
    if (ctx.signatureOnly) {
        // The waving picture moves every frame by itself; its children decide the rest.
        if (waving_ && (horizontal_ || vertical_)) ctx.changing = true;
        Node::visit(ctx, parentState);
        return;
    }
    if (!waving_ || !ctx.renderer || (!horizontal_ && !vertical_)) {
        Node::visit(ctx, parentState);
        return;
    }
    // The drawing loops below split the children at the first z order that is not negative, which
    // works only on a sorted list.
    sortChildren();
    DrawState own = ownState(parentState);
    float W = contentSize_.width, H = contentSize_.height;
    // The lengths of the transformed axes give the scale even under rotation: a quarter turn at
    // double size has a = 0 and b = 2, so sx = 2.
    float sx = std::hypot(own.transform.a, own.transform.b),
          sy = std::hypot(own.transform.c, own.transform.d);
    int tw = std::clamp(int(std::ceil(W * sx)), 0, kMaxTarget),
        th = std::clamp(int(std::ceil(H * sy)), 0, kMaxTarget);
    // A node of no size or no scale draws nothing, children included. This also keeps the
    // divisions by W and H below away from zero.
    if (tw <= 0 || th <= 0) return;
    // The picture is kept between frames. A new size needs a new texture, and so does a new
    // renderer, since a texture belongs to the renderer that created it.
    if (!target_ || target_->width() != tw || target_->height() != th || targetRenderer_ != ctx.renderer) {
        // Let go before the new texture is made, so the two need not exist together. If creation
        // fails, target_ stays empty and the next visit tries again.
        target_.reset();
        SDL_Texture* t =
            SDL_CreateTexture(ctx.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, tw, th);
        if (!t) {
            Node::visit(ctx, parentState);  // no offscreen drawing here: plain is better than nothing
            return;
        }
        // Areas no child covers stay transparent, and blending lets what lies behind the node show
        // through them.
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        target_ = std::make_shared<Texture>(t, tw, th, "(wave grid)");
        targetRenderer_ = ctx.renderer;
    }
    // Children into the picture: node space to target pixels, y down.
    SDL_Texture* previous = SDL_GetRenderTarget(ctx.renderer);
    // Switching between pictures forgets the clip (a letterboxed frame's edges), so it is put back after.
    SDL_Rect clip{};
    bool clipped = SDL_RenderIsClipEnabled(ctx.renderer);
    if (clipped) SDL_RenderGetClipRect(ctx.renderer, &clip);
    SDL_SetRenderTarget(ctx.renderer, target_->sdl());
    // Transparent black wipes the previous frame out of the reused texture.
    SDL_SetRenderDrawColor(ctx.renderer, 0, 0, 0, 0);
    SDL_RenderClear(ctx.renderer);
    if (ctx.log) {
        logRendererCall(ctx, DrawOp{.kind = DrawOp::Kind::Target, .texture = target_->sdl()});
        logRendererCall(ctx, DrawOp{.kind = DrawOp::Kind::Clear, .color = {0, 0, 0, 0}});
    }
    DrawState inner = childState(own);
    // Leaves out the node's own transform, which drawWarped applies later, and flips y: with H =
    // 100 and th = 200, y = 25 lands on pixel row 150.
    inner.transform = Affine{float(tw) / W, 0, 0, -float(th) / H, 0, float(th)};
    const auto& kids = getChildren();
    size_t i = 0;
    // The picture is the frame while the children are drawn into it (what may be skipped as off it).
    int frameW = ctx.pixelWidth, frameH = ctx.pixelHeight;
    ctx.pixelWidth = tw, ctx.pixelHeight = th;
    for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i) kids[i]->visit(ctx, inner);
    draw(ctx, inner);
    for (; i < kids.size(); ++i) kids[i]->visit(ctx, inner);
    // The outer frame size and target must be back before drawWarped, which draws onto that target
    // and no longer into the picture.
    ctx.pixelWidth = frameW, ctx.pixelHeight = frameH;
    SDL_SetRenderTarget(ctx.renderer, previous);
    if (clipped) SDL_RenderSetClipRect(ctx.renderer, &clip);
    if (ctx.log) logRendererCall(ctx, DrawOp{.kind = DrawOp::Kind::Target, .texture = previous});
    drawWarped(ctx, own, tw, th);
}

void WaveGrid::drawWarped(RenderContext& ctx, const DrawState& own, int tw, int th) {
    float W = contentSize_.width, H = contentSize_.height;
    int gx = int(grid_.width), gy = int(grid_.height);
    const Texture& tex = *target_;
    // Displacement at grid points, linear in between (what a grid of that many cells shows).
    auto gridDisp = [&](float x, float y) {
        // At the far edge the last cell is used with full weight instead of a cell beyond it: for
        // gx = 4 and x = W, fx is 4, ix is 3 and tx is 1.
        float fx = std::clamp(x / W * float(gx), 0.0f, float(gx)),
              fy = std::clamp(y / H * float(gy), 0.0f, float(gy));
        int ix = std::min(int(fx), gx - 1), iy = std::min(int(fy), gy - 1);
        float tx = fx - float(ix), ty = fy - float(iy);
        auto at = [&](int i, int j) {
            return displacement(Vec2(float(i) * W / float(gx), float(j) * H / float(gy)));
        };
        Vec2 a = at(ix, iy) * (1 - tx) + at(ix + 1, iy) * tx,
             b = at(ix, iy + 1) * (1 - tx) + at(ix + 1, iy + 1) * tx;
        return a * (1 - ty) + b * ty;
    };
    if (vertical_ != horizontal_) {
        // One axis only: strips shifted along it, drawn as plain copies.
        bool cols = vertical_;
        int pixels = cols ? tw : th;
        // Strips start and end on whole pixels of the picture, at least 4 pixels wide.
        int n = std::clamp(pixels / 4, 1, (cols ? gx : gy) * kStripsPerCell);
        float len = cols ? W : H;
        for (int i = 0; i < n; ++i) {
            // Each strip ends where the next begins, so rounding leaves no gaps: 11 pixels in 2
            // strips give 0..5 and 5..11.
            int p0 = pixels * i / n, p1 = pixels * (i + 1) / n;
            float a = len * float(p0) / float(pixels), b = len * float(p1) / float(pixels), mid = (a + b) / 2;
            if (cols) {
                // Vertical displacement depends on x alone, so the height passed here does not
                // affect the result.
                Vec2 d = gridDisp(mid, H / 2);
                drawTextureQuad(ctx, tex, Rect(float(p0), 0, float(p1 - p0), float(th)), b - a, H,
                                own.transform * Affine::translate(a, d.y), own.opacity, own.color, false,
                                false);
            } else {
                // Picture rows run top-down, node y up.
                Vec2 d = gridDisp(W / 2, H - mid);
                // The strip spans a..b from the top, so its lower edge is at H - b: for H = 100, a
                // = 20 and b = 30 it covers heights 70 to 80.
                drawTextureQuad(ctx, tex, Rect(0, float(p0), float(tw), float(p1 - p0)), W, b - a,
                                own.transform * Affine::translate(d.x, H - b), own.opacity, own.color, false,
                                false);
            }
        }
        return;
    }
    // Both axes: the warped grid as textured triangles.
    std::vector<Vec2> pts, uvs;
    std::vector<Color4B> cols;
    // The position is displaced but the texture coordinate comes from the undisplaced point; that
    // difference is what bends the picture. The second coordinate is flipped because picture rows
    // run top-down.
    auto vertex = [&](int i, int j) {
        Vec2 p(float(i) * W / float(gx), float(j) * H / float(gy));
        pts.push_back(p + displacement(p));
        uvs.push_back(Vec2(p.x / W, 1 - p.y / H));
        cols.push_back(Color4B(own.color.r, own.color.g, own.color.b, own.opacity));
    };
    // Two triangles per cell share the diagonal from (i, j) to (i + 1, j + 1). The largest grid,
    // 64 by 64, gives 24576 vertices.
    for (int j = 0; j < gy; ++j)
        for (int i = 0; i < gx; ++i) {
            vertex(i, j), vertex(i + 1, j), vertex(i + 1, j + 1);
            vertex(i, j), vertex(i + 1, j + 1), vertex(i, j + 1);
        }
    drawTexturedTriangles(ctx, &tex, own.transform, pts, uvs, cols);
}

void WaveGrid::dumpProps(nlohmann::json& out) const {
    out["waving"] = waving_;
}

}  // namespace gk
