/*
 * Reads named physics shapes from property lists, keeps them in one shared cache and turns them
 * into Box2D fixtures. parseShapeFile works in pixels: it makes the polygons convex, splits the
 * large ones and drops those without area, and addShapesWithFile merges the result into the cache.
 * addFixturesToBody later converts pixels to metres around the shape's anchor point and checks
 * each polygon again at that size. A file has to be loaded before its shapes can be added to a
 * body.
 */
#include "engine/ShapeCache.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "engine/Log.h"

namespace gk {

namespace {
constexpr double kBig = 1e5;

// Writes out only on success, so a caller's default survives an unreadable value.
bool point(const plist::Value& v, Vec2& out) {
    double x, y;
    if (!v.isString() || !plist::parsePoint(v.text, x, y) || std::fabs(x) > kBig || std::fabs(y) > kBig)
        return false;
    out = Vec2(float(x), float(y));
    return true;
}

// Convex hull (counter-clockwise, no collinear points) of the points; what Box2D will accept.
std::vector<Vec2> hull(std::vector<Vec2> p, float weld = 0.5f) {
    std::sort(p.begin(), p.end(), [](Vec2 a, Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    // Compares neighbours in sorted order and drops a point that lies closer than weld to the last
    // one kept.
    p.erase(std::unique(p.begin(), p.end(), [weld](Vec2 a, Vec2 b) { return a.distance(b) < weld; }),
            p.end());
    if (p.size() < 3) return {};
    std::vector<Vec2> h(p.size() * 2);
    size_t k = 0;
    auto cross = [](Vec2 o, Vec2 a, Vec2 b) { return (a - o).cross(b - o); };
    // Lower edge, left to right: a point that makes no left turn is taken off again, which also
    // removes collinear ones.
    for (size_t i = 0; i < p.size(); ++i) {
        while (k >= 2 && cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
        h[k++] = p[i];
    }
    // The upper edge runs back from right to left, and t stops it from taking off the finished
    // lower edge. The last point pushed is the first one again, hence k - 1 below. The corners of
    // a 10 by 10 square come out as (0,0), (10,0), (10,10), (0,10).
    for (size_t i = p.size() - 1, t = k + 1; i-- > 0;) {
        while (k >= t && cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
        h[k++] = p[i];
    }
    h.resize(k - 1);
    return h;
}

// Shoelace sum, positive for counter-clockwise points: the 10 by 10 square from hull gives 100.
float area(const std::vector<Vec2>& poly) {
    float a = 0;
    for (size_t i = 0; i < poly.size(); ++i) a += poly[i].cross(poly[(i + 1) % poly.size()]);
    return a / 2;
}
}  // namespace

bool parseShapeFile(const plist::Value& doc, std::map<std::string, ShapeBody>& out, float& ptm,
                    std::string& error, std::vector<std::string>& warnings) {
    const plist::Value* bodies = doc.find("bodies");
    if (!bodies || !bodies->isDict()) {
        error = "no \"bodies\" dictionary";
        return false;
    }
    ptm = 32;
    if (const plist::Value* meta = doc.find("metadata")) {
        double r = meta->number("ptm_ratio", 32);
        // A ratio outside 1 to 10000 counts as missing, so 0 gives 32. addFixturesToBody divides
        // by this value.
        ptm = r >= 1 && r <= 10000 ? float(r) : 32;
    }
    for (auto& [name, b] : bodies->dict) {
        ShapeBody body;
        Vec2 a;
        if (const plist::Value* ap = b.find("anchorpoint"); ap && point(*ap, a)) body.anchor = a;
        if (const plist::Value* sz = b.find("size"); sz && point(*sz, a) && a.x >= 0 && a.y >= 0)
            body.size = Size(a.x, a.y);
        const plist::Value* fixtures = b.find("fixtures");
        if (fixtures && fixtures->isArray()) {
            for (auto& f : fixtures->array) {
                ShapeFixture fx;
                // Clamps before the narrowing casts below, so a mask of 70000 becomes 65535 and
                // does not wrap around.
                auto num = [&](const char* k, double def, double lo, double hi) {
                    return std::clamp(f.number(k, def), lo, hi);
                };
                fx.density = float(num("density", 1, 0, kBig));
                fx.friction = float(num("friction", 0.3, 0, kBig));
                fx.restitution = float(num("restitution", 0, 0, kBig));
                fx.categoryBits = uint16_t(num("filter_categoryBits", 1, 0, 0xffff));
                fx.maskBits = uint16_t(num("filter_maskBits", 0xffff, 0, 0xffff));
                fx.groupIndex = int16_t(num("filter_groupIndex", 0, -32768, 32767));
                fx.isSensor = f.flag("isSensor", false);
                std::string type = f.string("fixture_type", "POLYGON");
                if (type == "CIRCLE") {
                    fx.type = ShapeFixture::Type::Circle;
                    const plist::Value* c = f.find("circle");
                    fx.radius = c ? float(std::clamp(c->number("radius", 0), 0.0, kBig)) : 0;
                    if (const plist::Value* pos = c ? c->find("position") : nullptr) point(*pos, fx.centre);
                    if (!(fx.radius > 0)) {
                        warnings.push_back("shape \"" + name + "\": a circle without a radius is dropped");
                        continue;
                    }
                } else {
                    const plist::Value* polys = f.find("polygons");
                    if (polys && polys->isArray())
                        for (auto& poly : polys->array) {
                            std::vector<Vec2> pts;
                            if (poly.isArray())
                                for (auto& p : poly.array)
                                    if (point(p, a)) pts.push_back(a);
                            // The hull also fills in dents: a concave outline is accepted but
                            // loses its hollow, so a concave shape has to come as several convex
                            // pieces.
                            std::vector<Vec2> h = hull(pts);
                            if (h.size() < 3 || area(h) < 0.5f) {
                                warnings.push_back("shape \"" + name +
                                                   "\": a polygon without area is dropped");
                                continue;
                            }
                            // Box2D takes at most 8 points; larger convex pieces become a fan.
                            if (h.size() <= size_t(b2_maxPolygonVertices)) {
                                fx.polygons.push_back(h);
                            } else {
                                // With the limit of 8, each piece is h[0] plus up to seven points
                                // in a row, and the step of 6 makes neighbouring pieces share an
                                // edge. Twelve points give h0, h1 to h7 and then h0, h7 to h11.
                                for (size_t i = 1; i + 1 < h.size(); i += size_t(b2_maxPolygonVertices) - 2) {
                                    std::vector<Vec2> piece{h[0]};
                                    for (size_t j = i;
                                         j < h.size() && piece.size() < size_t(b2_maxPolygonVertices); ++j)
                                        piece.push_back(h[j]);
                                    if (piece.size() >= 3) fx.polygons.push_back(piece);
                                }
                            }
                        }
                    if (fx.polygons.empty()) continue;
                }
                body.fixtures.push_back(std::move(fx));
            }
        }
        // A body stays known even when no fixture was usable; its anchor can still be asked for.
        out[name] = std::move(body);
    }
    return true;
}

ShapeCache& ShapeCache::getInstance() {
    static ShapeCache c;
    return c;
}

bool ShapeCache::addShapesWithFile(const std::string& file) {
    plist::Value doc;
    if (!plist::load(file, doc)) return false;
    std::map<std::string, ShapeBody> read;
    float ptm = 32;
    std::string error;
    std::vector<std::string> warnings;
    // Parsing goes into a local map, so a broken file leaves the cache as it was.
    if (!parseShapeFile(doc, read, ptm, error, warnings)) {
        log("Shape file \"%s\" is unusable: %s", file.c_str(), error.c_str());
        return false;
    }
    for (auto& w : warnings) log("Shape file \"%s\": %s", file.c_str(), w.c_str());
    for (auto& [name, body] : read) {
        // A shape of the same name from an earlier file is replaced, together with its ratio.
        bodies_[name] = std::move(body);
        ptmOf_[name] = ptm;
    }
    ptm_ = ptm;
    return true;
}

// The pointer stays valid while other files are added, because std::map does not move its entries.
// Loading the same name again overwrites what it points to, and removeAllShapes ends it.
const ShapeBody* ShapeCache::find(const std::string& shape) const {
    auto it = bodies_.find(shape);
    return it == bodies_.end() ? nullptr : &it->second;
}

bool ShapeCache::addFixturesToBody(b2Body* body, const std::string& shape, float scale) const {
    const ShapeBody* s = find(shape);
    // Without a size in the file the picture counts as 0 by 0, which puts the body's origin at the
    // bottom-left corner.
    return addFixturesToBody(body, shape, s ? s->size : Size(), scale);
}

bool ShapeCache::addFixturesToBody(b2Body* body, const std::string& shape, Size picture, float scale) const {
    const ShapeBody* s = find(shape);
    if (!s || !body) {
        log("Shape cache: %s \"%s\"; no fixtures added", body ? "no shape named" : "no body for the shape",
            shape.c_str());
        return false;
    }
    if (!std::isfinite(scale) || scale <= 0) scale = 1;
    float ptm = ptmOf_.count(shape) ? ptmOf_.at(shape) : ptm_;
    // For a picture of 100 by 50 and anchor (0.5, 0.5) the origin is (50, 25); at scale 1 and 32
    // pixels per metre the point (82, 25) becomes (1, 0).
    Vec2 origin(s->anchor.x * picture.width, s->anchor.y * picture.height);
    auto metres = [&](Vec2 p) {
        return b2Vec2((p.x - origin.x) * scale / ptm, (p.y - origin.y) * scale / ptm);
    };
    for (auto& f : s->fixtures) {
        b2FixtureDef def;
        def.density = f.density;
        def.friction = f.friction;
        def.restitution = f.restitution;
        def.isSensor = f.isSensor;
        def.filter.categoryBits = f.categoryBits;
        def.filter.maskBits = f.maskBits;
        def.filter.groupIndex = f.groupIndex;
        if (f.type == ShapeFixture::Type::Circle) {
            b2CircleShape c;
            c.m_p = metres(f.centre);
            c.m_radius = f.radius * scale / ptm;
            def.shape = &c;
            // CreateFixture clones the shape, so c and the reused def may live on the stack.
            body->CreateFixture(&def);
            continue;
        }
        for (auto& poly : f.polygons) {
            std::vector<Vec2> m;
            for (Vec2 p : poly) {
                b2Vec2 v = metres(p);
                m.push_back(Vec2(v.x, v.y));
            }
            // Shrunk too far, Box2D would weld the points and silently put a 2 m box in place.
            m = hull(m, 2 * b2_linearSlop);
            // A polygon that has become too small is skipped without a log line, so a true result
            // means that the shape was found, not that each polygon made a fixture.
            if (m.size() < 3 || m.size() > size_t(b2_maxPolygonVertices) || area(m) < b2_epsilon * 10)
                continue;
            b2Vec2 pts[b2_maxPolygonVertices];
            int n = 0;
            for (Vec2 p : m) pts[n++] = b2Vec2(p.x, p.y);
            b2PolygonShape ps;
            ps.Set(pts, n);
            def.shape = &ps;
            body->CreateFixture(&def);
        }
    }
    return true;
}

Vec2 ShapeCache::anchorPointForShape(const std::string& shape) const {
    if (const ShapeBody* s = find(shape)) return s->anchor;
    log("Shape cache: no shape named \"%s\"; anchor (0.5, 0.5)", shape.c_str());
    return Vec2(0.5f, 0.5f);
}

void ShapeCache::removeAllShapes() {
    bodies_.clear();
    ptmOf_.clear();
    ptm_ = 32;
}

}  // namespace gk
