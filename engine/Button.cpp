/*
 * Draws one of three pictures by the button's state and grows it while it is pressed. The normal
 * picture sets the content size, and draw stretches whichever picture it picks over that size.
 * File names are kept beside the textures for the property dump.
 */
#include "engine/Button.h"

#include <nlohmann/json.hpp>

#include "engine/Render.h"

namespace gk {

Button* Button::create() {
    auto* b = adopt(new Button());
    b->initTouch();
    return b;
}

Button* Button::create(const std::string& normal, const std::string& pressed, const std::string& disabled) {
    auto* b = create();
    b->loadTextures(normal, pressed, disabled);
    return b;
}

void Button::loadTextures(const std::string& normal, const std::string& pressed,
                          const std::string& disabled) {
    loadTextureNormal(normal);
    loadTexturePressed(pressed);
    loadTextureDisabled(disabled);
}

void Button::loadTextureNormal(const std::string& file) {
    normalFile_ = file;
    normal_ = TextureCache::get().load(file);
    // Without a normal picture the size falls back to an empty one. Loading the pressed or
    // disabled picture leaves the size alone.
    setContentSize(normal_ ? normal_->size() : Size());
}

void Button::loadTexturePressed(const std::string& file) {
    pressedFile_ = file;
    pressed_ = TextureCache::get().load(file);
}

void Button::loadTextureDisabled(const std::string& file) {
    disabledFile_ = file;
    disabled_ = TextureCache::get().load(file);
}

void Button::setTextures(TexturePtr normal, TexturePtr pressed, TexturePtr disabled) {
    normal_ = std::move(normal);
    pressed_ = std::move(pressed);
    disabled_ = std::move(disabled);
    // Read from the members, since the parameters have been moved from by now.
    normalFile_ = normal_ ? normal_->name() : std::string();
    pressedFile_ = pressed_ ? pressed_->name() : std::string();
    disabledFile_ = disabled_ ? disabled_->name() : std::string();
    setContentSize(normal_ ? normal_->size() : Size());
}

void Button::draw(RenderContext& ctx, const DrawState& state) {
    const Texture* tex = normal_.get();
    // A disabled button without a disabled picture keeps the normal one, and an enabled,
    // highlighted one without a pressed picture does the same.
    if (!enabled_ && disabled_) tex = disabled_.get();
    if (enabled_ && highlighted_ && pressed_) tex = pressed_.get();
    if (!tex || state.opacity == 0) return;
    float w = contentSize_.width, h = contentSize_.height;
    Affine m = state.transform;
    // With a width of 100 and a zoom scale of 0.1, s is 1.1: the left edge moves from 0 to -5 and
    // the right one from 100 to 105. Only the local matrix changes, not the content size.
    if (enabled_ && highlighted_ && zoomOnPress_ && zoomScale_ != 0) {
        // Grow about the centre of the content.
        float s = 1 + zoomScale_;
        m = m * Affine::translate(w / 2, h / 2) * Affine::scale(s, s) * Affine::translate(-w / 2, -h / 2);
    }
    Rect src(0, 0, float(tex->width()), float(tex->height()));
    drawTextureQuad(ctx, *tex, src, w, h, m, state.opacity, state.color, flipX_, flipY_);
}

void Button::dumpProps(nlohmann::json& out) const {
    Widget::dumpProps(out);
    if (!normalFile_.empty()) out["picture"] = normalFile_;
    if (!pressedFile_.empty()) out["pressedPicture"] = pressedFile_;
    if (!disabledFile_.empty()) out["disabledPicture"] = disabledFile_;
}

}  // namespace gk
