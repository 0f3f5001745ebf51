// The renderer calls of one frame, kept so that the benchmark can draw the very same frame with bare SDL.
#pragma once

#include <SDL.h>

#include <vector>

namespace gk {

struct DrawOp {
    enum class Kind { Copy, Geometry, Fill, Clear, Target, Clip };
    Kind kind = Kind::Copy;
    SDL_Texture* texture = nullptr;  // Copy, Geometry (may be null), Target (null: the screen)
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    SDL_Color color{255, 255, 255, 255};  // colour and alpha mod, or the fill / clear colour
    SDL_Rect src{};
    SDL_FRect dst{};
    double angle = 0;
    SDL_RendererFlip flip = SDL_FLIP_NONE;
    std::vector<SDL_Vertex> vertices;
    bool clipOn = false;
    SDL_Rect clip{};
};

using DrawLog = std::vector<DrawOp>;

}  // namespace gk
