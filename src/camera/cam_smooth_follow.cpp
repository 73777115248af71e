#include "camera/cam_smooth_follow.h"

#include "camera/cam_fix_to.h"
#include "core/bus_model.h"
#include "core/pref_keys.h"
#include "engine/base/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/registry/required.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"
#include "engine/settings/settings_store.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace {
// Below this measured speed (m/s) the bus counts as standing and the heading is left alone.
constexpr float kStandingSpeed = 1.0f;
// The first frame's travel estimate: the bus's facing at walking pace.
constexpr float kInitialSpeed = 2.0f;
// A swing round the bus (a heading gap wider than this, degrees) runs at no more than kSwingRate
// degrees a second, and counts as over once the gap is below kSwingDone.
constexpr float kSwingGap = 120.0f;
constexpr float kSwingRate = 90.0f;
constexpr float kSwingDone = 1.0f;
// A camera pulled in stands this far (m) short of the solid, and never nearer the look-at point
// than kNearest; it eases back out at kEaseOut of the gap per second.
constexpr float kMargin = 0.4f;
constexpr float kNearest = 1.0f;
constexpr float kEaseOut = 2.0f;
// Bodies passed through along the line before giving up (a bus, a trailer, a car or two).
constexpr int kMaxPassThrough = 8;
}  // namespace

void CamSmoothFollow::describe(engine::TypeBuilder<CamSmoothFollow>& t) {
    t.field("target", &CamSmoothFollow::target)
        .required("the view stays still")
        .field("distance", &CamSmoothFollow::distance)
        .field("height", &CamSmoothFollow::height)
        .field("targetHeightRatio", &CamSmoothFollow::targetHeightRatio)
        .field("heightDamping", &CamSmoothFollow::heightDamping)
        .field("rotationDamping", &CamSmoothFollow::rotationDamping)
        .field("followVelocity", &CamSmoothFollow::followVelocity)
        .field("velocityDamping", &CamSmoothFollow::velocityDamping)
        .field("fixtoCAMERA", &CamSmoothFollow::fixtoCAMERA)
        .required("the camera button does nothing", {.at = engine::CheckAt::Use})
        .field("smoothCAMERA", &CamSmoothFollow::smoothCAMERA)
        .field("CamMouseOrbit", &CamSmoothFollow::CamMouseOrbit)
        .field("lastPos", &CamSmoothFollow::lastPos)
        .field("currentVelocity", &CamSmoothFollow::currentVelocity)
        .field("wantedRotationAngle", &CamSmoothFollow::wantedRotationAngle)
        .field("reset", &CamSmoothFollow::reset)
        .op("changeCamera", &CamSmoothFollow::changeCamera)
        .op("OnFollowVelocity", &CamSmoothFollow::OnFollowVelocity);
}
BUSLINE_COMPONENT(CamSmoothFollow);

void CamSmoothFollow::start() {
    const int model = BusModel::selected(world().prefs());
    engine::log::debug("CamSmoothFollow on '{}': following bus model {}", gameObject().path(),
                       model);
    // An add-on bus may ask for its own distance and height behind it.
    if (const AddonBuses::Bus* addon = BusModel::addon(model); addon && addon->hasChase) {
        distance = addon->chaseDistance;
        height = addon->chaseHeight;
    }
}

void CamSmoothFollow::onEnable() {
    headingKnown_ = false;
    swinging_ = false;
    pulledIn_ = 0;
}

void CamSmoothFollow::OnFollowVelocity() {
    followVelocity = true;
}

void CamSmoothFollow::changeCamera() {
    CamSmoothFollow* chase = smoothCAMERA ? smoothCAMERA.get() : this;
    CamFixTo* mounted = fixtoCAMERA.get();
    // Without a mounted view the toggle would leave the camera frozen with no view at all.
    if (!mounted) {
        engine::checkRequired(*this, "fixtoCAMERA");
        return;
    }
    if (mounted->enabled()) {
        chase->setEnabled(true);
        mounted->setEnabled(false);
        if (CamMouseOrbit) CamMouseOrbit->setEnabled(false);
    } else if (chase->enabled()) {
        chase->setEnabled(false);
        if (CamMouseOrbit) CamMouseOrbit->setEnabled(false);
        mounted->setEnabled(true);
    }
}

void CamSmoothFollow::lateUpdate() {
    namespace m = engine::math;
    if (!target) return;
    engine::Transform& goal = target->transform();
    engine::Transform& self = transform();
    const float dt = world().time().deltaTime();
    const engine::Vec3 goalPos = goal.position();

    if (reset) {
        lastPos = goalPos;
        wantedRotationAngle = goal.eulerAngles().y;
        currentVelocity = goal.forward() * kInitialSpeed;
        reset = false;
    }

    // A paused frame (time scale 0) has no velocity sample; dividing by it would poison the
    // estimate for good.
    if (dt > 0) {
        engine::Vec3 v = (goalPos - lastPos) / dt;
        v.y = 0;
        if (glm::length(v) > kStandingSpeed) {
            currentVelocity = m::lerp(currentVelocity, v, velocityDamping * dt);
            wantedRotationAngle = m::heading(currentVelocity);
        }
    }
    lastPos = goalPos;

    if (!followVelocity) wantedRotationAngle = goal.eulerAngles().y;

    const float wantedHeight = goalPos.y + height;
    const float headingThen = headingKnown_ ? heading_ : self.eulerAngles().y;
    const float heightThen = headingKnown_ ? height_ : self.position().y;
    float headingNow = m::lerpAngle(headingThen, wantedRotationAngle, rotationDamping * dt);
    // Backing up flips the travel direction to the front of the bus; the damping alone would whip
    // the view round in a fraction of a second.
    const float gap = std::abs(m::deltaAngle(headingThen, wantedRotationAngle));
    if (gap > kSwingGap) swinging_ = true;
    if (swinging_) {
        const float most = kSwingRate * dt;
        const float step = m::deltaAngle(headingThen, headingNow);
        if (std::abs(step) > most) headingNow = headingThen + std::copysign(most, step);
        if (gap < kSwingDone) swinging_ = false;
    }
    const float heightNow = m::lerp(heightThen, wantedHeight, heightDamping * dt);

    engine::Vec3 pos = goalPos - (m::angleAxis(headingNow, m::kUp) * m::kForward) * distance;
    pos.y = heightNow;
    heading_ = headingNow;
    height_ = heightNow;
    headingKnown_ = true;

    const engine::Vec3 lookPoint = centreOf(goal) + m::kUp * (height * targetHeightRatio);
    const float full = glm::length(pos - lookPoint);
    if (full > 1e-4f) {
        const float blocked = full - clearReach(lookPoint, pos);
        if (blocked > pulledIn_)
            pulledIn_ = blocked;  // in at once: the camera must never stand inside the solid
        else
            pulledIn_ = m::lerp(pulledIn_, blocked, kEaseOut * dt);
        if (pulledIn_ > 0) pos = lookPoint + (pos - lookPoint) * ((full - pulledIn_) / full);
    }
    self.setPosition(pos);
    self.lookAt(lookPoint, m::kUp);
}

float CamSmoothFollow::clearReach(engine::Vec3 from, engine::Vec3 to) {
    const engine::Vec3 line = to - from;
    const float full = glm::length(line);
    const engine::Vec3 dir = line / full;
    auto& physics = world().system<engine::PhysicsWorld>();
    float along = 0;
    for (int i = 0; i < kMaxPassThrough; ++i) {
        auto hit = physics.raycast(from + dir * along, dir, full - along);
        if (!hit) return full;
        const float at = along + hit->distance;
        // Only the world's standing solids pull the camera in; the vehicle's own bodies and
        // everything else that moves would make it jump in and out.
        if (!hit->collider || !hit->collider->attachedRigidbody())
            return std::max(std::min(at - kMargin, full), std::min(kNearest, full));
        along = at + 0.01f;
        if (along >= full) return full;
    }
    return full;
}

engine::Vec3 CamSmoothFollow::centreOf(engine::Transform& goal) {
    auto* body = goal.gameObject().getComponent<engine::Rigidbody>();
    if (!body) return goal.position();
    const engine::Vec3 scale = goal.localScale();
    if (scale.x == 0 || scale.y == 0 || scale.z == 0) {
        if (!scaleWarned_)
            engine::log::warn(
                "CamSmoothFollow on '{}': target '{}' has a zero scale; looking at "
                "its position instead of its centre of mass",
                gameObject().path(), goal.gameObject().path());
        scaleWarned_ = true;
        return goal.position();
    }
    return goal.transformPoint(body->centerOfMass() / scale);
}
