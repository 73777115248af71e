#pragma once
// The audio sources made audible through SDL_mixer. Each playing source gets a mixer channel of
// its own whose samples are read from the clip at the source's pitch and position by a channel
// effect (SDL_mixer itself knows neither), so an engine's loop rises with its revolutions and a
// sound resumed after a pause continues where it was. One-shots take the remaining channels.
#include "engine/audio/audio_output.h"

#include <array>
#include <map>
#include <memory>
#include <string>

struct Mix_Chunk;

namespace engine::gl {

class SoundOutput : public AudioOutput {
public:
    SoundOutput();
    ~SoundOutput() override;
    SoundOutput(const SoundOutput&) = delete;
    SoundOutput& operator=(const SoundOutput&) = delete;

    // False (logged) when there is no sound device; the game then runs silent.
    bool open();
    // Mixer channels now sounding: the sources' and the one-shots'.
    int voicesPlaying() const;

    void started(const AudioSource& source) override;
    void paused(const AudioSource& source) override;
    void stopped(const AudioSource& source) override;
    void changed(const AudioSource& source) override;
    void oneShot(const AudioSource& source, const AudioClip& clip, float volume) override;
    void removed(const AudioSource& source) override;
    void listenerVolumeChanged(float volume) override;

    struct Voice;

private:
    Mix_Chunk* chunk(const AudioClip& clip);
    int channelOf(const AudioSource& source) const;
    void halt(int channel);
    void applyVolume(int channel, const AudioSource& source);

    static constexpr int kSourceChannels = 24;
    static constexpr int kOneShotChannels = 12;
    bool open_ = false;
    int frequency_ = 44100;
    int deviceChannels_ = 2;
    float listenerVolume_ = 1;
    std::map<std::string, Mix_Chunk*> chunks_;  // by file; null: could not load
    std::array<const AudioSource*, kSourceChannels> owners_{};
    std::array<std::unique_ptr<Voice>, kSourceChannels> voices_;
};

}  // namespace engine::gl
