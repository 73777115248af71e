/*
 * Every late step derives a heading from the target's movement, eases the camera's yaw and height
 * toward their goals, and then aims at a point above the centre of mass. The last position, the
 * smoothed velocity and the last heading carry over between frames, so the order inside lateUpdate
 * matters. Start may replace distance and height for an add-on bus, and changeCamera hands the
 * camera to the mounted view and back through the components' enabled flags.
 */
#include "camera/cam_smooth_follow.h"

#include "camera/cam_fix_to.h"
#include "core/bus_model.h"
#include "core/pref_keys.h"
#include "engine/base/log.h"
#include "engine/physics/rigidbody.h"
#include "engine/registry/required.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"
#include "engine/settings/settings_store.h"

#include <glm/geometric.hpp>

namespace {
// Below this measured speed (m/s) the bus counts as standing and the heading is left alone.
constexpr float kStandingSpeed = 1.0f;
// The first frame's travel estimate: the bus's facing at walking pace.
constexpr float kInitialSpeed = 2.0f;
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
    // While this view was off something else may have turned the camera, so the next lateUpdate
    // starts from its actual yaw instead of the stored heading.
    headingKnown_ = false;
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
    // The mounted view is tested first: if both are on, the chase view wins, and if both are off,
    // nothing changes.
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

    // Waits for the first frame that has a target. Setting lastPos to the current position makes
    // this frame's sample zero, which is below the standing speed, so the seeded velocity and
    // heading survive it.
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
        // Climbing or falling counts neither toward the speed threshold nor toward the heading.
        v.y = 0;
        if (glm::length(v) > kStandingSpeed) {
            // At the default damping of 5 and a 0.02 s frame the blend is 0.1, so a tenth of the
            // difference is taken up per frame.
            currentVelocity = m::lerp(currentVelocity, v, velocityDamping * dt);
            wantedRotationAngle = m::heading(currentVelocity);
        }
    }
    // Stored in paused and standing frames too, so the next sample spans one frame's movement and
    // not a jump built up over several.
    lastPos = goalPos;

    // The velocity estimate above is kept up even when the facing overrides it, so
    // OnFollowVelocity can switch over without a stale value.
    if (!followVelocity) wantedRotationAngle = goal.eulerAngles().y;

    const float wantedHeight = goalPos.y + height;
    const float headingThen = headingKnown_ ? heading_ : self.eulerAngles().y;
    // With the default damping of 3 and a 0.02 s frame, a gap of 50 degrees closes by 3. In a
    // paused frame the factor is 0 and the heading holds.
    const float headingNow = m::lerpAngle(headingThen, wantedRotationAngle, rotationDamping * dt);
    const float heightNow = m::lerp(self.position().y, wantedHeight, heightDamping * dt);

    // Distance is measured level behind the target along the eased heading; the height is then set
    // separately.
    engine::Vec3 pos = goalPos - (m::angleAxis(headingNow, m::kUp) * m::kForward) * distance;
    pos.y = heightNow;
    self.setPosition(pos);
    heading_ = headingNow;
    headingKnown_ = true;
    self.lookAt(centreOf(goal) + m::kUp * (height * targetHeightRatio), m::kUp);
}

engine::Vec3 CamSmoothFollow::centreOf(engine::Transform& goal) {
    auto* body = goal.gameObject().getComponent<engine::Rigidbody>();
    if (!body) return goal.position();
    const engine::Vec3 scale = goal.localScale();
    // The division below needs every axis to be non-zero. The warning is given once per component,
    // since this runs each frame.
    if (scale.x == 0 || scale.y == 0 || scale.z == 0) {
        if (!scaleWarned_)
            engine::log::warn(
                "CamSmoothFollow on '{}': target '{}' has a zero scale; looking at "
                "its position instead of its centre of mass",
                gameObject().path(), goal.gameObject().path());
        scaleWarned_ = true;
        return goal.position();
    }
    // transformPoint applies the scale, so it is divided out first: a centre 1 m up on a body
    // scaled by 2 becomes 0.5 and comes out 1 m up again.
    return goal.transformPoint(body->centerOfMass() / scale);
}
