// Donut collect (level 5): donuts rain down, faster and faster, and the child slides the unicorn left and
// right to catch them on its horn. A donut landing on the horn is stacked there (at most two show) and
// scores; one that hits the unicorn from the side bounces away with sprinkles. Endless: no failure, no end.
#pragma once

#include <deque>

#include "engine/Label.h"
#include "kit/Mini_Game.h"

class Donut_Collect : public Mini_Game {
  public:
    static gk::Scene* createScene() { return Mini_Game::createScene<Donut_Collect>(); }

    static constexpr float Start_Interval = 2.0f;
    static constexpr float Min_Interval = 0.5f;
    static constexpr float Min_X = 0, Max_X = 440;  // the character's x while dragged

    // --- fields ---
    bool Dragging = false;  // catches are only tested while a finger is down
    int Donut_Counter = 0;  // the tag of the latest falling donut
    float Drop_Interval = Start_Interval;
    int Score = 0;
    int Stack_Level = 0;  // 0..2 donuts showing on the horn
    int Horn_Count = 0;   // donuts caught
    // The falling donuts still on the layer, oldest first. The catch scan walks these instead of every tag
    // ever issued, so a frame costs the same however long the child plays.
    std::deque<gk::Handle<gk::Sprite>> Falling;

    gk::Sprite* Score_Box = nullptr;
    gk::Label* Score_Label = nullptr;
    gk::Sprite* Character = nullptr;
    gk::Sprite* Catch_Zone = nullptr;  // invisible, at the horn's tip

    // --- creation ---
    bool init() override;
    void Enter_Effect() override;

    // --- touches ---
    bool onTouchBegan(gk::Touch* touch, gk::Event* event) override;
    void onTouchMoved(gk::Touch* touch, gk::Event* event) override;
    void onTouchEnded(gk::Touch* touch, gk::Event* event) override;

    // --- timed steps ---
    void Donut_Create();
    void Create_Horn_Donut(const std::string& name);
    void Particle_Create(gk::Vec2 position);
    void Appriciation_Call();

    // --- per-frame step ---
    void update(float dt) override;
    gk::Rect Catch_Rect() const;  // the catch zone in layer space, unscaled size

  private:
    void Bounce(gk::Sprite* donut, const gk::Rect& zone);
};
