#include "kit/Particle_Support.h"

#include <algorithm>
#include <vector>

#include "engine/Particles.h"

namespace particles {

namespace {
// Systems a caller keeps; their handles expire with the nodes.
std::vector<gk::Handle<gk::Node>>& kept() {
    static std::vector<gk::Handle<gk::Node>> list;
    return list;
}
}  // namespace

gk::ParticleSystem* Create(const std::string& file) {
    return gk::ParticleSystem::create(file);
}
gk::Node* Node_Of(gk::ParticleSystem* ps) {
    return ps;
}
void Stop(gk::ParticleSystem* ps) {
    ps->stopSystem();
}
void Restart(gk::ParticleSystem* ps) {
    ps->resetSystem();
}
float Duration(gk::ParticleSystem* ps) {
    return ps->getDuration();
}
void Remove_When_Finished(gk::ParticleSystem* ps) {
    // A system from a missing or broken file never finishes; it has nothing to show either.
    if (!ps->isLoaded()) {
        ps->removeFromParent();
        return;
    }
    ps->setAutoRemoveOnFinish(true);
}

void Keep(gk::ParticleSystem* ps) {
    ps->setAutoRemoveOnFinish(false);
    if (!Is_Kept(ps)) kept().push_back(gk::Handle<gk::Node>(ps));
}

bool Is_Kept(gk::ParticleSystem* ps) {
    auto& k = kept();
    k.erase(std::remove_if(k.begin(), k.end(), [](const gk::Handle<gk::Node>& h) { return h.expired(); }),
            k.end());
    return std::any_of(k.begin(), k.end(), [ps](const gk::Handle<gk::Node>& h) { return h.get() == ps; });
}

}  // namespace particles
