// Damaged and missing pictures, and the real address opener.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/Audio.h"
#include "engine/Platform.h"
#include "engine/Texture.h"
#include "tests/engine/MediaFixture.h"

namespace gk::test {
namespace {

std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void putBe32(std::string& bytes, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + size_t(i)] = char((v >> (24 - 8 * i)) & 0xff);
}

class EngineReliabilityTest : public MediaFixture {
  protected:
    int pictureLines(const std::string& name) const {
        int n = 0;
        for (const auto& e : Journal::get().entriesOf("log"))
            n += e["line"].get<std::string>().find("\"" + name + "\"") != std::string::npos;
        return n;
    }
};

// A flipped bit that sends a chunk length past the end used to make the decoder loop for ever; now the
// picture is refused with one line, and not read again on later requests.
TEST_F(EngineReliabilityTest, DamagedPngsAreRefusedBeforeDecodingAndOnlyOnce) {
    picture("good.png", 8, 8);
    const std::string good = slurp(dir_ / "good.png");
    std::string scratch;
    ASSERT_TRUE(checkPicture(good, scratch));
    struct Case {
        const char* what;
        std::string bytes;
    };
    std::vector<Case> cases;
    std::string past = good;
    past[33 + 0] = char(0x40);  // the chunk after the header: length's top byte
    cases.push_back({"chunk longer than the file", past});
    std::string bigHeader = good;
    putBe32(bigHeader, 16, 1u << 30);
    cases.push_back({"header claims a huge width", bigHeader});
    cases.push_back({"cut inside a chunk", good.substr(0, good.size() - 6)});
    std::string noHeader = good;
    noHeader[12] = 'X';
    cases.push_back({"no header first", noHeader});
    std::string endless = good.substr(0, 33);
    for (int i = 0; i < 100001; ++i) endless += std::string("\0\0\0\0tEXt\0\0\0\0", 12);
    cases.push_back({"more chunks than any picture has", endless});

    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        std::string name = "bad" + std::to_string(i) + ".png";
        text(name, cases[i].bytes);
        std::string why;
        EXPECT_FALSE(checkPicture(cases[i].bytes, why));
        EXPECT_FALSE(why.empty());
        EXPECT_EQ(TextureCache::get().load(name), nullptr);
        EXPECT_EQ(pictureLines(name), 1);
        // Mended on disk: the name is still refused without a second read or line until the cache is cleared.
        text(name, good);
        EXPECT_EQ(TextureCache::get().load(name), nullptr);
        EXPECT_EQ(pictureLines(name), 1);
    }
    EXPECT_NE(TextureCache::get().load("good.png"), nullptr);
    EXPECT_FALSE(checkPicture("BM\x36\0\0\0 a bitmap header", scratch)) << "only PNG reaches a decoder";
}

TEST_F(EngineReliabilityTest, AMissingPictureIsLoggedOnce) {
    for (int i = 0; i < 3; ++i) EXPECT_EQ(TextureCache::get().load("Nowhere.png"), nullptr);
    EXPECT_EQ(pictureLines("Nowhere.png"), 1);
    ASSERT_EQ(mkfifo((dir_ / "Pipe.png").c_str(), 0644), 0);
    EXPECT_EQ(TextureCache::get().load("Pipe.png"), nullptr) << "a FIFO is refused, not waited on";
}

// Without any sound output, one line says so and the audio libraries are not asked (they print pages of
// their own complaints to stderr while failing).
TEST_F(EngineReliabilityTest, NoSoundDeviceGivesOneLine) {
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator("/dev/snd", ec))
        if (e.path().filename().string().rfind("pcm", 0) == 0)
            GTEST_SKIP() << "this machine has a sound card";
    auto saved = [](const char* name) {
        return std::getenv(name) ? std::string(std::getenv(name)) : std::string();
    };
    std::string driver = saved("SDL_AUDIODRIVER"), run = saved("XDG_RUNTIME_DIR"),
                pulse = saved("PULSE_SERVER");
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("PULSE_SERVER");
    setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
    EXPECT_EQ(makeMixerBackend(), nullptr);
    auto restore = [](const char* name, const std::string& v) {
        if (v.empty())
            unsetenv(name);
        else
            setenv(name, v.c_str(), 1);
    };
    restore("SDL_AUDIODRIVER", driver);
    restore("XDG_RUNTIME_DIR", run);
    restore("PULSE_SERVER", pulse);
    ASSERT_EQ(Journal::get().entriesOf("log").size(), 1u);
    EXPECT_TRUE(logged("no sound device"));
}

// The real opener: a stand-in xdg-open on the path writes what it was given into a FIFO the test reads (the
// read waits for the writer, so nothing sleeps).
TEST(RealUrlOpener, StartsXdgOpenWithTheAddressAsItsOnlyArgument) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "gk-open-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    std::filesystem::path dir = tmpl;
    std::filesystem::path fifo = dir / "got";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    {
        std::ofstream script(dir / "xdg-open");
        script << "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > '" << fifo.string() << "'\n";
    }
    std::filesystem::permissions(dir / "xdg-open", std::filesystem::perms::owner_all);
    std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (dir.string() + ":" + oldPath).c_str(), 1);
    setUrlOpener(nullptr);
    const std::string url = "https://example.com/a?b=$(id)&c=`id`;d";
    EXPECT_TRUE(openUrl(url));
    EXPECT_EQ(slurp(fifo), "1|" + url + "|");

    setenv("PATH", (dir / "empty").c_str(), 1);
    EXPECT_FALSE(openUrl("https://example.com")) << "no xdg-open on the path";
    setenv("PATH", oldPath.c_str(), 1);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace gk::test
