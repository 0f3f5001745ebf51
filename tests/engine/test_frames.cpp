// What a frame costs: opaque pictures are copied without changing a pixel, and a window is drawn again only
// when what it shows would change.
#include "engine/Action.h"
#include "engine/Particles.h"
#include "engine/Sprite.h"
#include "tests/engine/MediaFixture.h"

namespace gk::test {

class FrameTest : public MediaFixture {
  protected:
    // Whether a window would draw this frame (what the runtime asks before drawing one).
    bool needs() {
        director_->setFrameSize(Size(float(surface_->w), float(surface_->h)));
        RenderContext base;
        base.renderer = renderer_;
        return gate_.needsDraw(base, [&](RenderContext& c) { director_->render(c); });
    }
    RedrawGate gate_;
};

namespace {
std::vector<Uint32> pixels(SDL_Surface* s) {
    auto* p = static_cast<Uint32*>(s->pixels);
    return std::vector<Uint32>(p, p + s->h * s->pitch / 4);
}
}  // namespace

TEST_F(FrameTest, OpaquePicturesCopyTheSamePixelsAsBlending) {
    // A striped opaque picture, one with a single see-through pixel, under tints, scales, flips and turns.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x] =
                SDL_MapRGBA(s->format, Uint8(x * 16), Uint8(y * 16), Uint8((x ^ y) * 16), 255);
    IMG_SavePNG(s, (dir_ / "solid.png").c_str());
    static_cast<Uint32*>(s->pixels)[5] = SDL_MapRGBA(s->format, 255, 255, 255, 254);
    IMG_SavePNG(s, (dir_ / "almost.png").c_str());
    SDL_FreeSurface(s);

    auto solid = TextureCache::get().load("solid.png");
    ASSERT_TRUE(solid);
    EXPECT_TRUE(solid->isOpaque());
    EXPECT_FALSE(TextureCache::get().load("almost.png")->isOpaque());

    auto* back = LayerColor::create(Color4B(30, 90, 200, 255));
    scene_->addChild(back);
    struct Case {
        Vec2 pos;
        float scaleX, scaleY, rotation;
        uint8_t opacity;
        Color3B color;
        bool flipX;
    };
    const Case cases[] = {
        {{100, 200}, 1, 1, 0, 255, {255, 255, 255}, false},
        {{320, 568}, 2.3f, 1.7f, 0, 255, {255, 255, 255}, false},
        {{500, 900}, 1.5f, 1.5f, 0, 255, {200, 100, 50}, true},
        {{200, 800}, 1.2f, 1, 30, 255, {255, 255, 255}, false},
        {{400, 300}, 3, 3, 0, 128, {255, 255, 255}, false},
        {{630, 10}, 4, 4, 0, 255, {255, 255, 255}, false},
    };
    for (const Case& c : cases) {
        auto* p = Sprite::create("solid.png");
        p->setPosition(c.pos);
        p->setScale(c.scaleX, c.scaleY);
        p->setRotation(c.rotation);
        p->setOpacity(c.opacity);
        p->setColor(c.color);
        p->setFlippedX(c.flipX);
        scene_->addChild(p);
    }
    render();
    auto copied = pixels(surface_);
    solid->setOpaque(false);  // the same frame, every picture blended
    render();
    EXPECT_EQ(copied, pixels(surface_));
}

TEST_F(FrameTest, AStillSceneIsNotDrawnAgain) {
    picture("dot.png", 8, 8, {255, 0, 0, 255});
    auto* a = Sprite::create("dot.png");
    a->setPosition(100, 100);
    scene_->addChild(a);

    EXPECT_TRUE(needs()) << "the first frame is always drawn";
    frames(1);
    EXPECT_FALSE(needs());
    gate_.invalidate();  // the window was exposed
    EXPECT_TRUE(needs());
    EXPECT_FALSE(needs());

    // Each change shows at once; a move far below a pixel does not.
    struct Change {
        const char* what;
        std::function<void()> apply;
        bool shows;
    };
    const Change changes[] = {
        {"moved", [&] { a->setPosition(140, 100); }, true},
        {"crept", [&] { a->setPosition(140.01f, 100); }, false},
        {"faded", [&] { a->setOpacity(200); }, true},
        {"tinted", [&] { a->setColor(Color3B(0, 255, 0)); }, true},
        {"hidden", [&] { a->setVisible(false); }, true},
        {"shown", [&] { a->setVisible(true); }, true},
        {"appeared",
         [&] {
             auto* b = Sprite::create("dot.png");
             b->setPosition(300, 300);
             scene_->addChild(b);
         },
         true},
        {"went", [&] { a->removeFromParent(); }, true},
    };
    for (const Change& c : changes) {
        c.apply();
        frames(1);
        EXPECT_EQ(needs(), c.shows) << c.what;
        EXPECT_FALSE(needs()) << c.what << ", next frame";
    }

    // A fast movement is drawn every frame, a slower one as often as it needs; once over, the window rests.
    struct Motion {
        float seconds, distance;  // design units; the fixture's screen is 64 pixels for 640 units
        int low, high;            // frames drawn of the next 60
    };
    const Motion motions[] = {
        {0.5f, 2000, 29, 31},  // 6.7 pixels a frame: every frame of its 30
        {0.5f, 300, 9, 11},    // 1 pixel a frame: every third frame
        {2, 60, 10, 13},       // 0.05 pixels a frame: every half pixel
    };
    auto* m = Sprite::create("dot.png");
    scene_->addChild(m);
    for (const Motion& mo : motions) {
        m->runAction(MoveBy(mo.seconds, Vec2(mo.distance, 0)));
        int drawn = 0;
        for (int i = 0; i < int(mo.seconds * 60) + 30; ++i) {
            frames(1);
            drawn += needs();
        }
        EXPECT_GE(drawn, mo.low) << mo.distance;
        EXPECT_LE(drawn, mo.high) << mo.distance;
        frames(1);
        EXPECT_FALSE(needs());
    }

    // Left alone, the window shows the 1 pixel a frame movement every fourth frame only.
    gate_.setCalm(true);
    m->runAction(MoveBy(0.5f, Vec2(300, 0)));
    int drawn = 0;
    for (int i = 0; i < 60; ++i) {
        frames(1);
        drawn += needs();
    }
    EXPECT_GE(drawn, 7);
    EXPECT_LE(drawn, 9);
}

TEST_F(FrameTest, ParticlesAndFadesDrawWhileTheyRun) {
    ParticleConfig cfg;
    cfg.maxParticles = 20;
    cfg.duration = 0.5f;
    cfg.life = 0.5f;
    cfg.speed = 200;
    cfg.angleVar = 180;
    cfg.startSize = 20;
    cfg.endSize = 10;
    cfg.startColor = Color4F{1, 1, 1, 1};
    cfg.endColor = Color4F{1, 1, 1, 0};
    auto* p = ParticleSystem::createWithConfig(cfg);
    p->setPosition(320, 568);
    scene_->addChild(p);
    needs();
    int drawn = 0;
    for (int i = 0; i < 30; ++i) {
        frames(1);
        drawn += needs();
    }
    EXPECT_GE(drawn, 25) << "the burst runs";
    frames(60);
    needs();
    frames(1);
    EXPECT_FALSE(needs()) << "burnt out";

    // A fade to another scene draws through, then rests.
    director_->replaceScene(Scene::create(), 1);
    drawn = 0;
    for (int i = 0; i < 70; ++i) {
        frames(1);
        drawn += needs();
    }
    EXPECT_GE(drawn, 55);
    frames(1);
    EXPECT_FALSE(needs());
}

}  // namespace gk::test
