// The half-picture puzzle (level 22): four boxes show the left halves of four pictures; a panel rises with
// the right halves in mixed order, and the child drags each right half onto the box it completes. Four
// boxes make a stage; the second stage brings four more pictures, and after it the scene starts afresh
// with a new order.
//
// Stage 1 (boxes 1..4) -> 4 placed -> 1 s -> boxes slide away, panel down -> 1 s -> stage 2 (boxes 5..8)
// -> 8 placed -> 1 s -> a new scene. The hint hand shows once per scene (background tag -1, then 1).
//
// Picture files: "HP_Use_%d_1.png" is the left half of picture n, "HP_Use_%d_2.png" its right half.
#pragma once

#include <array>

#include "kit/Mini_Game.h"

class HalfPuzzle : public Mini_Game {
  public:
    static gk::Scene* createScene() { return Mini_Game::createScene<HalfPuzzle>(); }
    static constexpr int Picture_Count = 8;
    static constexpr int Per_Stage = 4;

    // --- fields (index 0 of every table is unused: boxes, slots and pictures count from 1) ---
    int Stage_No = 1;
    std::array<int, Picture_Count + 1> Picture_Order{};
    std::array<gk::Sprite*, Picture_Count + 1> Half_Box{};
    std::array<gk::Sprite*, Picture_Count + 1> Left_Half{};
    std::array<gk::Sprite*, Picture_Count + 1> Right_Half{};
    std::array<gk::Sprite*, Picture_Count + 1> Half_Thumb{};
    std::array<int, Picture_Count + 1> Slot_Of{};
    std::array<gk::Vec2, Picture_Count + 1> Slot_Pos{};
    gk::Sprite* Half_Panel = nullptr;
    int Selected_Piece = 0;
    int Placed_Count = 0;

    int First_Box() const { return Stage_No == 1 ? 1 : Per_Stage + 1; }

    // --- creation ---
    bool init() override;
    void Set_Slots();  // the stage's panel slots, shuffled
    void Enter_Effect() override;

    // --- touches ---
    bool onTouchBegan(gk::Touch* touch, gk::Event* event) override;
    void onTouchMoved(gk::Touch* touch, gk::Event*) override { Carry_Move(touch); }
    void onTouchEnded(gk::Touch*, gk::Event*) override { Carry_Drop(); }
    bool Drop_Tool() override { return Thumb_Set_Call(); }
    bool Thumb_Set_Call();  // false: no box or the wrong one, still carried
    void Tool_End() override;

    // --- timed steps ---
    void Reset_All_Data();
    void View_Done() override;
};
