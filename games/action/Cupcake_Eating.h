// The cupcake eating (level 4): cupcakes float down from the top and the child slides a hungry monster left
// and right under them. A cupcake that falls into its mouth while a finger is on the screen is eaten: a
// point, crumbs and a chewing mouth, and praise after every tenth one. Endless; the drops come faster for
// the first twelve cupcakes and then keep a steady pace.
#pragma once

#include <deque>
#include <string>

#include "engine/Label.h"
#include "kit/Mini_Game.h"

class Cupcake_Eating : public Mini_Game {
  public:
    static gk::Scene* createScene() { return Mini_Game::createScene<Cupcake_Eating>(); }

    static constexpr float Eater_Min_X = 157;
    static constexpr float Eater_Max_X = 544;
    static constexpr float Turn_Distance = 3;  // smaller finger steps move the eater without turning it

    // --- fields ---
    bool Dragging = false;  // eating is only tested while a finger is down
    int Cupcake_Count = 0;  // cupcakes dropped so far; each cupcake's tag is its number
    float Drop_Interval = 2.0f;
    int Score = 0;
    // The cupcakes still falling, oldest first. The eating scan walks these instead of every tag ever
    // issued, so a long visit keeps its frame cost.
    std::deque<gk::Handle<gk::Sprite>> Cupcakes;

    gk::Sprite* Rays = nullptr;
    gk::Sprite* Ground = nullptr;  // also the eating sound's throttle: it runs a 1.1 s delay per sound
    gk::Sprite* Score_Box = nullptr;
    gk::Label* Score_Label = nullptr;
    gk::Sprite* Eater = nullptr;
    gk::Sprite* Back_Hand = nullptr;
    gk::Sprite* Front_Hand = nullptr;
    gk::Sprite* Eyes = nullptr;
    gk::Sprite* Blink = nullptr;
    gk::Sprite* Mouth = nullptr;

    // --- creation ---
    bool init() override;
    void Character_Create();
    void Eyeblink();
    void Character_Sad();
    void Enter_Effect() override;

    // --- touches ---
    bool onTouchBegan(gk::Touch* touch, gk::Event* event) override;
    void onTouchMoved(gk::Touch* touch, gk::Event* event) override;
    void onTouchEnded(gk::Touch* touch, gk::Event* event) override;

    // --- timed steps ---
    void Cupcake_Create();
    void Tool_Done_Appriciation();

    // --- per-frame step ---
    void update(float dt) override;

    // The mouth's box in the layer: its unscaled picture size centred on its position.
    gk::Rect Mouth_Box() const;

  private:
    void Eat(gk::Sprite* cupcake);
    void Particle_Create(const std::string& picture);
};
