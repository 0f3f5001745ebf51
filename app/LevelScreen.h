// The level screen: where the child chooses a mini-game. Thumbnails of the shown levels (Show_Lvl_Thumb,
// Total_Show_Lvl) sit on three swiped pages of up to nine, the two phone levels (24 and 25) are round
// buttons in the bottom corners on every page, and two arrows turn the pages. A tapped thumbnail stores its
// level in Selected_Level and starts it through the level table one second later; the back key goes home.
//
// The screen is rebuilt on every visit and remembers only the page, through MaintainLVL.
#pragma once

#include "engine/Button.h"
#include "engine/Input.h"
#include "engine/Node.h"
#include "engine/PageView.h"
#include "engine/Sprite.h"
#include "kit/Screen.h"

namespace gk {
class ParticleSystem;
}

class LevelScreen : public Screen {
  public:
    static constexpr int Page_Count = 3;
    static constexpr int Thumb_Count = 27;  // one button per display index, shown or not
    static constexpr int Per_Page = 9;

    // The scene with the level screen; empty when the layer's creation fails.
    static gk::Scene* createScene() { return Screen::createScene<LevelScreen>(); }
    bool init() override;

    // Where the k-th paged thumbnail (k = 1..27) goes, in its page's coordinates, and on which page.
    // The place of the k-th paged thumbnail when `shown` paged thumbnails are visible in all.
    static gk::Vec2 Paged_Place(int k, int shown);
    static int Paged_Page(int k);
    // Place of a phone level's button (24 bottom left, 25 bottom right), in the layer's coordinates.
    static gk::Vec2 Phone_Place(int level);

    // Bound to the widgets (they act on touch end).
    void Next_Click(gk::Ref* sender, gk::TouchEventType type);
    void Prev_Click(gk::Ref* sender, gk::TouchEventType type);
    void Level_Thumb_Click(gk::Ref* sender, gk::TouchEventType type);
    void Level_PageViewEvent(gk::Ref* sender, gk::PageViewEventType type);
    // Timed steps.
    void Enter_Effect();
    void Replace_Scene();
    void update(float dt) override;

    // --- parts (owned by the node tree) ---
    gk::Sprite* BG = nullptr;  // its running 1.2 s delay is the lock against double taps
    gk::PageView* Page_View = nullptr;
    gk::Layout* Pages[Page_Count] = {};
    gk::Button* Thumbs[Thumb_Count + 1] = {};  // by display index 1..27 (the button's tag)
    gk::Button* Next_Arrow = nullptr;
    gk::Button* Prev_Arrow = nullptr;
    gk::ParticleSystem* Click_Particle = nullptr;
    gk::Sprite* Battery_Icon = nullptr;
    gk::Sprite* Network_Icon = nullptr;
    int Current_Page = 0;

  protected:
    friend class Screen;
    LevelScreen() = default;
    void onKeyReleased(int rawCode, gk::KeyCode key);
    void Build_Pages();
    gk::Button* Make_Arrow(const char* picture, gk::Vec2 place);
    // Refused while the lock runs or a popup is open.
    bool Locked() const;
    // Arrow turn to `page` (no-op when it is the current one), shaking `arrow` towards `dx` first.
    void Turn_Page(int page, gk::Button* arrow, float dx);
    void Set_Current_Page(int page);
    void Set_Arrows();
};
