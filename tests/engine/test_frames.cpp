// What a frame costs: opaque pictures are copied without changing a pixel, and a window is drawn again only
// when what it shows would change.
#include <zlib.h>

#include "engine/Action.h"
#include "engine/Particles.h"
#include "engine/ProgressTimer.h"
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

    // Left alone, the window shows the movement every fourth frame only; left alone for longer, every sixth.
    struct Pace {
        bool idle;
        int low, high;
    };
    for (const Pace& pace : {Pace{false, 7, 9}, Pace{true, 5, 6}}) {
        pace.idle ? gate_.setIdle() : gate_.setCalm(true);
        m->runAction(MoveBy(0.5f, Vec2(300, 0)));
        int drawn = 0;
        for (int i = 0; i < 60; ++i) {
            frames(1);
            drawn += needs();
        }
        EXPECT_GE(drawn, pace.low) << (pace.idle ? "idle" : "calm");
        EXPECT_LE(drawn, pace.high) << (pace.idle ? "idle" : "calm");
    }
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

// Pictures as the content build writes them: cut to their drawn pixels, with a "trim" text chunk saying where
// the cut sat in the whole picture.
class TrimTest : public MediaFixture {
  protected:
    void SetUp() override {
        MediaFixture::SetUp();
        // Design pixels are screen pixels here, so copies are pixel for pixel as in the game.
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(surface_);
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, 640, 1136, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        setTextureRenderer(renderer_);
    }
    static std::string chunk(const std::string& type, const std::string& data) {
        std::string body = type + data;
        uLong crc = crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()));
        auto be = [](uint32_t v) { return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; };
        return be(uint32_t(data.size())) + body + be(uint32_t(crc));
    }
    // Saves `s` whole as `whole`, and its part `cut` as `trimmed` with the chunk `trim` (or the right one).
    void save(SDL_Surface* s, const SDL_Rect& cut, const std::string& whole, const std::string& trimmed,
              std::string trim = "") {
        IMG_SavePNG(s, (dir_ / whole).c_str());
        SDL_Surface* part = SDL_CreateRGBSurfaceWithFormat(0, cut.w, cut.h, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
        SDL_Rect from = cut;
        SDL_BlitSurface(s, &from, part, nullptr);
        IMG_SavePNG(part, (dir_ / "part.png").c_str());
        SDL_FreeSurface(part);
        std::ifstream in(dir_ / "part.png", std::ios::binary);
        std::string png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (trim.empty())
            trim = std::to_string(cut.x) + " " + std::to_string(cut.y) + " " + std::to_string(s->w) + " " +
                   std::to_string(s->h);
        text(trimmed, png.substr(0, 33) + chunk("tEXt", std::string("trim\0", 5) + trim) + png.substr(33));
    }
};

TEST_F(TrimTest, ATrimmedPictureDrawsTheSamePixelsAsTheWholeOne) {
    // 60 x 40 with its drawn pixels in 14..45 x 9..30: stripes, a see-through corner, a few half-clear
    // pixels.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 60, 40, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, 0);
    for (int y = 9; y < 31; ++y)
        for (int x = 14; x < 46; ++x)
            if (x + y > 26)
                static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x] = SDL_MapRGBA(
                    s->format, Uint8(x * 5), Uint8(y * 6), Uint8((x ^ y) * 8), (x + y) % 7 ? 255 : 120);
    save(s, SDL_Rect{14, 9, 32, 22}, "whole.png", "cut.png");
    SDL_FreeSurface(s);

    auto cut = TextureCache::get().load("cut.png");
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->size(), Size(60, 40)) << "the content size is the whole picture's";
    EXPECT_TRUE(cut->isTrimmed());
    EXPECT_FALSE(cut->isDecoded()) << "decoded when first drawn, not when loaded";

    struct Case {
        Vec2 pos;
        float scaleX, scaleY, rotation;
        uint8_t opacity;
        bool flipX, flipY;
        Rect rect;  // a part of the picture, or all of it when empty
    };
    const Case cases[] = {
        {{100, 200}, 1, 1, 0, 255, false, false, {}},
        {{200.5f, 300.25f}, 1, 1, 0, 255, false, false, {}},
        {{-3.5f, 500.5f}, 1, 1, 0, 255, false, false, {}},  // partly off the left edge
        {{636, 1130}, 1, 1, 0, 200, false, false, {}},      // partly off the right and top
        {{300, 600}, 2.3f, 1.7f, 0, 255, false, false, {}},
        {{400, 800}, 1, 1, 30, 255, false, false, {}},
        {{500, 900}, 1, 1, 0, 255, true, false, {}},
        {{500, 100}, 1.5f, 1.5f, 0, 255, false, true, {}},
        {{100, 1000}, 1, 1, 0, 255, false, false, {20, 5, 30, 20}},  // a rect across the cut's edge
        {{200, 1000}, 1, 1, 0, 255, false, false, {0, 0, 10, 10}},   // a rect of margin only
        {{300, 1000}, 0.5f, 0.5f, 0, 255, false, false, {10, 8, 40, 25}},
    };
    auto frame = [&](const std::string& file) {
        scene_->removeAllChildren();
        scene_->addChild(LayerColor::create(Color4B(30, 90, 200, 255)));
        for (const Case& c : cases) {
            auto tex = TextureCache::get().load(file);
            auto* p = c.rect.size.width > 0 ? Sprite::createWithTexture(tex, c.rect) : Sprite::create(file);
            EXPECT_EQ(p->getContentSize(), c.rect.size.width > 0 ? c.rect.size : Size(60, 40));
            p->setPosition(c.pos);
            p->setScale(c.scaleX, c.scaleY);
            p->setRotation(c.rotation);
            p->setOpacity(c.opacity);
            p->setFlippedX(c.flipX);
            p->setFlippedY(c.flipY);
            scene_->addChild(p);
        }
        auto* sweep = ProgressTimer::create(file);  // drawn with texture coordinates of the whole picture
        sweep->setPosition(Vec2(320, 400));
        sweep->setPercentage(70);
        scene_->addChild(sweep);
        render();
        return pixels(surface_);
    };
    auto whole = frame("whole.png"), trimmed = frame("cut.png");
    int off = 0, firstX = -1, firstY = -1;
    for (size_t i = 0; i < whole.size(); ++i)
        if (whole[i] != trimmed[i] && off++ == 0) firstX = int(i % 640), firstY = int(i / 640);
    EXPECT_EQ(off, 0) << "first at " << firstX << ", " << firstY;
}

TEST_F(TrimTest, PicturesAreDecodedWhenADrawCanShowThem) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 40, 40, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, 0);
    SDL_Rect dot{10, 10, 8, 8};
    SDL_FillRect(s, &dot, SDL_MapRGBA(s->format, 255, 0, 0, 255));
    save(s, dot, "w.png", "c.png");
    SDL_FreeSurface(s);
    auto* off = Sprite::create("c.png");
    off->setPosition(-500, 300);
    auto* hidden = Sprite::create("w.png");
    hidden->setVisible(false);
    scene_->addChild(off);
    scene_->addChild(hidden);
    render();
    EXPECT_FALSE(off->getTexture()->isDecoded()) << "off the screen";
    EXPECT_FALSE(hidden->getTexture()->isDecoded()) << "hidden";
    off->setPosition(100, 100);
    render();
    EXPECT_TRUE(off->getTexture()->isDecoded());
    EXPECT_TRUE(off->getTexture()->isOpaque()) << "the stored pixels are all drawn";
}

TEST_F(TrimTest, ATrimThatDoesNotFitIsIgnored) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 20, 20, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, 255, 0, 255));
    const char* bad[] = {"15 0 20 20", "0 0 5 5",     "-1 0 30 30", "0 0 9000 30",
                         "1 2 3",      "1 2 30 30 x", "a b c d"};
    for (const char* trim : bad) {
        SCOPED_TRACE(trim);
        TextureCache::get().clear();
        save(s, SDL_Rect{0, 0, 10, 10}, "w.png", "bad.png", trim);
        auto t = TextureCache::get().load("bad.png");
        ASSERT_TRUE(t);
        EXPECT_FALSE(t->isTrimmed());
        EXPECT_EQ(t->size(), Size(10, 10)) << "drawn as it is stored";
        EXPECT_TRUE(logged("does not fit"));
    }
    save(s, SDL_Rect{0, 0, 10, 10}, "w.png", "good.png", "10 10 20 20");
    EXPECT_EQ(TextureCache::get().load("good.png")->stored(), Rect(10, 10, 10, 10));
    SDL_FreeSurface(s);
}

}  // namespace gk::test
