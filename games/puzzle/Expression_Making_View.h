// The make-a-face game (level 15). A finished face is shown at the top and a blank face below it; the
// child drags the left and right eye halves, then the two mouth halves, from a panel onto the face. The
// finished face speaks, wobbles and slides away, and the next of the eight expressions follows, without end.
//
// Build_Step: -1 pictures sliding in -> 0 eye halves on the panel -> 1 mouth halves -> 2 face finished,
// panel leaving -> 3 pictures sliding out -> the next face at -1.
//
// A half fits a slot exactly when its picture file name (kept as the node's name) equals the slot's.
#pragma once

#include <array>
#include <random>
#include <string>
#include <vector>

#include "kit/Mini_Game.h"

class Expression_Making_View : public Mini_Game {
  public:
    static gk::Scene* createScene() { return Mini_Game::createScene<Expression_Making_View>(); }
    static constexpr int Face_Total = 8;
    enum Slot { Eye_L, Eye_R, Mouth_L, Mouth_R, Slot_Total };

    // --- fields (thumbs count from 1; index 0 unused) ---
    int Target_No = 1;
    int Build_Step = -1;
    gk::Sprite* Hint_Card = nullptr;
    gk::Sprite* Face_Node = nullptr;
    std::array<gk::Sprite*, Slot_Total> Slots{};  // Eye_L_Slot, Eye_R_Slot, Mouth_L_Slot, Mouth_R_Slot
    gk::Sprite* Bottom_Panel = nullptr;
    std::array<gk::Sprite*, Face_Total + 1> Eye_Thumb{};
    std::array<gk::Sprite*, Face_Total + 1> Mouth_Thumb{};
    gk::Sprite* Drag_Piece = nullptr;  // the kit's tool node
    int Picked_Thumb = 0;
    bool Is_Dragging = false;
    bool Drop_Checking = false;
    std::mt19937 Random;

    // --- creation ---
    bool init() override;
    void Enter_Effect() override;
    void Postion_Set();
    void Eye_Thumb_Set();
    void Mouth_Thumb_Set();
    std::vector<int> generate_non_repeating_random_numbers(int count, const std::vector<int>& excluded);

    // --- touches ---
    bool onTouchBegan(gk::Touch* touch, gk::Event* event) override;
    void onTouchMoved(gk::Touch* touch, gk::Event*) override { Carry_Move(touch); }
    void onTouchEnded(gk::Touch*, gk::Event*) override { Carry_Drop(); }
    bool Carrying() const override { return Is_Dragging; }
    bool Drop_Tool() override { return (Build_Step == 0 || Build_Step == 1) && Place_Expression(); }
    void Click_Common_Action(int thumb, const std::string& picture, gk::Vec2 point);
    bool Place_Expression();  // false: the drop hit no slot
    void Tool_End() override;

    // --- timed steps ---
    void Tool_Entry_Exit() override;

  private:
    std::array<gk::Sprite*, Face_Total + 1>& Thumbs() { return Build_Step == 0 ? Eye_Thumb : Mouth_Thumb; }
    void Thumb_Set(std::array<gk::Sprite*, Face_Total + 1>& thumbs, const char* left, const char* right);
    void Show_Part(bool eyes);  // the panel comes up with the eye (or mouth) halves, all free
    void Mark_Used(std::array<gk::Sprite*, Face_Total + 1>& thumbs);
    void Shuffle(std::vector<int>& list);
};
