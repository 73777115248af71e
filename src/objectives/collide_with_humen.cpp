#include "objectives/collide_with_humen.h"

#include "core/pref_keys.h"
#include "engine/anim/animation.h"
#include "engine/base/log.h"
#include "engine/path/path_follower.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/registry/required.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"
#include "engine/settings/settings_store.h"
#include "level/gameplay_script.h"
#include "objectives/hazard_failure.h"

#include <cmath>

void collideWithHumen::describe(engine::TypeBuilder<collideWithHumen>& t) {
    t.field("GPScript", &collideWithHumen::GPScript)
        .required("the scene's GameplayScript is failed instead",
                  {.level = engine::LogLevel::Error, .at = engine::CheckAt::Use});
}
BUSLINE_COMPONENT(collideWithHumen);

namespace {

// How far ahead of her middle she looks (her volume is 0.8 m deep), at what height (a bus's
// floor and a car's doors) and across how much of her width.
constexpr float kLookAhead = 1.6f;
constexpr float kLookHeights[] = {0.5f, 1.1f};
constexpr float kLookAcross[] = {-0.45f, 0.0f, 0.45f};

bool isVehicle(const engine::Collider& c) {
    const std::string& tag = c.gameObject().tag();
    return tag == "Car" || tag == "Bus";
}

}  // namespace

bool collideWithHumen::vehicleAhead() const {
    auto* walker = getComponent<engine::PathFollower>();
    if (!walker || !(walker->isMoving() || walker->isPaused())) return false;
    const engine::Transform& me = transform();
    engine::Vec3 ahead = me.forward();
    if (const int target = walker->targetWaypoint(); target >= 0 && walker->path) {
        const engine::Vec3 to = walker->path->worldPoint(target) - me.position();
        if (to.x * to.x + to.z * to.z > 1e-4f) ahead = to;
    }
    ahead.y = 0;
    const float len = std::sqrt(ahead.x * ahead.x + ahead.z * ahead.z);
    if (len < 1e-4f) return false;
    ahead = ahead / len;
    const engine::Vec3 across{ahead.z, 0, -ahead.x};
    auto& physics = world().system<engine::PhysicsWorld>();
    for (float h : kLookHeights)
        for (float a : kLookAcross) {
            const engine::Vec3 from = me.position() + engine::Vec3{0, h, 0} + across * a;
            auto hit = physics.raycast(from, ahead, kLookAhead);
            if (hit && hit->collider && isVehicle(*hit->collider)) return true;
        }
    return false;
}

void collideWithHumen::update() {
    auto* walker = getComponent<engine::PathFollower>();
    if (!walker) return;
    // She waits for a vehicle across her way, standing or pulling away, and walks on once it has
    // gone; one that drives at her still runs into her volume.
    const bool blocked = vehicleAhead();
    if (blocked == waiting_) return;
    waiting_ = blocked;
    auto* anim = getComponent<engine::Animation>();
    if (blocked) {
        walker->pause();
        if (anim) {
            walkSpeed_ = anim->speed;
            anim->speed = 0;
        }
    } else {
        walker->resume();
        if (anim) anim->speed = walkSpeed_;
    }
}

void collideWithHumen::start() {
    if (GPScript) return;
    // Checked here rather than declared for start: the loss depends on what the scene holds.
    const bool fallback = world().findObjectOfType<GameplayScript>() != nullptr;
    engine::checkRequired(
        *this, "GPScript",
        fallback ? "" : "there is no GameplayScript in the scene, so it fails nothing");
}

void collideWithHumen::onTriggerEnter(engine::Collider& other) {
    const std::string& tag = other.gameObject().tag();
    if (tag != "Bus") return;
    engine::log::debug("in this tag is :   {}", tag);
    // Every entry after the first finds the level ended (or another hazard's failure pending).
    GameplayScript* controller = hazard::openLevel(*this, GPScript.get());
    if (!controller) return;
    world().prefs().setInt(PrefKeys::HitWithMan, 1);
    hazard::struck(*this);
    controller->failBecause("level.failed.pedestrian");
}
