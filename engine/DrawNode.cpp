/*
 * Turns each shape into plain triangles the moment it is added, so that a frame only has to tint
 * and submit stored points. The points lie in batches_, one batch for each run of equal colours,
 * in the order the shapes came. draw tints a copy of each batch's colour with the inherited state,
 * so the stored batches stay as they are until clear.
 */
#include "engine/DrawNode.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/Render.h"

namespace gk {

namespace {
// NaN and infinity become 0, and the added 0.5 rounds to nearest: 0.5 gives 127.5 + 0.5 = 128.
uint8_t byte(float v) {
    return uint8_t(std::clamp(std::isfinite(v) ? v : 0.0f, 0.0f, 1.0f) * 255 + 0.5f);
}

void fan(std::vector<Vec2>& out, Vec2 c, float r, float from, float span, int sides) {
    for (int k = 0; k < sides; ++k) {
        float a0 = from + span * float(k) / float(sides), a1 = from + span * float(k + 1) / float(sides);
        out.push_back(c);
        out.push_back(c + Vec2(std::cos(a0), std::sin(a0)) * r);
        out.push_back(c + Vec2(std::cos(a1), std::sin(a1)) * r);
    }
}

int sidesFor(float r) {
    return std::clamp(int(r), 6, 24);
}
}  // namespace

DrawNode* DrawNode::create(float lineWidth) {
    auto* d = adopt(new DrawNode());
    d->lineWidth_ = lineWidth;
    return d;
}

std::vector<Vec2>& DrawNode::batchFor(Color4F c) {
    Color4B b(byte(c.r), byte(c.g), byte(c.b), byte(c.a));
    // Consecutive shapes of one colour share a draw call; order between colours is kept.
    if (batches_.empty() || !(batches_.back().color == b)) batches_.push_back({b, {}});
    return batches_.back().pts;
}

void DrawNode::drawLine(Vec2 from, Vec2 to, Color4F color) {
    drawSegment(from, to, lineWidth_ / 2, color);
}

void DrawNode::drawSegment(Vec2 a, Vec2 b, float r, Color4F color) {
    // !(r > 0) also turns away a NaN radius, and one non-finite coordinate makes the whole sum
    // non-finite.
    if (!(r > 0) || !std::isfinite(a.x + a.y + b.x + b.y)) return;
    auto& pts = batchFor(color);
    Vec2 d = b - a;
    float len = d.length();
    // With both ends in one place the angle falls to 0 and the two half circles below still make a
    // full dot.
    float ang = len > 1e-6f ? std::atan2(d.y, d.x) : 0;
    if (len > 1e-6f) {
        Vec2 n = Vec2(-d.y, d.x) / len * r;
        pts.insert(pts.end(), {a + n, b + n, b - n, a + n, b - n, a - n});
    }
    int sides = sidesFor(r);
    fan(pts, a, r, ang + float(M_PI) / 2, float(M_PI), sides);
    fan(pts, b, r, ang - float(M_PI) / 2, float(M_PI), sides);
}

void DrawNode::drawDot(Vec2 c, float r, Color4F color) {
    if (!(r > 0) || !std::isfinite(c.x + c.y)) return;
    fan(batchFor(color), c, r, 0, 2 * float(M_PI), sidesFor(r) * 2);
}

void DrawNode::drawSolidRect(Vec2 o, Vec2 e, Color4F color) {
    // The second call finds the batch the first one made or reused, so both name the same vector.
    batchFor(color).insert(batchFor(color).end(), {o, {e.x, o.y}, e, o, e, {o.x, e.y}});
}

void DrawNode::clear() {
    batches_.clear();
}

size_t DrawNode::getTriangleCount() const {
    size_t n = 0;
    for (auto& b : batches_) n += b.pts.size() / 3;
    return n;
}

void DrawNode::draw(RenderContext& ctx, const DrawState& state) {
    for (auto& b : batches_) {
        Color4B c(uint8_t(b.color.r * state.color.r / 255), uint8_t(b.color.g * state.color.g / 255),
                  uint8_t(b.color.b * state.color.b / 255), uint8_t(b.color.a * state.opacity / 255));
        drawTriangles(ctx, state.transform, b.pts, c);
    }
}

void DrawNode::dumpProps(nlohmann::json& out) const {
    out["triangles"] = getTriangleCount();
}

}  // namespace gk
