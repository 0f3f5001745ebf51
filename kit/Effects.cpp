/*
 * Turns a call into an action sequence or particle node that the engine plays over later frames,
 * so the effect functions return at once and do nothing on a null target. Particle systems are
 * created stopped and started by a callback at the end of the delay. The hit tests, name
 * formatting and pointer check compute their answer directly and leave nodes unchanged.
 */
#include "kit/Effects.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "engine/Action.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Platform.h"
#include "kit/Particle_Support.h"

void Appriciation() {
    char file[32];
    // The remainder is 0 to 5, so adding 1 gives 1 to 6: a random 13 picks file 2. The name is 18
    // characters, well within the buffer.
    std::snprintf(file, sizeof(file), "Appriciation_%u.mp3", gk::random::platform32() % 6u + 1u);
    gk::Audio::get().playEffect(file);
}

void Particle(gk::Node* parent, gk::Vec2 position, float delay, bool big, int z) {
    if (!parent) return;
    gk::ParticleSystem* ps = particles::Create(big ? "PhaseCompleteParticle.plist" : "Tool_Complete.plist");
    if (!ps) return;
    if (big) particles::Node_Of(ps)->setScale(1);
    // Stopped here so that nothing is emitted during the delay; the callback below restarts it.
    particles::Stop(ps);
    gk::Node* node = particles::Node_Of(ps);
    parent->addChild(node, z);
    const char* sound = big ? "Phase_complete.mp3" : "tool_particle.mp3";
    // The extra time lets the last particles fade before RemoveSelf: a big effect of 2 s leaves 3
    // s after its start.
    float linger = particles::Duration(ps) + (big ? 1.0f : 2.0f);
    // The sequence runs on the system's own node, so the captured pointer is the very node that
    // carries the action.
    node->runAction(gk::Sequence(gk::DelayTime(delay), gk::Place(position), gk::CallFunc([ps, sound] {
                                     particles::Restart(ps);
                                     gk::Audio::get().playEffect(sound);
                                 }),
                                 gk::DelayTime(linger), gk::RemoveSelf()));
}

void Frame_Animation_WO_SOUND(gk::Sprite* sprite, float start_delay, int first, int last,
                              const std::string& prefix, int times, float frame_delay) {
    if (!sprite) return;
    auto anim = std::make_shared<gk::Animation>();
    for (int n = first; n <= last; ++n) {
        std::string file = prefix + std::to_string(n) + ".png";
        // Gaps are skipped, not shown blank: 1 to 5 with 3 absent gives four frames, 0.4 s a round
        // at 0.1 s each.
        if (gk::files::exists(file)) anim->addFrame(file);
    }
    anim->delayPerUnit = frame_delay;
    sprite->runAction(gk::Sequence(gk::DelayTime(start_delay), gk::Repeat(gk::Animate(anim), times)));
}

void Scale_In_out(gk::Node* node, float delay, int times) {
    if (!node) return;
    // The resting scale is read now, not after the delay, so call this while the node is at rest;
    // a scale set during the delay is overwritten by the pulse.
    float sx = node->getScaleX(), sy = node->getScaleY();
    auto pulse = gk::Sequence(gk::ScaleTo(0.3f, sx - 0.08f, sy - 0.08f), gk::ScaleTo(0.3f, sx, sy));
    node->runAction(gk::Sequence(gk::DelayTime(delay), gk::Repeat(pulse, times)));
}

void Jelly_effect(gk::Node* node, float delay, int times) {
    if (!node) return;
    float sx = node->getScaleX(), sy = node->getScaleY();
    // Factors rather than fixed steps keep the wobble in proportion and a mirrored node mirrored:
    // a width of 0.5 goes 0.4, 0.5, 0.5, 0.55, 0.45, 0.5 in 0.6 s.
    auto jelly = gk::Sequence(gk::ScaleTo(0.1f, 0.8f * sx, sy), gk::ScaleTo(0.1f, sx, 0.8f * sy),
                              gk::ScaleTo(0.1f, sx, sy), gk::ScaleTo(0.1f, 1.1f * sx, 0.9f * sy),
                              gk::ScaleTo(0.1f, 0.9f * sx, sy), gk::ScaleTo(0.1f, sx, sy));
    node->runAction(gk::Sequence(gk::DelayTime(delay), gk::Repeat(jelly, times), gk::ScaleTo(0.1f, sx, sy)));
}

gk::ParticleSystem* Particle_Use(gk::Node* parent, const std::string& file, float delay, gk::Vec2 position,
                                 int z, int sound) {
    if (!parent) return nullptr;
    gk::ParticleSystem* ps = particles::Create(file);
    if (!ps) return nullptr;
    particles::Stop(ps);
    gk::Node* node = particles::Node_Of(ps);
    node->setPosition(position);
    parent->addChild(node, z);
    // Whether the system is kept is looked up when the delay ends, so a caller can still mark the
    // returned system after this function returns.
    node->runAction(gk::Sequence(gk::DelayTime(delay), gk::CallFunc([ps, sound] {
                                     particles::Restart(ps);
                                     // Armed only once it runs: a stopped system counts as finished.
                                     if (!particles::Is_Kept(ps)) particles::Remove_When_Finished(ps);
                                     if (sound == 1) gk::Audio::get().playEffect("Tool_Enable_SFX.mp3");
                                     if (sound == 2) gk::Audio::get().playEffect("cheer sound.ogg");
                                 })));
    return ps;
}

// Works on either side of the delay: before it, the callback finds the system in the kept list;
// after it, Keep switches auto-removal off again.
void Particle_Keep(gk::ParticleSystem* system) {
    if (system) particles::Keep(system);
}

bool Object_Touch(gk::Node* parent, gk::Node* node, gk::Vec2 point) {
    if (!parent || !node) return false;
    if (node->getParent() == parent) return node->getBoundingBox().containsPoint(point);
    gk::Node* own = node->getParent();
    if (!own) return false;
    // Goes through world space because the node's position is relative to its own parent, while
    // the point is in the space of `parent`.
    gk::Vec2 p = parent->convertToNodeSpace(own->convertToWorldSpace(node->getPosition()));
    gk::Size s = node->getContentSize();
    // A position of (100, 50) and a size of 40 by 20 accept x from 80 to 120 and y from 40 to 60.
    return gk::Rect(p.x - s.width / 2, p.y - s.height / 2, s.width, s.height).containsPoint(point);
}

bool Within_Reach(gk::Vec2 a, gk::Vec2 b, float reach) {
    constexpr float Slack = 0.01f;
    // The area is a square, not a circle: with a reach of 10, offsets of 10 and 10 pass although
    // the distance is about 14.1.
    return std::fabs(a.x - b.x) <= reach + Slack && std::fabs(a.y - b.y) <= reach + Slack;
}

std::string Numbered(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list again;
    // The measuring pass uses up `args`, so the writing pass needs its own copy, closed by its own
    // va_end.
    va_copy(again, args);
    const int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    // A formatting error gives a negative length, which becomes an empty name.
    std::string name(size_t(std::max(length, 0)), '\0');
    // The extra byte is for the terminator, which lands on the string's own: "BS_Balloon_%d.png"
    // with 12 has length 17 and passes 18.
    if (length > 0) std::vsnprintf(name.data(), name.size() + 1, format, again);
    va_end(again);
    return name;
}

gk::Vec2 Finger_Lift(gk::Vec2 lift) {
    gk::Director* d = gk::Director::getInstance();
    // Without a director the lift is returned unchanged, as for a finger.
    return d && d->input().isPointerMouse() ? gk::Vec2(0, 0) : lift;
}
