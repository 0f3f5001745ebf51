// A director with a software renderer on a small surface: enough to build scenes and step them.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/Director.h"
#include "engine/Journal.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/Texture.h"

namespace gk::test {

// Gives each test its own director, running scene and renderer, built before the test body and
// torn down after it; engine time moves when the test calls frames or seconds.
class EngineFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        setLogToStderr(false);
        ASSERT_TRUE(initSdl(true));
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, 64, 112, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        setTextureRenderer(renderer_);
        director_ = new Director();
        Director::setInstance(director_);
        Journal::get().clear();
        scene_ = Scene::create();
        director_->runWithScene(scene_);
    }
    void TearDown() override {
        // The order matters: the director goes while the renderer is still set, cached textures go
        // before the renderer is destroyed, and the surface goes last because the renderer draws
        // into it.
        delete director_;
        Director::setInstance(nullptr);
        TextureCache::get().clear();
        setTextureRenderer(nullptr);
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(surface_);
    }
    // Advances whole 1/60 s frames.
    void frames(int n) {
        for (int i = 0; i < n; ++i) director_->step(float(director_->getAnimationInterval()));
    }
    // Rounds to the nearest whole frame: 0.11 s is 6.6 frames, so 7 are stepped.
    void seconds(double s) { frames(int(s * 60.0 + 0.5)); }

    Director* director_ = nullptr;
    Scene* scene_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};

}  // namespace gk::test
