// The hot air balloon (level 10): a balloon with seven outlined holes flies in with a passenger; one shape
// card at a time drops in at the top and the child drags it onto the hole of the same shape, which fills
// with the coloured shape. After seven the balloon flies away and one of the other design comes with the
// same shape order; after the second balloon the level starts afresh.
//
// Per balloon: arrival (2 s) -> card drops in and turns (0.6 s, untouchable meanwhile) -> dragged -> filled
// (next card 0.2 s later) or sent back -> ... -> seven placed -> flies away -> next balloon or a fresh scene.
#pragma once

#include <array>

#include "kit/Mini_Game.h"

class Hot_Air_Balloon : public Mini_Game {
  public:
    static gk::Scene* createScene() { return Mini_Game::createScene<Hot_Air_Balloon>(); }
    static constexpr int Shape_Count = 7;

    // --- fields (index 0 of the shape tables is unused: shapes count from 1) ---
    int Design = 1;
    std::array<int, Shape_Count + 1> Shape_Order{};
    int Placed_Count = 0;
    int Balloons_Done = 0;
    gk::Sprite* Host = nullptr;
    gk::Sprite* Card = nullptr;
    gk::Sprite* Balloon = nullptr;
    gk::Sprite* Passenger = nullptr;
    std::array<gk::Sprite*, Shape_Count + 1> Slot{};
    std::array<gk::Sprite*, Shape_Count + 1> Filled{};
    bool Restarting = false;

    // --- creation ---
    bool init() override;
    void Shuffle_Value();
    void Enter_Effect() override;

    // --- touches ---
    bool onTouchBegan(gk::Touch* touch, gk::Event* event) override;
    void onTouchMoved(gk::Touch* touch, gk::Event*) override { Carry_Move(touch); }
    void onTouchEnded(gk::Touch*, gk::Event*) override { Carry_Drop(); }
    bool Drop_Tool() override { return Set_Shape_Call(); }
    bool Set_Shape_Call();  // false: not on the wanted slot (the miss is said, the card goes back)
    void Tool_End() override;

    // --- timed steps ---
    void Thumb_Reset();
    void View_Done() override;

    int Wanted_Shape() const { return Shape_Order[Placed_Count]; }
    // A slot's bottom centre in layer space.
    gk::Vec2 Slot_Point(int k) const;
};
