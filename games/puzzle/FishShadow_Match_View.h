// The shadow match (level 9): four dark sea-creature shadows stand in the upper screen and the four
// creatures lie in a mixed row at the bottom; the child drags each onto its own shadow, where it comes alive
// and swims away. Four matches end a round and four other creatures come; the game never ends on its own.
//
// Round: starting (-1, 1 s, touches refused) -> playing (0) -> four matches -> 4 s -> finished (1) -> 0.2 s
// -> reset -> 0.5 s -> next round. Shadow and thumbnail tags: -1 open, 1 matched.
#pragma once

#include <array>

#include "engine/Skeleton.h"
#include "kit/Mini_Game.h"

class FishShadow_Match_View : public Mini_Game {
  public:
    static gk::Scene* createScene() { return Mini_Game::createScene<FishShadow_Match_View>(); }
    static constexpr int Creature_Count = 14;
    static constexpr int Per_Round = 4;

    // --- fields (index 0 of every table is unused: counted from 1) ---
    std::array<int, Per_Round + 1> Creature_Pick{};
    std::array<gk::Sprite*, Per_Round + 1> Shadow{};
    std::array<gk::Sprite*, Per_Round + 1> Fish_Thumb{};
    std::array<gk::Skeleton*, Creature_Count + 1> Creature{};
    int Round_State = -1;
    int Selected_Thumb = 0;
    bool Is_Dragging = false;
    bool Shake_Lock = false;

    static bool Mirrored(int k) { return k == 1 || k == 3; }

    // --- creation ---
    bool init() override;
    void Enter_Effect() override;
    void Tool_Entry_Exit() override;
    void Tool_Indication() override;

    // --- touches ---
    bool onTouchBegan(gk::Touch* touch, gk::Event* event) override;
    void onTouchMoved(gk::Touch* touch, gk::Event*) override { Carry_Move(touch); }
    void onTouchEnded(gk::Touch*, gk::Event*) override { Carry_Drop(); }
    bool Carrying() const override { return Is_Dragging; }
    bool Drop_Tool() override;
    void Shadow_Match();
    void Tool_End() override;

    // --- timed steps ---
    void Reset_Level_Data();
};
