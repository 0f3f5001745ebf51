// The maze (level 21): tilt the device to roll a ball through one of four maze layouts into the hole. The
// ball is sucked in, the praise plays and the scene is rebuilt with the next layout, round and round.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "engine/Physics.h"
#include "kit/Mini_Game.h"

class Maze_Puzzle_View : public Mini_Game {
  public:
    static gk::Scene* createScene() { return Mini_Game::createScene<Maze_Puzzle_View>(); }
    Maze_Puzzle_View();
    ~Maze_Puzzle_View() override;

    static constexpr int Layouts = 4;
    static constexpr float Tilt_Speed = 50;  // metres per second per unit of tilt

    // --- fields ---
    bool Finished = false;
    gk::Vec2 Tilt;  // the last accelerometer reading's x and y
    std::unique_ptr<gk::ShapeWorld> World;
    b2Body* Border_Body = nullptr;
    b2Body* Maze_Body = nullptr;
    b2Body* Ball_Body = nullptr;
    gk::Sprite* Box = nullptr;
    std::array<gk::Sprite*, Layouts + 1> Maze{};  // 1..4
    gk::Sprite* Hole = nullptr;
    gk::Sprite* Ball = nullptr;
    gk::Sprite* Tilt_Hint = nullptr;
    gk::Sprite* Keys_Hint = nullptr;  // the arrow keys and a stick, where no tilt sensor exists
    gk::Vec2 Touch_At;

    // --- creation ---
    bool init() override;
    void Enter_Effect() override;

    // --- touches and tilt ---
    void onTouchMoved(gk::Touch* touch, gk::Event* event) override;
    void onTouchEnded(gk::Touch* touch, gk::Event* event) override;
    bool onTouchBegan(gk::Touch* touch, gk::Event* event) override;
    void On_Tilt(double x, double y);

    // --- timed steps ---
    void Ball_In_Hole();
    void View_Done() override;

    // --- per-frame step ---
    void update(float dt) override;

  private:
    b2Body* Static_Body(gk::Sprite* picture, const std::string& shape);
};
