// A grid node with a wave effect: while waves run, the node's children are drawn into a picture of the node's
// size, which is then drawn through a grid whose points ripple (vertically as a function of x, horizontally
// as a function of y). One cycle lasts the duration and holds `waves` full waves; without waves the children
// are drawn as usual.
#pragma once

#include "engine/Action.h"
#include "engine/Node.h"
#include "engine/Texture.h"

namespace gk {

class WaveGrid : public Node {
  public:
    // The grid covers (0, 0)..size in the node's own coordinates; the anchor is its lower-left corner.
    static WaveGrid* create(Size size);
    // Runs the Waves action below, for ever by default.
    void startWaves(float duration, Size gridSize, int waves, float amplitude, bool horizontal, bool vertical,
                    bool forever = true);
    void stopWaves();
    bool isWaving() const { return waving_; }

    // Set by the action: the grid, the waves and where in its cycle the effect is (0..1).
    void setWaveState(Size gridSize, int waves, float amplitude, bool horizontal, bool vertical, float phase);
    // Displacement of a grid point (node units) at the current phase.
    Vec2 displacement(Vec2 p) const;

    void visit(RenderContext& ctx, const DrawState& parentState) override;
    const char* getTypeName() const override { return "WaveGrid"; }
    void dumpProps(nlohmann::json& out) const override;

  protected:
    WaveGrid() = default;

  private:
    void drawWarped(RenderContext& ctx, const DrawState& own, int tw, int th);
    TexturePtr target_;
    SDL_Renderer* targetRenderer_ = nullptr;
    bool waving_ = false;
    Size grid_{1, 1};
    int waves_ = 0;
    float amplitude_ = 0, phase_ = 0;
    bool horizontal_ = false, vertical_ = false;
};

// The wave effect as an action on a WaveGrid (on other nodes it does nothing). The grid stops waving when
// the action ends or is stopped.
ActionPtr Waves(float duration, Size gridSize, int waves, float amplitude, bool horizontal, bool vertical);

}  // namespace gk
