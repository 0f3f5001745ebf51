// The jigsaw (level 14): a whole picture stands in the upper part of the screen and a panel rises with its
// nine pieces as thumbnails, three at a time; the child drags each onto the picture, where it snaps only
// at its own place. Nine pieces finish a picture; the second picture is always the other one, and after it
// the scene starts afresh with a random first picture.
//
// Picture -> 9 placed -> panel out (3 s) -> 3 s -> white flash, other picture -> 3 s -> panel in -> 9
// placed -> panel out -> 2 s -> a new scene. The hint hand shows once per scene (background tag -1, then 1).
#pragma once

#include <array>
#include <string>

#include "kit/Mini_Game.h"

class Jigsaw_View : public Mini_Game {
  public:
    static gk::Scene* createScene() { return Mini_Game::createScene<Jigsaw_View>(); }
    static constexpr int Piece_Count = 9;
    static constexpr int Visible_Slots = 3;

    // --- fields (index 0 of every table is unused: pieces and slots count from 1) ---
    int Picture_No = 1;
    gk::Sprite* Full_Picture = nullptr;
    gk::Sprite* Piece_Panel = nullptr;
    std::array<gk::Sprite*, Piece_Count + 1> Thumb{};
    std::array<gk::Sprite*, Piece_Count + 1> Piece{};
    std::array<gk::Vec2, Piece_Count + 1> Thumb_Pos{};
    std::array<int, Piece_Count + 1> Piece_Slot{};
    int Selected_Piece = 0;
    int Placed_Count = 0;
    int Done_Count = 0;
    gk::Sprite* White_Splash = nullptr;
    gk::Node* Timer_Node = nullptr;

    // The place of `piece` of `picture` (1 or 2) on the whole picture, scene coordinates.
    static gk::Vec2 Target(int picture, int piece);

    // --- creation ---
    bool init() override;
    void Shuffle_Value();
    void Use_Picture_Position();
    void Enter_Effect() override;

    // --- touches ---
    bool onTouchBegan(gk::Touch* touch, gk::Event* event) override;
    void onTouchMoved(gk::Touch* touch, gk::Event*) override { Carry_Move(touch); }
    void onTouchEnded(gk::Touch*, gk::Event*) override { Carry_Drop(); }
    bool Drop_Tool() override;
    bool Thumb_Set();  // false: not close enough, still carried
    void Tool_End() override;

    // --- timed steps ---
    void Thumb_Reset();
    void Reset_Data();
    void View_Done() override;
};
