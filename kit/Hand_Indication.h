// The hint hand: a pointing hand that taps a spot, slides from a tool to its target, or walks four points.
// Every level adds one at z-order 3 and publishes it in its hand global; it never reacts to touches.
#pragma once

#include "engine/Node.h"
#include "engine/Sprite.h"
#include "kit/Conventions.h"

class Hand_Indication : public gk::Layer {
  public:
    static Hand_Indication* create();
    virtual bool init();

    // Parking spot of hidden parts: the kit's one off-screen point.
    static constexpr gk::Vec2 Park_Point = Parked;

    void HideHand();
    void HideRound1();
    void HideRound2();
    void HideArrow1();
    // The four together, as levels do before every new hint and on every accepted tap.
    void Hide_All();

    // After `delay`: show at `point`, then `times` taps (scale - 0.1 and back, 0.3 s each). Stays shown.
    void TapEffect(gk::Vec2 point, float delay, float scale, int times, int rotation);
    // After `delay`, `times` times: appear at `from`, move to `to` over 1.5 s, fade 0.5 s; then park.
    void OneWayMove(gk::Vec2 from, gk::Vec2 to, int rotation, float delay, float scale, int times);
    // After `delay`, `times` times along p1..p4 (0.1, 0.8, 0.8, 0.8 s), fade 0.8 s; then park.
    void FourMove(gk::Vec2 p1, gk::Vec2 p2, gk::Vec2 p3, gk::Vec2 p4, int rotation, float delay, float scale,
                  int times);

    // Parts (owned by this layer's node tree).
    gk::Sprite* Hand = nullptr;    // "Hand_indication.png", anchor (0.6, 1)
    gk::Sprite* Round1 = nullptr;  // "Round_Indication.png"
    gk::Sprite* Round2 = nullptr;  // empty picture
    gk::Sprite* Arrow1 = nullptr;  // "Arrow_Indication.png", anchor (0.5, 0)

  protected:
    Hand_Indication() = default;
    void Start_Hint(float rotation, float scale);
};
