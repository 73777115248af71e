#pragma once
// The audio sources made audible through SDL_mixer. Each playing source gets a mixer channel of
// its own whose samples are read from the clip at the source's pitch and position by a channel
// effect (SDL_mixer itself knows neither), so an engine's loop rises with its revolutions and a
// sound resumed after a pause continues where it was. One-shots take the remaining channels.
#include "engine/audio/audio_output.h"

#include <array>
#include <map>
#include <memory>
#include <set>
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
    // Decoded sounds held, and their bytes.
    size_t soundsHeld() const;
    size_t bytesHeld() const;

    void started(const AudioSource& source) override;
    void paused(const AudioSource& source) override;
    void stopped(const AudioSource& source) override;
    void changed(const AudioSource& source) override;
    void oneShot(const AudioSource& source, const AudioClip& clip, float volume) override;
    void removed(const AudioSource& source) override;
    void listenerVolumeChanged(float volume) override;

    struct Voice;

  private:
    Mix_Chunk* chunk(const AudioClip& clip, const AudioSource& user);
    bool sounding(const Mix_Chunk* c) const;
    int channelOf(const AudioSource& source) const;
    void halt(int channel);
    void applyVolume(int channel, const AudioSource& source);

    static constexpr int kSourceChannels = 24;
    static constexpr int kOneShotChannels = 12;
    bool open_ = false;
    int frequency_ = 44100;
    int deviceChannels_ = 2;
    float listenerVolume_ = 1;
    // The decoded sounds by file (null: could not load), each with the sources that have played
    // it. When the last of those goes (its scene is left) the sound is let go, unless a channel
    // still sounds it: a scene's music does not stay decoded in memory for the rest of the run.
    struct Held {
        Mix_Chunk* chunk = nullptr;
        std::set<const AudioSource*> users;
    };
    std::map<std::string, Held> chunks_;
    std::array<const AudioSource*, kSourceChannels> owners_{};
    std::array<std::unique_ptr<Voice>, kSourceChannels> voices_;
};

}  // namespace engine::gl
