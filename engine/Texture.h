// Pictures loaded once and shared; a picture no live node uses is freed when the scene changes.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/Types.h"

struct SDL_Texture;
struct SDL_Renderer;
struct SDL_Surface;

namespace gk {

class Texture {
  public:
    Texture(SDL_Texture* t, int w, int h, std::string name);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;
    SDL_Texture* sdl() const { return tex_; }
    int width() const { return w_; }
    int height() const { return h_; }
    Size size() const { return Size(float(w_), float(h_)); }
    const std::string& name() const { return name_; }
    // No pixel below full alpha: drawn at full opacity without turning it, it is copied rather than blended.
    bool isOpaque() const { return opaque_; }
    void setOpaque(bool o) { opaque_ = o; }
    // Unique for the life of the process (an address may be reused by a later texture).
    uint64_t serial() const { return serial_; }
    // Makes a texture from a surface (the surface is not freed).
    static std::shared_ptr<Texture> fromSurface(SDL_Surface* s, const std::string& name);

  private:
    SDL_Texture* tex_;
    int w_, h_;
    std::string name_;
    bool opaque_ = false;
    uint64_t serial_;
};

// True when every pixel of the surface is fully opaque (false when unsure).
bool surfaceIsOpaque(SDL_Surface* s);

using TexturePtr = std::shared_ptr<Texture>;

// The renderer textures are made for (set by the runtime).
void setTextureRenderer(SDL_Renderer* r);
SDL_Renderer* textureRenderer();

// Checks a picture file's structure before it reaches the decoder, which can loop for ever on a damaged PNG:
// every chunk inside the file, a bounded number of chunks, a header first with a sane size, an end chunk.
// Pictures are PNG; anything else is refused too. False with `why` set when the picture must be refused.
bool checkPicture(const std::string& bytes, std::string& why);

class TextureCache {
  public:
    static TextureCache& get();
    // Loads from the content folders by file name; null (and one log line) when missing or broken.
    TexturePtr load(const std::string& file);
    // Frees pictures nobody holds; called by the director after a scene is gone.
    void purgeUnused();
    void clear();
    size_t count() const { return cache_.size(); }

  private:
    std::map<std::string, TexturePtr> cache_;
    std::map<std::string, bool> missingLogged_;  // also the names that failed: they are not read again
};

}  // namespace gk
