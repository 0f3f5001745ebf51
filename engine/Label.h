// A text label from a TrueType file: size, colour, alignment, several lines.
#pragma once

#include "engine/Sprite.h"

namespace gk {

// Closes every font the labels opened; labels made afterwards open them again.
void closeFonts();

enum class TextHAlign { Left, Center, Right };

class Label : public Sprite {
  public:
    // A missing font logs one line and falls back to the engine's default font.
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                Size dimensions = Size(0, 0), TextHAlign align = TextHAlign::Center);
    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setTextColor(Color4B c);
    void setAlignment(TextHAlign a);
    void setDimensions(float w, float h);
    float getFontSize() const { return fontSize_; }

    void draw(RenderContext& ctx, const DrawState& state) override;
    const char* getTypeName() const override { return "Label"; }
    void dumpProps(nlohmann::json& out) const override;

  private:
    Label() = default;
    void rebuild();
    // Screen pixels per design unit, in quarter steps from 1 to 4: text is rendered at that density so it
    // stays sharp on large and high-density screens, and drawn back at its design size.
    static float density();
    std::string text_, font_;
    float builtDensity_ = 1;
    float fontSize_ = 24;
    Size dims_;
    TextHAlign align_ = TextHAlign::Center;
    Color4B textColor_{255, 255, 255, 255};
    bool dirty_ = true;
};

}  // namespace gk
