/*
 * Keeps a shared texture, the pixel rectangle shown of it and the node's content size in step,
 * then draws them as one quad; a content size set by hand must come after the picture, since each
 * picture setter replaces it.
 */
#include "engine/Sprite.h"

#include <nlohmann/json.hpp>

#include "engine/Render.h"

namespace gk {

Sprite* Sprite::create(const std::string& file) {
    auto* s = adopt(new Sprite());
    s->anchor_ = Vec2(0.5f, 0.5f);
    s->setTexture(file);
    return s;
}

Sprite* Sprite::create() {
    auto* s = adopt(new Sprite());
    s->anchor_ = Vec2(0.5f, 0.5f);
    return s;
}

Sprite* Sprite::createWithTexture(TexturePtr tex) {
    auto* s = create();
    s->setTexture(std::move(tex));
    return s;
}

Sprite* Sprite::createWithTexture(TexturePtr tex, const Rect& rect) {
    auto* s = create();
    s->texture_ = std::move(tex);
    s->setTextureRect(rect);
    return s;
}

void Sprite::setTexture(const std::string& file) {
    file_ = file;
    // A failed load gives null: the rectangle and content size become empty, while file_ keeps the
    // requested name for dumpProps.
    texture_ = TextureCache::get().load(file);
    texRect_ = texture_ ? Rect(0, 0, float(texture_->width()), float(texture_->height())) : Rect();
    setContentSize(texRect_.size);
}

void Sprite::setTexture(TexturePtr tex) {
    texture_ = std::move(tex);
    file_ = texture_ ? texture_->name() : std::string();
    texRect_ = texture_ ? Rect(0, 0, float(texture_->width()), float(texture_->height())) : Rect();
    setContentSize(texRect_.size);
}

void Sprite::setTextureRect(const Rect& r) {
    texRect_ = r;
    setContentSize(r.size);
}

void Sprite::draw(RenderContext& ctx, const DrawState& state) {
    if (!texture_ || state.opacity == 0) return;
    // texRect_ picks the pixels and contentSize_ the area they fill: a 10 x 10 rectangle with a
    // content size of 20 x 20 is drawn at twice its size.
    drawTextureQuad(ctx, *texture_, texRect_, contentSize_.width, contentSize_.height, state.transform,
                    state.opacity, state.color, flipX_, flipY_);
}

void Sprite::dumpProps(nlohmann::json& out) const {
    if (!file_.empty()) out["picture"] = file_;
}

}  // namespace gk
