#include "engine/Texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Platform.h"

namespace gk {

namespace {
SDL_Renderer* g_renderer = nullptr;
}

void setTextureRenderer(SDL_Renderer* r) { g_renderer = r; }
SDL_Renderer* textureRenderer() { return g_renderer; }

Texture::Texture(SDL_Texture* t, int w, int h, std::string name) : tex_(t), w_(w), h_(h), name_(std::move(name)) {}

Texture::~Texture() {
    if (tex_) SDL_DestroyTexture(tex_);
}

std::shared_ptr<Texture> Texture::fromSurface(SDL_Surface* s, const std::string& name) {
    if (!s || !g_renderer) return nullptr;
    SDL_Texture* t = SDL_CreateTextureFromSurface(g_renderer, s);
    if (!t) {
        log("Cannot make a texture for %s: %s", name.c_str(), SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return std::make_shared<Texture>(t, s->w, s->h, name);
}

TextureCache& TextureCache::get() {
    static TextureCache c;
    return c;
}

TexturePtr TextureCache::load(const std::string& file) {
    if (file.empty()) return nullptr;
    auto it = cache_.find(file);
    if (it != cache_.end()) return it->second;
    std::string path = files::fullPath(file);
    SDL_Surface* s = path.empty() ? nullptr : IMG_Load(path.c_str());
    if (!s) {
        if (!missingLogged_[file]) {
            missingLogged_[file] = true;
            log("Picture \"%s\" is missing or unreadable; drawing nothing in its place", file.c_str());
        }
        return nullptr;
    }
    auto t = Texture::fromSurface(s, file);
    SDL_FreeSurface(s);
    if (t) cache_[file] = t;
    return t;
}

void TextureCache::purgeUnused() {
    for (auto it = cache_.begin(); it != cache_.end();) {
        if (it->second.use_count() == 1)
            it = cache_.erase(it);
        else
            ++it;
    }
}

void TextureCache::clear() {
    cache_.clear();
    missingLogged_.clear();
}

}  // namespace gk
