// A picture button: normal, pressed and disabled pictures (changeable at any time), an optional zoom while
// pressed, and the widget touch callback (see Widget.h).
#pragma once

#include <string>

#include "engine/Texture.h"
#include "engine/Widget.h"

namespace gk {

class Button : public Widget {
  public:
    // Missing pictures log one line each and leave an empty (but still touchable, if sized) button.
    static Button* create(const std::string& normal, const std::string& pressed = "",
                          const std::string& disabled = "");
    static Button* create();

    void loadTextures(const std::string& normal, const std::string& pressed,
                      const std::string& disabled = "");
    // The content size follows the normal picture.
    void loadTextureNormal(const std::string& file);
    void loadTexturePressed(const std::string& file);
    void loadTextureDisabled(const std::string& file);
    // Pictures made in code.
    void setTextures(TexturePtr normal, TexturePtr pressed, TexturePtr disabled = nullptr);
    const std::string& getNormalFile() const { return normalFile_; }
    const std::string& getPressedFile() const { return pressedFile_; }

    // While pressed, the picture is drawn larger by the zoom scale (default on, 0.1); the node's own scale
    // is left alone, so the game's scale actions never fight it.
    void setPressedActionEnabled(bool e) { zoomOnPress_ = e; }
    bool isPressedActionEnabled() const { return zoomOnPress_; }
    void setZoomScale(float s) { zoomScale_ = s; }
    float getZoomScale() const { return zoomScale_; }

    void draw(RenderContext& ctx, const DrawState& state) override;
    const char* getTypeName() const override { return "Button"; }
    void dumpProps(nlohmann::json& out) const override;

  protected:
    Button() = default;

  private:
    TexturePtr normal_, pressed_, disabled_;
    std::string normalFile_, pressedFile_, disabledFile_;
    bool zoomOnPress_ = true;
    float zoomScale_ = 0.1f;
};

}  // namespace gk
