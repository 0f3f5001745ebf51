/*
 * Reads PNG pictures by name, checks them and turns them into SDL textures as late as possible.
 * TextureCache::load reads the file, runs checkPicture, then pictureFrame for the size, and caches
 * a Texture that holds only the file's bytes. The first call of sdl, sdlWhole or isOpaque decodes
 * those bytes, which needs the renderer given to setTextureRenderer. A picture stored without its
 * margins keeps its bytes until sdlWhole rebuilds it. Names that fail are not tried again until
 * clear.
 */
#include "engine/Texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Platform.h"

namespace gk {

namespace {
SDL_Renderer* g_renderer = nullptr;
uint64_t g_textureSerial = 0;
}  // namespace

void setTextureRenderer(SDL_Renderer* r) {
    g_renderer = r;
}
SDL_Renderer* textureRenderer() {
    return g_renderer;
}

Texture::Texture(SDL_Texture* t, int w, int h, std::string name)
    : tex_(t),
      w_(w),
      h_(h),
      stored_(0, 0, float(w), float(h)),
      name_(std::move(name)),
      serial_(++g_textureSerial) {}

std::shared_ptr<Texture> Texture::fromFile(std::string bytes, int w, int h, const Rect& stored,
                                           std::string name) {
    auto t = std::make_shared<Texture>(nullptr, w, h, std::move(name));
    t->stored_ = stored;
    t->bytes_ = std::move(bytes);
    return t;
}

// The caller frees the surface. SDL reads straight from bytes_ without copying, so bytes_ must
// stay unchanged until the load returns; the 1 makes IMG_LoadTyped_RW close the stream even on
// failure.
SDL_Surface* Texture::decode() const {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes_.data(), int(bytes_.size()));
    SDL_Surface* s = rw ? IMG_LoadTyped_RW(rw, 1, "PNG") : nullptr;
    if (s && (s->w != int(stored_.size.width) || s->h != int(stored_.size.height))) {
        SDL_FreeSurface(s);
        s = nullptr;
    }
    return s;
}

SDL_Texture* Texture::sdl() const {
    // Having no renderer is not a failure: failed_ stays false, so a call after setTextureRenderer
    // can still decode. A real failure is final and is logged once.
    if (tex_ || failed_ || !g_renderer) return tex_;
    SDL_Surface* s = decode();
    if (s) {
        tex_ = SDL_CreateTextureFromSurface(g_renderer, s);
        if (tex_) SDL_SetTextureBlendMode(tex_, SDL_BLENDMODE_BLEND);
        opaque_ = surfaceIsOpaque(s);
    }
    if (!tex_) {
        failed_ = true;
        log("Picture \"%s\" is unreadable; drawing nothing in its place", name_.c_str());
    }
    SDL_FreeSurface(s);
    // The swap gives the memory back, which clear() need not do. A trimmed picture keeps its bytes
    // because sdlWhole decodes them a second time.
    if (!isTrimmed()) std::string().swap(bytes_);
    return tex_;
}

SDL_Texture* Texture::sdlWhole() const {
    SDL_Texture* stored = sdl();
    if (!isTrimmed() || !stored) return stored;
    // Needed only where the picture is sampled by its own coordinates, turned or scaled: the margins are
    // put back once, and the picture is kept whole from then on (one copy of it, never two).
    SDL_Surface* s = decode();
    // In the decoder's own format: the renderer blends each format with its own rounding.
    Uint32 format = s && s->format->BytesPerPixel == 4 ? s->format->format : Uint32(SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* whole = s ? SDL_CreateRGBSurfaceWithFormat(0, w_, h_, 32, format) : nullptr;
    SDL_Texture* made = nullptr;
    if (whole) {
        SDL_FillRect(whole, nullptr, 0);
        // Copies alpha as it is. Blending onto the cleared surface would multiply the colours by
        // their alpha and darken soft edges.
        SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
        // With 10 x 8 stored pixels and a trim of "3 4 20 20", the blit fills columns 3 to 12 and
        // rows 4 to 11 of a 20 x 20 surface.
        SDL_Rect at{int(stored_.origin.x), int(stored_.origin.y), s->w, s->h};
        SDL_BlitSurface(s, nullptr, whole, &at);
        made = SDL_CreateTextureFromSurface(g_renderer, whole);
    }
    SDL_FreeSurface(whole);
    SDL_FreeSurface(s);
    if (!made) return tex_;  // drawn from its stored pixels after all
    SDL_SetTextureBlendMode(made, SDL_BLENDMODE_BLEND);
    // The old texture goes only once its replacement exists; pointers got earlier from sdl() are
    // dead from here on.
    SDL_DestroyTexture(tex_);
    tex_ = made;
    stored_ = Rect(0, 0, float(w_), float(h_));
    opaque_ = false;  // its margins are transparent
    std::string().swap(bytes_);
    return tex_;
}

bool Texture::isOpaque() const {
    sdl();
    return opaque_;
}

bool surfaceIsOpaque(SDL_Surface* s) {
    if (!s || !s->format) return false;
    if (SDL_HasColorKey(s)) return false;
    Uint32 amask = s->format->Amask;
    // Without an alpha mask a plain RGB surface is opaque, but palette entries can carry their own
    // alpha, so a palette surface counts as unsure.
    if (amask == 0) return s->format->palette == nullptr;
    if (s->format->BytesPerPixel != 4) return false;
    if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return false;
    bool opaque = true;
    for (int y = 0; y < s->h && opaque; ++y) {
        const Uint32* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x) {
            // With a mask of 0xFF000000 the pixel 0xFE102030 gives 0xFE000000, which differs from
            // the mask, so one such pixel settles the answer.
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
        // Twelve bytes are the length, type and checksum that surround a chunk's data.
        if (bytes.size() - at < 12) {
            why = "ends inside a chunk";
            return false;
        }
        uint32_t length = be32(at);
        std::string type = bytes.substr(at + 4, 4);
        // Compared by subtraction, so a huge length cannot overflow a sum; it also keeps `at`
        // within the file for the next round.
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
            // The product is taken in 64 bits. 4096 x 4096 is exactly kMaxPixels and passes; 8192
            // x 8192 keeps to the side limit but is refused.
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

// Call only after checkPicture has passed: the header fields at 16 and 20 are read without a
// length check, and the walk relies on the chunk lengths.
void pictureFrame(const std::string& bytes, int& w, int& h, Rect& stored, std::string& why) {
    auto be32 = [&](size_t at) {
        auto b = reinterpret_cast<const unsigned char*>(bytes.data()) + at;
        return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | uint32_t(b[3]);
    };
    int sw = int(be32(16)), sh = int(be32(20));
    w = sw, h = sh;
    stored = Rect(0, 0, float(sw), float(sh));
    // The explicit 5 keeps the zero byte that ends the keyword, so a longer keyword starting with
    // "trim" does not match.
    static const std::string kKey("trim\0", 5);
    for (size_t at = 8; at + 12 <= bytes.size();) {
        uint32_t length = be32(at);
        std::string type = bytes.substr(at + 4, 4);
        if (type == "IDAT" || type == "IEND")
            break;  // text before the pixels is all the content build writes
        if (type == "tEXt" && length >= kKey.size() && bytes.compare(at + 8, kKey.size(), kKey) == 0) {
            std::string text = bytes.substr(at + 8 + kKey.size(), length - kKey.size());
            int x = -1, y = -1, fw = 0, fh = 0;
            char extra = 0;
            constexpr int kMaxSide = 8192;
            constexpr uint64_t kMaxPixels = uint64_t(16) << 20;
            // The trailing %c catches anything after the fourth number, so exactly 4 matches are
            // wanted. For 10 x 8 stored pixels "3 4 20 20" fits (3 <= 10, 4 <= 12), while "11 4 20
            // 20" does not, as 11 > 20 - 10.
            if (std::sscanf(text.c_str(), "%d %d %d %d %c", &x, &y, &fw, &fh, &extra) != 4 || x < 0 ||
                y < 0 || fw > kMaxSide || fh > kMaxSide || uint64_t(fw) * uint64_t(fh) > kMaxPixels ||
                x > fw - sw || y > fh - sh) {
                why = "has a trim \"" + text + "\" that does not fit its " + std::to_string(sw) + " x " +
                      std::to_string(sh) + " pixels";
                return;
            }
            w = fw, h = fh;
            stored = Rect(float(x), float(y), float(sw), float(sh));
            return;
        }
        at += 12 + size_t(length);
    }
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
        // Only the header is read now: many pictures a level builds are shown later or never.
        int w = 0, h = 0;
        Rect stored;
        pictureFrame(bytes, w, h, stored, why);
        // A refused trim is not a failed load: the picture is still cached, as an untrimmed one.
        if (!why.empty()) log("Picture \"%s\" %s; drawing it as it is stored", file.c_str(), why.c_str());
        auto t = Texture::fromFile(std::move(bytes), w, h, stored, file);
        cache_[file] = t;
        return t;
    }
    missingLogged_[file] = true;
    log("Picture \"%s\" is missing or unreadable; drawing nothing in its place", file.c_str());
    return nullptr;
}

void TextureCache::purgeUnused() {
    for (auto it = cache_.begin(); it != cache_.end();) {
        // A count of 1 is the cache's own reference, so nobody else holds the picture.
        if (it->second.use_count() == 1)
            it = cache_.erase(it);
        else
            ++it;
    }
}

// Pictures still held elsewhere live on, but the next load of their name makes a new texture.
// Names that failed are tried again.
void TextureCache::clear() {
    cache_.clear();
    missingLogged_.clear();
}

}  // namespace gk
