// The balloon splash (level 16): a painting toy. Wherever the child touches or drags, a water balloon in one
// of nine colours is thrown at that spot and bursts into a splash of its colour on the wall. No goal and no
// end: the wall fills up, and the oldest splashes dry away once it holds Splash_Limit of them.
#pragma once

#include <deque>

#include "kit/Mini_Game.h"

class BalloonSplash : public Mini_Game {
  public:
    static gk::Scene* createScene() { return Mini_Game::createScene<BalloonSplash>(); }

    static constexpr float Throw_Gap = 0.1f;  // at most one throw per gap, so a drag leaves a trail
    // Splashes kept on the wall. Without a bound a long drag would grow the scene (and its frame cost)
    // for as long as the child keeps painting.
    static constexpr size_t Splash_Limit = 240;

    // --- fields ---
    gk::Vec2 Touch_At;  // the last touch, in the layer's space
    // BG is the throttle: it runs a Throw_Gap delay per throw; its tag is -1 until the first throw, then 1.
    std::deque<gk::Handle<gk::Sprite>> Splashes;  // thrown balloons, oldest first

    // --- creation ---
    bool init() override;
    void Enter_Effect() override;

    // --- touches ---
    bool onTouchBegan(gk::Touch* touch, gk::Event* event) override;
    void onTouchMoved(gk::Touch* touch, gk::Event* event) override;
    void onTouchEnded(gk::Touch* touch, gk::Event* event) override;
    void Create_Balloon();

    // --- timed steps ---
    void Burst(gk::Sprite* balloon, int number);
    void Particle_Create(int number, gk::Vec2 position, gk::Sprite* balloon);

    // The splash colour of balloon 1..9.
    static gk::Color3B Colour(int number);
};
