#pragma once
// Runs the clocks of every audio source in the frame's animate phase and tells the sound backend
// (an AudioOutput, when the player has one) what changed. The backend finds the sources that are
// playing through `sources()`.
#include "engine/audio/audio_output.h"
#include "engine/audio/audio_source.h"
#include "engine/scene/ref.h"
#include "engine/scene/world.h"

#include <vector>

namespace engine {

class AudioSource;

class AudioSystem : public WorldSystem {
public:
    static constexpr int kOrder = system_order::kAudio;
    explicit AudioSystem(World& world);

    // Not owned; null to unplug. The backend is told about sources already playing.
    void setOutput(AudioOutput* output);
    AudioOutput* output() const { return output_; }

    float listenerVolume() const { return listenerVolume_; }
    // The player's music and sound volumes, 0..1, kept in the settings store as "MusicVolume" and
    // "SoundVolume" (floats; a value that is not a number in 0..1 is reported and read as 1).
    float groupVolume(AudioGroup g) const { return g == AudioGroup::Music ? musicVolume_ : soundVolume_; }
    void setGroupVolume(AudioGroup g, float v);
    // What the speakers get: the listener volume, or nothing while the window has lost focus.
    float heardVolume() const;
    void setListenerVolume(float v);

    // Sources that are enabled and active, in the order they became so.
    std::vector<AudioSource*> sources() const;

    void animate(float dt) override;

private:
    friend class AudioSource;
    void add(AudioSource& s);
    void remove(AudioSource& s);
    World& world_;
    AudioOutput* output_ = nullptr;
    float listenerVolume_ = 1.0f;
    bool focusMuted_ = false;
    float musicVolume_ = 1.0f;
    float soundVolume_ = 1.0f;
    std::vector<Ref<AudioSource>> sources_;
};

}  // namespace engine
