// The character match (level 11): five characters cut into a head, a body and a legs band. Each band shows
// one character's strip and its arrows slide the strip to the next or previous character; when the three
// strips show one character the puzzle is solved, the arrows fly off and a fresh deal follows 3 s later.
//
// Each band's five pictures are full-screen pictures whose artwork covers only the band's own strip, so a
// slide moves the whole strip sideways by the picture's width (852) and the other bands stay put.
#pragma once

#include <array>

#include "kit/Mini_Game.h"

class Character_Match : public Mini_Game {
  public:
    static gk::Scene* createScene() { return Mini_Game::createScene<Character_Match>(); }
    static constexpr int Character_Count = 5;
    static constexpr int Band_Count = 3;  // 0 head, 1 body, 2 legs
    static constexpr float Slide = 852;   // the width of a band picture

    // --- fields (index 0 of the per-picture tables is unused: pictures count from 1) ---
    std::array<std::array<int, Character_Count + 1>, Band_Count> Band_Order{};
    std::array<std::array<gk::Sprite*, Character_Count + 1>, Band_Count> Band_Pic{};
    std::array<int, Band_Count> Band_Index{1, 1, 1};
    std::array<gk::Sprite*, Band_Count> Next_Arrow{};
    std::array<gk::Sprite*, Band_Count> Prev_Arrow{};
    gk::Layer* Pictures_Layer = nullptr;
    gk::Sprite* Done_Marker = nullptr;

    // --- creation ---
    bool init() override;
    bool Own_Item_At(gk::Vec2 p) const override;
    void Shuffle_Data();

    // --- touches ---
    void onTouchEnded(gk::Touch* touch, gk::Event* event) override;
    void Common_Next_Prev(gk::Sprite* arrow, int band, float dx);

    // --- timed steps ---
    void View_Done_Check();
    void View_Done() override;

    gk::Sprite* Shown(int band) const { return Band_Pic[band][Band_Index[band]]; }
};
