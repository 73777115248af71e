#pragma once
// Tweens: move an object by an offset or turn it on one local Euler axis over a duration, then
// send a named message (the completion operation) to an object. They run in game time in the
// frame's animate phase (TweenSystem); a tween whose object is destroyed drops silently, without
// its completion.
//
//   engine::tween::rotateTo(*barrier, engine::tween::Axis::Z, 80, 1.5f, {gameplay, "BarrierUp"});
//   engine::tween::moveBy(*panel, {0, -300, 0}, 0.4f, {.ease = engine::tween::Ease::Linear});
//
// The default easing is ease-out exponential (fast start, gentle arrival: 1 - 2^(-10 t)), as in
// most tween libraries. Rotations take the shorter way round to the target angle; the other two
// Euler angles stay as they were when the tween started. An offset is along the object's own axes
// (as they were at the start) unless `worldSpace` is set.
#include "engine/base/math.h"
#include "engine/scene/ref.h"

#include <cstdint>
#include <string>

namespace engine {
class GameObject;
}

namespace engine::tween {

enum class Axis { X, Y, Z };

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, InOutSine, OutExpo, InOutExpo, OutBack };
// The eased fraction for a time fraction t (clamped to 0..1); 0 maps to 0 and 1 to 1.
float evaluate(Ease ease, float t);

struct Options {
    // Receives `onComplete` as a named message; by default the tweened object itself.
    Ref<GameObject> onCompleteTarget;
    std::string onComplete;
    Ease ease = Ease::OutExpo;
    float delay = 0;          // seconds before it starts
    bool worldSpace = false;  // moveBy: the offset is in world axes
};

using TweenId = uint64_t;

TweenId moveBy(GameObject& object, Vec3 offset, float seconds, const Options& options = {});
// Turns the local Euler angle on `axis` from where it is to `degrees`.
TweenId rotateTo(GameObject& object, Axis axis, float degrees, float seconds,
                 const Options& options = {});
// Sets the angle on `axis` to `degrees` at once, then turns it back to where it was.
TweenId rotateFrom(GameObject& object, Axis axis, float degrees, float seconds,
                   const Options& options = {});
// Drops the object's tweens without their completions.
void stop(GameObject& object);
void stop(TweenId id);
bool isTweening(const GameObject& object);

}  // namespace engine::tween
