// Lines, round-ended segments, dots and rectangles of a colour, kept until cleared and drawn every frame.
#pragma once

#include <vector>

#include "engine/Node.h"

namespace gk {

class DrawNode : public Node {
  public:
    static DrawNode* create(float lineWidth = 2);
    void setLineWidth(float w) { lineWidth_ = w; }
    float getLineWidth() const { return lineWidth_; }

    // A line of the current line width, with round ends so that joined lines show no gaps.
    void drawLine(Vec2 from, Vec2 to, Color4F color);
    // A segment of the given radius (half its width), round ends.
    void drawSegment(Vec2 from, Vec2 to, float radius, Color4F color);
    void drawDot(Vec2 centre, float radius, Color4F color);
    void drawSolidRect(Vec2 origin, Vec2 destination, Color4F color);
    void clear();
    // Triangles stored (for tests and the dump).
    size_t getTriangleCount() const;

    void draw(RenderContext& ctx, const DrawState& state) override;
    const char* getTypeName() const override { return "DrawNode"; }
    void dumpProps(nlohmann::json& out) const override;

  protected:
    DrawNode() = default;

  private:
    struct Batch {
        Color4B color;
        std::vector<Vec2> pts;
    };
    std::vector<Vec2>& batchFor(Color4F c);
    std::vector<Batch> batches_;
    float lineWidth_ = 2;
};

}  // namespace gk
