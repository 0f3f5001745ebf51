// A menu of picture items: one touch listener for the whole menu; the item under the finger shows its
// selected picture, and the item still under the finger when it lifts runs its callback.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Input.h"
#include "engine/Sprite.h"
#include "engine/Widget.h"

namespace gk {

class MenuItemImage : public Node {
  public:
    using Callback = std::function<void(Ref*)>;
    static MenuItemImage* create(const std::string& normal, const std::string& selected, Callback cb);
    static MenuItemImage* create(const std::string& normal, const std::string& selected,
                                 const std::string& disabled, Callback cb);
    // Pictures made in code.
    static MenuItemImage* createWithTextures(TexturePtr normal, TexturePtr selected, Callback cb);
    void setCallback(Callback cb) { callback_ = std::move(cb); }
    void setNormalImage(const std::string& file);
    void setSelectedImage(const std::string& file);
    void setDisabledImage(const std::string& file);
    void setEnabled(bool e) { enabled_ = e; }
    bool isEnabled() const { return enabled_; }
    bool isSelected() const { return selected_; }
    void selected();
    void unselected();
    void activate();
    // The item's rectangle in world units.
    bool containsWorldPoint(Vec2 p) const;

    void draw(RenderContext& ctx, const DrawState& state) override;
    const char* getTypeName() const override { return "MenuItemImage"; }
    void dumpProps(nlohmann::json& out) const override;

  protected:
    MenuItemImage() { anchor_ = Vec2(0.5f, 0.5f); }

  private:
    TexturePtr normal_, selectedTex_, disabled_;
    Callback callback_;
    bool enabled_ = true, selected_ = false;
};

class Menu : public Node {
  public:
    // Menus sit at (0, 0) of their parent, so item positions are in the parent's own coordinates.
    static Menu* create();
    static Menu* createWithArray(const std::vector<MenuItemImage*>& items);
    template <class... I>
    static Menu* create(MenuItemImage* first, I*... rest) {
        return createWithArray(std::vector<MenuItemImage*>{first, rest...});
    }
    void addItem(MenuItemImage* item) { addChild(item); }
    void setEnabled(bool e);
    bool isEnabled() const { return enabled_; }
    void setSwallowTouches(bool s) { listener_->setSwallowTouches(s); }
    const char* getTypeName() const override { return "Menu"; }

  protected:
    Menu() = default;

  private:
    MenuItemImage* itemAt(Vec2 world) const;
    bool isVisibleInTree() const;
    std::shared_ptr<TouchOneByOneListener> listener_;
    Handle<MenuItemImage> selected_;
    bool enabled_ = true;
    bool tracking_ = false;
};

}  // namespace gk
