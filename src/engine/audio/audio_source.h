#pragma once
// A sound emitter. Its playback position runs in game time (so pausing the game's time scale
// pauses it) and is advanced by the audio system in the frame's animate phase; at the clip's end a
// source stops, or wraps when looping. `playOnAwake` plays it whenever it becomes enabled and
// active; disabling it stops it.
#include "engine/audio/audio_clip.h"
#include "engine/scene/component.h"
#include "engine/registry/registry.h"
#include "engine/render/named_enum.h"

#include <vector>

namespace engine {

// Which of the player's two volume settings a source follows.
enum class AudioGroup { Sound, Music };
template <>
struct EnumNames<AudioGroup> {
    static constexpr std::pair<AudioGroup, const char*> list[] = {{AudioGroup::Sound, "sound"},
                                                                  {AudioGroup::Music, "music"}};
};
template <>
struct FieldCodec<AudioGroup> : NamedEnumCodec<AudioGroup> {};

class AudioSource : public Component {
public:
    bool playOnAwake = true;

    AudioClipPtr clip() const { return clip_; }
    // A new clip stops what was playing.
    void setClip(AudioClipPtr c);

    void play();
    void stop();
    void pause();
    void unPause();
    void playOneShot(const AudioClipPtr& oneShot, float volumeScale = 1.0f);
    bool isPlaying() const { return playing_; }
    bool isPaused() const { return paused_; }

    float volume() const { return volume_; }
    void setVolume(float v);  // clamped to 0..1
    float pitch() const { return pitch_; }
    void setPitch(float p);  // clamped to 0..3
    // Playback position in seconds.
    float time() const;
    int64_t timeTicks() const { return positionTicks_; }
    void setTime(float seconds);
    bool loop() const { return loop_; }
    void setLoop(bool l);
    bool mute() const { return mute_; }
    void setMute(bool m);
    AudioGroup group() const { return group_; }
    void setGroup(AudioGroup g);
    // The volume the speakers should play it at: its own times its group's (0 when muted),
    // before the listener's.
    float heardVolume() const;
    float groupVolume() const;
    // One-shots still sounding (their length in game time, headless or not).
    int oneShotsPlaying() const { return int(oneShotEnds_.size()); }

    void Play() { play(); }
    void Stop() { stop(); }
    void Pause() { pause(); }
    void UnPause() { unPause(); }
    static void describe(TypeBuilder<AudioSource>& t);

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    friend class AudioSystem;
    void advance(int64_t nowTicks);
    void notifyChanged();
    AudioClipPtr clip_;
    float volume_ = 1.0f;
    bool loop_ = false;
    bool mute_ = false;
    AudioGroup group_ = AudioGroup::Sound;
    float pitch_ = 1.0f;
    bool playing_ = false;
    bool paused_ = false;
    int64_t positionTicks_ = 0;
    int64_t clockTicks_ = 0;  // game tick up to which the position has been advanced
    std::vector<int64_t> oneShotEnds_;
};

}  // namespace engine
