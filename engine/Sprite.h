// A picture node: a texture (or a rectangle of one) drawn over its content size.
#pragma once

#include "engine/Node.h"
#include "engine/Texture.h"

namespace gk {

class Sprite : public Node {
  public:
    // A missing file logs one line and gives an empty sprite, never a crash.
    static Sprite* create(const std::string& file);
    static Sprite* create();  // empty picture node
    static Sprite* createWithTexture(TexturePtr tex);
    static Sprite* createWithTexture(TexturePtr tex, const Rect& rectInPixels);

    // Swaps the picture; the content size follows the new picture.
    void setTexture(const std::string& file);
    void setTexture(TexturePtr tex);
    void setTextureRect(const Rect& rectInPixels);
    const TexturePtr& getTexture() const { return texture_; }
    const std::string& getFileName() const { return file_; }
    Rect getTextureRect() const { return texRect_; }

    void draw(RenderContext& ctx, const DrawState& state) override;
    const char* getTypeName() const override { return "Sprite"; }
    void dumpProps(nlohmann::json& out) const override;

  protected:
    Sprite() = default;
    TexturePtr texture_;
    std::string file_;
    Rect texRect_;
};

}  // namespace gk
