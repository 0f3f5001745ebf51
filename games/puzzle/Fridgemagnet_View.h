// The fridge magnets (level 8): a free sticker toy. Four category buttons at the bottom open a panel of
// magnet thumbnails (numbers, letters, animals, shapes). Touching a thumbnail says its name and puts a
// magnet under the finger; dropped on the fridge it sticks, dropped beside it it bursts. A placed magnet can
// be lifted again or turned with the ring handle. No goal, no end.
//
// Magnets live in Sticker_Layer, tagged 1..Magnet_Count in the order they were made; the newest is hit
// first. Lifting one raises its local z-order above everything made or lifted before.
#pragma once

#include <array>
#include <vector>

#include "kit/Mini_Game.h"

namespace gk {
class ParticleSystem;
}

class Fridgemagnet_View : public Mini_Game {
  public:
    static gk::Scene* createScene() { return Mini_Game::createScene<Fridgemagnet_View>(); }
    static constexpr int Category_Count = 4;

    // --- fields (index 0 of the category tables is unused) ---
    int Magnet_Category = 0;
    std::array<gk::Sprite*, Category_Count + 1> Category_Btn{};
    std::array<gk::Sprite*, Category_Count + 1> Magnet_Panel{};
    std::array<std::vector<gk::Sprite*>, Category_Count + 1> Panel_Thumb{};
    gk::Layer* Sticker_Layer = nullptr;
    gk::ParticleSystem* Burst = nullptr;
    int Magnet_Count = 0;
    int Lift_Count = 0;
    int Selected_Magnet = 0;
    gk::Sprite* Rotate_Ring = nullptr;
    bool Is_Dragging = false;
    bool Is_Rotating = false;
    gk::Sprite* Fridge = nullptr;
    gk::Sprite* Fridge_Zone = nullptr;
    unsigned Last_Sound = 0;
    bool Touch_Ready = false;  // touches are taken once the first category has opened

    // --- creation ---
    bool init() override;
    void Enter_Effect() override;
    void Tool_Entry_Exit() override;  // its first call opens category 1
    void Tool_Indication() override;  // the drag hint, thumbnail to fridge, for ever

    // --- touches ---
    bool onTouchBegan(gk::Touch* touch, gk::Event* event) override;
    void onTouchMoved(gk::Touch* touch, gk::Event* event) override;
    void onTouchEnded(gk::Touch* touch, gk::Event* event) override;

  private:
    void Open_Category(int k);
    bool Create_Magnet(gk::Vec2 world);
    bool Lift_Magnet(gk::Vec2 world);
    void Park_Ring();
    gk::Sprite* Magnet(int tag) const;
    bool Busy() const;
};
