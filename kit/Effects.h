// Shared effects: praise sounds, celebration particles, frame animations, wobbles and hit tests.
// Stateless: each builds actions or nodes on the node it is given. Positions are in that node's space.
#pragma once

#include <string>

#include "engine/Node.h"
#include "engine/Particles.h"
#include "engine/Sprite.h"

// Plays one of "Appriciation_1.mp3" .. "Appriciation_6.mp3" (platform random modulo 6).
void Appriciation();

// One-shot celebration: "PhaseCompleteParticle.plist" + "Phase_complete.mp3" when `big`, else
// "Tool_Complete.plist" + "tool_particle.mp3"; starts after `delay` at `position`, removes itself once the
// file's duration plus 1 s (big) or 2 s (small) has passed.
void Particle(gk::Node* parent, gk::Vec2 position, float delay, bool big, int z);

// Frames "<prefix><n>.png" for n = first..last that exist, `frame_delay` s each, played `times` times after
// `start_delay` (-1: forever).
void Frame_Animation_WO_SOUND(gk::Sprite* sprite, float start_delay, int first, int last,
                              const std::string& prefix, int times, float frame_delay);

// After `delay`, `times` times: scale down by 0.08 over 0.3 s and back over 0.3 s (-1: forever).
void Scale_In_out(gk::Node* node, float delay, int times);

// After `delay`, `times` times the six 0.1 s squash-and-stretch steps, then back to the scale over 0.1 s.
void Jelly_effect(gk::Node* node, float delay, int times);

// A particle system from `file` at `position`, started after `delay` with "Tool_Enable_SFX.mp3" (sound 1),
// "cheer sound.ogg" (sound 2) or nothing. A one-shot system removes itself once it has finished, so callers
// that fire and forget leave nothing behind; a caller that keeps the node to restart it later calls
// Particle_Keep on it.
gk::ParticleSystem* Particle_Use(gk::Node* parent, const std::string& file, float delay, gk::Vec2 position,
                                 int z, int sound);
// Keeps a Particle_Use system alive after it finishes.
void Particle_Keep(gk::ParticleSystem* system);

// Does `point` (in `parent`'s space) lie on `node`? A direct child is tested against its bounding box; a
// deeper node against its unscaled content size centred on its position converted into `parent`'s space.
bool Object_Touch(gk::Node* parent, gk::Node* node, gk::Vec2 point);

// How far a carried piece rides above the touch so that a finger does not hide it. A mouse pointer hides
// nothing, so with a mouse the piece sits under the pointer: what the child sees there is what is dropped.
gk::Vec2 Finger_Lift(gk::Vec2 lift);

// Are the two centres within `reach` of each other on both axes, the boundary included? Positions carry
// float rounding from scales and coordinate changes, so a hundredth of a unit beyond still counts.
bool Within_Reach(gk::Vec2 a, gk::Vec2 b, float reach);

// A numbered content name or key such as "BS_Balloon_%d.png" or "Dress_Item_Lock_%d_%d" filled in; the
// compiler checks a literal format against its numbers.
std::string Numbered(const char* format, ...) __attribute__((format(printf, 1, 2)));
