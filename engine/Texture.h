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
    // A picture file decoded on its first use. It is `w` x `h`; its stored pixels cover `stored` of that
    // (the whole picture unless the content build cut away its transparent margins).
    static std::shared_ptr<Texture> fromFile(std::string bytes, int w, int h, const Rect& stored,
                                             std::string name);
    // The stored pixels (decoded now if not yet); null when they cannot be decoded.
    SDL_Texture* sdl() const;
    // The whole picture with its transparent margins, for drawing it turned or scaled, or with texture
    // coordinates of it; the picture is stored whole from then on.
    SDL_Texture* sdlWhole() const;
    int width() const { return w_; }
    int height() const { return h_; }
    Size size() const { return Size(float(w_), float(h_)); }
    // Where the stored pixels sit in the picture, in its pixels.
    const Rect& stored() const { return stored_; }
    bool isTrimmed() const { return stored_.size.width != float(w_) || stored_.size.height != float(h_); }
    bool isDecoded() const { return tex_ != nullptr; }
    const std::string& name() const { return name_; }
    // No stored pixel below full alpha: drawn at full opacity without turning it, it is copied rather than
    // blended (the trimmed margins are never drawn, so they do not count).
    bool isOpaque() const;
    void setOpaque(bool o) { opaque_ = o; }
    // Unique for the life of the process (an address may be reused by a later texture).
    uint64_t serial() const { return serial_; }
    // Makes a texture from a surface (the surface is not freed).
    static std::shared_ptr<Texture> fromSurface(SDL_Surface* s, const std::string& name);

  private:
    SDL_Surface* decode() const;
    mutable SDL_Texture* tex_;
    int w_, h_;
    mutable Rect stored_;
    std::string name_;
    mutable std::string bytes_;  // the file until it is decoded (kept for the whole picture of a trimmed one)
    mutable bool opaque_ = false;
    mutable bool failed_ = false;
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
// The size of a checked picture and where its stored pixels sit: a "trim" text chunk ("x y width height")
// says the stored pixels are a cut of a larger picture. A chunk that does not fit is ignored with `why` set.
void pictureFrame(const std::string& bytes, int& w, int& h, Rect& stored, std::string& why);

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
