// The idle animations of the 36 message emoji. An emoji is its face picture ("MV_Emoji_<n>.png") plus part
// pictures added as the face's children; the same animation runs on the picker's emoji and on every copy in
// a message, around the scale the face has when it starts. Everything is engine actions that repeat for ever:
// nothing here runs per frame or stops an emoji; it animates until its node goes away.
#pragma once

#include "engine/Node.h"
#include "engine/Sprite.h"
#include "engine/Types.h"

constexpr int Emoji_Count = 36;

// Emoji 18 is shown red (its picture is a plain face); the message view's tap tint returns it to this.
constexpr gk::Color3B Emoji_Red{255, 86, 74};
constexpr gk::Color3B Emoji_Orange{255, 168, 64};

// Starts emoji n's animation (1..36) on its face; a null face or another n does nothing.
void Emoji_Apply(int n, gk::Sprite* face);

// After `delay`, `loops` times (-1: for ever) six squash-and-stretch steps of `step` seconds each, around the
// node's scale at the call.
void Emoji_Jelly_effect(gk::Node* node, float delay, int loops, float step);
