/*
 * Builds one scene that shows the engine's widgets together, laid out in rows from the top down.
 * No image files are needed: drawn, card and disc paint the pictures in memory, and the skeleton
 * comes from two strings. makeWidgetGallery hangs the rows on one layer and returns the scene
 * without running it; the script command gallery hands it to the Director. Positions and colours
 * are fixed here, while the waves, the skeleton, the particles and the physics box are there to
 * move once frames run.
 */
#include "engine/Gallery.h"

#include <SDL.h>

#include <cmath>
#include <functional>

#include "engine/Button.h"
#include "engine/DrawNode.h"
#include "engine/Menu.h"
#include "engine/PageView.h"
#include "engine/Particles.h"
#include "engine/Physics.h"
#include "engine/ProgressTimer.h"
#include "engine/Skeleton.h"
#include "engine/WaveGrid.h"

namespace gk {

namespace {
// A picture drawn pixel by pixel: fn(x, y) gives the colour, y from the top.
TexturePtr drawn(const char* name, int w, int h, const std::function<Color4B(int, int)>& fn) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    auto* px = static_cast<Uint32*>(s->pixels);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Color4B c = fn(x, y);
            // pitch is in bytes and a pixel takes 4, so y * pitch / 4 is the index of the row's
            // first pixel, even where SDL pads rows beyond w.
            px[y * s->pitch / 4 + x] = SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a);
        }
    auto t = Texture::fromSurface(s, name);
    SDL_FreeSurface(s);
    return t;
}

// A rounded card with a darker rim.
TexturePtr card(const char* name, int w, int h, Color4B fill) {
    return drawn(name, w, h, [=](int x, int y) {
        // dx and dy say how far a pixel reaches into the corner zones and are 0 between them;
        // within a corner d is the distance from the centre of its curve. For 100 by 80, r is 20:
        // pixel (0, 0) gives d = 28.3, outside and clear, while (0, 40) gives d = 20, still on the
        // card.
        float r = float(std::min(w, h)) * 0.25f;
        float dx = std::max({r - float(x), 0.0f, float(x) - float(w - 1) + r});
        float dy = std::max({r - float(y), 0.0f, float(y) - float(h - 1) + r});
        float d = std::sqrt(dx * dx + dy * dy);
        if (d > r) return Color4B(0, 0, 0, 0);
        // The rim is 4 pixels wide: d follows it round the corners, the x and y tests along the
        // straight sides. A channel of 200 darkens to 120.
        bool rim = d > r - 4 || x < 4 || y < 4 || x >= w - 4 || y >= h - 4;
        return rim ? Color4B(uint8_t(fill.r * 0.6f), uint8_t(fill.g * 0.6f), uint8_t(fill.b * 0.6f), 255)
                   : fill;
    });
}

TexturePtr disc(const char* name, int size, Color4B fill) {
    return drawn(name, size, size, [=](int x, int y) {
        float c = float(size) / 2, d = std::hypot(float(x) + 0.5f - c, float(y) + 0.5f - c);
        return d <= c ? fill : Color4B(0, 0, 0, 0);
    });
}

Sprite* picture(TexturePtr t, Vec2 at) {
    auto* s = Sprite::createWithTexture(std::move(t));
    s->setPosition(at);
    return s;
}

// The first and last keys of each track are equal, so the one-second wave can loop without a jump.
// Bone, slot and attachment names must agree across the sections, and the attachment names with
// the regions of the atlas below.
const char* kSkeletonJson = R"({"skeleton": {"width": 160, "height": 160},
 "bones": [{"name": "root"}, {"name": "body", "parent": "root", "y": 60},
           {"name": "arm", "parent": "body", "x": 40, "y": 20}],
 "slots": [{"name": "body", "bone": "body", "attachment": "body"},
           {"name": "arm", "bone": "arm", "attachment": "arm", "color": "ffffffff"}],
 "skins": {"default": {"body": {"body": {"width": 90, "height": 120}},
                       "arm": {"arm": {"x": 35, "width": 70, "height": 24}}}},
 "animations": {"wave": {"bones": {
   "arm": {"rotate": [{"time": 0, "angle": -20}, {"time": 0.5, "angle": 50}, {"time": 1, "angle": -20}]},
   "body": {"scale": [{"time": 0, "x": 1, "y": 1}, {"time": 0.5, "x": 1.05, "y": 0.95}, {"time": 1, "x": 1, "y": 1}]}},
   "slots": {"arm": {"color": [{"time": 0, "color": "ffffffff"}, {"time": 0.5, "color": "ffc0c0ff"},
                               {"time": 1, "color": "ffffffff"}]}}}}})";
// The regions have to match what makeWidgetGallery paints on rigPage: body at x 0 to 47 over the
// full height, arm at x 64 to 127 and y 0 to 23. Move one and the other has to follow.
const char* kSkeletonAtlas =
    "\ngallery-rig\nsize: 128,64\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n"
    "body\n  rotate: false\n  xy: 0, 0\n  size: 48, 64\n  orig: 48, 64\n  offset: 0, 0\n  index: -1\n"
    "arm\n  rotate: false\n  xy: 64, 0\n  size: 64, 24\n  orig: 64, 24\n  offset: 0, 0\n  index: -1\n";
}  // namespace

Scene* makeWidgetGallery() {
    auto* scene = PhysicsScene::create(Vec2(0, -1500));
    auto* layer = LayerColor::create(Color4B(246, 240, 252, 255));
    scene->addChild(layer);

    // Row 1: a page view of three cards, each with a button; the indicator below them.
    auto* pages = PageView::create();
    pages->setContentSize(Size(640, 240));
    pages->setPosition(0, 890);
    const Color4B pageColours[3] = {{255, 190, 215, 255}, {180, 235, 205, 255}, {175, 210, 250, 255}};
    for (int i = 0; i < 3; ++i) {
        auto* page = Layout::create();
        page->setContentSize(Size(640, 240));
        page->addChild(picture(card("gallery-page", 560, 200, pageColours[i]), Vec2(320, 130)));
        auto* b = Button::create();
        b->setTextures(disc("gallery-dot", 90, Color4B(255, 255, 255, 255)), nullptr);
        b->setPosition(320, 130);
        page->addChild(b);
        pages->addPage(page);
    }
    pages->setIndicatorEnabled(true);
    pages->setIndicatorPosition(Vec2(320, 14));
    pages->setIndicatorIndexNodesColor(Color3B(120, 90, 160));
    pages->setIndicatorSelectedIndexColor(Color3B(120, 90, 160));
    layer->addChild(pages);

    // Row 2: buttons (the middle one is pressed in the second reference shot, the last is disabled) and a
    // menu of two items.
    TexturePtr lemon = card("gallery-lemon", 100, 80, Color4B(255, 225, 120, 255));
    TexturePtr orange = card("gallery-orange", 100, 80, Color4B(255, 170, 90, 255));
    TexturePtr grey = card("gallery-grey", 100, 80, Color4B(200, 200, 200, 255));
    for (int i = 0; i < 3; ++i) {
        auto* b = Button::create();
        b->setTextures(lemon, orange, grey);
        b->setPosition(80 + 120 * float(i), 790);
        b->setEnabled(i != 2);
        layer->addChild(b);
    }
    // The callbacks are empty: the items are there to be seen and pressed, not to do anything.
    auto* yes =
        MenuItemImage::createWithTextures(disc("gallery-yes", 80, Color4B(120, 200, 120, 255)),
                                          disc("gallery-yes-on", 80, Color4B(60, 150, 60, 255)), [](Ref*) {});
    auto* no =
        MenuItemImage::createWithTextures(disc("gallery-no", 80, Color4B(230, 110, 110, 255)),
                                          disc("gallery-no-on", 80, Color4B(170, 60, 60, 255)), [](Ref*) {});
    yes->setPosition(440, 790);
    no->setPosition(560, 790);
    layer->addChild(Menu::create(yes, no));

    // Row 3: a scroll view of stripes (scrolled a little, bar shown), a radial and a bar timer.
    auto* scroll = ScrollView::create();
    scroll->setContentSize(Size(280, 250));
    scroll->setInnerContainerSize(Size(280, 800));
    scroll->setPosition(20, 440);
    scroll->setScrollBarEnabled(true);
    // Stripes sit at y 760 down to 40, 80 apart and 64 high, which leaves gaps of 16 and fills the
    // inner height of 800. Only 250 of that fits the view, so there is something to scroll.
    for (int i = 0; i < 10; ++i) {
        auto* stripe =
            picture(card("gallery-stripe", 240, 64, pageColours[i % 3]), Vec2(140, 760 - 80 * float(i)));
        scroll->addChild(stripe);
    }
    layer->addChild(scroll);
    TexturePtr ring = disc("gallery-ring", 160, Color4B(160, 120, 230, 255));
    auto* radial = ProgressTimer::create(Sprite::createWithTexture(ring));
    radial->setPosition(420, 565);
    radial->setPercentage(65);
    layer->addChild(radial);
    auto* bar = ProgressTimer::create(
        Sprite::createWithTexture(card("gallery-bar", 60, 220, Color4B(90, 190, 230, 255))));
    bar->setType(ProgressTimer::Type::BAR);
    bar->setMidpoint(Vec2(0, 0));
    bar->setBarChangeRate(Vec2(0, 1));
    bar->setPercentage(40);
    bar->setPosition(570, 565);
    layer->addChild(bar);

    // Row 4: lines, and a wave grid over a striped picture.
    auto* lines = DrawNode::create(8);
    const Vec2 zig[] = {{30, 240}, {90, 400}, {150, 260}, {210, 390}, {270, 250}};
    for (int i = 0; i + 1 < 5; ++i) lines->drawLine(zig[i], zig[i + 1], Color4F{0.45f, 0.3f, 0.7f, 1});
    // Drawn after the lines, so the dots cover the joints; DrawNode keeps the order of colours.
    for (auto p : zig) lines->drawDot(p, 10, Color4F{1, 0.5f, 0.6f, 1});
    layer->addChild(lines);
    auto* grid = WaveGrid::create(Size(300, 180));
    grid->setPosition(320, 230);
    grid->addChild(picture(drawn("gallery-waves", 300, 180,
                                 [](int, int y) {
                                     // Nine bands of 20 pixels, the pale one first at the top: y 0
                                     // to 19 gives 0, y 20 to 39 gives 1 and so blue.
                                     return (y / 20) % 2 ? Color4B(120, 200, 240, 255)
                                                         : Color4B(250, 250, 255, 255);
                                 }),
                           Vec2(150, 90)));
    grid->startWaves(4, Size(6, 6), 1, 10, false, true);
    layer->addChild(grid);

    // Row 5: a skeleton, an endless particle fountain and a physics box resting on a ledge.
    TexturePtr rigPage = drawn("gallery-rig", 128, 64, [](int x, int y) {
        if (x < 48) return Color4B(250, 200, 90, 255);
        if (x >= 64 && y < 24) return Color4B(240, 120, 150, 255);
        return Color4B(0, 0, 0, 0);
    });
    auto* rig = Skeleton::createWithData("gallery rig", kSkeletonJson, kSkeletonAtlas, {rigPage});
    rig->setPosition(110, 20);
    rig->setAnimation(0, "wave", true);
    layer->addChild(rig);
    ParticleConfig fountain;
    fountain.maxParticles = 60;
    fountain.duration = -1;
    fountain.life = 1.2f;
    fountain.lifeVar = 0.3f;
    // At 260 upwards against a pull of 300 a particle turns after about 0.87 s, some 113 units up,
    // so with the middle life of 1.2 s it is seen falling back.
    fountain.speed = 260;
    fountain.speedVar = 60;
    fountain.angle = 90;
    fountain.angleVar = 20;
    fountain.gravity = Vec2(0, -300);
    fountain.startSize = 44;
    fountain.endSize = 12;
    fountain.startColor = Color4F{1, 0.3f, 0.6f, 1};
    fountain.endColor = Color4F{0.5f, 0.3f, 1, 0.2f};
    auto* particles = ParticleSystem::createWithConfig(fountain);
    particles->setPosition(320, 30);
    layer->addChild(particles);
    auto* ledge = picture(card("gallery-ledge", 200, 30, Color4B(150, 120, 100, 255)), Vec2(530, 40));
    // Not dynamic, so gravity leaves the ledge in place. Its top is at 40 + 15 = 55, and the box,
    // 70 high, drops from 200 to rest with its centre near 90.
    PhysicsBody::createBox(ledge, Size(200, 30))->setDynamic(false);
    layer->addChild(ledge);
    auto* box = picture(card("gallery-box", 70, 70, Color4B(255, 150, 120, 255)), Vec2(530, 200));
    // With rotation off the box lands flat and stays upright.
    PhysicsBody::createBox(box, Size(70, 70), PhysicsMaterial{1, 0, 0.5f})->setRotationEnable(false);
    layer->addChild(box);
    return scene;
}

}  // namespace gk
