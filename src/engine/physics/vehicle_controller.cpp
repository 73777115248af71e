/*
 * Turns four driver inputs into steering angles and motor and brake torques on the wheel
 * colliders, plus downforce and drag on the Rigidbody. The setters only store clamped inputs;
 * fixedUpdate reads them together with the current forward speed, chooses between driving and
 * braking, and writes the result into the WheelCollider fields that the wheel solver works from.
 * lateUpdate then places the visuals at the poses the colliders report. The codec at the end
 * reads, writes and copies one entry of the wheel list, and a wheel without a collider is skipped
 * throughout.
 */
#include "engine/physics/vehicle_controller.h"

#include "engine/base/log.h"
#include "engine/scene/object.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "engine/scene/world.h"

#include <algorithm>
#include <cmath>

namespace engine {

void VehicleController::describe(TypeBuilder<VehicleController>& t) {
    t.property("steerInput", &VehicleController::steerInput, &VehicleController::setSteerInput)
        .property("throttleInput", &VehicleController::throttleInput,
                  &VehicleController::setThrottleInput)
        .property("brakeInput", &VehicleController::brakeInput, &VehicleController::setBrakeInput)
        .property("handbrakeInput", &VehicleController::handbrakeInput,
                  &VehicleController::setHandbrakeInput)
        .readOnly("forwardSpeed", &VehicleController::speed)
        .readOnly("steerAngle", &VehicleController::steerAngle)
        .field("maxSpeed", &VehicleController::maxSpeed)
        .field("maxReverseSpeed", &VehicleController::maxReverseSpeed)
        .field("motorTorque", &VehicleController::motorTorque)
        .field("brakeTorque", &VehicleController::brakeTorque)
        .field("handbrakeTorque", &VehicleController::handbrakeTorque)
        .field("maxSteerAngle", &VehicleController::maxSteerAngle)
        .field("steeringSpeed", &VehicleController::steeringSpeed)
        .field("downforce", &VehicleController::downforce)
        .field("airDrag", &VehicleController::airDrag)
        .field("rollingResistance", &VehicleController::rollingResistance)
        .field("holdSpeed", &VehicleController::holdSpeed)
        .field("wheels", &VehicleController::wheels);
}
BUSLINE_COMPONENT(VehicleController);

namespace {

// NaN and both infinities become 0, so a broken input lets go of the control instead of pinning it
// at full.
float clampInput(float v, float lo) { return std::isfinite(v) ? std::clamp(v, lo, 1.0f) : 0.0f; }

// Throttle against the direction of travel faster than this brakes instead of driving.
constexpr float kReverseSwitchSpeed = 0.5f;
// The motor fades out over the last part of the speed range.
constexpr float kFadeShare = 0.15f;

float motorShare(float speedAlong, float top) {
    // With a top of 22 the fade covers the last 3.3 m/s: full torque up to 18.7, half at 20.35,
    // none from 22 on. Rolling the other way gives a negative speed, which clamps to full torque.
    // A top of 0 or less turns the motor off and avoids dividing by zero.
    if (top <= 0) return 0;
    return std::clamp((top - speedAlong) / (kFadeShare * top), 0.0f, 1.0f);
}

}  // namespace

void VehicleController::setSteerInput(float v) { steerInput_ = clampInput(v, -1); }
void VehicleController::setThrottleInput(float v) { throttleInput_ = clampInput(v, -1); }
void VehicleController::setBrakeInput(float v) { brakeInput_ = clampInput(v, 0); }
void VehicleController::setHandbrakeInput(float v) { handbrakeInput_ = clampInput(v, 0); }

Rigidbody* VehicleController::body() const { return getComponent<Rigidbody>(); }

Vec3 VehicleController::mountOf(const WheelCollider& w) const {
    // Goes through world space, because the wheel's object may sit anywhere relative to this one.
    return transform().inverseTransformPoint(w.transform().transformPoint(w.center));
}

float VehicleController::speed() const {
    Rigidbody* rb = body();
    if (!rb) return 0;
    return glm::dot(rb->velocity(), transform().forward());
}

void VehicleController::awake() {
    // Bad entries are only reported here; fixedUpdate and lateUpdate check again and skip them, so
    // the list may also change later.
    for (size_t i = 0; i < wheels.size(); ++i) {
        const VehicleWheel& w = wheels[i];
        if (!w.collider)
            log::error("VehicleController on '{}': wheels[{}] has no collider; it is skipped",
                       gameObject().path(), i);
        else if (w.visual && w.visual.get() == &w.collider->gameObject())
            log::error("VehicleController on '{}': wheels[{}] uses the wheel collider's own object "
                       "as its visual; the visual is not moved",
                       gameObject().path(), i);
    }
}

void VehicleController::fixedUpdate() {
    Rigidbody* rb = body();
    if (!rb) {
        // Logged once, since this would otherwise repeat every physics step.
        if (!warned_)
            log::error("VehicleController on '{}' needs a Rigidbody on the same object",
                       gameObject().path());
        warned_ = true;
        return;
    }
    float dt = world().time().fixedDeltaTime();
    float v = speed();

    float target = steerInput_ * maxSteerAngle;
    // At 60 degrees per second and a step of 0.02 s the angle moves at most 1.2 degrees per step,
    // so going from straight to a full 30 takes half a second.
    steerAngle_ = steeringSpeed > 0 ? math::moveTowards(steerAngle_, target, steeringSpeed * dt)
                                    : target;

    float drive = 0;  // share of the full motor torque, signed
    float brake = brakeInput_;
    if (throttleInput_ > 0) {
        // Rolling backward at 3 m/s with throttle 0.8 gives brake 0.8 and no drive. Once the speed
        // is within 0.5 m/s of standstill the same throttle drives. The larger of pedal and
        // throttle counts, so the two never add up beyond 1.
        if (v < -kReverseSwitchSpeed) brake = std::max(brake, throttleInput_);
        else drive = throttleInput_ * motorShare(v, maxSpeed);
    } else if (throttleInput_ < 0) {
        if (v > kReverseSwitchSpeed) brake = std::max(brake, -throttleInput_);
        else drive = throttleInput_ * motorShare(-v, maxReverseSpeed);
    }
    // Any braking cuts the motor. The handbrake is not part of `brake`, so it leaves the drive on.
    if (brake > 0) drive = 0;
    // No throttle and all but stopped: stand on the brakes, as a driver holding a bus at a stop.
    if (throttleInput_ == 0 && std::abs(v) < holdSpeed) brake = 1;

    // Ackermann steering: every steered wheel aims at the one turning centre, on the line of the
    // fixed wheels' axle, that the steering angle gives for the middle of the front. Steered in
    // parallel, the tyres would fight each other at low speed.
    int driven = 0, fixed = 0, steered = 0;
    float fixedZ = 0, steeredZ = 0;
    for (const VehicleWheel& w : wheels) {
        if (!w.collider) continue;
        driven += w.drive ? 1 : 0;
        float z = mountOf(*w.collider).z;
        if (w.steer) steeredZ += z, ++steered;
        else fixedZ += z, ++fixed;
    }
    // Without fixed wheels the turning centre lies level with this object's origin. Without
    // steered wheels the wheelbase stays 0 and no wheel is turned.
    fixedZ = fixed > 0 ? fixedZ / float(fixed) : 0;
    float wheelbase = steered > 0 ? steeredZ / float(steered) - fixedZ : 0;
    float tanSteer = std::tan(steerAngle_ * math::kDeg2Rad);
    for (const VehicleWheel& w : wheels) {
        WheelCollider* wc = w.collider.get();
        if (!wc) continue;
        float angle = 0;
        if (w.steer && std::abs(tanSteer) > 1e-6f && std::abs(wheelbase) > 1e-3f) {
            Vec3 m = mountOf(*wc);
            // With a wheelbase of 6 m and 30 degrees of steering, the centre lies 10.39 m to the
            // right. A front wheel at x = 1 is 9.39 m from it and turns atan(6 / 9.39), about 32.6
            // degrees; its partner at x = -1 turns about 27.8, as the outer wheel runs on a wider
            // circle.
            float radius = wheelbase / tanSteer;  // signed: the centre lies on +X for a right turn
            float across = radius - m.x;
            // A wheel level with the turning centre sideways would divide by almost zero.
            angle = std::abs(across) < 1e-4f ? std::copysign(90.0f, radius)
                                              : std::atan((m.z - fixedZ) / across) * math::kRad2Deg;
        } else if (w.steer) {
            // Almost straight, or with no usable wheelbase, there is no turning centre to aim at,
            // so the wheel takes the plain angle.
            angle = steerAngle_;
        }
        wc->steerAngle = angle;
        // Motor torque is split: 2400 over two driven wheels gives 1200 each. Brake torque is per
        // wheel and not split, and the handbrake adds to it, so a handbrake wheel with both fully
        // on gets 3000 + 6000.
        wc->motorTorque = w.drive && driven > 0 ? drive * motorTorque / float(driven) : 0.0f;
        wc->brakeTorque =
            brake * brakeTorque + (w.handbrake ? handbrakeInput_ * handbrakeTorque : 0.0f);
    }

    Vec3 velocity = rb->velocity();
    float s = glm::length(velocity);
    if (s > 1e-3f) {
        Vec3 along = velocity / s;
        // Downforce grows with speed and air drag with its square: at 20 m/s the defaults give
        // 2000 N towards the vehicle's underside and 1400 N against the motion. The guard above
        // keeps the division by s away from zero.
        rb->addForce(-transform().up() * (downforce * s));
        rb->addForce(-along * (airDrag * s * s));
        // One wheel on the ground is enough for the full rolling resistance; in the air there is
        // none.
        bool grounded = false;
        for (const VehicleWheel& w : wheels)
            grounded = grounded || (w.collider && w.collider->isGrounded());
        // Fades in with speed so that it never rocks a vehicle at rest.
        if (grounded)
            rb->addForce(-along * (rollingResistance * rb->mass() * 9.81f *
                                   std::min(1.0f, s / 0.5f)));
    }
}

void VehicleController::lateUpdate() {
    for (const VehicleWheel& w : wheels) {
        WheelCollider* wc = w.collider.get();
        GameObject* visual = w.visual.get();
        // The pose is computed from the collider's transform, so moving that same object would
        // shift the mount point again every frame.
        if (!wc || !visual || visual == &wc->gameObject()) continue;
        Vec3 p;
        Quat r;
        wc->getWorldPose(p, r);
        visual->transform().setPositionAndRotation(p, r);
    }
}

// ---------------------------------------------------------------- the wheel list in scene data

nlohmann::json FieldCodec<VehicleWheel>::toJson(const VehicleWheel& w) {
    return {{"collider", FieldCodec<Ref<WheelCollider>>::toJson(w.collider)},
            {"visual", FieldCodec<Ref<GameObject>>::toJson(w.visual)},
            {"steer", w.steer},
            {"drive", w.drive},
            {"handbrake", w.handbrake}};
}

bool FieldCodec<VehicleWheel>::fromJson(const nlohmann::json& j, VehicleWheel& out,
                                        FieldContext& ctx) {
    if (!j.is_object())
        return ctx.error("a wheel is {\"collider\": REF, \"visual\": REF, \"steer\": bool, "
                         "\"drive\": bool, \"handbrake\": bool}"),
               false;
    // Decoding goes straight into `out`: keys left out keep their values, and a failed read can
    // leave the entry partly changed. Each decoder call stands before `&& ok`, so an earlier
    // failure does not stop later keys from being read and reported.
    bool ok = true;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        if (k == "collider")
            ok = FieldCodec<Ref<WheelCollider>>::fromJson(*it, out.collider, ctx) && ok;
        else if (k == "visual")
            ok = FieldCodec<Ref<GameObject>>::fromJson(*it, out.visual, ctx) && ok;
        else if (k == "steer") ok = FieldCodec<bool>::fromJson(*it, out.steer, ctx) && ok;
        else if (k == "drive") ok = FieldCodec<bool>::fromJson(*it, out.drive, ctx) && ok;
        else if (k == "handbrake") ok = FieldCodec<bool>::fromJson(*it, out.handbrake, ctx) && ok;
        else {
            ctx.error(fmt::format("unknown key '{}' in a wheel", k));
            ok = false;
        }
    }
    return ok;
}

void FieldCodec<VehicleWheel>::copy(const VehicleWheel& src, VehicleWheel& dst, const RefRemap& m) {
    // References go through their own codecs with the remap, so that a copy can point at the
    // copied objects; the flags are plain values.
    FieldCodec<Ref<WheelCollider>>::copy(src.collider, dst.collider, m);
    FieldCodec<Ref<GameObject>>::copy(src.visual, dst.visual, m);
    dst.steer = src.steer;
    dst.drive = src.drive;
    dst.handbrake = src.handbrake;
}

GameObject* FieldCodec<VehicleWheel>::target(const VehicleWheel& w, int) {
    // The collider's object stands for the whole entry; the visual is not reported, even when the
    // collider is missing.
    return w.collider ? &w.collider->gameObject() : nullptr;
}

}  // namespace engine
