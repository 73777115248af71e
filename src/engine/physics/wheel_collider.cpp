/*
 * Holds the wheel's tuning, its friction curve and the state the wheel solver leaves behind. The
 * solver writes contact, travel, spin and anchor straight into the private fields as a friend; the
 * methods here turn them into a ground hit and a pose for the visual, and onDisable clears most of
 * them. The codecs read spring and friction settings through one shared helper, which works on a
 * copy that replaces the real value only after its ranges are checked.
 */
#include "engine/physics/wheel_collider.h"

#include "engine/scene/object.h"

#include <fmt/format.h>

#include <cmath>

namespace engine {

void WheelCollider::describe(TypeBuilder<WheelCollider>& t) {
    t.base<Collider>()
        .field("radius", &WheelCollider::radius)
        .field("suspensionDistance", &WheelCollider::suspensionDistance)
        .field("suspensionSpring", &WheelCollider::suspensionSpring)
        .field("forwardFriction", &WheelCollider::forwardFriction)
        .field("sidewaysFriction", &WheelCollider::sidewaysFriction)
        .field("center", &WheelCollider::center)
        .field("mass", &WheelCollider::mass)
        .field("forceAppPointDistance", &WheelCollider::forceAppPointDistance)
        .field("steerAngle", &WheelCollider::steerAngle)
        .field("motorTorque", &WheelCollider::motorTorque)
        .field("brakeTorque", &WheelCollider::brakeTorque)
        .readOnly("rpm", &WheelCollider::rpm)
        .readOnly("isGrounded", &WheelCollider::isGrounded)
        .readOnly("groundContactPoint", &WheelCollider::groundContactPoint);
}
BUSLINE_COMPONENT(WheelCollider);

// The sign of the slip is dropped, and the result is a coefficient that the caller still
// multiplies by the load. With the default forward curve (0.4, 1, 0.8, 0.5), slip 0.2 gives 0.75,
// 0.4 gives the peak of 1, 0.6 gives 0.75 again, and 0.8 or more gives 0.5.
float WheelFrictionCurve::evaluate(float slip) const {
    float s = std::abs(slip);
    float v;
    if (extremumSlip > 0 && s < extremumSlip) {
        // Rises with a finite slope at zero slip (a tyre grips as soon as it slips a little) and
        // flattens into the extremum.
        float t = s / extremumSlip;
        v = extremumValue * t * (2.0f - t);
    } else if (asymptoteSlip > extremumSlip && s < asymptoteSlip) {
        float t = (s - extremumSlip) / (asymptoteSlip - extremumSlip);
        // The blend is flat at both ends, so the curve passes the peak and reaches the asymptote
        // without a kink. If both slips are equal this branch is never taken, which also avoids
        // dividing by zero.
        v = extremumValue + (asymptoteValue - extremumValue) * t * t * (3.0f - 2.0f * t);
    } else {
        v = asymptoteValue;
    }
    return std::max(0.0f, v * stiffness);
}

bool WheelCollider::getGroundHit(WheelHit& hit) const {
    // In the air `hit` is left as the caller passed it.
    if (!grounded_) return false;
    hit = hit_;
    return true;
}

void WheelCollider::getWorldPose(Vec3& position, Quat& rotation) const {
    const Transform& t = transform();
    Vec3 up = t.up();
    position = t.transformPoint(center) - up * travel_;
    // Read from right to left: the wheel first spins about its own axle, then steers, then takes
    // the object's rotation. Spinning after steering would roll it about an axle that had not
    // turned with it.
    rotation = t.rotation() * math::angleAxis(steerAngle, math::kUp) *
               math::angleAxis(spinDegrees_, math::kRight);
}

void WheelCollider::onDisable() {
    // travel_ and spinDegrees_ stay, so the visual's pose does not jump. An anchor left set would
    // let a braked wheel, once enabled again, be pulled towards its old ground point.
    Collider::onDisable();
    grounded_ = false;
    anchored_ = false;
    angularVelocity_ = 0;
    rpm_ = 0;
    hit_ = {};
}

// ---------------------------------------------------------------- codecs

namespace {

// Reads the named numbers of a JSON object into `slots`; a key left out keeps its value.
template <size_t N>
bool readNumbers(const nlohmann::json& j, const char* what,
                 const std::pair<const char*, float*> (&slots)[N], FieldContext& ctx) {
    // Faults are reported key by key and reading goes on, so good values reach their slots even
    // when the result is false. Callers must therefore pass slots of a copy.
    if (!j.is_object()) return ctx.error(std::string("expected an object of ") + what), false;
    bool ok = true;
    for (auto it = j.begin(); it != j.end(); ++it) {
        float* slot = nullptr;
        for (auto& [name, ptr] : slots)
            if (it.key() == name) slot = ptr;
        if (!slot) {
            ctx.error(fmt::format("unknown key '{}' in {}", it.key(), what));
            ok = false;
            continue;
        }
        // The inner context catches the decoder's message so that it can be reported with the
        // key's name in front.
        NullFieldContext inner;
        float v = 0;
        if (!FieldCodec<float>::fromJson(*it, v, inner)) {
            ctx.error(fmt::format("'{}': {}", it.key(), inner.message));
            ok = false;
            continue;
        }
        *slot = v;
    }
    return ok;
}

}  // namespace

nlohmann::json FieldCodec<JointSpring>::toJson(const JointSpring& s) {
    return {{"spring", s.spring}, {"damper", s.damper}, {"targetPosition", s.targetPosition}};
}

bool FieldCodec<JointSpring>::fromJson(const nlohmann::json& j, JointSpring& out,
                                       FieldContext& ctx) {
    // Starting from the current value keeps the keys left out, and a failure leaves `out`
    // untouched.
    JointSpring v = out;
    const std::pair<const char*, float*> slots[] = {
        {"spring", &v.spring}, {"damper", &v.damper}, {"targetPosition", &v.targetPosition}};
    if (!readNumbers(j, "spring, damper, targetPosition", slots, ctx)) return false;
    // targetPosition is a share of the suspension distance: 0.5 of 0.3 m rests the spring at 0.15
    // m of compression.
    if (v.spring < 0 || v.damper < 0 || v.targetPosition < 0 || v.targetPosition > 1)
        return ctx.error("spring and damper must not be negative and targetPosition lies in 0..1"),
               false;
    out = v;
    return true;
}

nlohmann::json FieldCodec<WheelFrictionCurve>::toJson(const WheelFrictionCurve& c) {
    return {{"extremumSlip", c.extremumSlip},   {"extremumValue", c.extremumValue},
            {"asymptoteSlip", c.asymptoteSlip}, {"asymptoteValue", c.asymptoteValue},
            {"stiffness", c.stiffness}};
}

bool FieldCodec<WheelFrictionCurve>::fromJson(const nlohmann::json& j, WheelFrictionCurve& out,
                                              FieldContext& ctx) {
    WheelFrictionCurve v = out;
    const std::pair<const char*, float*> slots[] = {{"extremumSlip", &v.extremumSlip},
                                                    {"extremumValue", &v.extremumValue},
                                                    {"asymptoteSlip", &v.asymptoteSlip},
                                                    {"asymptoteValue", &v.asymptoteValue},
                                                    {"stiffness", &v.stiffness}};
    if (!readNumbers(j, "extremumSlip, extremumValue, asymptoteSlip, asymptoteValue, stiffness",
                     slots, ctx))
        return false;
    // The check sees the merged curve: with slips of 0.4 and 0.8 in place, giving only an
    // extremumSlip of 0.9 is refused.
    if (v.extremumSlip <= 0 || v.asymptoteSlip < v.extremumSlip || v.extremumValue < 0 ||
        v.asymptoteValue < 0 || v.stiffness < 0)
        return ctx.error("a friction curve needs 0 < extremumSlip <= asymptoteSlip and values "
                         "and stiffness that are not negative"),
               false;
    out = v;
    return true;
}

}  // namespace engine
