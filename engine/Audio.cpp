#include "engine/Audio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <vector>

#include "engine/Journal.h"
#include "engine/Log.h"
#include "engine/Platform.h"

namespace gk {

namespace {

// A file that cannot be played is reported once, not on every play; a new backend starts a fresh list.
std::set<std::string>& reported() {
    static std::set<std::string> files;
    return files;
}

void reportOnce(const std::string& file, const std::string& why) {
    if (reported().insert(file).second) log("Audio: \"%s\" %s; nothing plays", file.c_str(), why.c_str());
}

float clampVolume(float v) {
    return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
}

int mixVolume(float v) {
    return static_cast<int>(std::lround(clampVolume(v) * MIX_MAX_VOLUME));
}

// ---------------------------------------------------------------------------------------------------------
// SDL_mixer: one channel an effect, chunks cached by path, channels grown when all are busy.

class MixerBackend : public AudioBackend {
  public:
    static constexpr int kChannels = 32;
    static constexpr int kMaxChannels = 512;

    ~MixerBackend() override {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        if (music_) Mix_FreeMusic(music_);
        for (auto& [path, chunk] : chunks_)
            if (chunk) Mix_FreeChunk(chunk);
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    bool preload(const std::string& path) override { return chunk(path) != nullptr; }

    bool play(unsigned id, const std::string& path, bool loop, float /*pitch*/, float pan, float gain,
              float volume) override {
        Mix_Chunk* c = chunk(path);
        if (!c) return false;
        int ch = freeChannel();
        if (ch < 0) {
            log("Audio: all %d channels are busy; \"%s\" is dropped", channelCount(), path.c_str());
            return false;
        }
        gain = clampVolume(gain);
        volume_ = volume;
        Mix_Volume(ch, mixVolume(gain * volume));
        pan = std::isnan(pan) ? 0.0f : std::clamp(pan, -1.0f, 1.0f);
        auto left = static_cast<Uint8>(std::lround(255 * (pan > 0 ? 1 - pan : 1.0f)));
        auto right = static_cast<Uint8>(std::lround(255 * (pan < 0 ? 1 + pan : 1.0f)));
        Mix_SetPanning(ch, left, right);
        if (Mix_PlayChannel(ch, c, loop ? -1 : 0) < 0) {
            log("Audio: cannot play \"%s\": %s", path.c_str(), Mix_GetError());
            return false;
        }
        // The channel now belongs to this id alone: whichever id had it before can no longer stop it.
        if (owner_[ch] != 0) channelOf_.erase(owner_[ch]);
        owner_[ch] = id;
        gain_[ch] = gain;
        channelOf_[id] = ch;
        return true;
    }

    void stop(unsigned id) override {
        int ch = liveChannel(id);
        if (ch >= 0) Mix_HaltChannel(ch);
        release(id);
    }

    void stopAll() override {
        Mix_HaltChannel(-1);
        channelOf_.clear();
        std::fill(owner_.begin(), owner_.end(), 0u);
    }

    void setVolume(float effectsVolume) override {
        volume_ = effectsVolume;
        for (int ch = 0; ch < static_cast<int>(owner_.size()); ++ch)
            if (owner_[ch] != 0) Mix_Volume(ch, mixVolume(gain_[ch] * volume_));
    }

    bool isPlaying(unsigned id) override {
        if (liveChannel(id) >= 0) return true;
        release(id);
        return false;
    }

    bool playMusic(const std::string& path, bool loop, float volume) override {
        Mix_HaltMusic();
        if (!music_ || path != musicPath_) {
            if (music_) Mix_FreeMusic(music_);
            musicPath_ = path;
            music_ = Mix_LoadMUS(path.c_str());
            if (!music_) {
                reportOnce(path, std::string("cannot be decoded as music (") + Mix_GetError() + ")");
                musicPath_.clear();
                return false;
            }
        }
        Mix_VolumeMusic(mixVolume(volume));
        if (Mix_PlayMusic(music_, loop ? -1 : 1) < 0) {
            log("Audio: cannot play music \"%s\": %s", path.c_str(), Mix_GetError());
            return false;
        }
        return true;
    }

    void stopMusic() override { Mix_HaltMusic(); }
    void setMusicVolume(float v) override { Mix_VolumeMusic(mixVolume(v)); }

    void resizeBookkeeping() {
        size_t n = static_cast<size_t>(channelCount());
        owner_.resize(n, 0);
        gain_.resize(n, 1.0f);
    }

  private:
    static int channelCount() { return Mix_AllocateChannels(-1); }

    Mix_Chunk* chunk(const std::string& path) {
        auto it = chunks_.find(path);
        if (it != chunks_.end()) return it->second;
        Mix_Chunk* c = Mix_LoadWAV(path.c_str());
        // A broken file is remembered as such so it is neither decoded nor reported again.
        if (!c) reportOnce(path, std::string("cannot be decoded (") + Mix_GetError() + ")");
        chunks_[path] = c;
        return c;
    }

    int freeChannel() {
        for (;;) {
            int n = channelCount();
            for (int ch = 0; ch < n; ++ch)
                if (!Mix_Playing(ch)) return ch;
            if (n >= kMaxChannels) return -1;
            Mix_AllocateChannels(std::min(n * 2, kMaxChannels));
            resizeBookkeeping();
        }
    }

    // The channel that still plays the sound of `id`, or -1 once it ended or was taken over.
    int liveChannel(unsigned id) const {
        auto it = channelOf_.find(id);
        if (it == channelOf_.end()) return -1;
        int ch = it->second;
        return ch < static_cast<int>(owner_.size()) && owner_[ch] == id && Mix_Playing(ch) ? ch : -1;
    }

    void release(unsigned id) {
        auto it = channelOf_.find(id);
        if (it == channelOf_.end()) return;
        if (it->second < static_cast<int>(owner_.size()) && owner_[it->second] == id) owner_[it->second] = 0;
        channelOf_.erase(it);
    }

    std::map<std::string, Mix_Chunk*> chunks_;
    std::map<unsigned, int> channelOf_;
    std::vector<unsigned> owner_;  // per channel: the id playing on it, 0 for none
    std::vector<float> gain_;      // per channel: the effect's own gain, scaled by the effects volume
    float volume_ = 1.0f;
    Mix_Music* music_ = nullptr;
    std::string musicPath_;
};

// ---------------------------------------------------------------------------------------------------------
// Silent: opens no device. Looping effects play until stopped; a one-shot effect counts as ended at once, so
// every run is deterministic whatever the files' lengths. An empty or unreadable file counts as broken.

class SilentBackend : public AudioBackend {
  public:
    bool preload(const std::string& path) override { return playable(path); }

    bool play(unsigned id, const std::string& path, bool loop, float, float, float, float) override {
        if (!playable(path)) return false;
        if (loop) looping_.insert(id);
        return true;
    }

    void stop(unsigned id) override { looping_.erase(id); }
    void stopAll() override { looping_.clear(); }
    void setVolume(float) override {}
    bool isPlaying(unsigned id) override { return looping_.count(id) > 0; }

    bool playMusic(const std::string& path, bool, float) override { return playable(path); }
    void stopMusic() override {}
    void setMusicVolume(float) override {}

  private:
    bool playable(const std::string& path) {
        auto it = playable_.find(path);
        if (it != playable_.end()) return it->second;
        std::ifstream in(path, std::ios::binary);
        bool ok = in && in.peek() != std::ifstream::traits_type::eof();
        if (!ok) reportOnce(path, "is empty or unreadable");
        playable_[path] = ok;
        return ok;
    }

    std::map<std::string, bool> playable_;
    std::set<unsigned> looping_;
};

AudioBackend& ensure(std::unique_ptr<AudioBackend>& b) {
    if (!b) b = makeSilentBackend();
    return *b;
}

// Whether any sound output could exist: a sound server's socket or a sound card. Without one, the audio
// libraries print a screenful of their own complaints while failing, so the game does not ask them.
bool soundOutputLikely() {
    if (const char* driver = std::getenv("SDL_AUDIODRIVER"); driver && *driver)
        return true;  // chosen on purpose
    if (std::getenv("PULSE_SERVER")) return true;
    std::error_code ec;
    if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run && *run)
        for (const char* socket : {"/pulse/native", "/pipewire-0"})
            if (std::filesystem::exists(std::string(run) + socket, ec)) return true;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/snd", ec))
        if (entry.path().filename().string().rfind("pcm", 0) == 0) return true;
    return false;
}

// Sends stderr to /dev/null while the audio libraries start; our own line says what happened.
class QuietStderr {
  public:
    QuietStderr() {
        std::fflush(stderr);
        saved_ = dup(2);
        int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0) dup2(null, 2);
        if (null >= 0) ::close(null);
    }
    ~QuietStderr() {
        std::fflush(stderr);
        if (saved_ >= 0) {
            dup2(saved_, 2);
            ::close(saved_);
        }
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

  private:
    int saved_ = -1;
};

}  // namespace

std::unique_ptr<AudioBackend> makeMixerBackend() {
    if (!soundOutputLikely()) {
        log("Audio: no sound device found; running silent");
        return nullptr;
    }
    std::string error;
    {
        QuietStderr quiet;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            error = std::string("no audio subsystem (") + SDL_GetError() + ")";
        } else {
            // Missing decoders are not fatal: those files then fail one by one, each with its own line.
            Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
            if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
                error = std::string("cannot open an audio device (") + Mix_GetError() + ")";
                Mix_Quit();
                SDL_QuitSubSystem(SDL_INIT_AUDIO);
            }
        }
    }
    if (!error.empty()) {
        log("Audio: %s; running silent", error.c_str());
        return nullptr;
    }
    Mix_AllocateChannels(MixerBackend::kChannels);
    auto backend = std::make_unique<MixerBackend>();
    backend->resizeBookkeeping();
    return backend;
}

std::unique_ptr<AudioBackend> makeSilentBackend() {
    return std::make_unique<SilentBackend>();
}

Audio& Audio::get() {
    static Audio audio;
    ensure(audio.backend_);
    return audio;
}

void Audio::setBackend(std::unique_ptr<AudioBackend> b) {
    // The old backend goes first: a mixer backend must close its device before another one opens.
    backend_.reset();
    backend_ = b ? std::move(b) : makeSilentBackend();
    reported().clear();
    // Nothing carries over but the volumes; ids keep counting so that an old id never names a new sound.
    musicPlaying_ = false;
    musicFile_.clear();
    backend_->setVolume(heardEffectsVolume());
    backend_->setMusicVolume(heardMusicVolume());
}

void Audio::preloadEffect(const std::string& file) {
    std::string path = files::fullPath(file);
    bool ok = false;
    if (path.empty())
        reportOnce(file, "is not among the content files");
    else
        ok = ensure(backend_).preload(path);
    Journal::get().record("effect", {{"op", "preload"}, {"file", file}, {"ok", ok}});
}

unsigned Audio::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    std::string path = files::fullPath(file);
    unsigned id = 0;
    if (path.empty()) {
        reportOnce(file, "is not among the content files");
    } else {
        if (nextId_ == 0) nextId_ = 1;  // after wrap-around: 0 stays "nothing"
        if (ensure(backend_).play(nextId_, path, loop, pitch, pan, gain, heardEffectsVolume()))
            id = nextId_++;
    }
    nlohmann::json entry = {{"op", "play"},   {"file", file}, {"id", id},     {"loop", loop},
                            {"pitch", pitch}, {"pan", pan},   {"gain", gain}, {"volume", effectsVolume_}};
    noteHeard(entry, effectsLevel_, heardEffectsVolume());
    Journal::get().record("effect", std::move(entry));
    return id;
}

void Audio::stopEffect(unsigned id) {
    if (id != 0) ensure(backend_).stop(id);
    Journal::get().record("effect", {{"op", "stop"}, {"id", id}});
}

void Audio::stopAllEffects() {
    ensure(backend_).stopAll();
    Journal::get().record("effect", {{"op", "stopAll"}});
}

void Audio::setEffectsVolume(float v) {
    effectsVolume_ = clampVolume(v);
    ensure(backend_).setVolume(heardEffectsVolume());
    nlohmann::json entry = {{"op", "volume"}, {"volume", effectsVolume_}};
    noteHeard(entry, effectsLevel_, heardEffectsVolume());
    Journal::get().record("effect", std::move(entry));
}

bool Audio::isEffectPlaying(unsigned id) {
    return id != 0 && ensure(backend_).isPlaying(id);
}

void Audio::playBackgroundMusic(const std::string& file, bool loop) {
    std::string path = files::fullPath(file);
    AudioBackend& b = ensure(backend_);
    bool ok = false;
    if (path.empty()) {
        reportOnce(file, "is not among the content files");
        b.stopMusic();
    } else {
        ok = b.playMusic(path, loop, heardMusicVolume());
    }
    // Asking for another track ends the old one even when the new one cannot play.
    musicPlaying_ = ok;
    musicFile_ = ok ? file : std::string();
    nlohmann::json entry = {
        {"op", "play"}, {"file", file}, {"loop", loop}, {"volume", musicVolume_}, {"ok", ok}};
    noteHeard(entry, musicLevel_, heardMusicVolume());
    Journal::get().record("music", std::move(entry));
}

void Audio::stopBackgroundMusic() {
    ensure(backend_).stopMusic();
    musicPlaying_ = false;
    Journal::get().record("music", {{"op", "stop"}, {"file", musicFile_}});
}

void Audio::setBackgroundMusicVolume(float v) {
    musicVolume_ = clampVolume(v);
    ensure(backend_).setMusicVolume(heardMusicVolume());
    nlohmann::json entry = {{"op", "volume"}, {"file", musicFile_}, {"volume", musicVolume_}};
    noteHeard(entry, musicLevel_, heardMusicVolume());
    Journal::get().record("music", std::move(entry));
}

void Audio::setVolumeLevels(float effects, float music) {
    effectsLevel_ = clampVolume(effects);
    musicLevel_ = clampVolume(music);
    ensure(backend_).setVolume(heardEffectsVolume());
    ensure(backend_).setMusicVolume(heardMusicVolume());
    Journal::get().record("audio", {{"op", "levels"}, {"effects", effectsLevel_}, {"music", musicLevel_}});
}

void Audio::noteHeard(nlohmann::json& entry, float level, float heard) const {
    if (level < 1.0f) entry["heard"] = heard;
}

}  // namespace gk
