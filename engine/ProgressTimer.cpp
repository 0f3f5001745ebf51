/*
 * Shows part of a texture according to a percentage and animates that percentage over time. The
 * two factory functions share one action class, which writes through setPercentage; draw later
 * reads the stored value and takes the bar or the radial path. Both paths work in content
 * coordinates with y upwards, turn them into picture positions whose rows run downwards, and leave
 * the SDL work to the functions of Render.
 */
#include "engine/ProgressTimer.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/Render.h"

namespace gk {

namespace {
constexpr float kTwoPi = 2 * float(M_PI);

class ProgressAction : public ActionInterval {
  public:
    ProgressAction(float d, bool fromCurrent, float from, float to)
        : ActionInterval(d), fromCurrent_(fromCurrent), from_(from), to_(to) {}
    // The start value is read here, not at construction, so an action that waits its turn begins
    // from the percentage the timer has by then.
    void startWithTarget(Node* n) override {
        ActionInterval::startWithTarget(n);
        timer_ = dynamic_cast<ProgressTimer*>(n);
        start_ = fromCurrent_ && timer_ ? timer_->getPercentage() : from_;
    }
    // From 20 towards 80, t = 0.25 gives 35.
    void update(float t) override {
        if (timer_) timer_->setPercentage(start_ + (to_ - start_) * t);
    }

  private:
    ProgressTimer* timer_ = nullptr;
    bool fromCurrent_;
    float from_, to_, start_ = 0;
};
}  // namespace

ActionPtr ProgressTo(float d, float percent) {
    return std::make_shared<ProgressAction>(d, true, 0, percent);
}
ActionPtr ProgressFromTo(float d, float from, float to) {
    return std::make_shared<ProgressAction>(d, false, from, to);
}

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    auto* p = adopt(new ProgressTimer());
    if (sprite && sprite->getTexture()) {
        p->texture_ = sprite->getTexture();
        p->texRect_ = sprite->getTextureRect();
        p->setContentSize(p->texRect_.size);
    }
    return p;
}

ProgressTimer* ProgressTimer::create(const std::string& file) {
    // A literal nullptr prefers the Sprite pointer to a string, so this picks the overload above.
    auto* p = create(nullptr);
    p->setTexture(TextureCache::get().load(file));
    return p;
}

void ProgressTimer::setTexture(TexturePtr tex) {
    texture_ = std::move(tex);
    texRect_ = texture_ ? Rect(0, 0, float(texture_->width()), float(texture_->height())) : Rect();
    setContentSize(texRect_.size);
}

void ProgressTimer::setPercentage(float p) {
    // The finite test comes first because clamp would let NaN through; infinity also ends as 0,
    // not 100.
    percentage_ = std::isfinite(p) ? std::clamp(p, 0.0f, 100.0f) : 0;
}

void ProgressTimer::draw(RenderContext& ctx, const DrawState& state) {
    if (!texture_ || state.opacity == 0 || percentage_ <= 0) return;
    if (type_ == Type::BAR)
        drawBar(ctx, state);
    else
        drawRadial(ctx, state);
}

void ProgressTimer::drawBar(RenderContext& ctx, const DrawState& state) {
    float w = contentSize_.width, h = contentSize_.height, a = percentage_ / 100;
    // Only the sign of a rate counts: an axis without a positive rate keeps its full length. At 25
    // percent, w = 200 and midpoint x 0.5, vw is 50 and x0 is 75.
    float vw = barRate_.x > 0 ? w * a : w, vh = barRate_.y > 0 ? h * a : h;
    float x0 = std::clamp(midpoint_.x, 0.0f, 1.0f) * (w - vw),
          y0 = std::clamp(midpoint_.y, 0.0f, 1.0f) * (h - vh);
    if (vw <= 0 || vh <= 0 || w <= 0 || h <= 0) return;
    // The picture rectangle under the visible part (picture rows run top-down).
    float sx = texRect_.size.width / w, sy = texRect_.size.height / h;
    Rect src(texRect_.origin.x + x0 * sx, texRect_.origin.y + (h - y0 - vh) * sy, vw * sx, vh * sy);
    drawTextureQuad(ctx, *texture_, src, vw, vh, state.transform * Affine::translate(x0, y0), state.opacity,
                    state.color, false, false);
}

void ProgressTimer::drawRadial(RenderContext& ctx, const DrawState& state) {
    float w = contentSize_.width, h = contentSize_.height;
    if (w <= 0 || h <= 0) return;
    Vec2 m(std::clamp(midpoint_.x, 0.0f, 1.0f) * w, std::clamp(midpoint_.y, 0.0f, 1.0f) * h);
    float sign = reverse_ ? -1.0f : 1.0f;
    // Angle of a point about the midpoint, from twelve o'clock in the sweep's direction, in 0..2pi.
    auto angleOf = [&](Vec2 p) {
        // The swapped atan2 arguments put zero at the top: a point straight to the right gives
        // pi/2, or 3pi/2 when reversed.
        float a = std::atan2(sign * (p.x - m.x), p.y - m.y);
        return a < 0 ? a + kTwoPi : a;
    };
    float sweep = percentage_ / 100 * kTwoPi;
    std::vector<Vec2> rim;
    // With the midpoint on the top edge this point would coincide with it and span no area.
    if (m.y < h) rim.push_back(Vec2(m.x, h));
    struct Corner {
        float angle;
        Vec2 p;
    };
    std::vector<Corner> corners;
    for (Vec2 c : {Vec2(w, h), Vec2(w, 0), Vec2(0, 0), Vec2(0, h)}) {
        if (c.distance(m) < 1e-4f) continue;
        float a = angleOf(c);
        // Corners exactly at the start or end of the sweep are left out, as those rim points are
        // added separately. For a centred midpoint, 50 percent keeps the two right-hand corners.
        if (a > 0 && a < sweep) corners.push_back({a, c});
    }
    // The list above has a fixed order; a reversed sweep or a midpoint off centre meets the
    // corners in another.
    std::sort(corners.begin(), corners.end(),
              [](const Corner& x, const Corner& y) { return x.angle < y.angle; });
    for (auto& c : corners) rim.push_back(c.p);
    // Where the sweep's ray leaves the rectangle.
    Vec2 dir(sign * std::sin(sweep), std::cos(sweep));
    // The nearest edge ahead wins; the small thresholds skip edges the ray runs parallel to, which
    // would divide by almost zero.
    float t = 1e9f;
    if (dir.x > 1e-6f) t = std::min(t, (w - m.x) / dir.x);
    if (dir.x < -1e-6f) t = std::min(t, -m.x / dir.x);
    if (dir.y > 1e-6f) t = std::min(t, (h - m.y) / dir.y);
    if (dir.y < -1e-6f) t = std::min(t, -m.y / dir.y);
    rim.push_back(m + dir * t);

    float tw = float(texture_->width()), th = float(texture_->height());
    auto uv = [&](Vec2 p) {
        return Vec2((texRect_.origin.x + p.x / w * texRect_.size.width) / tw,
                    (texRect_.origin.y + (1 - p.y / h) * texRect_.size.height) / th);
    };
    std::vector<Vec2> pts, uvs;
    // A fan about the midpoint: four rim points give three triangles, a single one gives none.
    for (size_t i = 0; i + 1 < rim.size(); ++i) {
        for (Vec2 p : {m, rim[i], rim[i + 1]}) {
            pts.push_back(p);
            uvs.push_back(uv(p));
        }
    }
    Color4B c(state.color.r, state.color.g, state.color.b, state.opacity);
    std::vector<Color4B> cols(pts.size(), c);
    drawTexturedTriangles(ctx, texture_.get(), state.transform, pts, uvs, cols);
}

void ProgressTimer::dumpProps(nlohmann::json& out) const {
    out["percentage"] = std::round(percentage_ * 1000.0f) / 1000.0f;
    if (texture_) out["picture"] = texture_->name();
}

}  // namespace gk
