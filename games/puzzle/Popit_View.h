// The pop-it (level 13): a silicone toy full of coloured bubbles. A touch or a sliding finger pops the
// bubbles; when the last one is popped the toy turns over and every bubble springs back up. Two arrows slide
// between four toys. There is no goal; the child leaves through the panel.
//
// A bubble is up while its own opacity is 255 and popped while it is 0 (its pressed picture below shows).
#pragma once

#include <array>

#include "kit/Mini_Game.h"

class Popit_View : public Mini_Game {
  public:
    static gk::Scene* createScene() { return Mini_Game::createScene<Popit_View>(); }
    static constexpr int Shape_Total = 4;
    static constexpr int Max_Bubbles = 42;

    // --- fields (index 0 unused: shapes and bubbles count from 1) ---
    int Shape_No = 1;
    static constexpr std::array<int, Shape_Total + 1> Bubble_Count{0, 24, 27, 42, 25};
    int Pop_Count = 0;
    std::array<std::array<int, Max_Bubbles + 1>, Shape_Total + 1> Bubble_Colour{};
    std::array<gk::Sprite*, Shape_Total + 1> Popit_Shape{};
    std::array<std::array<gk::Sprite*, Max_Bubbles + 1>, Shape_Total + 1> Bubble{};
    gk::Sprite* Next_Button = nullptr;
    gk::Sprite* Prev_Button = nullptr;
    gk::Vec2 Last_Touch;  // world units

    // --- creation ---
    bool init() override;
    void Color_Pass(int shape, int bubble);
    void ShapeDot_Position();

    // --- touches ---
    bool onTouchBegan(gk::Touch* touch, gk::Event* event) override;
    void onTouchMoved(gk::Touch* touch, gk::Event* event) override;
    void Pop_Dot_Action();

    // --- timed steps ---
    void Next_Prev_Click(int direction);
    void Reset_Popit(int shape);

  private:
    bool Button_Free(gk::Sprite* button, gk::Sprite* other, gk::Vec2 point) const;
    // Every bubble of `shape` up again after `delay`.
    void Refill(int shape, float delay);
};
