/*
 * Reads particle descriptions, simulates the particles and draws them as textured quads. create
 * loads a property list, particleConfigFromPList turns it into a clamped ParticleConfig, and
 * applyConfig stores that, settles on a texture and restarts the system; createWithConfig enters
 * at applyConfig. Each update first emits new particles, then ages and moves all of them, and
 * finally drops the dead ones. active_ governs emission alone, so after stopSystem the living
 * particles run out their time. draw changes nothing in the simulation: it works out each
 * particle's place for the current position type and sends two triangles per particle in one
 * batch.
 */
#include "engine/Particles.h"

#include <SDL.h>
#include <SDL_image.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Render.h"

namespace gk {

namespace {
// Holds for descriptions from files, for createWithConfig and for setTotalParticles alike.
constexpr int kMaxParticles = 5000;

// Clamps while still in double, so a value such as 1e300 is cut to the limit before it is narrowed
// to float.
float clampf(double v, float lo, float hi) {
    return float(std::clamp(v, double(lo), double(hi)));
}

// A soft white dot, for systems whose picture is missing: they still show something sensible.
TexturePtr fallbackTexture() {
    // The weak pointer lets systems share one dot while any of them holds it; after the last lets
    // go, the next call builds a new one.
    static std::weak_ptr<Texture> cached;
    if (auto t = cached.lock()) return t;
    constexpr int kSize = 32;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    auto* px = static_cast<Uint32*>(s->pixels);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // Maps pixel centres to the range -1 to 1: column 0 gives -0.96875 and column 31 gives
            // 0.96875.
            float dx = (float(x) + 0.5f) / kSize * 2 - 1, dy = (float(y) + 0.5f) / kSize * 2 - 1;
            float a = std::clamp(1 - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            // pitch counts bytes, hence the division by the four bytes of a pixel. Squaring makes
            // the edge fade softer: halfway out, a is 0.5 and the alpha is 63.
            px[y * s->pitch / 4 + x] = SDL_MapRGBA(s->format, 255, 255, 255, Uint8(a * a * 255));
        }
    auto t = Texture::fromSurface(s, "(soft dot)");
    SDL_FreeSurface(s);
    cached = t;
    return t;
}

int base64Value(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    // Both the standard and the URL-safe base64 alphabets are accepted.
    if (c == '+' || c == '-') return 62;
    if (c == '/' || c == '_') return 63;
    return -1;
}
}  // namespace

// Undoes base64 first and compression second. maxOut limits the unpacked size, since a short text
// can unpack to a very large one. out is empty whenever the result is false.
bool decodeEmbeddedImage(const std::string& text, std::string& out, size_t maxOut) {
    out.clear();
    std::string raw;
    raw.reserve(text.size() * 3 / 4);
    unsigned acc = 0;
    int bits = 0;
    for (unsigned char c : text) {
        if (c == '=') break;
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
        int v = base64Value(c);
        if (v < 0) return false;
        // Six bits come in per character and a byte goes out once eight are held. For "TW" the
        // values 19 and 22 give 19 * 64 + 22 = 1238 with 12 bits; shifting right by 4 yields 77,
        // the letter M. Bits already used are masked off or shifted out at the top.
        acc = (acc << 6) | unsigned(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            raw.push_back(char((acc >> bits) & 0xff));
        }
    }
    if (raw.empty()) return false;
    z_stream z{};
    if (inflateInit2(&z, 15 + 32) != Z_OK) return false;  // gzip or zlib header, detected
    z.next_in = reinterpret_cast<Bytef*>(raw.data());
    z.avail_in = uInt(raw.size());
    char buf[16384];
    int rc = Z_OK;
    while (rc == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(buf);
        z.avail_out = sizeof buf;
        rc = inflate(&z, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) break;
        out.append(buf, sizeof buf - z.avail_out);
        // Checked after each block, so out passes the limit by at most one buffer before it is
        // thrown away.
        if (out.size() > maxOut) {
            rc = Z_MEM_ERROR;
            break;
        }
        // Room left in the buffer shows that inflate stopped for want of input. With a full buffer
        // there may be more output waiting, so the loop goes round again.
        if (rc == Z_OK && z.avail_in == 0 && z.avail_out != 0) {
            rc = Z_DATA_ERROR;  // truncated stream
            break;
        }
    }
    inflateEnd(&z);
    if (rc != Z_STREAM_END) out.clear();
    return rc == Z_STREAM_END;
}

// Fails only when the top level is no dict or maxParticles is absent. Other missing or unreadable
// members take their defaults, and numbers outside their range are clamped.
bool particleConfigFromPList(const plist::Value& d, ParticleConfig& c, std::string& error) {
    c = ParticleConfig();
    if (!d.isDict()) {
        error = "the top level is not a <dict>";
        return false;
    }
    if (!d.find("maxParticles")) {
        error = "no maxParticles: not a particle description";
        return false;
    }
    auto num = [&](const char* key, double def, float lo, float hi) {
        return clampf(d.number(key, def), lo, hi);
    };
    constexpr float kBig = 1e5f;
    c.maxParticles = int(num("maxParticles", 0, 0, kMaxParticles));
    double dur = d.number("duration", -1);
    // Any negative duration becomes -1, which stands for a system that emits until it is stopped.
    c.duration = dur < 0 ? -1 : clampf(dur, 0, 1e6f);
    c.emitterType = d.number("emitterType", 0) == 1 ? 1 : 0;
    c.life = num("particleLifespan", 1, 0, 1000);
    c.lifeVar = num("particleLifespanVariance", 0, 0, 1000);
    c.speed = num("speed", 0, -kBig, kBig);
    c.speedVar = num("speedVariance", 0, -kBig, kBig);
    c.angle = num("angle", 0, -kBig, kBig);
    c.angleVar = num("angleVariance", 0, -kBig, kBig);
    c.gravity = Vec2(num("gravityx", 0, -kBig, kBig), num("gravityy", 0, -kBig, kBig));
    c.radialAccel = num("radialAcceleration", 0, -kBig, kBig);
    c.radialAccelVar = num("radialAccelVariance", 0, -kBig, kBig);
    c.tangentialAccel = num("tangentialAcceleration", 0, -kBig, kBig);
    c.tangentialAccelVar = num("tangentialAccelVariance", 0, -kBig, kBig);
    c.startSize = num("startParticleSize", 0, 0, 4096);
    c.startSizeVar = num("startParticleSizeVariance", 0, 0, 4096);
    // The test for -1 has to come before the clamping, which would turn it into 0. emit reads a
    // negative end size as "keep the start size".
    c.endSize = d.number("finishParticleSize", 0) == -1 ? -1 : num("finishParticleSize", 0, 0, 4096);
    c.endSizeVar = num("finishParticleSizeVariance", 0, 0, 4096);
    c.startSpin = num("rotationStart", 0, -kBig, kBig);
    c.startSpinVar = num("rotationStartVariance", 0, -kBig, kBig);
    c.endSpin = num("rotationEnd", 0, -kBig, kBig);
    c.endSpinVar = num("rotationEndVariance", 0, -kBig, kBig);
    // Appends the channel names to the prefix, so "startColor" reads startColorRed and so on. The
    // colours default to opaque white and the variances to 0.
    auto color = [&](const std::string& prefix, float def) {
        return Color4F{num((prefix + "Red").c_str(), def, 0, 1), num((prefix + "Green").c_str(), def, 0, 1),
                       num((prefix + "Blue").c_str(), def, 0, 1), num((prefix + "Alpha").c_str(), def, 0, 1)};
    };
    c.startColor = color("startColor", 1);
    c.startColorVar = color("startColorVariance", 0);
    c.endColor = color("finishColor", 1);
    c.endColorVar = color("finishColorVariance", 0);
    c.sourcePosition = Vec2(num("sourcePositionx", 0, -kBig, kBig), num("sourcePositiony", 0, -kBig, kBig));
    c.posVar =
        Vec2(num("sourcePositionVariancex", 0, -kBig, kBig), num("sourcePositionVariancey", 0, -kBig, kBig));
    c.maxRadius = num("maxRadius", 0, -kBig, kBig);
    c.maxRadiusVar = num("maxRadiusVariance", 0, -kBig, kBig);
    c.minRadius = num("minRadius", 0, -kBig, kBig);
    c.rotatePerSecond = num("rotatePerSecond", 0, -kBig, kBig);
    c.rotatePerSecondVar = num("rotatePerSecondVariance", 0, -kBig, kBig);
    c.textureFileName = d.string("textureFileName");
    c.textureImageData = d.string("textureImageData");
    c.blendSrc = int(num("blendFuncSource", 770, 0, 1e6f));
    c.blendDst = int(num("blendFuncDestination", 771, 0, 1e6f));
    return true;
}

// ---------------------------------------------------------------- node

ParticleSystem::ParticleSystem() : rng_(random::deviceSeed()) {
    anchor_ = Vec2(0, 0);
}

// Gives back a node even when the file cannot be used; applyConfig is then skipped and there is
// nothing to emit.
ParticleSystem* ParticleSystem::create(const std::string& file) {
    auto* p = adopt(new ParticleSystem());
    // Set before applyConfig, whose log lines name the file.
    p->file_ = file;
    p->scheduleUpdate();
    plist::Value doc;
    if (!plist::load(file, doc)) return p;
    ParticleConfig c;
    std::string error;
    if (!particleConfigFromPList(doc, c, error)) {
        log("Particle file \"%s\" is unusable: %s; it will emit nothing", file.c_str(), error.c_str());
        return p;
    }
    p->applyConfig(c);
    return p;
}

ParticleSystem* ParticleSystem::createWithConfig(const ParticleConfig& c) {
    auto* p = adopt(new ParticleSystem());
    p->scheduleUpdate();
    p->applyConfig(c);
    return p;
}

void ParticleSystem::applyConfig(const ParticleConfig& c) {
    config_ = c;
    // Clamped again because a config given to createWithConfig has not been through
    // particleConfigFromPList.
    config_.maxParticles = std::clamp(c.maxParticles, 0, kMaxParticles);
    // Must be set before resetSystem, which copies it into active_.
    loaded_ = true;
    // Spreads the full count over one lifetime: 100 particles living 2 seconds make 50 per second,
    // which keeps the number alive near the maximum.
    emissionRate_ =
        config_.life > 0 ? float(config_.maxParticles) / config_.life : float(config_.maxParticles);
    // Sources are tried in order: the named file, the same name without its folder, the embedded
    // picture, and last the soft dot.
    texture_ = nullptr;
    if (!c.textureFileName.empty()) {
        texture_ = files::exists(c.textureFileName) ? TextureCache::get().load(c.textureFileName) : nullptr;
        // Files made elsewhere may carry a folder in the name; content is flat.
        auto slash = c.textureFileName.find_last_of('/');
        if (!texture_ && slash != std::string::npos && files::exists(c.textureFileName.substr(slash + 1)))
            texture_ = TextureCache::get().load(c.textureFileName.substr(slash + 1));
    }
    if (!texture_ && !c.textureImageData.empty()) {
        std::string bytes;
        std::string why;
        if (decodeEmbeddedImage(c.textureImageData, bytes) && checkPicture(bytes, why)) {
            // SDL reads straight from bytes without copying, so the string has to outlive the
            // load. The 1 passed to IMG_LoadTyped_RW makes it close rw, on failure as well.
            SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
            SDL_Surface* s = rw ? IMG_LoadTyped_RW(rw, 1, "PNG") : nullptr;
            if (s) {
                texture_ = Texture::fromSurface(s, file_ + " (embedded)");
                SDL_FreeSurface(s);
            }
        }
        if (!texture_) log("Particle file \"%s\": the embedded picture is unreadable", file_.c_str());
    }
    if (!texture_) {
        if (!c.textureFileName.empty())
            log("Particle file \"%s\": picture \"%s\" is missing; using a soft dot", file_.c_str(),
                c.textureFileName.c_str());
        texture_ = fallbackTexture();
    }
    resetSystem();
}

// Evenly spread between -1 and 1, to be multiplied by a variance: base 10 with variance 3 gives 7
// to 13.
float ParticleSystem::rnd() {
    return std::uniform_real_distribution<float>(-1.0f, 1.0f)(rng_);
}

void ParticleSystem::resetSystem() {
    particles_.clear();
    elapsed_ = 0;
    emitCounter_ = 0;
    active_ = loaded_;
}

// Ends emission but leaves particles_ alone, in contrast to resetSystem, which empties it.
void ParticleSystem::stopSystem() {
    active_ = false;
    elapsed_ = config_.duration;
    emitCounter_ = 0;
}

// An endless system has no length to report, so this gives the longest lifetime a particle can
// draw.
float ParticleSystem::getDuration() const {
    if (config_.duration >= 0) return config_.duration;
    return config_.life + config_.lifeVar;
}

void ParticleSystem::setDuration(float d) {
    config_.duration = d < 0 ? -1 : d;
}

// Surplus particles are cut from the end of the list, where the newest are. emissionRate_ stays as
// applyConfig set it.
void ParticleSystem::setTotalParticles(int n) {
    config_.maxParticles = std::clamp(n, 0, kMaxParticles);
    if (particles_.size() > size_t(config_.maxParticles)) particles_.resize(size_t(config_.maxParticles));
}

void ParticleSystem::setTexture(TexturePtr tex) {
    // A null texture is ignored and the present one stays in use.
    if (tex) texture_ = std::move(tex);
}

void ParticleSystem::setTexture(const std::string& file) {
    setTexture(TextureCache::get().load(file));
}

void ParticleSystem::emit(const Affine& toWorld) {
    const ParticleConfig& c = config_;
    Particle p;
    p.life = std::max(0.0f, c.life + c.lifeVar * rnd());
    p.pos = c.sourcePosition + Vec2(c.posVar.x * rnd(), c.posVar.y * rnd());
    // Remembers where the node was at birth: in world coordinates for FREE, otherwise as the
    // node's position in its parent. draw needs it to undo later movement of the node.
    p.start = positionType_ == PositionType::FREE ? toWorld.apply({0, 0}) : position_;
    auto col = [&](Color4F base, Color4F var) {
        return Color4F{
            std::clamp(base.r + var.r * rnd(), 0.0f, 1.0f), std::clamp(base.g + var.g * rnd(), 0.0f, 1.0f),
            std::clamp(base.b + var.b * rnd(), 0.0f, 1.0f), std::clamp(base.a + var.a * rnd(), 0.0f, 1.0f)};
    };
    p.color = col(c.startColor, c.startColorVar);
    Color4F end = col(c.endColor, c.endColorVar);
    // A lifetime of 0 gets no change per second, which avoids dividing by zero; update removes
    // such a particle in the same pass.
    float inv = p.life > 0 ? 1 / p.life : 0;
    // Changes are stored per second: alpha going from 1 to 0 over 2 seconds gives -0.5.
    p.deltaColor = {(end.r - p.color.r) * inv, (end.g - p.color.g) * inv, (end.b - p.color.b) * inv,
                    (end.a - p.color.a) * inv};
    p.size = std::max(0.0f, c.startSize + c.startSizeVar * rnd());
    float endSize = c.endSize < 0 ? p.size : std::max(0.0f, c.endSize + c.endSizeVar * rnd());
    p.deltaSize = (endSize - p.size) * inv;
    p.rotation = c.startSpin + c.startSpinVar * rnd();
    p.deltaRotation = (c.endSpin + c.endSpinVar * rnd() - p.rotation) * inv;
    float a = (c.angle + c.angleVar * rnd()) * kDegToRad;
    // Type 0 gives the particle a velocity and accelerations; the other type has it circle the
    // origin while its radius moves from the start value to minRadius.
    if (c.emitterType == 0) {
        p.dir = Vec2(std::cos(a), std::sin(a)) * (c.speed + c.speedVar * rnd());
        p.radialAccel = c.radialAccel + c.radialAccelVar * rnd();
        p.tangentialAccel = c.tangentialAccel + c.tangentialAccelVar * rnd();
    } else {
        p.radius = c.maxRadius + c.maxRadiusVar * rnd();
        p.deltaRadius = (c.minRadius - p.radius) * inv;
        p.angle = a;
        // Held in radians despite the field's name, because update adds it to an angle in radians.
        p.degreesPerSecond = (c.rotatePerSecond + c.rotatePerSecondVar * rnd()) * kDegToRad;
    }
    particles_.push_back(p);
}

void ParticleSystem::update(float dt) {
    // Written this way round so that a NaN step is turned away as well as zero and negative ones.
    if (!(dt > 0)) return;
    if (active_ && emissionRate_ > 0) {
        float rate = 1 / emissionRate_;
        // While the system is full the counter goes on growing. The cap limits the backlog to
        // maxParticles + 1 intervals: with 100 particles at 50 per second, 101 * 0.02 = 2.02
        // seconds.
        emitCounter_ = std::min(emitCounter_ + dt, rate * float(config_.maxParticles + 1));
        Affine toWorld = getNodeToWorldTransform();
        while (particles_.size() < size_t(config_.maxParticles) && emitCounter_ > rate) {
            emit(toWorld);
            emitCounter_ -= rate;
        }
    }
    if (active_) {
        elapsed_ += dt;
        // Tested after emission, so even a duration of 0 gets one step in which to emit.
        if (config_.duration >= 0 && elapsed_ >= config_.duration) stopSystem();
    }
    const bool gravityMode = config_.emitterType == 0;
    for (auto& p : particles_) {
        p.life -= dt;
        // Dead particles stay in the list until the loop is over, as erasing here would upset the
        // iteration.
        if (p.life <= 0) continue;
        if (gravityMode) {
            // Directions are measured from the emitter's origin. A particle right on it has none
            // and feels gravity alone. The tangent is the radial turned a quarter left: (1, 0)
            // becomes (0, 1).
            float len = p.pos.length();
            Vec2 radial = len > 1e-6f ? p.pos / len : Vec2();
            Vec2 tangential(-radial.y, radial.x);
            Vec2 acc = radial * p.radialAccel + tangential * p.tangentialAccel + config_.gravity;
            // Velocity is updated before position, so the new acceleration already counts in this
            // step; swapping the two lines changes the paths.
            p.dir += acc * dt;
            p.pos += p.dir * dt;
        } else {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            // The minus signs put angle 0 on the left: radius 50 gives (-50, 0). This overwrites
            // the position from emit, so the source position has no effect in this mode.
            p.pos = Vec2(-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius);
        }
        p.color.r += p.deltaColor.r * dt;
        p.color.g += p.deltaColor.g * dt;
        p.color.b += p.deltaColor.b * dt;
        p.color.a += p.deltaColor.a * dt;
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
    }
    // remove_if keeps the order of the survivors, so older particles go on being drawn beneath
    // newer ones.
    particles_.erase(
        std::remove_if(particles_.begin(), particles_.end(), [](const Particle& p) { return p.life <= 0; }),
        particles_.end());
    // Has to stay last, since leaving the parent may destroy this object. The loaded_ test keeps a
    // node whose file was unusable in the tree.
    if (autoRemove_ && !active_ && particles_.empty() && loaded_ && getParent()) removeFromParent();
}

void ParticleSystem::draw(RenderContext& ctx, const DrawState& state) {
    // A system scaled to nothing draws nothing (and has no inverse to place free particles with).
    if (particles_.empty() || !texture_ || state.opacity == 0 || state.transform.determinant() == 0) return;
    std::vector<Vec2> pts, uvs;
    std::vector<Color4B> cols;
    pts.reserve(particles_.size() * 6);
    uvs.reserve(particles_.size() * 6);
    cols.reserve(particles_.size() * 6);
    Affine toNode;
    bool free = positionType_ == PositionType::FREE;
    // Brings world birthplaces into the node's present space, so particles stay behind when the
    // node moves.
    if (free) toNode = getWorldToNodeTransform();
    // Quads whose pixels lie far outside the window are skipped: parked systems cost nothing.
    float margin = float(std::max(ctx.pixelWidth, ctx.pixelHeight));
    auto offscreen = [&](Vec2 q) {
        if (ctx.pixelWidth <= 0 || ctx.pixelHeight <= 0) return false;  // size unknown: draw everything
        return q.x < -margin || q.y < -margin || q.x > float(ctx.pixelWidth) + margin ||
               q.y > float(ctx.pixelHeight) + margin;
    };
    // Matches the corner order of q below. v runs against the node's y axis, so the bottom left
    // corner takes (0, 1).
    const Vec2 quv[6] = {{0, 1}, {1, 1}, {1, 0}, {0, 1}, {1, 0}, {0, 0}};
    for (auto& p : particles_) {
        Vec2 centre = p.pos;
        // FREE starts from the birthplace in the world. RELATIVE shifts by how far the node has
        // moved in its parent: born at x 10 and now at 30, the particle is drawn 20 to the left.
        // In the remaining case it moves with the node.
        if (free)
            centre = toNode.apply(p.start) + p.pos;
        else if (positionType_ == PositionType::RELATIVE)
            centre = p.pos + (p.start - position_);
        Vec2 px = state.transform.apply(centre);
        // NaN has to be tested separately, because every comparison in offscreen is false for it.
        if (!std::isfinite(px.x) || !std::isfinite(px.y) || offscreen(px)) continue;
        float h = p.size / 2, r = -p.rotation * kDegToRad;  // clockwise on screen
        float cr = std::cos(r), sr = std::sin(r);
        auto corner = [&](float x, float y) { return centre + Vec2(x * cr - y * sr, x * sr + y * cr); };
        Vec2 bl = corner(-h, -h), br = corner(h, -h), tr = corner(h, h), tl = corner(-h, h);
        // The last steps can carry a channel slightly past 0 or 1, and converting an out-of-range
        // float to uint8_t is undefined. Alpha 0.5 at node opacity 200 gives 100.
        Color4B c(uint8_t(std::clamp(p.color.r, 0.0f, 1.0f) * float(state.color.r)),
                  uint8_t(std::clamp(p.color.g, 0.0f, 1.0f) * float(state.color.g)),
                  uint8_t(std::clamp(p.color.b, 0.0f, 1.0f) * float(state.color.b)),
                  uint8_t(std::clamp(p.color.a, 0.0f, 1.0f) * float(state.opacity)));
        const Vec2 q[6] = {bl, br, tr, bl, tr, tl};
        for (int i = 0; i < 6; ++i) {
            pts.push_back(q[i]);
            uvs.push_back(quv[i]);
            cols.push_back(c);
        }
    }
    // Of the two blend values, only blendDst is consulted here, and just for being 1.
    if (!pts.empty())
        drawTexturedTriangles(ctx, texture_.get(), state.transform, pts, uvs, cols, config_.blendDst == 1);
}

void ParticleSystem::dumpProps(nlohmann::json& out) const {
    // Systems built by createWithConfig have no file name, so the entry is left out.
    if (!file_.empty()) out["file"] = file_;
    out["active"] = active_;
    out["particles"] = particles_.size();
}

}  // namespace gk
