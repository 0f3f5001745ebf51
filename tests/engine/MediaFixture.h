// The engine fixture plus a private content folder where a test writes the pictures and data files it needs.
#pragma once

#include <SDL_image.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/Platform.h"
#include "tests/engine/EngineFixture.h"

namespace gk::test {

class MediaFixture : public EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        std::string tmpl = (std::filesystem::temp_directory_path() / "gk-media-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        savedPaths_ = files::searchPaths();
        files::setSearchPaths({dir_.string()});
    }
    void TearDown() override {
        files::setSearchPaths(savedPaths_);
        EngineFixture::TearDown();
        std::filesystem::remove_all(dir_);
    }
    // A w x h picture of one colour.
    void picture(const std::string& name, int w, int h, Color4B c = {255, 255, 255, 255}) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a));
        IMG_SavePNG(s, (dir_ / name).c_str());
        SDL_FreeSurface(s);
    }
    void text(const std::string& name, const std::string& body) {
        std::ofstream(dir_ / name, std::ios::binary) << body;
    }
    // Whether the log got a line containing `word` since the test began.
    bool logged(const std::string& word) const {
        for (const auto& e : Journal::get().entriesOf("log"))
            if (e["line"].get<std::string>().find(word) != std::string::npos) return true;
        return false;
    }

    // Draws the running scene on the fixture's surface (64 x 112 pixels for the 640 x 1136 design).
    void render() {
        director_->setFrameSize(Size(float(surface_->w), float(surface_->h)));
        RenderContext ctx;
        ctx.renderer = renderer_;
        ctx.pixelWidth = surface_->w;
        ctx.pixelHeight = surface_->h;
        director_->render(ctx);
        SDL_RenderFlush(renderer_);
    }
    // The rendered colour at a design point.
    Color4B pixelAt(Vec2 design) const {
        int x = std::clamp(int(design.x / 640.0f * float(surface_->w)), 0, surface_->w - 1);
        int y = std::clamp(int((1 - design.y / 1136.0f) * float(surface_->h)), 0, surface_->h - 1);
        Uint32 v = static_cast<Uint32*>(surface_->pixels)[y * surface_->pitch / 4 + x];
        Uint8 r, g, b, a;
        SDL_GetRGBA(v, surface_->format, &r, &g, &b, &a);
        return Color4B(r, g, b, a);
    }

    std::filesystem::path dir_;
    std::vector<std::string> savedPaths_;
};

}  // namespace gk::test
