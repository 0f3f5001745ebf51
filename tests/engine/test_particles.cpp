/*
 * Writes small particle files, loads them through ParticleSystem::create and lets time pass, then
 * checks the particle count, the reported durations, the rendered pixels and the journal. The
 * files start from one set of defaults in which each test overrides only what it is about, so the
 * expected numbers follow from those defaults: 20 particles at most, each living 1 s, give 20
 * births per second. Changing a default therefore shifts the expectations of several tests.
 */
#include <zlib.h>

#include <fstream>
#include <map>
#include <sstream>

#include "engine/Particles.h"
#include "tests/engine/MediaFixture.h"

namespace gk::test {

namespace {
// Values are complete plist elements, type tag included, and go into the text unescaped, which
// lets a test plant a malformed number. An override with an empty value removes its key
// altogether, so {"maxParticles", ""} yields a file without that entry.
std::string particlePlist(std::map<std::string, std::string> over) {
    std::map<std::string, std::string> d = {{"maxParticles", "<integer>20</integer>"},
                                            {"duration", "<real>0.5</real>"},
                                            {"emitterType", "<integer>0</integer>"},
                                            {"particleLifespan", "<real>1</real>"},
                                            {"particleLifespanVariance", "<real>0</real>"},
                                            {"speed", "<real>0</real>"},
                                            {"startParticleSize", "<real>60</real>"},
                                            {"finishParticleSize", "<real>60</real>"},
                                            {"startColorRed", "<real>1</real>"},
                                            {"startColorGreen", "<real>0</real>"},
                                            {"startColorBlue", "<real>0</real>"},
                                            {"startColorAlpha", "<real>1</real>"},
                                            {"finishColorRed", "<real>1</real>"},
                                            {"finishColorGreen", "<real>0</real>"},
                                            {"finishColorBlue", "<real>0</real>"},
                                            {"finishColorAlpha", "<real>1</real>"},
                                            {"textureFileName", "<string>dot.png</string>"}};
    for (auto& [k, v] : over) {
        if (v.empty())
            d.erase(k);
        else
            d[k] = v;
    }
    std::string s = "<?xml version=\"1.0\"?>\n<plist version=\"1.0\"><dict>\n";
    for (auto& [k, v] : d) s += "<key>" + k + "</key>" + v + "\n";
    return s + "</dict></plist>\n";
}

// Whole groups of six bits are written as soon as they are there, which leaves 0, 2 or 4 bits over
// after each byte. The single byte "M" (77) gives 77 >> 2 = 19, "T", then its last two bits padded
// to 16, "Q", and the result is filled up to "TQ==".
std::string base64(const std::string& in) {
    static const char* t = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    unsigned acc = 0;
    int bits = 0;
    for (unsigned char c : in) {
        // Old bits are never cleared: they run off the top of the unsigned value, and the mask
        // with 63 hides the rest.
        acc = (acc << 8) | c;
        bits += 8;
        while (bits >= 6) out += t[(acc >> (bits -= 6)) & 63];
    }
    if (bits) out += t[(acc << (6 - bits)) & 63];
    while (out.size() % 4) out += '=';
    return out;
}
}  // namespace

class ParticleTest : public MediaFixture {
  protected:
    void SetUp() override {
        MediaFixture::SetUp();
        // The default plist names dot.png, so it has to exist before a test loads a system.
        picture("dot.png", 8, 8);
    }
    // The file must be written before create reads it. The scene holds the new system, and tests
    // that expect it to disappear watch it through a Handle instead of this pointer.
    ParticleSystem* make(const std::string& name, std::map<std::string, std::string> over = {}) {
        text(name, particlePlist(std::move(over)));
        auto* p = ParticleSystem::create(name);
        scene_->addChild(p);
        return p;
    }
};

TEST_F(ParticleTest, EndlessSystemKeepsEmittingAndReportsAFiniteDuration) {
    auto* p = make("glitter.plist",
                   {{"duration", "<real>-1</real>"}, {"particleLifespanVariance", "<real>0.5</real>"}});
    EXPECT_TRUE(p->isEndless());
    EXPECT_FLOAT_EQ(p->getFileDuration(), -1);
    // Lifespan 1 plus variance 0.5.
    EXPECT_FLOAT_EQ(p->getDuration(), 1.5f) << "one particle's longest life";
    seconds(30);
    EXPECT_TRUE(p->isActive());
    EXPECT_GT(p->getParticleCount(), 5u);
    EXPECT_LE(p->getParticleCount(), 20u);

    // The usual "wait the duration plus a second, then remove" pattern ends in reasonable time.
    Handle<Node> h(p);
    // The delay is 1.5 + 1 = 2.5 s, so the node has to be gone when 2.6 s have passed.
    p->runAction(Sequence(DelayTime(p->getDuration() + 1), RemoveSelf()));
    seconds(2.6);
    EXPECT_FALSE(h);
}

TEST_F(ParticleTest, OneShotStopsRestartsAndRemovesItself) {
    auto* p = make("pop.plist");
    EXPECT_FLOAT_EQ(p->getDuration(), 0.5f);
    seconds(0.6);
    EXPECT_FALSE(p->isActive());
    // At 0.6 s the emitter has stopped but even the oldest particle has not reached its 1 s life,
    // so this counts everything born. The last ones, born near 0.5 s, are dead by the check at 1.6
    // s.
    size_t born = p->getParticleCount();
    EXPECT_NEAR(double(born), 10, 2) << "20 per second for half a second";
    seconds(1);
    EXPECT_EQ(p->getParticleCount(), 0u);

    p->resetSystem();
    seconds(0.2);
    EXPECT_TRUE(p->isActive());
    EXPECT_GT(p->getParticleCount(), 0u);
    p->stopSystem();
    size_t left = p->getParticleCount();
    // The oldest particle is now about 0.5 s old, half its life, so a lower count could only mean
    // that stopping killed some.
    seconds(0.3);
    EXPECT_EQ(p->getParticleCount(), left) << "stopping lets the living finish";

    Handle<Node> h(p);
    p->setAutoRemoveOnFinish(true);
    seconds(1);
    EXPECT_FALSE(h);
}

TEST_F(ParticleTest, FreeParticlesStayBehindGroupedOnesFollow) {
    for (auto type : {ParticleSystem::PositionType::FREE, ParticleSystem::PositionType::GROUPED}) {
        // Speed 0 comes from the defaults, so particles stay where they were born, and a life of 5
        // s keeps them visible after the move. The duration equals the wait before the move, which
        // keeps births at the second place from blurring the result.
        auto* p = make("still.plist", {{"duration", "<real>0.2</real>"},
                                       {"particleLifespan", "<real>5</real>"},
                                       {"maxParticles", "<integer>100</integer>"}});
        p->setPositionType(type);
        p->setPosition(160, 300);
        seconds(0.2);
        p->setPosition(480, 800);
        frames(1);
        render();
        bool free = type == ParticleSystem::PositionType::FREE;
        EXPECT_EQ(pixelAt({160, 300}).r > 128, free);
        EXPECT_EQ(pixelAt({480, 800}).r > 128, !free);
        // The particles of the FREE round would otherwise still be red at (160, 300), where the
        // GROUPED round expects nothing.
        p->removeFromParent();
    }
}

TEST_F(ParticleTest, RadialEmitterCirclesBetweenItsRadii) {
    auto* p = make("swirl.plist", {{"emitterType", "<integer>1</integer>"},
                                   {"maxRadius", "<real>200</real>"},
                                   {"minRadius", "<real>100</real>"},
                                   {"rotatePerSecond", "<real>90</real>"},
                                   {"duration", "<real>-1</real>"}});
    p->setPositionType(ParticleSystem::PositionType::GROUPED);
    p->setPosition(320, 568);
    seconds(0.5);
    // Particles are 60 units wide, so even one at the inner radius of 100 reaches only about 70
    // units from the centre along its axes, well clear of the pixel read below.
    render();
    // The centre stays empty: every particle is 100..200 units out.
    EXPECT_LT(pixelAt({320, 568}).r, 128);
}

TEST_F(ParticleTest, BadFilesGiveInertOrFallbackSystems) {
    struct Case {
        const char* what;
        std::string body;  // empty: no file at all
        bool loaded;
        // Text that must turn up in the journal. An empty one skips that check and marks the case
        // whose texture must come from the embedded data.
        const char* logWord;
    };
    std::string png;
    {
        picture("embedded.png", 4, 4);
        std::ifstream in(dir_ / "embedded.png", std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        png = ss.str();
    }
    // compress needs room for the worst case and reports the real length in n; the buffer is then
    // cut to it, so that no padding zeros end up in the base64 text.
    std::string packed(compressBound(uLong(png.size())), '\0');
    uLongf n = uLongf(packed.size());
    compress(reinterpret_cast<Bytef*>(packed.data()), &n, reinterpret_cast<const Bytef*>(png.data()),
             uLong(png.size()));
    packed.resize(n);
    // Two rows have an empty body for different reasons: "missing" really gets no file, while
    // "deep" has its body built in the loop. The picture gone2.png is never written, which leaves
    // the embedded data as the only source for that texture.
    std::vector<Case> cases = {
        {"missing", "", false, "missing"},
        {"not XML", "<<<", false, "broken"},
        {"no plist", "<dict></dict>", false, "broken"},
        {"array root", "<plist><array/></plist>", false, "unusable"},
        {"no maxParticles", particlePlist({{"maxParticles", ""}}), false, "unusable"},
        {"bad number", particlePlist({{"speed", "<real>fast</real>"}}), false, "broken"},
        {"deep", "", false, "broken"},
        {"missing picture", particlePlist({{"textureFileName", "<string>gone.png</string>"}}), true,
         "soft dot"},
        {"embedded picture",
         particlePlist({{"textureFileName", "<string>gone2.png</string>"},
                        {"textureImageData", "<string>" + base64(packed) + "</string>"}}),
         true, ""},
        {"broken embedded",
         particlePlist({{"textureFileName", ""}, {"textureImageData", "<string>!!!!</string>"}}), true,
         "embedded picture is unreadable"},
    };
    // The loop variable must stay a reference, because the file name is derived from its address
    // within the vector.
    for (auto& c : cases) {
        std::string deep;
        for (int i = 0; i < 200; ++i) deep += "<array>";
        // Nesting far beyond any real file.
        std::string body = std::string(c.what) == "deep" ? "<plist>" + deep + "</plist>" : c.body;
        std::string file = std::string("bad_") + std::to_string(&c - cases.data()) + ".plist";
        if (!body.empty()) text(file, body);
        // Several cases expect the same word, so an entry left from an earlier case could hide a
        // missing one.
        Journal::get().clear();
        auto* p = ParticleSystem::create(file);
        scene_->addChild(p);
        EXPECT_EQ(p->isLoaded(), c.loaded) << c.what;
        if (*c.logWord) {
            EXPECT_TRUE(logged(c.logWord)) << c.what;
        }
        // Systems that failed to load are updated and drawn as well, since a broken file must
        // leave a node that the scene can go on using.
        seconds(0.3);
        render();
        if (c.loaded) {
            ASSERT_NE(p->getTexture(), nullptr) << c.what;
            if (!*c.logWord) {
                EXPECT_NE(p->getTexture()->name().find("embedded"), std::string::npos);
            }
        } else {
            EXPECT_EQ(p->getParticleCount(), 0u) << c.what;
        }
    }
}

}  // namespace gk::test
