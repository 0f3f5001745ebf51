// The memory match (level 12): eight face-down cards in four rows of two. The child turns two cards at a
// time; a pair stays open and is celebrated, two different pictures turn back. A finished board shrinks
// away and the next of three picture themes is dealt; the game goes on until the child leaves it through
// the panel.
//
// Per board: dealt -> first card up -> second card up (touch off) -> pair found (touch on at once) or
// mismatch (cards turn back, touch on 0.8 s later) -> ... -> all pairs -> 3 s -> board shrinks -> 1 s ->
// next theme. Only the parity of Tap_Count tells a first card from a second one.
//
// Card files: "MMV_Back_Card_%d.png" is a picture to be matched, "MMV_Front_Card_%d.png" the cover over it.
#pragma once

#include <array>
#include <string>

#include "kit/Mini_Game.h"

class Memory_Match_View : public Mini_Game {
  public:
    static gk::Scene* createScene() { return Mini_Game::createScene<Memory_Match_View>(); }
    static constexpr int Max_Cards = 8;
    static constexpr int Theme_Count = 3;

    // --- fields (index 0 of every table is unused: rows, columns, slots and pictures count from 1) ---
    int Row_Count = 0;
    int Col_Count = 0;
    int Card_Count = 0;
    std::array<gk::Vec2, Max_Cards + 1> Slot_Pos{};
    std::array<int, Max_Cards + 1> Slot_Order{};
    std::array<std::string, Max_Cards / 2 + 1> Picture_Name{};
    std::string Cover_Name;
    // Cell (r, c), r 1..4, c 1..2; cell (0, 0) never holds a card.
    std::array<std::array<gk::Sprite*, 3>, 5> Picture{};
    std::array<std::array<gk::Sprite*, 3>, 5> Cover{};
    int Theme = 0;
    int Tap_Count = 0;  // accepted card taps since the scene was created; never reset
    int Pair_Count = 0;
    int Pick_Row = 0, Pick_Col = 0;
    std::string Pick_Name;
    int Last_Row = 0, Last_Col = 0;
    std::string Last_Name;

    // --- creation ---
    bool init() override;
    void Data_Store();             // slot positions and a fresh shuffle of the slot order
    void Enter_Effect() override;  // deals a board

    // --- touches ---
    bool onTouchBegan(gk::Touch* touch, gk::Event* event) override;
    void Box_Click_Action(int row, int column);

    // --- timed steps ---
    void Pair_Check();
    void Reset_Box();
    void Reset_All_Data();

  private:
    void Fill_Theme_Names();
    // The picture number of slot k (1..Card_Count): 1, 2, 3, 4, 1, 2, 3, 4.
    int Picture_Of_Slot(int k) const { return (k - 1) % (Card_Count / 2) + 1; }
    void Turn_Back(int row, int column, bool sound);
};
