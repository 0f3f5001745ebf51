/*
 * Text is rendered to a white texture by SDL_ttf and then drawn as a sprite, tinted at draw time.
 * Changes to the string, alignment or dimensions go through rebuild(), which replaces the texture
 * and sets the content size in design units. draw() also rebuilds when the screen density has
 * changed since the last build. All labels share one cache of open fonts, keyed by file and pixel
 * size.
 */
#include "engine/Label.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Platform.h"

namespace gk {

namespace {
const char* kFallbackFonts[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                                "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};

std::map<std::pair<std::string, int>, TTF_Font*>& openFonts() {
    static std::map<std::pair<std::string, int>, TTF_Font*> fonts;
    return fonts;
}

TTF_Font* openFont(const std::string& file, int size) {
    auto& fonts = openFonts();
    static std::map<std::string, bool> warned;
    auto key = std::make_pair(file, size);
    auto it = fonts.find(key);
    if (it != fonts.end()) return it->second;
    if (!TTF_WasInit() && TTF_Init() != 0) return nullptr;
    std::string path = files::fullPath(file);
    TTF_Font* f = path.empty() ? nullptr : TTF_OpenFont(path.c_str(), size);
    if (!f) {
        if (!warned[file]) {
            warned[file] = true;
            log("Font \"%s\" is missing or unreadable; using the default font", file.c_str());
        }
        for (const char* fb : kFallbackFonts)
            if ((f = TTF_OpenFont(fb, size))) break;
    }
    // A fallback font, or null when nothing opened, is cached under the requested key too, so the
    // files are not tried again until closeFonts() empties the cache.
    fonts[key] = f;
    return f;
}
}  // namespace

void closeFonts() {
    for (auto& kv : openFonts())
        if (kv.second) TTF_CloseFont(kv.second);
    openFonts().clear();
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            Size dimensions, TextHAlign align) {
    auto* l = adopt(new Label());
    l->anchor_ = Vec2(0.5f, 0.5f);
    l->text_ = text;
    l->font_ = fontFile;
    l->fontSize_ = fontSize;
    l->dims_ = dimensions;
    l->align_ = align;
    l->rebuild();
    return l;
}

void Label::setString(const std::string& text) {
    if (text == text_ && !dirty_) return;
    text_ = text;
    rebuild();
}

void Label::setTextColor(Color4B c) {
    // No rebuild needed: the texture is white and draw() multiplies this colour in.
    textColor_ = c;
}

void Label::setAlignment(TextHAlign a) {
    align_ = a;
    rebuild();
}

void Label::setDimensions(float w, float h) {
    dims_ = Size(w, h);
    rebuild();
}

float Label::density() {
    Director* d = Director::getInstance();
    if (!d) return 1;
    const Rect v = d->getViewport();
    const Size design = d->getWinSize();
    if (design.width <= 0 || design.height <= 0) return 1;
    const float k = std::max(v.size.width / design.width, v.size.height / design.height);
    // Quarter steps keep small window changes from rebuilding text: 1.3 * 4 = 5.2 rounds to 5,
    // giving 1.25.
    return std::clamp(std::round(k * 4) / 4, 1.0f, 4.0f);
}

void Label::rebuild() {
    dirty_ = false;
    texture_.reset();
    builtDensity_ = density();
    if (text_.empty() || !textureRenderer()) {
        // Without a texture the label still keeps a height of one font size, or the full box when
        // a width was set, so layouts around it hold.
        setContentSize(dims_.width > 0 ? dims_ : Size(0, fontSize_));
        return;
    }
    // The size is rounded to whole pixels: 24 at density 1.25 opens the font at 30.
    TTF_Font* f = openFont(font_, int(fontSize_ * builtDensity_ + 0.5f));
    if (!f) {
        setContentSize(Size(0, fontSize_));
        return;
    }
    TTF_SetFontWrappedAlign(f, align_ == TextHAlign::Left    ? TTF_WRAPPED_ALIGN_LEFT
                               : align_ == TextHAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                             : TTF_WRAPPED_ALIGN_CENTER);
    // The wrap width is in pixels, so it is scaled like the font: 300 units at 1.25 wrap at 375. A
    // width of 0 breaks at newlines alone.
    SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(f, text_.c_str(), SDL_Color{255, 255, 255, 255},
                                                    Uint32(dims_.width * builtDensity_));
    if (!s) {
        setContentSize(Size(0, fontSize_));
        return;
    }
    texture_ = Texture::fromSurface(s, "label");
    SDL_FreeSurface(s);
    texRect_ = texture_ ? Rect(0, 0, float(texture_->width()), float(texture_->height())) : Rect();
    // Back to design units: a texture 250 pixels wide at density 1.25 gives a label 200 wide.
    setContentSize(Size(texRect_.size.width / builtDensity_, texRect_.size.height / builtDensity_));
}

void Label::draw(RenderContext& ctx, const DrawState& state) {
    if (dirty_ || density() != builtDensity_) rebuild();
    DrawState s = state;
    // Channels multiply as fractions of 255, so a parent tint of 200 with a text value of 128
    // draws at 100.
    s.color =
        Color3B(uint8_t(state.color.r * textColor_.r / 255), uint8_t(state.color.g * textColor_.g / 255),
                uint8_t(state.color.b * textColor_.b / 255));
    s.opacity = uint8_t(state.opacity * textColor_.a / 255);
    Sprite::draw(ctx, s);
}

void Label::dumpProps(nlohmann::json& out) const {
    out["text"] = text_;
}

}  // namespace gk
