// The balloon pop (level 6): balloons in nine colours float across the sky, every second one carrying a toy.
// A tapped balloon bursts in its colour; its toy drops under physics towards a basket sliding along the
// bottom, and a toy landing in the basket sparkles. Endless: no score, no end.
#pragma once

#include <array>
#include <map>
#include <memory>

#include "engine/Physics.h"
#include "kit/Mini_Game.h"

class Balloon_Pop : public Mini_Game {
  public:
    static gk::Scene* createScene() { return Mini_Game::createScene<Balloon_Pop>(); }
    Balloon_Pop();
    ~Balloon_Pop() override;

    static constexpr int Balloon_Count = 50;
    static constexpr float Toy_Life = 1.5f;

    // --- fields ---
    std::array<gk::Sprite*, Balloon_Count + 1> Balloon{};  // 1..50, children of the layer
    std::array<int, Balloon_Count + 1> Colour_No{};
    std::array<gk::Sprite*, Balloon_Count + 1> Toy{};  // the toy child of each balloon
    int Launch_Cursor = 0;
    int Current_Balloon = 0;
    int Toy_Counter = 0;
    bool Basket_Direction = false;
    gk::Sprite* Basket_Back = nullptr;
    gk::Sprite* Basket_Up = nullptr;
    b2Body* Basket_Body = nullptr;
    std::unique_ptr<gk::ShapeWorld> World;
    // Dropped toys by tag; each leaves the map when it goes, so the catch test never walks past dead tags.
    std::map<int, gk::Handle<gk::Sprite>> Toys;
    gk::Vec2 Touch_At;

    // --- creation ---
    bool init() override;
    void Generate_Boundry();
    void Basket_Create();
    void Generate_Balloon();

    // --- touches ---
    bool onTouchBegan(gk::Touch* touch, gk::Event* event) override;
    void onTouchMoved(gk::Touch* touch, gk::Event* event) override;
    void onTouchEnded(gk::Touch* touch, gk::Event* event) override;

    // --- timed steps ---
    void Move_Balloon();
    void Generate_TOY_Body();
    void Particle_Create();
    void Toy_Collect_Particle_Create();

    // --- per-frame step ---
    void Check_Move(float dt);

    // The burst colour of balloon colour 1..9.
    static gk::Color3B Colour(int number);
};
