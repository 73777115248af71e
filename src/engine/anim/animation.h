#pragma once
// Named keyframe clips played on an object and its descendants, one at a time. `clip` is the
// default clip; `clips` lists the others it may play by name. With `playAutomatically` the default
// clip starts from the beginning whenever the component becomes enabled and active. Time advances
// in game time, scaled by `speed`, in the frame's animate phase; a clip in wrap mode once stops at
// its end with the last pose held. A negative speed plays backwards: set the time to the length
// after `play` to run a clip from its end, and a clip in wrap mode once stops at its start.
//
// A clip is played by its name, the last part of its file name: an entry "guard/Take 001" is the
// file assets/animations/guard/Take 001.json and plays as "Take 001". Models keep their clips in
// folders of their own, so two models can each have a clip of the name their scripts ask for.
#include "engine/anim/animation_clip.h"
#include "engine/scene/component.h"
#include "engine/registry/registry.h"

#include <string>
#include <vector>

namespace engine {

class Animation : public Component {
public:
    std::string clip;                // the default clip
    std::vector<std::string> clips;  // others it can play by name
    bool playAutomatically = true;
    float speed = 1.0f;

    // Plays the default clip from its start.
    bool play();
    // Plays a named clip (the default or one of `clips`) from its start; false (logged) when it
    // has no clip of that name.
    bool play(const std::string& name);
    void stop();
    bool isPlaying() const { return playing_; }
    bool isPlaying(const std::string& name) const;
    // The playing clip's name, else the default's.
    std::string currentClip() const { return current_.empty() ? clipName(clip) : current_; }
    // Seconds since the current clip started (times speed), and the clip's length.
    float time() const { return float(Time::toSeconds(timeTicks_)); }
    void setTime(float seconds);
    float length() const;

    void Play() { play(); }
    void PlayClip(std::string name) { play(name); }
    void Stop() { stop(); }
    static void describe(TypeBuilder<Animation>& t);

    void onEnable() override;
    void onDisable() override;

private:
    friend class AnimationSystem;
    bool playingValue() const { return playing_; }
    // The entry (`clip` or one of `clips`) that plays as `name`, or null.
    const std::string* entryFor(const std::string& name) const;
    static std::string clipName(const std::string& entry);
    void advance(int64_t now);
    void pose() const;
    BoundClip bound_;
    std::string current_;
    bool playing_ = false;
    int64_t timeTicks_ = 0;
    int64_t clockTicks_ = 0;
};

}  // namespace engine
