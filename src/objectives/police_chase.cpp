/*
 * Steers the car in the fixed step and runs lights and siren in the frame update; the two share
 * chasing_, and either one ends the chase once the level is complete. The fixed step passes the
 * bus's position to drive(), which adds it to the trail, works out a speed from the gap, spends
 * that speed along the trail and sets the height by ray. StartChase() clears speed, trail and bus
 * history first, so nothing from an earlier chase leaks into a new one. Enabling and disabling the
 * component start and stop the chase.
 */
#include "objectives/police_chase.h"

#include "core/player_pref_tags.h"
#include "engine/audio/audio_source.h"
#include "engine/base/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"
#include "level/gameplay_script.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace {

// How hard the speed leans on the gap: one metre too far adds this much speed.
constexpr float kGapGain = 1.0f;
// Bounds the trail when the car is held back for long; it then heads for the newer part.
constexpr size_t kMaxTrail = 4000;
constexpr float kRayAbove = 3;
constexpr float kRayLength = 50;

engine::Vec3 flat(engine::Vec3 v) {
    return {v.x, 0, v.z};
}

// Climbs from `o` through its parents until it meets `root`. The root itself counts as part of
// itself, and a null `o` gives false.
bool partOf(const engine::GameObject* o, const engine::GameObject& root) {
    for (; o; o = o->transform().parent())
        if (o == &root) return true;
    return false;
}

}  // namespace

void PoliceChase::describe(engine::TypeBuilder<PoliceChase>& t) {
    // Not marked required, because chased() falls back to the level's BUS when it is unset.
    t.field("target", &PoliceChase::target)
        .field("lightA", &PoliceChase::lightA)
        .required("that light does not flash")
        .field("lightB", &PoliceChase::lightB)
        .required("that light does not flash")
        .field("siren", &PoliceChase::siren)
        .required("no siren sounds")
        .field("flashInterval", &PoliceChase::flashInterval)
        .field("maxSpeed", &PoliceChase::maxSpeed)
        .field("acceleration", &PoliceChase::acceleration)
        .field("braking", &PoliceChase::braking)
        .field("followDistance", &PoliceChase::followDistance)
        .field("minDistance", &PoliceChase::minDistance)
        .field("trailSpacing", &PoliceChase::trailSpacing)
        .field("turnDamping", &PoliceChase::turnDamping)
        .field("rideHeight", &PoliceChase::rideHeight)
        .readOnly("chasing", &PoliceChase::isChasing)
        .readOnly("speed", &PoliceChase::speed)
        .op("StartChase", &PoliceChase::StartChase)
        .op("StopChase", &PoliceChase::StopChase);
}
BUSLINE_COMPONENT(PoliceChase);

void PoliceChase::start() {
    const std::string& self = gameObject().path();
    if (siren && !siren->getComponent<engine::AudioSource>())
        engine::log::warn("PoliceChase on '{}': siren '{}' has no AudioSource; no siren sounds",
                          self, siren->path());
    // Equal distances warn too: the car would then be stopped right where it is meant to settle.
    if (!(minDistance < followDistance))
        engine::log::warn(
            "PoliceChase on '{}': minDistance {} is not below followDistance {}; "
            "it stops at minDistance",
            self, minDistance, followDistance);
}

void PoliceChase::onEnable() {
    StartChase();
}

void PoliceChase::onDisable() {
    StopChase();
}

// A set target wins over the level's BUS. The result can be null, so callers test it before use.
engine::GameObject* PoliceChase::chased() const {
    if (target) return target.get();
    const GameplayScript* level = GameplayScript::gsh.get();
    return level ? level->BUS.get() : nullptr;
}

bool PoliceChase::levelEnded() const {
    const GameplayScript* level = GameplayScript::gsh.get();
    return level && level->isGameComplete;
}

// Does nothing during a chase, so a repeated call resets neither the trail nor the flash rhythm.
// With nothing to chase it returns before changing any chase state, and a later call can still
// succeed; the warning is given once per component.
void PoliceChase::StartChase() {
    if (chasing_ || levelEnded()) return;
    if (!chased()) {
        if (!targetReported_)
            engine::log::warn(
                "PoliceChase on '{}': nothing to chase (no target, and no level "
                "controller with a BUS); it stands where it is",
                gameObject().path());
        targetReported_ = true;
        return;
    }
    chasing_ = true;
    speed_ = 0;
    trail_.clear();
    // Makes the first step take the bus's speed as 0 instead of measuring from a position left by
    // an earlier chase.
    haveBus_ = false;
    startTicks_ = world().time().gameTicks();
    // Moved by this component, not pushed about by the simulation.
    if (auto* body = getComponent<engine::Rigidbody>()) body->setIsKinematic(true);
    setLights(true, false);
}

// Leaves the body kinematic and the trail filled; StartChase() empties the trail before it is used
// again.
void PoliceChase::StopChase() {
    if (!chasing_) return;
    chasing_ = false;
    speed_ = 0;
    if (siren)
        if (auto* source = siren->getComponent<engine::AudioSource>()) source->stop();
    setLights(false, false);
}

void PoliceChase::setLights(bool a, bool b) {
    if (lightA) lightA->setActive(a);
    if (lightB) lightB->setActive(b);
}

void PoliceChase::update() {
    if (chasing_ && levelEnded()) StopChase();
    if (!chasing_) return;
    // Started here rather than on waking: a siren on the car's own children wakes after it.
    if (siren && PlayerPrefTags::isSoundOn)
        if (auto* source = siren->getComponent<engine::AudioSource>();
            // A siren paused with the level (the window away) waits for the level to go on.
            source && !source->isPlaying() && !source->isPaused()) {
            source->setLoop(true);
            source->play();
        }
    // A zero or negative interval is raised to 0.02 s before it becomes the divisor below.
    const int64_t flash = engine::Time::fromSeconds(std::max(flashInterval, 0.02f));
    // Integer division counts the whole intervals since the start: even lights lightA, odd lights
    // lightB. At 0.25 s, 0.6 s after the start gives 2, so lightA is lit.
    const bool first = ((world().time().gameTicks() - startTicks_) / flash) % 2 == 0;
    setLights(first, !first);
}

void PoliceChase::fixedUpdate() {
    if (chasing_ && levelEnded()) StopChase();
    if (!chasing_) return;
    engine::GameObject* bus = chased();
    if (!bus) {
        StopChase();
        return;
    }
    drive(bus->transform().position(), world().time().deltaTime());
}

void PoliceChase::drive(engine::Vec3 busAt, float dt) {
    if (dt <= 0) return;
    // The bus's speed comes from its level movement over one step, with height ignored. The cap
    // (48 for a maxSpeed of 24) keeps a sudden jump of the bus from producing a huge value.
    const float busSpeed =
        haveBus_ ? std::min(glm::length(flat(busAt - lastBusAt_)) / dt, 2 * maxSpeed) : 0.0f;
    lastBusAt_ = busAt;
    haveBus_ = true;
    // A standing bus adds no points; a new one needs trailSpacing metres from the newest.
    if (trail_.empty() || glm::length(flat(busAt - trail_.back())) >= trailSpacing)
        trail_.push_back(busAt);
    while (trail_.size() > kMaxTrail) trail_.pop_front();

    engine::Transform& self = transform();
    engine::Vec3 at = self.position();
    const float gap = glm::length(flat(busAt - at));
    // This stop is immediate and skips the braking ramp used below.
    if (gap <= minDistance) {
        // Never nearer: it would rather stand than touch the bus.
        speed_ = 0;
    } else {
        // Matches the bus's speed and corrects by the gap error. With the bus at 10,
        // followDistance 20 and a gap of 26, it wants 16; at a gap of 17 it wants 7.
        float wanted = std::clamp(busSpeed + kGapGain * (gap - followDistance), 0.0f, maxSpeed);
        // Slow enough to stop short of minDistance should the bus stop dead.
        wanted = std::min(wanted, busSpeed + std::sqrt(2 * braking * (gap - minDistance)));
        // Moves towards the wanted speed without overshooting it. In a 0.02 s step the defaults
        // allow at most 0.12 more or 0.24 less.
        speed_ = wanted > speed_ ? std::min(wanted, speed_ + acceleration * dt)
                                 : std::max(wanted, speed_ - braking * dt);
    }

    float budget = speed_ * dt;
    engine::Vec3 heading{0};
    // Spends the step's distance point by point, so a fast step can pass several. With 5 m to
    // spend and points 3 m and 6 m ahead in line, it reaches the first, drops it and goes 2 m
    // towards the second.
    while (budget > 0 && !trail_.empty()) {
        const engine::Vec3 toward = flat(trail_.front() - at);
        const float d = glm::length(toward);
        if (d > budget) {
            heading = toward / d;
            at += heading * budget;
            break;
        }
        // Dividing by a near-zero distance would give a meaningless direction, so the previous
        // heading is kept.
        if (d > 1e-4f) heading = toward / d;
        at = {trail_.front().x, at.y, trail_.front().z};
        budget -= d;
        // The newest point stays: it is where the bus is.
        if (trail_.size() == 1) break;
        trail_.pop_front();
    }
    keepOnGround(at);
    self.setPosition(at);
    // The heading is either zero or of unit length, so this tells whether the car moved; a
    // standing car keeps its rotation.
    if (glm::dot(heading, heading) > 0.5f) {
        const engine::Quat facing = engine::math::lookRotation(heading, engine::math::kUp);
        // The fraction turned per step is capped at 1; turnDamping 5 at 0.02 s closes a tenth of
        // the remaining angle.
        self.setRotation(
            engine::math::slerp(self.rotation(), facing, std::min(1.0f, turnDamping * dt)));
    }
}

// Changes only the height of `at`, and leaves it alone when no ground is found within four casts.
// The ray starts 3 m above the car and so reaches 47 m below it.
void PoliceChase::keepOnGround(engine::Vec3& at) {
    auto& physics = world().system<engine::PhysicsWorld>();
    engine::Vec3 from = at + engine::Vec3(0, kRayAbove, 0);
    float left = kRayLength;
    // Its own body and parts are not the ground; look on past them.
    for (int i = 0; i < 4 && left > 0; ++i) {
        auto hit = physics.raycast(from, {0, -1, 0}, left);
        if (!hit) return;
        if (!hit->collider || !partOf(&hit->collider->gameObject(), gameObject())) {
            at.y = hit->point.y + rideHeight;
            return;
        }
        // The extra centimetre starts the next ray past the surface just hit; taking it off `left`
        // keeps the total reach at 50 m.
        const float skip = hit->distance + 0.01f;
        from.y -= skip;
        left -= skip;
    }
}
