#pragma once
// What a sound backend implements to make the audio sources heard. The engine keeps every
// source's state (clip, playing, position, volume, pitch, loop, mute) and its clock in game time
// whether or not an output is plugged in; the output only follows. Headless there is none.
//
// Calls arrive on the main thread during the frame's animate phase or from the game's own calls
// (play, stop, ...). A source is identified by its address, valid until `removed`.
#include "engine/audio/audio_clip.h"

namespace engine {

class AudioSource;

class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    // Start (or restart) `source`'s clip from `source.time()` with its volume, pitch, loop, mute.
    virtual void started(const AudioSource& source) = 0;
    // Pause keeps the position; `started` follows when it resumes.
    virtual void paused(const AudioSource& source) = 0;
    // Stopped by the game or at the clip's end.
    virtual void stopped(const AudioSource& source) = 0;
    // Volume, pitch, loop or mute changed while playing.
    virtual void changed(const AudioSource& source) = 0;
    // A fire-and-forget copy of `clip` at `volume` (already scaled by the source's volume).
    virtual void oneShot(const AudioSource& source, const AudioClip& clip, float volume) = 0;
    // The component is going away; forget everything about it.
    virtual void removed(const AudioSource& source) = 0;
    // The listener's overall volume (0..1).
    virtual void listenerVolumeChanged(float volume) = 0;
    // Once per frame after the clocks advanced: a chance to correct drift against `time()`.
    virtual void sync() {}
};

}  // namespace engine
