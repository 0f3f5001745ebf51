/*
 * Turns touches into button presses: a menu registers one listener, finds the child item under the
 * finger and runs that item's callback on release. A claimed touch sets tracking_ and keeps the
 * item in selected_; moves shift selected_ between items, and the end or cancel of the touch
 * clears both. Items hold pictures, flags and a callback, and their draw picks the picture from
 * those flags. Hit testing uses the item's content size, which is taken from the normal picture.
 */
#include "engine/Menu.h"

#include <nlohmann/json.hpp>

#include "engine/Director.h"
#include "engine/Render.h"

namespace gk {

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected, Callback cb) {
    return create(normal, selected, "", std::move(cb));
}

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     const std::string& disabled, Callback cb) {
    auto* m = adopt(new MenuItemImage());
    m->setNormalImage(normal);
    m->setSelectedImage(selected);
    m->setDisabledImage(disabled);
    m->callback_ = std::move(cb);
    return m;
}

MenuItemImage* MenuItemImage::createWithTextures(TexturePtr normal, TexturePtr selected, Callback cb) {
    auto* m = adopt(new MenuItemImage());
    m->normal_ = std::move(normal);
    m->selectedTex_ = std::move(selected);
    m->setContentSize(m->normal_ ? m->normal_->size() : Size());
    m->callback_ = std::move(cb);
    return m;
}

// Replacing the normal picture also changes the touch area and the size at which the other
// pictures are drawn. A null texture leaves an empty size.
void MenuItemImage::setNormalImage(const std::string& file) {
    normal_ = TextureCache::get().load(file);
    setContentSize(normal_ ? normal_->size() : Size());
}

void MenuItemImage::setSelectedImage(const std::string& file) {
    selectedTex_ = TextureCache::get().load(file);
}
void MenuItemImage::setDisabledImage(const std::string& file) {
    disabled_ = TextureCache::get().load(file);
}

void MenuItemImage::selected() {
    selected_ = true;
}
void MenuItemImage::unselected() {
    selected_ = false;
}

void MenuItemImage::activate() {
    if (!enabled_ || !callback_) return;
    // The callback runs from a copy because it may call setCallback on this item, which would
    // otherwise replace the function while it is running.
    auto cb = callback_;
    cb(this);
}

void MenuItemImage::dumpProps(nlohmann::json& out) const {
    if (normal_) out["picture"] = normal_->name();
    if (selectedTex_) out["selectedPicture"] = selectedTex_->name();
    if (disabled_) out["disabledPicture"] = disabled_->name();
    if (selected_) out["selected"] = true;
}

bool MenuItemImage::containsWorldPoint(Vec2 p) const {
    Vec2 local = convertToNodeSpace(p);
    return Rect(0, 0, contentSize_.width, contentSize_.height).containsPoint(local);
}

void MenuItemImage::draw(RenderContext& ctx, const DrawState& state) {
    const Texture* tex = normal_.get();
    if (!enabled_ && disabled_) tex = disabled_.get();
    // Selection counts only while the item is enabled. A disabled item with no disabled picture,
    // or a selected one with no selected picture, keeps showing the normal one.
    if (enabled_ && selected_ && selectedTex_) tex = selectedTex_.get();
    if (!tex || state.opacity == 0) return;
    drawTextureQuad(ctx, *tex, Rect(0, 0, float(tex->width()), float(tex->height())), contentSize_.width,
                    contentSize_.height, state.transform, state.opacity, state.color, flipX_, flipY_);
}

Menu* Menu::create() {
    return createWithArray({});
}

Menu* Menu::createWithArray(const std::vector<MenuItemImage*>& items) {
    auto* m = adopt(new Menu());
    for (auto* i : items)
        if (i) m->addChild(i);
    m->listener_ = TouchOneByOneListener::create();
    m->listener_->setSwallowTouches(true);
    m->listener_->onTouchBegan = [m](Touch* t, Event*) {
        // While one touch is tracked, a second finger is refused, so selected_ belongs to a single
        // touch. Returning false leaves the touch unclaimed.
        if (!m->enabled_ || m->tracking_ || !m->isVisibleInTree()) return false;
        MenuItemImage* item = m->itemAt(t->getLocation());
        if (!item) return false;
        m->tracking_ = true;
        m->selected_ = item;
        item->selected();
        return true;
    };
    m->listener_->onTouchMoved = [m](Touch* t, Event*) {
        MenuItemImage* item = m->itemAt(t->getLocation());
        if (item == m->selected_.get()) return;
        if (auto* old = m->selected_.get()) old->unselected();
        m->selected_ = item;
        if (item) item->selected();
    };
    m->listener_->onTouchEnded = [m](Touch*, Event*) {
        m->tracking_ = false;
        if (auto* item = m->selected_.get()) {
            // selected_ is cleared and the item unselected before activate, so the callback sees a
            // menu at rest and nothing here touches the menu or item after it returns.
            m->selected_ = nullptr;
            item->unselected();
            item->activate();
        }
    };
    m->listener_->onTouchCancelled = [m](Touch*, Event*) {
        m->tracking_ = false;
        if (auto* item = m->selected_.get()) item->unselected();
        m->selected_ = nullptr;
    };
    if (auto* d = Director::getInstance()) d->input().addListenerWithSceneGraphPriority(m->listener_, m);
    return m;
}

void Menu::setEnabled(bool e) {
    enabled_ = e;
    listener_->setEnabled(e);
}

bool Menu::isVisibleInTree() const {
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

MenuItemImage* Menu::itemAt(Vec2 world) const {
    // Topmost first: the reverse of draw order.
    const_cast<Menu*>(this)->sortChildren();
    const auto& ch = getChildren();
    for (auto it = ch.rbegin(); it != ch.rend(); ++it) {
        auto* item = dynamic_cast<MenuItemImage*>(*it);
        // Hidden and disabled items are passed over rather than blocking, so an enabled item
        // underneath them can still be hit.
        if (item && item->isVisible() && item->isEnabled() && item->containsWorldPoint(world)) return item;
    }
    return nullptr;
}

}  // namespace gk
