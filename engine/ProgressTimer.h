// A picture revealed by a percentage: radially (a clockwise sweep from twelve o'clock about the midpoint) or
// as a bar (growing away from the midpoint along the change-rate axes).
#pragma once

#include <string>

#include "engine/Action.h"
#include "engine/Sprite.h"

namespace gk {

class ProgressTimer : public Node {
  public:
    enum class Type { RADIAL, BAR };
    // Takes the sprite's picture (the sprite itself is not kept). A null or empty sprite draws nothing.
    static ProgressTimer* create(Sprite* sprite);
    static ProgressTimer* create(const std::string& file);

    void setType(Type t) { type_ = t; }
    Type getType() const { return type_; }
    // Clamped to 0..100.
    void setPercentage(float p);
    float getPercentage() const { return percentage_; }
    // Radial: sweep counter-clockwise instead.
    void setReverseDirection(bool r) { reverse_ = r; }
    bool isReverseDirection() const { return reverse_; }
    // Radial: the sweep's centre. Bar: the point the bar grows from (0..1 of the content).
    void setMidpoint(Vec2 m) { midpoint_ = m; }
    Vec2 getMidpoint() const { return midpoint_; }
    // Bar: which axes grow with the percentage, (1, 0) horizontal, (0, 1) vertical.
    void setBarChangeRate(Vec2 r) { barRate_ = r; }
    void setTexture(TexturePtr tex);
    const TexturePtr& getTexture() const { return texture_; }

    void draw(RenderContext& ctx, const DrawState& state) override;
    const char* getTypeName() const override { return "ProgressTimer"; }
    void dumpProps(nlohmann::json& out) const override;

  protected:
    ProgressTimer() { anchor_ = Vec2(0.5f, 0.5f); }

  private:
    void drawRadial(RenderContext& ctx, const DrawState& state);
    void drawBar(RenderContext& ctx, const DrawState& state);
    TexturePtr texture_;
    Rect texRect_;
    Type type_ = Type::RADIAL;
    float percentage_ = 0;
    bool reverse_ = false;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 barRate_{1, 0};
};

// Percentage actions for a ProgressTimer target (on other nodes they do nothing).
ActionPtr ProgressTo(float duration, float percent);
ActionPtr ProgressFromTo(float duration, float from, float to);

}  // namespace gk
