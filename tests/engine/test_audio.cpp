/*
 * Plays small generated sound files through Audio and checks the ids it hands out, what it reports
 * as playing and what it writes to the journal. The fixture builds a private content folder,
 * points the search paths at it and clears the journal, so the tests can count entries from zero.
 * The tests use the silent backend, except the last, which puts a real mixer on SDL's dummy driver
 * to check channels and decoding.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>

#include "engine/Audio.h"
#include "engine/Journal.h"
#include "engine/Log.h"
#include "engine/Platform.h"

namespace fs = std::filesystem;
using gk::Audio;
using gk::Journal;

namespace {

// A tenth of a second of 16-bit mono PCM: small, but a real file for the mixer to decode.
void writeWav(const fs::path& p) {
    // 800 samples of two bytes make 1600 bytes of sound data.
    const uint32_t rate = 8000, samples = 800, bytes = samples * 2;
    std::ofstream out(p, std::ios::binary);
    // Writes the bytes in host order, which gives the little-endian fields of a WAV only on a
    // little-endian machine.
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out << "RIFF";
    // The RIFF size leaves out its own field and the tag before it: 36 header bytes plus 1600 of
    // data gives 1636, in a file of 1644.
    u32(36 + bytes);
    out << "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    // Bytes per second: 8000 samples of one channel at two bytes each. The next two fields are the
    // bytes per sample frame and the bits per sample.
    u32(rate * 2);
    u16(2);
    u16(16);
    out << "data";
    u32(bytes);
    // A square wave, 20 samples high and 20 low. The cast wraps -8000 to 57536, which has the same
    // 16 bits.
    for (uint32_t i = 0; i < samples; ++i) u16(static_cast<uint16_t>(i % 40 < 20 ? 8000 : -8000));
}

// Counts the log entries since the journal was cleared that contain `file`; each adds 0 or 1, so
// an entry naming it twice still counts once.
size_t logLinesAbout(const std::string& file) {
    size_t n = 0;
    for (const auto& e : Journal::get().entriesOf("log"))
        n += e["line"].get<std::string>().find(file) != std::string::npos;
    return n;
}

class AudioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Saved before the ASSERT below, because TearDown runs even when SetUp fails there and
        // would otherwise restore an empty list.
        saved_ = gk::files::searchPaths();
        std::string tmpl = (fs::temp_directory_path() / "gk-audio-XXXXXX").string();
        // mkdtemp replaces the X's in the string itself, so dir_ can only be taken from tmpl
        // afterwards.
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        writeWav(dir_ / "pop.wav");
        writeWav(dir_ / "MainBgSound.wav");
        std::ofstream(dir_ / "empty.wav");
        std::ofstream(dir_ / "garbage.wav") << "this is not a sound at all";
        gk::files::setSearchPaths({dir_.string()});
        gk::setLogToStderr(false);
        // The journal is shared by the whole process; clearing it as the last step keeps earlier
        // entries out of the counts.
        Journal::get().clear();
    }
    void TearDown() override {
        gk::files::setSearchPaths(saved_);
        gk::setLogToStderr(true);
        fs::remove_all(dir_);
    }
    std::vector<std::string> saved_;
    fs::path dir_;
    Audio audio_;  // no backend set: the silent one
};

TEST_F(AudioTest, IdsCountFromOneAndStoppingIsAlwaysHarmless) {
    unsigned loop = audio_.playEffect("pop.wav", true);
    unsigned once = audio_.playEffect("pop.wav");
    EXPECT_EQ(loop, 1u);
    EXPECT_EQ(once, 2u);
    EXPECT_TRUE(audio_.isEffectPlaying(loop));
    EXPECT_FALSE(audio_.isEffectPlaying(once));  // a one-shot counts as ended at once
    EXPECT_FALSE(audio_.isEffectPlaying(0));

    // No sound, one already ended and an id never given out: none of them may touch the running
    // loop.
    for (unsigned id : {0u, once, 12345u}) audio_.stopEffect(id);
    EXPECT_TRUE(audio_.isEffectPlaying(loop));
    audio_.stopEffect(loop);
    audio_.stopEffect(loop);
    EXPECT_FALSE(audio_.isEffectPlaying(loop));

    unsigned a = audio_.playEffect("pop.wav", true), b = audio_.playEffect("pop.wav", true);
    audio_.stopAllEffects();
    EXPECT_FALSE(audio_.isEffectPlaying(a));
    EXPECT_FALSE(audio_.isEffectPlaying(b));
    // A new backend does not restart the count, so an id from before never names a sound after.
    audio_.setBackend(gk::makeSilentBackend());
    // b is 4 by now, so the next id must be higher even though the backend is new.
    EXPECT_GT(audio_.playEffect("pop.wav"), b);
}

TEST_F(AudioTest, UnplayableFilesLogOnceAndGiveIdZero) {
    for (const char* file : {"missing.wav", "empty.wav"}) {
        SCOPED_TRACE(file);
        audio_.preloadEffect(file);
        EXPECT_EQ(audio_.playEffect(file), 0u);
        EXPECT_EQ(audio_.playEffect(file, true), 0u);
        // Three attempts, one preload and two plays, share a single log line.
        EXPECT_EQ(logLinesAbout(file), 1u);
    }
    // Failures use up no ids.
    EXPECT_EQ(audio_.playEffect("pop.wav"), 1u);
    auto plays = Journal::get().entriesOf("effect");
    // Failed calls are journaled too: three for each of the two files, plus the one good play.
    ASSERT_EQ(plays.size(), 7u);
    EXPECT_EQ(plays[0]["op"], "preload");
    EXPECT_EQ(plays[0]["ok"], false);
    EXPECT_EQ(plays[1]["op"], "play");
    EXPECT_EQ(plays[1]["file"], "missing.wav");
    EXPECT_EQ(plays[1]["id"], 0);

    audio_.playBackgroundMusic("MainBgSound.wav");
    EXPECT_TRUE(audio_.isBackgroundMusicPlaying());
    // Asking for a track that cannot play ends the old one and plays nothing.
    audio_.playBackgroundMusic("missing.mp3");
    // Asked twice so that the single log line below shows music failures are not repeated either.
    audio_.playBackgroundMusic("missing.mp3");
    EXPECT_FALSE(audio_.isBackgroundMusicPlaying());
    EXPECT_EQ(audio_.getBackgroundMusicFile(), "");
    EXPECT_EQ(logLinesAbout("missing.mp3"), 1u);
}

TEST_F(AudioTest, EveryCallIsJournaledWithItsVolume) {
    audio_.setEffectsVolume(0.001f);
    unsigned id = audio_.playEffect("pop.wav", true, 1.5f, -0.5f, 0.25f);
    audio_.stopEffect(id);
    audio_.stopAllEffects();
    audio_.setEffectsVolume(2.0f);
    EXPECT_EQ(audio_.getEffectsVolume(), 1.0f);
    // NaN compares false with both limits, so an ordinary range check would let it through; it has
    // to end as 0.
    audio_.setEffectsVolume(NAN);
    EXPECT_EQ(audio_.getEffectsVolume(), 0.0f);

    auto fx = Journal::get().entriesOf("effect");
    // Three volume changes, a play, a stop and a stopAll. Entry 4 holds the limited 1.0, not the
    // 2.0 asked for.
    ASSERT_EQ(fx.size(), 6u);
    EXPECT_FLOAT_EQ(fx[0]["volume"].get<float>(), 0.001f);
    EXPECT_EQ(fx[1]["op"], "play");
    EXPECT_EQ(fx[1]["file"], "pop.wav");
    EXPECT_EQ(fx[1]["id"], id);
    EXPECT_EQ(fx[1]["loop"], true);
    // 1.5, -0.5 and 0.25 are exact in binary and can be compared directly; 0.001 is not, so the
    // volume is compared as a float.
    EXPECT_EQ(fx[1]["pitch"], 1.5);
    EXPECT_EQ(fx[1]["pan"], -0.5);
    EXPECT_EQ(fx[1]["gain"], 0.25);
    EXPECT_FLOAT_EQ(fx[1]["volume"].get<float>(), 0.001f);
    EXPECT_EQ(fx[2]["op"], "stop");
    EXPECT_EQ(fx[2]["id"], id);
    EXPECT_EQ(fx[3]["op"], "stopAll");
    EXPECT_EQ(fx[4]["volume"], 1.0);

    audio_.setBackgroundMusicVolume(0.05f);
    audio_.playBackgroundMusic("MainBgSound.wav");
    EXPECT_EQ(audio_.getBackgroundMusicFile(), "MainBgSound.wav");
    audio_.stopBackgroundMusic();
    EXPECT_FALSE(audio_.isBackgroundMusicPlaying());
    auto music = Journal::get().entriesOf("music");
    ASSERT_EQ(music.size(), 3u);
    EXPECT_EQ(music[0]["op"], "volume");
    EXPECT_EQ(music[1]["op"], "play");
    EXPECT_EQ(music[1]["file"], "MainBgSound.wav");
    EXPECT_EQ(music[1]["loop"], true);
    EXPECT_FLOAT_EQ(music[1]["volume"].get<float>(), 0.05f);
    EXPECT_EQ(music[2]["op"], "stop");
}

TEST_F(AudioTest, MixerKeepsIdsApartFromChannels) {
    // Must come before the mixer is made, as SDL reads the variable when it opens audio.
    setenv("SDL_AUDIODRIVER", "dummy", 1);  // tests are never heard
    auto mixer = gk::makeMixerBackend();
    if (!mixer) GTEST_SKIP() << "no audio driver";
    audio_.setBackend(std::move(mixer));

    unsigned first = audio_.playEffect("pop.wav", true);
    ASSERT_NE(first, 0u);
    audio_.stopEffect(first);
    unsigned second = audio_.playEffect("pop.wav", true);  // most likely on the channel just freed
    audio_.stopEffect(first);
    EXPECT_TRUE(audio_.isEffectPlaying(second)) << "a stale id stopped another sound";

    // More loops than the channels allocated at start: the mixer grows rather than drops them.
    std::set<unsigned> ids{second};
    for (int i = 0; i < 40; ++i) ids.insert(audio_.playEffect("pop.wav", true, 1.0f, i % 2 ? 1.0f : -1.0f));
    // The 40 new loops and `second` must all differ. A single failed play would add 0 and still
    // make 41, hence the next check.
    EXPECT_EQ(ids.size(), 41u);
    EXPECT_EQ(ids.count(0u), 0u);
    for (unsigned id : ids) EXPECT_TRUE(audio_.isEffectPlaying(id));
    audio_.setEffectsVolume(0.5f);
    audio_.stopAllEffects();
    for (unsigned id : ids) EXPECT_FALSE(audio_.isEffectPlaying(id));

    // This file exists and is not empty, so it takes a real decoder to refuse it.
    EXPECT_EQ(audio_.playEffect("garbage.wav"), 0u);
    EXPECT_EQ(audio_.playEffect("garbage.wav"), 0u);
    EXPECT_EQ(logLinesAbout("garbage.wav"), 1u);

    audio_.playBackgroundMusic("MainBgSound.wav");
    EXPECT_TRUE(audio_.isBackgroundMusicPlaying());
    audio_.setBackend(nullptr);  // closes the device again
    EXPECT_FALSE(audio_.isBackgroundMusicPlaying());
}

}  // namespace
