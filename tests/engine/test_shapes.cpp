/*
 * Loads a collision-shape file into the shared ShapeCache, builds Box2D bodies from it and checks
 * both the fixtures and how they behave. The fixture writes the sample text to disk and loads it
 * afresh for each test, since the cache is a single global object. Shape data is in units and
 * Box2D works in metres, 32 units to the metre, so the tests divide by 32 on the way in and
 * multiply on the way out.
 */
#include <box2d/box2d.h>

#include "engine/ShapeCache.h"
#include "tests/engine/MediaFixture.h"

namespace gk::test {

namespace {
// Three shapes with different jobs. Ground is a plain rectangle, and Ball is a circle that
// collides with category 1 only. Ghost leaves out several settings and carries awkward polygons:
// three points on one line, and an outline of ten points. The ptm_ratio of 32 at the end is the
// scale that the tests' own conversions have to match.
const char* kShapes = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
 <key>bodies</key><dict>
  <key>Ground</key><dict>
   <key>anchorpoint</key><string>{0,0}</string>
   <key>fixtures</key><array><dict>
    <key>density</key><real>0</real><key>friction</key><real>0.5</real><key>restitution</key><real>0</real>
    <key>filter_categoryBits</key><integer>1</integer><key>filter_maskBits</key><integer>65535</integer>
    <key>filter_groupIndex</key><integer>0</integer><key>isSensor</key><false/>
    <key>fixture_type</key><string>POLYGON</string>
    <key>polygons</key><array><array>
     <string>{0,0}</string><string>{400,0}</string><string>{400,40}</string><string>{0,40}</string>
    </array></array>
   </dict></array>
  </dict>
  <key>Ball</key><dict>
   <key>anchorpoint</key><string>{0.5,0.5}</string>
   <key>fixtures</key><array><dict>
    <key>density</key><real>2</real><key>friction</key><real>0.2</real><key>restitution</key><real>0.1</real>
    <key>filter_categoryBits</key><integer>2</integer><key>filter_maskBits</key><integer>1</integer>
    <key>fixture_type</key><string>CIRCLE</string>
    <key>circle</key><dict><key>radius</key><real>20</real><key>position</key><string>{20,20}</string></dict>
   </dict></array>
  </dict>
  <key>Ghost</key><dict>
   <key>anchorpoint</key><string>{0.25, 0.75}</string>
   <key>fixtures</key><array><dict>
    <key>filter_maskBits</key><integer>0</integer>
    <key>fixture_type</key><string>CIRCLE</string>
    <key>circle</key><dict><key>radius</key><real>20</real><key>position</key><string>{20,20}</string></dict>
   </dict>
   <dict><key>polygons</key><array><array><string>{0,0}</string><string>{5,5}</string><string>{9,9}</string></array>
    <array><string>{0,0}</string><string>{100,0}</string><string>{140,30}</string><string>{150,60}</string>
     <string>{140,90}</string><string>{100,120}</string><string>{50,130}</string><string>{0,120}</string>
     <string>{-30,90}</string><string>{-40,60}</string></array></array></dict>
   </array>
  </dict>
 </dict>
 <key>metadata</key><dict><key>format</key><integer>1</integer><key>ptm_ratio</key><real>32</real></dict>
</dict></plist>
)";
}  // namespace

class ShapeTest : public MediaFixture {
  protected:
    void SetUp() override {
        MediaFixture::SetUp();
        ShapeCache::getInstance().removeAllShapes();
        text("shapes.plist", kShapes);
        ASSERT_TRUE(ShapeCache::getInstance().addShapesWithFile("shapes.plist"));
    }
    void TearDown() override {
        ShapeCache::getInstance().removeAllShapes();
        MediaFixture::TearDown();
    }
    // Takes the position in units and converts it to metres. The world owns the body it returns,
    // so the pointer is good only while that world lives.
    b2Body* body(b2World& w, b2BodyType type, Vec2 units) {
        b2BodyDef d;
        d.type = type;
        d.position.Set(units.x / 32, units.y / 32);
        return w.CreateBody(&d);
    }
};

TEST_F(ShapeTest, FixturesCollideAndKeepTheirMaterials) {
    auto& cache = ShapeCache::getInstance();
    b2World world(b2Vec2(0, -10));
    b2Body* ground = body(world, b2_staticBody, {0, 0});
    ASSERT_TRUE(cache.addFixturesToBody(ground, "Ground"));
    b2Body* ball = body(world, b2_dynamicBody, {200, 300});
    // The size turns the anchor into an offset: 0.5 of 40 is 20, which moves the circle's centre
    // from {20,20} onto the body's origin.
    ASSERT_TRUE(cache.addFixturesToBody(ball, "Ball", Size(40, 40)));
    b2Body* ghost = body(world, b2_dynamicBody, {600, 300});
    ASSERT_TRUE(cache.addFixturesToBody(ghost, "Ghost"));
    // Four seconds of simulation. The ball has 240 units, or 7.5 m, to fall, which takes about 1.2
    // s, so the rest is time to settle.
    for (int i = 0; i < 240; ++i) world.Step(1.0f / 60, 8, 3);

    // The ball's centre is its anchor: it rests one radius above the ground's top.
    EXPECT_NEAR(ball->GetPosition().y * 32, 40 + 20, 1);
    EXPECT_LT(ghost->GetPosition().y * 32, -100)
        << "mask 0 and a polygon on another category: it falls through";

    const b2Fixture* f = ball->GetFixtureList();
    ASSERT_NE(f, nullptr);
    EXPECT_FLOAT_EQ(f->GetDensity(), 2);
    EXPECT_FLOAT_EQ(f->GetFriction(), 0.2f);
    EXPECT_FLOAT_EQ(f->GetRestitution(), 0.1f);
    EXPECT_EQ(f->GetFilterData().categoryBits, 2);
    EXPECT_EQ(f->GetFilterData().maskBits, 1);
    // The cast is sound because Ball's only fixture is a circle. Its radius is stored in metres,
    // 20 / 32 = 0.625.
    EXPECT_NEAR(static_cast<const b2CircleShape*>(f->GetShape())->m_radius * 32, 20, 1e-4);

    // A half-size body scales every fixture.
    b2Body* small = body(world, b2_dynamicBody, {0, 0});
    cache.addFixturesToBody(small, "Ball", Size(40, 40), 0.5f);
    EXPECT_NEAR(static_cast<const b2CircleShape*>(small->GetFixtureList()->GetShape())->m_radius * 32, 10,
                1e-4);
}

TEST_F(ShapeTest, AnchorsUnknownNamesAndAwkwardPolygons) {
    auto& cache = ShapeCache::getInstance();
    EXPECT_EQ(cache.anchorPointForShape("Ghost"), Vec2(0.25f, 0.75f));
    // An unknown name gives the middle as its anchor and logs a line, so callers still get a
    // usable point.
    EXPECT_EQ(cache.anchorPointForShape("Nobody"), Vec2(0.5f, 0.5f));
    EXPECT_TRUE(logged("no shape named \"Nobody\""));
    b2World world(b2Vec2(0, 0));
    b2Body* b = body(world, b2_dynamicBody, {0, 0});
    EXPECT_FALSE(cache.addFixturesToBody(b, "Nobody"));
    EXPECT_FALSE(cache.addFixturesToBody(nullptr, "Ball"));

    // The collinear triangle is dropped; the ten-point polygon becomes pieces Box2D accepts.
    EXPECT_TRUE(logged("polygon without area"));
    const ShapeBody* ghost = cache.find("Ghost");
    ASSERT_NE(ghost, nullptr);
    ASSERT_EQ(ghost->fixtures.size(), 2u);
    // A cut adds two corners, as both pieces share its ends: 10 + 2 = 12, which two pieces of at
    // most 8 corners can hold.
    EXPECT_EQ(ghost->fixtures[1].polygons.size(), 2u);
    for (auto& p : ghost->fixtures[1].polygons) EXPECT_LE(p.size(), size_t(b2_maxPolygonVertices));
    // The polygon is 190 units wide, so at this scale it shrinks to 0.19 units, about 6 mm.
    cache.addFixturesToBody(b, "Ghost", 0.001f);  // so small every polygon welds away: skipped, no 2 m boxes
    int fixtures = 0;
    // Box2D keeps a body's fixtures as a linked list, so they are counted by walking it.
    for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) ++fixtures;
    EXPECT_EQ(fixtures, 1) << "only the circle";
}

TEST_F(ShapeTest, BadFilesLeaveTheCacheAsItWas) {
    // Pairs of file name and contents; a null means that the file is never written, which makes it
    // the missing one.
    const std::pair<const char*, const char*> cases[] = {
        {"missing.plist", nullptr},
        {"junk.plist", "\x01\x02garbage"},
        {"nobodies.plist", "<plist><dict><key>metadata</key><dict/></dict></plist>"},
        {"weird.plist",
         "<plist><dict><key>bodies</key><dict><key>W</key><dict><key>fixtures</key><array><string>x</string>"
         "<dict><key>fixture_type</key><string>CIRCLE</string></dict>"
         "<dict><key>polygons</key><array><array><string>{1e300,0}</string><string>{nan,1}</string></array>"
         "</array></dict></array></dict></dict></dict></plist>"},
    };
    for (auto& [file, body] : cases) {
        if (body) text(file, body);
        // Emptied for each case, so that the check for the file's name cannot be met by a line
        // from an earlier one.
        Journal::get().clear();
        ShapeCache::getInstance().addShapesWithFile(file);
        EXPECT_TRUE(logged(file)) << file;
        EXPECT_TRUE(ShapeCache::getInstance().hasShape("Ball")) << file;
    }
    EXPECT_TRUE(ShapeCache::getInstance().hasShape("W")) << "readable parts are kept";
    // None of W's three entries gives a usable fixture: a string where a dict belongs, a circle
    // without its data, and a polygon with impossible coordinates. The shape itself stays known,
    // with an empty list.
    EXPECT_TRUE(ShapeCache::getInstance().find("W")->fixtures.empty());
}

}  // namespace gk::test
