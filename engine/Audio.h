// The audio engine: sound effects by id and one background track.
// In a window it plays through SDL_mixer; headless runs use a recording backend that never opens a device.
// A missing or broken file logs one line (once per file) and plays nothing: playEffect then returns 0, the id
// of nothing. Played effects get ids from 1 up. Stopping 0, an unknown or an ended id is harmless.
// The silent backend keeps looping effects playing until stopped; a one-shot effect counts as ended at once.
// Volumes are clamped to 0..1; swapping the backend silences everything but keeps the volumes.
#pragma once

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace gk {

class AudioBackend {
  public:
    virtual ~AudioBackend() = default;
    virtual bool preload(const std::string& path) = 0;  // false: missing or broken
    virtual bool play(unsigned id, const std::string& path, bool loop, float pitch, float pan, float gain,
                      float volume) = 0;
    virtual void stop(unsigned id) = 0;
    virtual void stopAll() = 0;
    virtual void setVolume(float effectsVolume) = 0;
    virtual bool isPlaying(unsigned id) = 0;
    virtual bool playMusic(const std::string& path, bool loop, float volume) = 0;
    virtual void stopMusic() = 0;
    virtual void setMusicVolume(float v) = 0;
};

// SDL_mixer output; null when no audio device can be opened.
std::unique_ptr<AudioBackend> makeMixerBackend();
// Silent backend that only keeps track of what would be playing.
std::unique_ptr<AudioBackend> makeSilentBackend();

class Audio {
  public:
    static Audio& get();
    void setBackend(std::unique_ptr<AudioBackend> b);

    void preloadEffect(const std::string& file);
    unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                        float gain = 1.0f);
    void stopEffect(unsigned id);
    void stopAllEffects();
    void setEffectsVolume(float v);
    float getEffectsVolume() const { return effectsVolume_; }
    bool isEffectPlaying(unsigned id);

    void playBackgroundMusic(const std::string& file, bool loop = true);
    void stopBackgroundMusic();
    void setBackgroundMusicVolume(float v);
    float getBackgroundMusicVolume() const { return musicVolume_; }
    // Grown-ups' level for effects and music (0..1), applied under whatever volume the game asks for; the
    // journal gives the result as "heard" while a level is below 1.
    void setVolumeLevels(float effects, float music);
    float heardEffectsVolume() const { return effectsVolume_ * effectsLevel_; }
    float heardMusicVolume() const { return musicVolume_ * musicLevel_; }
    bool isBackgroundMusicPlaying() const { return musicPlaying_; }
    const std::string& getBackgroundMusicFile() const { return musicFile_; }

  private:
    std::unique_ptr<AudioBackend> backend_;
    unsigned nextId_ = 1;
    float effectsVolume_ = 1.0f, musicVolume_ = 1.0f;
    float effectsLevel_ = 1.0f, musicLevel_ = 1.0f;
    void noteHeard(nlohmann::json& entry, float level, float heard) const;
    bool musicPlaying_ = false;
    std::string musicFile_;
};

}  // namespace gk
