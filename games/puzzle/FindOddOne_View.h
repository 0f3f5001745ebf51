// The odd one out (level 18): nine objects in a 3 x 3 grid, eight alike and one different. A wrong tap
// shakes the tapped object; the right tap locks the grid, celebrates, and the grid spins away for the next
// of five picture sets. No hint, no end: sets cycle until the child leaves.
//
// Dealt -> wrong taps (shakes) -> right tap -> 1 s -> spin away -> 1.1 s -> next set.
//
// Object 1 is always the odd one ("FOOV_Objects_%d_2.png"); objects 2..9 show "FOOV_Objects_%d_1.png".
#pragma once

#include <array>
#include <random>

#include "kit/Mini_Game.h"

class FindOddOne_View : public Mini_Game {
  public:
    static gk::Scene* createScene() { return Mini_Game::createScene<FindOddOne_View>(); }
    static constexpr int Object_Count = 9;
    static constexpr int Set_Count = 5;

    // --- fields (index 0 unused: objects count from 1) ---
    int Object_Set = 1;
    std::array<gk::Sprite*, Object_Count + 1> Odd_Object{};  // tag -1: can be tapped, 1: locked
    bool Touch_Open = false;                                 // set by the first Tool_Entry_Exit
    std::mt19937 Shuffle_Source;

    // --- creation ---
    bool init() override;
    void Set_Box_Postion();  // a shuffled object on each grid place
    void Enter_Effect() override;
    void Tool_Entry_Exit() override;

    // --- touches ---
    bool onTouchBegan(gk::Touch* touch, gk::Event* event) override;
    bool Own_Item_At(gk::Vec2 p) const override;

    // --- timed steps ---
    void Reset_All_Data();
};
