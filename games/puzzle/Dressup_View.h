// The dress-up (level 26): the kitty stands on the left; a bar at the bottom offers four categories (hair,
// necklace, top, bottom) and a column on the right shows the chosen category's items, five per page. Tapping
// an item dresses the kitty. A locked item opens for good after a rewarded video; the reward only raises the
// shared Unlock_Item, which the per-frame step turns into the unlock. No goal, no end.
#pragma once

#include <array>

#include "bridge/BridgeClass.h"
#include "engine/Particles.h"
#include "kit/Mini_Game.h"

class Dressup_View : public Mini_Game, public PromoDeckRewardListener {
  public:
    static gk::Scene* createScene() { return Mini_Game::createScene<Dressup_View>(); }
    static constexpr int Category_Count = 4;  // 1 hair, 2 necklace, 3 top, 4 bottom
    static constexpr int Slot_Count = 10;     // two pages of five

    // --- fields (index 0 of the tables is unused) ---
    int Category = 1;
    int Item = 1;
    int Side_Page = 1;
    gk::Sprite* Category_Panel = nullptr;
    std::array<gk::Sprite*, Category_Count + 1> Category_Button{};
    std::array<gk::Sprite*, Category_Count + 1> Category_Alert{};
    gk::Sprite* Item_Panel = nullptr;
    gk::Sprite* Up_Button = nullptr;
    gk::Sprite* Down_Button = nullptr;
    std::array<gk::Sprite*, Slot_Count + 1> Item_Thumb{};
    std::array<gk::Sprite*, Slot_Count + 1> Ad_Badge{};
    std::array<gk::Sprite*, Category_Count + 1> Wear_Slot{};
    std::array<gk::ParticleSystem*, Category_Count + 1> Done_Particle{};
    gk::ParticleSystem* Star_Particle = nullptr;
    gk::Sprite* Shade = nullptr;
    gk::Sprite* Body = nullptr;
    gk::Sprite* Face = nullptr;

    // --- creation ---
    bool init() override;
    void Character_Create();
    void Main_Panel_Create();
    void Side_Panel_Create();

    // --- touches ---
    bool onTouchBegan(gk::Touch* touch, gk::Event* event) override;
    void Apply_Move();
    void Show_Slot();

    // --- reward listener (the platform calls these; only the flag is touched here) ---
    void onRewardAdLoaded() override {}
    void onRewardAdFailedToLoad() override {}
    void onUserEarnedReward() override;

    // --- timed steps ---
    void Enter_Effect() override;
    void Main_Panel_Entry_Exit(int way);
    void Main_Panel_Next_Prev();
    void Side_Panel_Entry_Exit(int way);
    void Side_Panel_Next_Prev();
    using Mini_Game::Tool_Done_Particle;
    void Tool_Done_Particle() override;

    // --- per-frame step ---
    void update(float dt) override;

  private:
    int Items_On_Page_Two() const { return Category <= 2 ? 1 : 4; }
};
