// The program-wide cache of named physics shapes, read from property lists (docs/formats.md): fixtures of
// polygons and circles with their materials and collision filters, and an anchor point per shape.
//
// Points are picture pixels, y up from the picture's bottom-left. Box2D metres are pixels / ptm_ratio (the
// file's, 32 by default) times the caller's scale. Given the picture's size, the fixtures are placed so that
// the body's origin is the shape's anchor point, which the game also sets on the picture; without it the
// body's origin is the picture's bottom-left corner (or, when the file gives a body "size", that size is
// used).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/PList.h"
#include "engine/Types.h"

class b2Body;

namespace gk {

struct ShapeFixture {
    enum class Type { Polygon, Circle } type = Type::Polygon;
    float density = 1, friction = 0.3f, restitution = 0;
    uint16_t categoryBits = 1, maskBits = 0xffff;
    int16_t groupIndex = 0;
    bool isSensor = false;
    std::vector<std::vector<Vec2>> polygons;  // convex pieces of 3..8 points
    Vec2 centre;                              // circle
    float radius = 0;
};

struct ShapeBody {
    Vec2 anchor{0.5f, 0.5f};
    Size size;  // optional picture size
    std::vector<ShapeFixture> fixtures;
};

// Reads a shape file into `out` (added to what it holds); false with `error` for a document that is not one.
// Degenerate polygons (fewer than three distinct points, no area) are dropped with a note in `warnings`.
bool parseShapeFile(const plist::Value& doc, std::map<std::string, ShapeBody>& out, float& ptmRatio,
                    std::string& error, std::vector<std::string>& warnings);

class ShapeCache {
  public:
    static ShapeCache& getInstance();

    // Loads every shape of a file; false (and a log line) when the file is missing or broken.
    bool addShapesWithFile(const std::string& file);
    // False (and a log line) for an unknown shape or a null body.
    bool addFixturesToBody(b2Body* body, const std::string& shape, float scale = 1) const;
    bool addFixturesToBody(b2Body* body, const std::string& shape, Size pictureSize, float scale = 1) const;
    // The anchor point to set on the shape's picture; (0.5, 0.5) and a log line for an unknown shape.
    Vec2 anchorPointForShape(const std::string& shape) const;
    bool hasShape(const std::string& shape) const { return bodies_.count(shape) != 0; }
    const ShapeBody* find(const std::string& shape) const;
    float getPtmRatio() const { return ptm_; }
    void removeAllShapes();

  private:
    ShapeCache() = default;
    std::map<std::string, ShapeBody> bodies_;
    std::map<std::string, float> ptmOf_;  // per shape: files may differ
    float ptm_ = 32;
};

}  // namespace gk
