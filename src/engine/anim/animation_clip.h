#pragma once
// Keyframe clips from assets/animations/<name>.json, played by Animation and Animator. A clip holds
// tracks; each moves one property of the animated object or of a descendant found by relative path:
//
//   {"wrapMode": "once",            // once | loop | pingPong | clamp (hold the last pose)
//    "length": 1.0,                 // optional; the last key's time when absent
//    "tracks": [
//      {"path": "Arm", "property": "rotation", "keys": [[0, [0, 0, 0]], [0.8, [0, 0, 80]]]},
//      {"path": "", "property": "position", "keys": [{"time": 0, "value": [0, 0, 0]}]},
//      {"path": "Lamp", "property": "active", "keys": [[0, false], [0.5, true]]},
//      {"path": "Glow", "property": "alpha", "keys": [[0, 1], [0.5, 0]]}]}
//
// Properties: position, rotation (local Euler degrees), scale, active, alpha (the colour alpha of
// the target's UI graphic, one number per key). Values between keys are linear; Euler components
// interpolate as written (0 to 270 turns three quarters of the way, not back a quarter); active
// steps at each key.
#include "engine/base/math.h"
#include "engine/scene/ref.h"
#include "engine/base/time.h"

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;
class World;

enum class WrapMode { Once, Loop, PingPong, Clamp };
enum class AnimatedProperty { Position, Rotation, Scale, Active, Alpha };

struct Keyframe {
    float time = 0;
    Vec3 value{0};  // active: x is 0 or 1; alpha: x
};

struct AnimationTrack {
    std::string path;  // relative to the animated object; "" is the object itself
    AnimatedProperty property = AnimatedProperty::Position;
    std::vector<Keyframe> keys;  // sorted by time, never empty
    Vec3 sample(float seconds) const;
};

class AnimationClip {
public:
    // The world's clip of that name, loaded on first use; a missing or malformed file is logged
    // and gives an empty clip of length 0.
    static std::shared_ptr<const AnimationClip> find(World& world, const std::string& name);
    // Builds a clip from its JSON; problems are logged against `where` (the file).
    static std::shared_ptr<const AnimationClip> parse(std::string name, const nlohmann::json& doc,
                                                      const std::string& where);

    const std::string& name() const { return name_; }
    WrapMode wrapMode() const { return wrap_; }
    float length() const { return float(Time::toSeconds(lengthTicks_)); }
    int64_t lengthTicks() const { return lengthTicks_; }
    const std::vector<AnimationTrack>& tracks() const { return tracks_; }
    // Where in the clip a play time of `ticks` falls under `mode`.
    int64_t wrapTicks(int64_t ticks, WrapMode mode) const;

private:
    std::string name_;
    WrapMode wrap_ = WrapMode::Once;
    int64_t lengthTicks_ = 0;
    std::vector<AnimationTrack> tracks_;
};

using AnimationClipPtr = std::shared_ptr<const AnimationClip>;

// A clip bound to the objects of one animated tree: the track targets are found once, by path.
class BoundClip {
public:
    BoundClip() = default;
    BoundClip(AnimationClipPtr clip, GameObject& root);
    const AnimationClipPtr& clip() const { return clip_; }
    // Poses the targets at `seconds` into the clip (already wrapped); gone targets are skipped.
    void apply(float seconds) const;

private:
    AnimationClipPtr clip_;
    std::vector<Ref<GameObject>> targets_;  // one per track
};

}  // namespace engine
