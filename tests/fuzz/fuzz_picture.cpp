// Pictures: the structure check and the trim chunk first, then the decoder for what passes, as a first draw
// does.
#include <SDL.h>

#include "engine/Texture.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace gk;
    static bool ready = [] {
        fuzz::folder();
        static SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_ARGB8888);
        setTextureRenderer(SDL_CreateSoftwareRenderer(surface));
        return true;
    }();
    (void)ready;
    std::string bytes(reinterpret_cast<const char*>(data), size), why;
    checkPicture(bytes, why);
    fuzz::write("p.png", bytes);
    // Decoding waits for the first draw: ask for the stored pixels, then for the whole picture.
    if (auto t = TextureCache::get().load("p.png")) t->sdlWhole();
    TextureCache::get().clear();
    return 0;
}
