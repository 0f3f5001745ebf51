#include "engine/Texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <cstring>

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Platform.h"

namespace gk {

namespace {
SDL_Renderer* g_renderer = nullptr;
uint64_t g_textureSerial = 0;
}  // namespace

void setTextureRenderer(SDL_Renderer* r) { g_renderer = r; }
SDL_Renderer* textureRenderer() { return g_renderer; }

Texture::Texture(SDL_Texture* t, int w, int h, std::string name)
    : tex_(t), w_(w), h_(h), name_(std::move(name)), serial_(++g_textureSerial) {}

bool surfaceIsOpaque(SDL_Surface* s) {
    if (!s || !s->format) return false;
    if (SDL_HasColorKey(s)) return false;
    Uint32 amask = s->format->Amask;
    if (amask == 0) return s->format->palette == nullptr;
    if (s->format->BytesPerPixel != 4) return false;
    if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return false;
    bool opaque = true;
    for (int y = 0; y < s->h && opaque; ++y) {
        const Uint32* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x) {
            if ((row[x] & amask) != amask) {
                opaque = false;
                break;
            }
        }
    }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    return opaque;
}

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
    auto tex = std::make_shared<Texture>(t, s->w, s->h, name);
    tex->setOpaque(surfaceIsOpaque(s));
    return tex;
}

bool checkPicture(const std::string& bytes, std::string& why) {
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (bytes.size() < 8 || std::memcmp(bytes.data(), kSignature, 8) != 0) {
        why = "is not a PNG picture";  // every picture is one; other decoders would trust their own headers
        return false;
    }
    constexpr int kMaxChunks = 100000;
    constexpr uint32_t kMaxSide = 8192;
    constexpr uint64_t kMaxPixels = uint64_t(16) << 20;
    auto be32 = [&](size_t at) {
        auto b = reinterpret_cast<const unsigned char*>(bytes.data()) + at;
        return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | uint32_t(b[3]);
    };
    size_t at = 8;
    for (int n = 0; n < kMaxChunks; ++n) {
        if (bytes.size() - at < 12) {
            why = "ends inside a chunk";
            return false;
        }
        uint32_t length = be32(at);
        std::string type = bytes.substr(at + 4, 4);
        if (length > bytes.size() - at - 12) {
            why = "has a chunk \"" + type + "\" longer than the file";
            return false;
        }
        if (n == 0) {
            if (type != "IHDR" || length != 13) {
                why = "does not start with its header";
                return false;
            }
            uint32_t w = be32(at + 8), h = be32(at + 12);
            if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide || uint64_t(w) * h > kMaxPixels) {
                why = "claims a size of " + std::to_string(w) + " x " + std::to_string(h);
                return false;
            }
        }
        at += 12 + size_t(length);
        if (type == "IEND") return true;
    }
    why = "has more than " + std::to_string(kMaxChunks) + " chunks";
    return false;
}

TextureCache& TextureCache::get() {
    static TextureCache c;
    return c;
}

TexturePtr TextureCache::load(const std::string& file) {
    if (file.empty()) return nullptr;
    auto it = cache_.find(file);
    if (it != cache_.end()) return it->second;
    if (missingLogged_.count(file)) return nullptr;  // failed before: not read again
    std::string path = files::fullPath(file), bytes, why;
    SDL_Surface* s = nullptr;
    if (!path.empty()) {
        constexpr size_t kMaxPictureBytes = size_t(64) << 20;
        if (files::readRegularFile(path, kMaxPictureBytes, bytes, why) != files::ReadStatus::Read) {
            log("Picture \"%s\" %s; drawing nothing in its place", file.c_str(), why.c_str());
            missingLogged_[file] = true;
            return nullptr;
        }
        if (!checkPicture(bytes, why)) {
            log("Picture \"%s\" is damaged (it %s); drawing nothing in its place", file.c_str(), why.c_str());
            missingLogged_[file] = true;
            return nullptr;
        }
        SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
        s = rw ? IMG_LoadTyped_RW(rw, 1, "PNG") : nullptr;
    }
    if (!s) {
        missingLogged_[file] = true;
        log("Picture \"%s\" is missing or unreadable; drawing nothing in its place", file.c_str());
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
