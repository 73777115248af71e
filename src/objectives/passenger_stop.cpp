/*
 * Supplies the steps of a passenger stop as functions that keep no state: the caller passes in its
 * flags, bar and objects. Checks reports gaps at the start, onVolume tracks the bus, and fill
 * grows the bar frame by frame. After that swapToCutScene, walk and clipLength stage the scene,
 * and a second swap ends it. The private helpers decide which clip and which rigid body are meant,
 * so the checks and the actions agree.
 */
#include "objectives/passenger_stop.h"

#include "core/pref_keys.h"
#include "engine/anim/animation.h"
#include "engine/anim/animation_clip.h"
#include "engine/base/log.h"
#include "engine/scene/object.h"
#include "engine/path/path_follower.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/settings/settings_store.h"
#include "engine/ui/image.h"
#include "engine/scene/world.h"
#include "level/gameplay_script.h"

#include <algorithm>

namespace passenger_stop {

namespace {

// A full bar takes about 3.3 seconds of standing still, 1 / 0.3.
constexpr float kFillPerSecond = 0.3f;
constexpr float kStandingStill = 1.0f;

// The entry of `anim` that plays as "Take 001", or null.
const std::string* clipEntry(const engine::Animation* anim) {
    if (!anim) return nullptr;
    // Only the part after the last slash is compared, so "bus/Take 001" matches while "Take 0010"
    // does not.
    const auto named = [](const std::string& entry) {
        const size_t slash = entry.rfind('/');
        return (slash == std::string::npos ? entry : entry.substr(slash + 1)) == kClip;
    };
    // The component's own clip is preferred over its list. The result points into the component's
    // strings, so it must not outlive them.
    if (!anim->clip.empty() && named(anim->clip)) return &anim->clip;
    auto it = std::find_if(anim->clips.begin(), anim->clips.end(), named);
    return it == anim->clips.end() ? nullptr : &*it;
}

// The body sits on the parent, so hiding playerTaxi leaves the object that carries it active. A
// missing taxi, parent or body gives null.
engine::Rigidbody* busBody(engine::GameObject* playerTaxi) {
    engine::GameObject* bus = playerTaxi ? playerTaxi->transform().parent() : nullptr;
    return bus ? bus->getComponent<engine::Rigidbody>() : nullptr;
}

}  // namespace

bool fill(engine::Component& stop, engine::Image* bar, bool startFilling, bool isParked) {
    if (!bar) return false;
    const float speed = stop.world().prefs().getFloat(PrefKeys::CarSpeed, 0.0f);
    // A level that has already ended (failed, timed out) must not play a boarding over its result.
    const GameplayScript* level = GameplayScript::gsh.get();
    const bool playing = level && !level->isGameComplete;
    // Any one of these conditions empties the bar: at 0.9 full, a single frame at speed 1 starts
    // it again from 0. The negated comparison treats a NaN speed as moving.
    if (!startFilling || isParked || !(speed < kStandingStill) || !playing) {
        bar->setFillAmount(0);
        return false;
    }
    // The frame that tops up the bar still returns false. True comes from the next frame on, and
    // repeats until the caller sets isParked or another condition changes.
    if (bar->fillAmount() < 1) {
        bar->setFillAmount(bar->fillAmount() + stop.world().time().deltaTime() * kFillPerSecond);
        return false;
    }
    return true;
}

// The body is held before the bus is hidden and released only after it is shown again, so physics
// does not move the bus while its visible part is gone.
void swapToCutScene(engine::GameObject* playerTaxi, engine::GameObject* fakeCar, bool cutScene) {
    if (cutScene) {
        if (engine::Rigidbody* body = busBody(playerTaxi)) body->setIsKinematic(true);
        if (playerTaxi) playerTaxi->setActive(false);
        if (fakeCar) fakeCar->setActive(true);
        return;
    }
    if (playerTaxi) playerTaxi->setActive(true);
    if (engine::Rigidbody* body = busBody(playerTaxi)) body->setIsKinematic(false);
    if (fakeCar) fakeCar->setActive(false);
}

float clipLength(engine::Component& stop, engine::GameObject* object) {
    const std::string* entry =
        clipEntry(object ? object->getComponent<engine::Animation>() : nullptr);
    // The lookup takes the whole entry, including any part before the slash, rather than the short
    // kClip.
    return entry ? engine::AnimationClip::find(stop.world(), *entry)->length() : 0.0f;
}

void walk(engine::GameObject* passenger, bool backwards) {
    if (!passenger) return;
    auto* anim = passenger->getComponent<engine::Animation>();
    // Speed and time are set only once play has succeeded. Backwards needs the jump to the end: a
    // 4 second clip then runs from 4 to 0, while at speed -1 from 0 there would be nothing left to
    // play.
    if (anim && clipEntry(anim) && anim->play(kClip)) {
        anim->speed = backwards ? -1.0f : 1.0f;
        if (backwards) anim->setTime(anim->length());
    }
    // The path starts whether or not a clip is playing.
    if (auto* path = passenger->getComponent<engine::PathFollower>()) path->startMove();
}

void Checks::playerTaxi(engine::GameObject* taxi) const {
    if (taxi && !busBody(taxi))
        engine::log::warn(
            "{} on '{}': PlayerTaxi '{}' has no parent with a Rigidbody; the bus is "
            "not held during the scene",
            type, stop.gameObject().path(), taxi->path());
}

void Checks::clip(engine::GameObject* object, const char* field, const char* then) const {
    if (!object || clipEntry(object->getComponent<engine::Animation>())) return;
    engine::log::warn("{} on '{}': {} '{}' has no Animation with a clip \"{}\"; {}", type,
                      stop.gameObject().path(), field, object->path(), kClip, then);
}

void Checks::passengerWalk(engine::GameObject* passenger, const char* field) const {
    if (!passenger) return;
    const bool animated = clipEntry(passenger->getComponent<engine::Animation>());
    auto* path = passenger->getComponent<engine::PathFollower>();
    // A follower without a path and one with an empty path get the same warning. If there is no
    // clip either, this remains the only warning, because the second test asks just whether a
    // follower exists.
    if (path && !(path->path && path->path->count() > 0))
        engine::log::warn(
            "{} on '{}': the PathFollower of {} '{}' has no path with waypoints; "
            "she does not walk",
            type, stop.gameObject().path(), field, passenger->path());
    if (!animated && !path)
        engine::log::warn(
            "{} on '{}': {} '{}' has neither a clip \"{}\" nor a PathFollower; she "
            "stands still",
            type, stop.gameObject().path(), field, passenger->path(), kClip);
}

void onVolume(engine::Collider& other, bool entered, bool& startFilling, engine::Image* bar) {
    // Colliders with other tags are ignored both ways, so they neither start nor interrupt the
    // fill.
    if (!other.gameObject().compareTag("Car")) return;
    startFilling = entered;
    if (!entered && bar) bar->setFillAmount(0);
}

void Checks::controller() const {
    // This looks once, at the start; fill reads the controller anew on each call.
    if (!GameplayScript::gsh)
        engine::log::warn("{} on '{}': the scene has no GameplayScript; the stop does not fill",
                          type, stop.gameObject().path());
}

}  // namespace passenger_stop
