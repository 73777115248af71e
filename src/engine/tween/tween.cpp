/*
 * Turns tween requests into records for the world's TweenSystem and supplies the easing curves.
 * Each request is built by base(), which fills in timing, easing and completion, then gets its
 * kind-specific fields and is handed to add(), whose id the caller receives. Start times are
 * absolute game ticks, so they count from the moment of the call.
 */
#include "engine/tween/tween.h"

#include "engine/scene/object.h"
#include "engine/tween/tween_system.h"
#include "engine/scene/world.h"

#include <cmath>

namespace engine::tween {

float evaluate(Ease ease, float t) {
    t = math::clamp01(t);
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return t * (2 - t);
        case Ease::InOutQuad:
            return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
        case Ease::InOutSine:
            return 0.5f * (1 - std::cos(math::kPi * t));
        case Ease::OutExpo:
            // Without the special case the curve would end at 1 - 2^-10, about 0.999, short of the
            // target.
            return t >= 1 ? 1 : 1 - std::pow(2.0f, -10 * t);
        case Ease::InOutExpo:
            if (t <= 0 || t >= 1) return t;
            return t < 0.5f ? 0.5f * std::pow(2.0f, 20 * t - 10)
                            : 1 - 0.5f * std::pow(2.0f, -20 * t + 10);
        case Ease::OutBack: {
            const float c1 = 1.70158f, c3 = c1 + 1;
            float u = t - 1;
            // Overshoots before settling: t = 0.5 gives about 1.088, while t = 0 gives 0 and t = 1
            // gives 1.
            return 1 + c3 * u * u * u + c1 * u * u;
        }
    }
    return t;
}

namespace {

TweenSystem::Tween base(GameObject& o, float seconds, const Options& opt) {
    TweenSystem::Tween t;
    t.object = &o;
    int64_t now = o.world().time().gameTicks();
    // A NaN, infinite or negative delay counts as none; the duration below is treated likewise.
    t.startTicks =
        now + Time::fromSeconds(std::isfinite(opt.delay) && opt.delay > 0 ? opt.delay : 0);
    t.durationTicks = Time::fromSeconds(std::isfinite(seconds) && seconds > 0 ? seconds : 0);
    t.ease = opt.ease;
    t.completionTarget = opt.onCompleteTarget ? opt.onCompleteTarget : Ref<GameObject>(&o);
    t.completion = opt.onComplete;
    return t;
}

}  // namespace

TweenId moveBy(GameObject& object, Vec3 offset, float seconds, const Options& options) {
    auto t = base(object, seconds, options);
    t.kind = TweenSystem::Tween::Kind::Move;
    t.offset = offset;
    t.worldSpace = options.worldSpace;
    return object.world().system<TweenSystem>().add(std::move(t));
}

TweenId rotateTo(GameObject& object, Axis axis, float degrees, float seconds,
                 const Options& options) {
    auto t = base(object, seconds, options);
    t.kind = TweenSystem::Tween::Kind::Rotate;
    t.axis = int(axis);
    t.target = degrees;
    return object.world().system<TweenSystem>().add(std::move(t));
}

// Reads the current angle before overwriting it, since that is the end point: at 30 degrees, a
// call with 90 jumps to 90 and tweens back to 30. The jump happens at once, even with a delay.
TweenId rotateFrom(GameObject& object, Axis axis, float degrees, float seconds,
                   const Options& options) {
    Vec3 e = object.transform().localEulerAngles();
    float back = e[int(axis)];
    e[int(axis)] = degrees;
    object.transform().setLocalEulerAngles(e);
    return rotateTo(object, axis, back, seconds, options);
}

void stop(GameObject& object) {
    if (auto* sys = object.world().findSystem<TweenSystem>()) sys->stop(object);
}

void stop(TweenId id) {
    // An id carries no object to reach a world through, so the current one is used; without one,
    // nothing happens.
    if (World* w = World::current())
        if (auto* sys = w->findSystem<TweenSystem>()) sys->stop(id);
}

bool isTweening(const GameObject& object) {
    auto* sys = object.world().findSystem<TweenSystem>();
    return sys && sys->has(object);
}

}  // namespace engine::tween
