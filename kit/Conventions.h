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

// Where `part`, a child of `owner`, sits in `space`'s coordinates (a thumbnail's home in a level, a mouth on
// a character).
inline gk::Vec2 Position_In(const gk::Node* space, const gk::Node* owner, const gk::Node* part) {
    return space->convertToNodeSpace(owner->convertToWorldSpace(part->getPosition()));
}

// `part`'s catch box in `space`'s coordinates: its unscaled content size centred on where it sits.
inline gk::Rect Box_In(const gk::Node* space, const gk::Node* owner, const gk::Node* part) {
    const gk::Vec2 at = Position_In(space, owner, part);
    const gk::Size size = part->getContentSize();
    return {at.x - size.width / 2, at.y - size.height / 2, size.width, size.height};
}

// The catching games' scan: the newest live piece for which `hits` holds, or null. Newest first, so the
// piece drawn on top is the one caught, and one a frame.
template <class Pieces, class Hit>
auto* Newest_Live(Pieces& pieces, Hit hits) {
    for (auto it = pieces.rbegin(); it != pieces.rend(); ++it)
        if (auto* piece = it->get(); piece && Is_Live(piece) && hits(piece)) return piece;
    return decltype(pieces.rbegin()->get())(nullptr);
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
