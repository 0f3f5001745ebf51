// Vegetable catch (level 3): vegetables are tossed in arcs from both sides of the kitchen, faster and
// faster. The child holds the chopping board and slides it along the bottom; a vegetable landing on it hops
// into the cooking pot with a splash and scores. Missed ones fall out of the screen. Endless.
#pragma once

#include <deque>

#include "engine/Label.h"
#include "engine/Particles.h"
#include "kit/Mini_Game.h"

class Vegetable_Move : public Mini_Game {
  public:
    static gk::Scene* createScene() { return Mini_Game::createScene<Vegetable_Move>(); }

    static constexpr float Start_Interval = 1.5f;
    static constexpr float Min_Interval = 0.5f;

    // --- fields ---
    bool Dragging = false;      // catches are only tested while a finger holds the board
    int Vegetable_Counter = 0;  // the tag of the latest vegetable
    float Throw_Interval = Start_Interval;
    int Score = 0;
    unsigned Put_Sound_ID = 0;     // the last board knock, stopped before the next
    unsigned Splash_Sound_ID = 0;  // the last splash, stopped before the next
    float Target_X = 0;            // where the latest throw lands
    // The vegetables still in the air, oldest first; the catch scan walks these instead of every tag issued.
    std::deque<gk::Handle<gk::Sprite>> Flying;

    gk::Sprite* Score_Box = nullptr;
    gk::Label* Score_Label = nullptr;
    gk::Sprite* Pot_Back = nullptr;
    gk::Sprite* Pot_Water = nullptr;
    gk::Sprite* Pot_Front = nullptr;
    gk::ParticleSystem* Splash = nullptr;
    gk::Sprite* Board = nullptr;
    gk::Sprite* Arrow = nullptr;
    gk::Sprite* Catch_Zone = nullptr;  // hidden, just above the board

    // --- creation ---
    bool init() override;
    void Tap_Sound() override;  // also cancels a pending Indication_Show

    // --- touches ---
    bool onTouchBegan(gk::Touch* touch, gk::Event* event) override;
    void onTouchMoved(gk::Touch* touch, gk::Event* event) override;
    void onTouchEnded(gk::Touch* touch, gk::Event* event) override;

    // --- timed steps ---
    void Vegetable_Generate();
    void Indication_Show();
    void Generate_Label();

    // --- per-frame step ---
    void update(float dt) override;

  private:
    void Catch(gk::Sprite* vegetable);
};
