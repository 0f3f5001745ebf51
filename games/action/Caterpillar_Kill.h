// The watermelon guard (level 2): a big melon lies in the middle and caterpillars crawl at it from both
// sides, faster and faster. A tap squashes one and scores; a caterpillar that reaches the melon bites a hole
// in it (top of the melon first) and crawls away. When all 27 bites are gone the level starts afresh.
//
// Tutorial (dark overlay, one still caterpillar, the hand tapping on it) -> play (spawns at a shrinking
// interval, squashes, bites) -> 27 bites eaten -> a fresh scene, tutorial included. The score is not kept.
//
// A caterpillar's state is its name: none while walking in, "REACHED" on arrival, "Trigger" while it moves
// onto its bite, "NOTDONE" while it walks away over the bite, "DONE" once the bite is eaten. Arrived ones
// have opacity 254 and can no longer be squashed.
#pragma once

#include <deque>
#include <vector>

#include "engine/Label.h"
#include "engine/Skeleton.h"
#include "kit/Mini_Game.h"

class Caterpillar_Kill : public Mini_Game {
  public:
    static gk::Scene* createScene() { return Mini_Game::createScene<Caterpillar_Kill>(); }
    static constexpr int Bite_Count = 27;

    // --- fields ---
    bool Tutorial = true;
    int Caterpillar_Counter = 0;  // each caterpillar's tag is the count when it was made
    int Next_Chunk = 1;           // the bite the next arriving caterpillar takes
    std::vector<int> Bite_List;   // bites assigned so far, in order
    int Eaten_Count = 0;
    int Score = 0;
    float Spawn_Interval = 2.0f;
    unsigned Kill_Sound_ID = 0;
    unsigned Eating_Sound_ID = 0;
    // The caterpillars still on the layer, oldest first. Squashes and the per-frame step walk these (newest
    // first) instead of every tag ever issued, and the ones that crawled off are dropped, so a long game
    // keeps its frame cost.
    std::deque<gk::Handle<gk::Skeleton>> Caterpillars;

    gk::Sprite* Melon = nullptr;
    std::vector<gk::Sprite*> Bite;  // 1..27; [0] unused
    gk::Sprite* Score_Box = nullptr;
    gk::Label* Score_Label = nullptr;
    gk::Sprite* Dark = nullptr;  // the tutorial's overlay

    // --- creation ---
    bool init() override;
    void Hint_Create();
    void Create_Caterpillar();
    void View_Done() override;  // the fresh scene (the restart below)

    // --- touches ---
    bool onTouchBegan(gk::Touch* touch, gk::Event* event) override;
    void Kill_Generate(gk::Vec2 point);

    // --- timed steps ---
    void Caterpillar_Move(gk::Skeleton* caterpillar);

    // --- per-frame step ---
    void update(float dt) override;

  private:
    gk::Skeleton* Find(int tag) const;
    void Arrive(gk::Skeleton* caterpillar);
    void Try_Bite(gk::Skeleton* caterpillar);
    void Restart();
};
