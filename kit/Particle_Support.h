// The few particle-system operations the kit needs, in one place, so the effects do not depend on the
// particle engine's details.
#pragma once

#include <string>

#include "engine/Node.h"

namespace gk {
class ParticleSystem;
}

namespace particles {

// A stopped-or-running system from a ".plist" file; null (with a log line) when it cannot be made.
gk::ParticleSystem* Create(const std::string& file);
gk::Node* Node_Of(gk::ParticleSystem* ps);
void Stop(gk::ParticleSystem* ps);
void Restart(gk::ParticleSystem* ps);
// The file's emission duration in seconds (an endless file answers a sane finite value).
float Duration(gk::ParticleSystem* ps);
// Removes the system from its parent once it has emitted everything and its last particle is gone.
void Remove_When_Finished(gk::ParticleSystem* ps);
// Marks a system as kept by its caller: it stays after finishing.
void Keep(gk::ParticleSystem* ps);
bool Is_Kept(gk::ParticleSystem* ps);

}  // namespace particles
