// The unicorn run (level 23): an endless runner on a physics scene. The unicorn gallops on the spot while the
// landscape scrolls; patterns of spinning stars arrive from the right, some on floating platforms, some with
// a jump pad. A tap jumps, a second tap in the air jumps again; every star touched flies into the score box.
// No failure, no end.
#pragma once

#include <array>
#include <vector>

#include "engine/Particles.h"
#include "engine/Skeleton.h"
#include "kit/Mini_Game.h"

class UnicornRun_View : public Mini_Game {
  public:
    // A physics scene (gravity (0, -1500)) holding the level layer.
    static gk::Scene* createScene();
    static constexpr int Star_Count_Per_Platform = 7;
    static constexpr int Pad_Tag = 20;

    // --- fields ---
    int Pattern_Counter = 0;
    int Star_Count = 0;
    bool On_Ground = false;
    int Jump_Count = 0;
    bool Rising = false;
    unsigned Jump_Sound_ID = 0;
    gk::Sprite* Host = nullptr;  // runs the timed calls
    std::array<gk::Sprite*, 4> BG_Strip{};
    std::array<gk::Sprite*, 4> Floor_Strip{};
    gk::Sprite* Floor = nullptr;
    gk::Sprite* Score_Box = nullptr;
    gk::Label* Score_Label = nullptr;
    gk::Skeleton* Unicorn = nullptr;
    // The platforms still crossing, oldest first; a finished one is dropped, so the scans stay short.
    std::vector<gk::Handle<gk::Sprite>> Platforms;

    // --- creation ---
    bool init() override;

    // --- touches ---
    bool onTouchBegan(gk::Touch* touch, gk::Event* event) override;

    // --- timed steps ---
    void Genrate_Patterns();
    void After(float delay);  // the next pattern
    void Star_Pattern1();
    void Star_Pattern2();
    void Star_Pattern3();
    void Star_Pattern4();
    void Star_Pattern5();

    // --- per-frame step ---
    void update(float dt) override;
    bool Check_Pad(gk::Sprite* platform);
    void Check_Stars(gk::Sprite* platform);
    void Collect(gk::Sprite* star);  // counts, praises, and sends a star to the score box

  private:
    void Create_Clouds();
    void Create_Unicorn();
    struct Pattern;
    void Build_Pattern(const Pattern& pattern);
    gk::Rect Layer_Rect(gk::Sprite* child) const;
};
