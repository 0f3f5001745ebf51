// The dot connect (level 17): numbered dots on a sheet of paper over a faint guide picture. The child draws
// with one finger from dot 1 to 2, 3 ... and from the last dot back to dot 1; every joined pair leaves a
// thick black line. A closed outline gives way to the coloured drawing with a burst, and the next of three
// drawings follows. The game never ends on its own.
//
// Per drawing: set up -> chain grows dot by dot (one or several strokes) -> closed -> 1 s -> reveal -> 2 s ->
// next drawing -> 0.52 s -> set up. Drawings cycle 1, 2, 3, 1 ... from a random start.
//
// Dot states (tag): -1 open, 1 joined (a line leaves it), 2 dot 1 once the outline is closed. Dot 0 is a
// hidden start marker with tag 1, so dot 1 is the first dot a stroke can start on.
#pragma once

#include <array>

#include "engine/DrawNode.h"
#include "engine/Label.h"
#include "engine/Particles.h"
#include "kit/Mini_Game.h"

class Dot_Connect_View : public Mini_Game {
  public:
    static gk::Scene* createScene() { return Mini_Game::createScene<Dot_Connect_View>(); }
    static constexpr int Drawing_Count = 3;
    static constexpr int Max_Dot = 20;

    // --- fields (index 0 of the drawing tables is unused) ---
    int Drawing_No = 1;
    std::array<int, Drawing_Count + 1> Last_Dot{0, 18, 18, 20};
    std::array<gk::Sprite*, Max_Dot + 1> Dot{};
    std::array<gk::Label*, Max_Dot + 1> Dot_Label{};
    int Cur_Dot = 0;
    bool Is_Drawing = false;
    gk::DrawNode* Band_Line = nullptr;   // from Dot[Cur_Dot] to the finger
    gk::DrawNode* Done_Lines = nullptr;  // the joined pairs
    gk::ParticleSystem* Finger_Particle = nullptr;
    std::array<gk::Sprite*, Drawing_Count + 1> Drawing{};
    gk::Sprite* Paper = nullptr;

    // --- creation ---
    bool init() override;
    void Dot_Position();
    void Enter_Effect() override;  // sets the current drawing up

    // --- touches ---
    bool onTouchBegan(gk::Touch* touch, gk::Event* event) override;
    void onTouchMoved(gk::Touch* touch, gk::Event* event) override;
    void onTouchEnded(gk::Touch* touch, gk::Event* event) override;

    // --- timed steps ---
    void Enable_Object();     // reveals the finished drawing
    void Reset_Level_Data();  // moves on to the next drawing

  private:
    int Last() const { return Last_Dot[Drawing_No]; }
    gk::Sprite* Dot_At(int i) const { return Dot[i]; }
    void Join(int from, int to);  // the line of a joined pair, with its buzz and sound
};
