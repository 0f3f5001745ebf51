// The device area of a window, the letterboxed frame inside any window, the backdrop around it, and where a
// desktop window opens from what it remembered.
#include <SDL.h>
#include <stdlib.h>

#include <filesystem>

#include "EngineFixture.h"
#include "engine/Letterbox.h"
#include "engine/Sprite.h"
#include "engine/Store.h"

namespace gk::test {
namespace {

TEST(Letterbox, DeviceAreaIsTheWindowUpToTheWidestShapeTheArtCovers) {
    struct Case {
        Size window, device;
    } cases[] = {
        {{640, 1136}, {640, 1136}},    // the design's shape
        {{1080, 2340}, {1080, 2340}},  // a tall phone
        {{1536, 2048}, {1536, 2048}},  // exactly 852 : 1136
        {{1366, 768}, {576, 768}},     // a landscape laptop
        {{1920, 1080}, {810, 1080}},
        {{900, 1000}, {750, 1000}},  // portrait, but wider than the art
        {{0, 0}, {0, 0}},            // unusable: left alone
    };
    for (const Case& c : cases) {
        Size d = deviceAreaFor(c.window);
        EXPECT_EQ(d.width, c.device.width) << c.window.width << "x" << c.window.height;
        EXPECT_EQ(d.height, c.device.height) << c.window.width << "x" << c.window.height;
    }
}

TEST(Letterbox, FrameIsTheLargestCentredRectangleOfTheDeviceShape) {
    struct Case {
        Size window;
        Rect frame;
    } cases[] = {
        {{640, 1136}, {0, 0, 640, 1136}},
        {{1200, 700}, {(1200 - 700 * 640.0f / 1136) / 2, 0, 700 * 640.0f / 1136, 700}},
        {{320, 1136}, {0, 284, 320, 568}},  // very tall: bars above and below
        {{1, 1}, {(1 - 640.0f / 1136) / 2, 0, 640.0f / 1136, 1}},
    };
    for (const Case& c : cases) {
        Rect r = letterbox(c.window, {640, 1136});
        EXPECT_NEAR(r.origin.x, c.frame.origin.x, 1e-3) << c.window.width << "x" << c.window.height;
        EXPECT_NEAR(r.origin.y, c.frame.origin.y, 1e-3);
        EXPECT_NEAR(r.size.width, c.frame.size.width, 1e-3);
        EXPECT_NEAR(r.size.height, c.frame.size.height, 1e-3);
    }
}

class BackdropTest : public EngineFixture {};

// Beside the frame lies a soft picture of the running screen, never black; the frame itself is clipped.
TEST_F(BackdropTest, FillsAroundTheFrameWithTheScreensColoursAndClipsTheFrame) {
    SDL_Surface* wide = SDL_CreateRGBSurfaceWithFormat(0, 200, 100, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(wide);
    setTextureRenderer(r);
    // A screen wider than the device area, as a full-screen background with bleed is: a plain red picture.
    SDL_Surface* red_pixels = SDL_CreateRGBSurfaceWithFormat(0, 852, 1136, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(red_pixels, nullptr, 0xffc82828);
    SDL_Texture* red_texture = SDL_CreateTextureFromSurface(r, red_pixels);
    SDL_FreeSurface(red_pixels);
    auto* fill = Sprite::createWithTexture(std::make_shared<Texture>(red_texture, 852, 1136, "red"));
    fill->setPosition(320, 568);
    scene_->addChild(fill);
    director_->setViewport(letterbox({200, 100}, {640, 1136}));
    RenderContext ctx;
    ctx.renderer = r;
    ctx.pixelWidth = 200;
    ctx.pixelHeight = 100;
    auto at = [&](int x, int y) {
        Uint32 p = static_cast<Uint32*>(wide->pixels)[y * wide->pitch / 4 + x];
        return std::array<int, 3>{int((p >> 16) & 255), int((p >> 8) & 255), int(p & 255)};
    };
    const std::array<int, 3> red{200, 40, 40}, black{0, 0, 0};
    // The frame spans pixels 71.8 to 128.2; the picture's bleed reaches out to 62.6.
    director_->render(ctx);
    SDL_RenderFlush(r);
    EXPECT_EQ(at(75, 20), red);
    EXPECT_EQ(at(65, 20), black) << "nothing of the screen is drawn beside the frame";
    Backdrop backdrop;
    backdrop.draw(ctx, *director_);
    director_->render(ctx);
    SDL_RenderFlush(r);
    auto side = at(5, 20);
    EXPECT_EQ(at(75, 20), red);
    EXPECT_GT(side[0], side[1] + 40) << "the backdrop takes the screen's colour";
    EXPECT_GT(side[1], 40) << "under a light veil, so it is softer than the screen";
    backdrop.reset();
    fill->removeFromParent();  // its picture belongs to the renderer that goes now
    director_->flushDeadNodes();
    setTextureRenderer(renderer_);
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(wide);
}

class PlacementTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(initSdl(true));
        std::string tmpl = (std::filesystem::temp_directory_path() / "gk-place-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        Store::get().open(dir_.string());
        ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &work_), 0);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::filesystem::path dir_;
    SDL_Rect work_{};
};

TEST_F(PlacementTest, OpensRememberedOrAsLargeAsFitsAndNeverOffTheScreen) {
    WindowPlacement fresh = initialPlacement(false);
    EXPECT_FALSE(fresh.positioned);
    EXPECT_FALSE(fresh.fullscreen);
    EXPECT_LE(fresh.h, work_.h);
    EXPECT_GE(fresh.h, work_.h - 60) << "as tall as the work area allows";
    EXPECT_NEAR(float(fresh.w) / float(fresh.h), 640.0f / 1136, 0.01);

    rememberPlacement({20, 30, 400, 600, true, true});
    WindowPlacement back = initialPlacement(false);
    EXPECT_TRUE(back.positioned);
    EXPECT_TRUE(back.fullscreen);
    EXPECT_EQ((std::array<int, 4>{back.x, back.y, back.w, back.h}), (std::array<int, 4>{20, 30, 400, 600}));

    // A place on a screen that is gone, or a size larger than the screen, come back on it.
    rememberPlacement({work_.w + 5000, 10, 400, 600, true, false});
    WindowPlacement gone = initialPlacement(false);
    EXPECT_FALSE(gone.positioned);
    rememberPlacement({0, 0, work_.w * 3, work_.h * 3, true, false});
    WindowPlacement big = initialPlacement(true);
    EXPECT_LE(big.w, work_.w);
    EXPECT_LE(big.h, work_.h);
    EXPECT_TRUE(big.fullscreen) << "--fullscreen wins";
    // Nonsense sizes are not remembered.
    rememberPlacement({0, 0, 10, 10, true, false});
    EXPECT_EQ(Store::get().getInt("Window_Width"), work_.w * 3);
}

}  // namespace
}  // namespace gk::test
