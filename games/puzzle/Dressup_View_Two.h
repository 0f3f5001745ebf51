// The mix-and-match dress-up (level 27): the dress-up character stands in the middle and three rows of
// arrows step its face, its top and its bottom through 25 pictures each, round and round. No locks, no
// goal, no end; a step is praised at most once every 5 s.
#pragma once

#include <array>

#include "kit/Mini_Game.h"

class Dressup_View_Two : public Mini_Game {
  public:
    static gk::Scene* createScene() { return Mini_Game::createScene<Dressup_View_Two>(); }
    static constexpr int Part_Count = 25;
    static constexpr int Row_Count = 3;  // 1 face, 2 top, 3 bottom

    // --- fields (index 0 of the row tables is unused) ---
    int Face_No = 1;
    int Top_No = 1;
    int Bottom_No = 1;
    gk::Layer* Body_Layer = nullptr;
    gk::Sprite* Face = nullptr;
    gk::Sprite* Top = nullptr;
    gk::Sprite* Bottom = nullptr;
    std::array<gk::Sprite*, Row_Count + 1> Next_Arrow{};
    std::array<gk::Sprite*, Row_Count + 1> Prev_Arrow{};
    gk::Node* Praise_Timer = nullptr;  // runs the praise cool-down

    // --- creation ---
    bool init() override;

    // --- touches ---
    void onTouchEnded(gk::Touch* touch, gk::Event* event) override;
    void Common_Next_Prev(gk::Sprite* arrow, int row);

    // --- timed steps ---
    using Mini_Game::Tool_Done_Particle;
    void Tool_Done_Particle() override;

  private:
    void Create_Character();
};
