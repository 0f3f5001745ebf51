// The shape fitting (level 7): twelve stages of one, two and then three coloured shape pieces, some drifting
// back and forth with a fog trail. The child drags each piece onto the outline of its own shape and colour;
// a fitted outline blows up into a huge coloured shape behind the next stage. After stage 12 the scene
// starts afresh with new draws.
//
// Pairs belong to groups A, B and C, each with its own stage counter (B joins at stage 5, C at stage 9), so
// the pairs of one stage can be fitted in any order; a stage is set up once every group it uses has got
// there. Piece tag -1 = free, 1 = fitted.
#pragma once

#include <array>
#include <string>

#include "kit/Mini_Game.h"

namespace gk {
class ParticleSystem;
}

class Smart_Shape : public Mini_Game {
  public:
    static gk::Scene* createScene() { return Mini_Game::createScene<Smart_Shape>(); }
    enum Shape_Group { A = 0, B = 1, C = 2 };
    static constexpr int Group_Count = 3;
    static constexpr int Last_Stage = 12;

    // --- fields (slots are indexed by stage number; a group's slots before it joins stay empty) ---
    std::array<int, Group_Count> Group_Stage{1, 0, 0};
    std::array<int, Group_Count> Shape_Kind{2, 0, 0};
    std::array<int, Group_Count> Shape_Colour{1, 0, 0};
    std::array<std::array<gk::Sprite*, Last_Stage + 1>, Group_Count> Shape_Outline{};
    std::array<std::array<gk::Sprite*, Last_Stage + 1>, Group_Count> Shape_Piece{};
    std::array<std::array<gk::ParticleSystem*, Last_Stage + 1>, Group_Count> Trail{};
    int Drag_Group = 0;  // 1..3 while a piece is dragged
    int Variant = 0;     // layout of stages 5 and 7
    bool Fit_Ready = false;
    bool Restarting = false;

    // --- creation ---
    bool init() override;
    void Create_Shape();
    void Set_Position();
    void Random_Shape_Color();
    void Random2_Shape_Color();
    void Random3_Shape_Color();
    void Shape_Set_Image();
    void Enter_Effect() override {}

    // --- touches ---
    bool onTouchBegan(gk::Touch* touch, gk::Event* event) override;
    void onTouchMoved(gk::Touch* touch, gk::Event* event) override;
    // The piece fits while it is moved; one still carried at the lift goes back.
    void onTouchEnded(gk::Touch*, gk::Event*) override { Carry_Drop(); }
    bool Carrying() const override { return Drag_Group != 0; }
    void Thumb_Set_Call() { Fit_Test(A); }
    void Thumb2_Set_Call() { Fit_Test(B); }
    void Thumb3_Set_Call() { Fit_Test(C); }
    void Tool_End() override;
    void Tool_Indication() override {}
    void Tap_Indication() override {}

    // --- timed steps ---
    void Next_Stage();

    // Groups that play in stage s.
    static int Groups_In(int stage) { return stage <= 4 ? 1 : stage <= 8 ? 2 : 3; }

  private:
    void Fit_Test(int group);
    void Fitted(int group);
    void Place_Trail(int group, int stage, gk::Vec2 towards);
    gk::Sprite* Current_Piece(int group) const;
};
