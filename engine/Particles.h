// Particle systems described by property-list files (see docs/formats.md): gravity and radial emitters.
//
// Emission runs for the file's duration (-1: for ever) at maxParticles / particleLifespan particles per
// second. getDuration() is always finite so that "wait the duration, then remove" works for every file: an
// endless file reports its visible duration, the longest life of one particle. A broken or missing file logs
// one line and gives an inert system that emits nothing.
#pragma once

#include <random>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/PList.h"
#include "engine/Texture.h"

namespace gk {

struct ParticleConfig {
    int maxParticles = 0;
    float duration = -1;
    int emitterType = 0;  // 0 gravity, 1 radial
    float life = 1, lifeVar = 0;
    float speed = 0, speedVar = 0;
    float angle = 0, angleVar = 0;  // degrees, counter-clockwise from +x
    Vec2 gravity;
    float radialAccel = 0, radialAccelVar = 0, tangentialAccel = 0, tangentialAccelVar = 0;
    float startSize = 0, startSizeVar = 0, endSize = 0, endSizeVar = 0;  // endSize -1: keep the start size
    float startSpin = 0, startSpinVar = 0, endSpin = 0, endSpinVar = 0;  // degrees
    Color4F startColor, startColorVar{0, 0, 0, 0}, endColor, endColorVar{0, 0, 0, 0};
    Vec2 sourcePosition, posVar;
    float maxRadius = 0, maxRadiusVar = 0, minRadius = 0, rotatePerSecond = 0, rotatePerSecondVar = 0;
    std::string textureFileName, textureImageData;
    int blendSrc = 770, blendDst = 771;  // 771: normal, 1: additive
};

// Reads a particle description; false with `error` when the document is not one. Out-of-range values are
// clamped to what the simulation can bear.
bool particleConfigFromPList(const plist::Value& doc, ParticleConfig& out, std::string& error);
// Base64 text of a gzip or zlib stream to its bytes; false when either layer is broken. `maxOut` bounds the
// inflated size.
bool decodeEmbeddedImage(const std::string& base64, std::string& bytes, size_t maxOut = 16u << 20);

class ParticleSystem : public Node {
  public:
    enum class PositionType { FREE, RELATIVE, GROUPED };

    static ParticleSystem* create(const std::string& plistFile);
    static ParticleSystem* createWithConfig(const ParticleConfig& config);

    // Starts emitting afresh (live particles vanish).
    void resetSystem();
    // Stops emitting; live particles finish their lives.
    void stopSystem();
    bool isActive() const { return active_; }
    size_t getParticleCount() const { return particles_.size(); }
    // False when the file was missing or broken.
    bool isLoaded() const { return loaded_; }

    // Seconds of emission: the file's duration, or for an endless file its visible duration.
    float getDuration() const;
    // The duration as written (-1 for endless).
    float getFileDuration() const { return config_.duration; }
    bool isEndless() const { return config_.duration < 0; }
    void setDuration(float d);
    // One-shot systems can remove themselves once emission is over and the last particle died.
    void setAutoRemoveOnFinish(bool r) { autoRemove_ = r; }
    bool isAutoRemoveOnFinish() const { return autoRemove_; }

    void setTexture(TexturePtr tex);
    void setTexture(const std::string& file);
    const TexturePtr& getTexture() const { return texture_; }
    void setStartColor(Color4F c) { config_.startColor = c; }
    void setEndColor(Color4F c) { config_.endColor = c; }
    void setStartColorVar(Color4F c) { config_.startColorVar = c; }
    void setEndColorVar(Color4F c) { config_.endColorVar = c; }
    Color4F getStartColor() const { return config_.startColor; }
    Color4F getEndColor() const { return config_.endColor; }
    // FREE (default): particles stay where they were born when the node moves; GROUPED: they move with it.
    void setPositionType(PositionType t) { positionType_ = t; }
    PositionType getPositionType() const { return positionType_; }
    void setEmissionRate(float r) { emissionRate_ = r > 0 ? r : 0; }
    float getEmissionRate() const { return emissionRate_; }
    void setTotalParticles(int n);
    int getTotalParticles() const { return config_.maxParticles; }
    const ParticleConfig& getConfig() const { return config_; }
    void setAdditive(bool a) { config_.blendDst = a ? 1 : 771; }

    void update(float dt) override;
    void draw(RenderContext& ctx, const DrawState& state) override;
    const char* getTypeName() const override { return "ParticleSystem"; }
    void dumpProps(nlohmann::json& out) const override;

  protected:
    ParticleSystem();

  private:
    struct Particle {
        Vec2 pos, start;  // pos: from the emitter; start: the node's world origin at birth (free mode)
        Color4F color, deltaColor;
        float size = 0, deltaSize = 0, rotation = 0, deltaRotation = 0, life = 0;
        Vec2 dir;  // gravity mode velocity
        float radialAccel = 0, tangentialAccel = 0;
        float angle = 0, degreesPerSecond = 0, radius = 0, deltaRadius = 0;  // radial mode
    };
    void applyConfig(const ParticleConfig& c);
    void emit(const Affine& toWorld);
    float rnd();  // -1..1

    ParticleConfig config_;
    std::vector<Particle> particles_;
    TexturePtr texture_;
    std::minstd_rand rng_;
    float emissionRate_ = 0, emitCounter_ = 0, elapsed_ = 0;
    bool active_ = false, loaded_ = false, autoRemove_ = false;
    PositionType positionType_ = PositionType::FREE;
    std::string file_;
};

}  // namespace gk
