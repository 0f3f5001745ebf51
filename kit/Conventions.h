// Small conventions every screen shares: where idle nodes wait, how a handled piece is marked, and how a
// picture is added as a child.
#pragma once

#include <cstdint>
#include <string>

#include "engine/Node.h"
#include "engine/Sprite.h"

// Where a node waits while it is not in play: far outside every screen shape, so it is neither seen nor
// touched.
inline constexpr gk::Vec2 Parked{100000000, 100000000};

// A piece at full opacity is live. One step below looks the same to the eye but marks it as already handled
// (caught, eaten, landed, disarmed), so per-frame scans and touches pass it over.
inline constexpr uint8_t Live_Opacity = 255;
inline constexpr uint8_t Handled_Opacity = 254;
inline bool Is_Live(const gk::Node* node) {
    return node->getOpacity() == Live_Opacity;
}
inline void Mark_Handled(gk::Node* node) {
    node->setOpacity(Handled_Opacity);
}

// A picture added to `parent` at `at` (in the parent's space), at z-order `z`, with the given anchor.
inline gk::Sprite* Add_Picture(gk::Node* parent, const std::string& file, gk::Vec2 at, int z = 0,
                               gk::Vec2 anchor = {0.5f, 0.5f}) {
    gk::Sprite* picture = gk::Sprite::create(file);
    picture->setPosition(at);
    picture->setAnchorPoint(anchor);
    parent->addChild(picture, z);
    return picture;
}

// The same, scaled by `scale`.
inline gk::Sprite* Add_Scaled_Picture(gk::Node* parent, const std::string& file, gk::Vec2 at, float scale,
                                      int z = 0) {
    gk::Sprite* picture = Add_Picture(parent, file, at, z);
    picture->setScale(scale);
    return picture;
}
