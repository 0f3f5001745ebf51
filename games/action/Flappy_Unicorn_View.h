// The flying unicorn (level 1), the one scored level. Each tap flaps the unicorn upwards against gravity;
// pipe pairs come in from the right every 2.5 s with a spinning coin in their gap. A coin scores one point;
// touching a pipe or the floor ends the run in the panel's game-over popup, which keeps the high score.
//
// Waiting (nothing moves) -> first tap -> flying (pipes, scrolling, gravity) -> failed (everything frozen,
// the unicorn sad) -> 1.3 s -> the game-over popup, whose replay builds a fresh scene. While a panel popup is
// open the flight and the spawns pause.
#pragma once

#include <array>
#include <deque>

#include "engine/Label.h"
#include "engine/Particles.h"
#include "engine/Skeleton.h"
#include "kit/Mini_Game.h"

class Flappy_Unicorn_View : public Mini_Game {
  public:
    static gk::Scene* createScene() { return Mini_Game::createScene<Flappy_Unicorn_View>(); }

    static constexpr float Flap_Speed = 300;  // units per second, upwards
    static constexpr float Gravity = 1000;    // units per second squared
    static constexpr float Spawn_Interval = 2.5f;

    // --- fields ---
    bool Started = false;    // the first tap has come
    bool Game_Over = false;  // the run failed; the per-frame step stops
    float Speed = 0;         // vertical, upward positive
    int Score = 0;
    unsigned Tap_Sound_ID = 0;  // the last flap's sound, stopped before the next one
    // Tags issued so far: coins 1, 2, 3 ..., upper pipes 12001 ..., lower pipes 32001 ...
    int Coin_Tag = 0, Upper_Tag = 12000, Lower_Tag = 32000;
    // The spawned pieces still on the layer, in tag order. The collision scans walk these instead of every
    // tag ever issued, so the cost of a frame stays the same however long the run lasts.
    std::deque<gk::Handle<gk::Sprite>> Coins, Upper_Pipes, Lower_Pipes;

    // BG (the frame's background field) is the host node: it never moves and runs the timed sounds.
    std::array<gk::Sprite*, 4> BG_Strip{};
    gk::ParticleSystem* Shine = nullptr;
    gk::Sprite* Floor = nullptr;  // the ground's collision body; tag 1 once it was hit
    std::array<gk::Sprite*, 4> Floor_Strip{};
    gk::Sprite* Score_Box = nullptr;
    gk::Label* Score_Label = nullptr;
    gk::Skeleton* Unicorn = nullptr;
    gk::ParticleSystem* Trail = nullptr;  // starts with the first tap
    gk::Label* Start_Label = nullptr;

    // --- creation ---
    bool init() override;
    void Enter_Effect() override;

    // --- touches ---
    bool onTouchBegan(gk::Touch* touch, gk::Event* event) override;
    void Move_Up_Player();  // one flap

    // --- timed steps ---
    void spawnPipe();
    void Fail_Run();

    // --- per-frame step ---
    void update(float dt) override;

    // The unicorn's hit box for coins (20 x 20) and pipes (50 x 50): its lower-left corner is the centre of
    // the unicorn's box.
    gk::Rect Unicorn_Box(float size) const;

  private:
    void Place_Trail();
    void Scroll_Strips();
    bool Check_Floor();
    void Check_Coins();
    bool Check_Pipes(std::deque<gk::Handle<gk::Sprite>>& pipes);
    void Coin_Caught(gk::Sprite* coin);
};
