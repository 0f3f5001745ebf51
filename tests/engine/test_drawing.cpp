#include "engine/Action.h"
#include "engine/DrawNode.h"
#include "engine/ProgressTimer.h"
#include "engine/WaveGrid.h"
#include "tests/engine/MediaFixture.h"

namespace gk::test {

using DrawingTest = MediaFixture;

namespace {
bool lit(Color4B c) {
    return c.r > 128;
}
}  // namespace

TEST_F(DrawingTest, RadialTimerSweepsClockwiseFromTwelve) {
    picture("disc.png", 400, 400, {255, 0, 0, 255});
    auto* t = ProgressTimer::create(Sprite::create("disc.png"));
    t->setPosition(320, 568);
    scene_->addChild(t);
    // Quadrant probes: upper right, lower right, lower left, upper left.
    const Vec2 probes[4] = {{420, 668}, {420, 468}, {220, 468}, {220, 668}};
    struct Case {
        float percent;
        bool reverse;
        bool expect[4];
    };
    const Case cases[] = {
        {0, false, {false, false, false, false}}, {25, false, {true, false, false, false}},
        {70, false, {true, true, true, false}},   {100, false, {true, true, true, true}},
        {25, true, {false, false, false, true}},  {150, false, {true, true, true, true}},
    };
    for (auto& c : cases) {
        t->setPercentage(c.percent);
        t->setReverseDirection(c.reverse);
        render();
        for (int q = 0; q < 4; ++q)
            EXPECT_EQ(lit(pixelAt(probes[q])), c.expect[q]) << c.percent << "% q" << q;
    }

    t->setType(ProgressTimer::Type::BAR);
    t->setMidpoint({0, 0});
    t->setBarChangeRate({1, 0});
    t->setPercentage(50);
    render();
    EXPECT_TRUE(lit(pixelAt({220, 468})));
    EXPECT_FALSE(lit(pixelAt({420, 468})));
}

TEST_F(DrawingTest, ProgressActionsMoveThePercentage) {
    auto* t = ProgressTimer::create("nothing.png");  // missing: inert but still counts
    scene_->addChild(t);
    t->runAction(Sequence(ProgressTo(1, 100), ProgressFromTo(0.5f, 80, 20)));
    seconds(0.5);
    EXPECT_NEAR(t->getPercentage(), 50, 1);
    seconds(0.45);
    EXPECT_NEAR(t->getPercentage(), 95, 1);
    seconds(0.05);
    seconds(0.25);
    EXPECT_NEAR(t->getPercentage(), 50, 1);
    seconds(0.3);
    EXPECT_NEAR(t->getPercentage(), 20, 0.01);
    render();  // nothing to draw, nothing to break
}

TEST_F(DrawingTest, LinesDrawUntilCleared) {
    auto* d = DrawNode::create(40);  // a few pixels wide on the small surface
    scene_->addChild(d);
    d->drawLine({100, 100}, {500, 100}, Color4F{1, 0, 0, 1});
    d->drawLine({500, 100}, {500, 900}, Color4F{1, 0, 0, 1});
    d->drawSegment({100, 100}, {100, 100}, 0, Color4F{1, 1, 1, 1});  // nothing
    render();
    EXPECT_TRUE(lit(pixelAt({300, 100})));
    EXPECT_TRUE(lit(pixelAt({500, 500})));
    EXPECT_FALSE(lit(pixelAt({300, 500})));
    d->clear();
    EXPECT_EQ(d->getTriangleCount(), 0u);
    render();
    EXPECT_FALSE(lit(pixelAt({300, 100})));
}

}  // namespace gk::test

namespace gk::test {

TEST_F(DrawingTest, WaveGridRipplesItsChildrenForEver) {
    // A picture whose lower half is lit: vertical waves move that edge up and down along x.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, 0, 0, 255));
    SDL_Rect lower{0, 32, 64, 32};
    SDL_FillRect(s, &lower, SDL_MapRGBA(s->format, 255, 255, 255, 255));
    IMG_SavePNG(s, (dir_ / "half.png").c_str());
    SDL_FreeSurface(s);
    auto* grid = WaveGrid::create(Size(640, 1136));
    auto* pic = Sprite::create("half.png");
    pic->setScale(10, 1136.0f / 64);
    pic->setPosition(320, 568);
    grid->addChild(pic);
    scene_->addChild(grid);

    // Just above the edge: dark while still.
    auto edgeLit = [&](float x) { return lit(pixelAt({x, 600})); };
    render();
    EXPECT_FALSE(edgeLit(100));
    EXPECT_FALSE(edgeLit(400));

    grid->startWaves(2, Size(10, 10), 1, 100, false, true);
    seconds(0.5);  // a quarter cycle: the wave's crest stands near x = 0, its trough near x = 314
    render();
    int litCount = 0;
    for (float x = 10; x < 640; x += 40) litCount += edgeLit(x);
    EXPECT_GT(litCount, 2);
    EXPECT_LT(litCount, 14);
    seconds(10);
    EXPECT_TRUE(grid->isWaving()) << "repeats for ever";

    // Both axes take the triangle path; stopping the action stills the picture.
    grid->startWaves(2, Size(5, 5), 2, 40, true, true);
    seconds(0.3);
    render();
    grid->stopAllActions();
    EXPECT_FALSE(grid->isWaving());
    render();
    EXPECT_FALSE(edgeLit(100));
}

}  // namespace gk::test
