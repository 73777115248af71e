#pragma once
// A wheel: a ray cast down from its mount point finds the ground, a spring and damper carry the
// body, and slip-dependent friction drives, brakes and steers it. The wheel has no solid shape of
// its own; it acts on the rigid body above it. The mount point is `center` in the wheel object's
// space; the wheel travels down from there by up to `suspensionDistance` along the object's -Y.
//
// Forward slip is the ratio of sliding to rolling along the wheel (1 when a wheel is locked or
// spinning on the spot); sideways slip is the slip angle in radians.
#include "engine/physics/collider.h"

namespace engine {

struct JointSpring {
    float spring = 35000.0f;       // newtons per metre
    float damper = 4500.0f;        // newton-seconds per metre
    float targetPosition = 0.5f;   // 0 fully extended .. 1 fully compressed: where the spring rests
};

// Grip as a function of slip: rises to the extremum, falls to the asymptote, stays there. The
// value is a friction coefficient, multiplied by stiffness and by the load on the wheel.
struct WheelFrictionCurve {
    float extremumSlip = 1.0f;
    float extremumValue = 1.0f;
    float asymptoteSlip = 2.0f;
    float asymptoteValue = 0.5f;
    float stiffness = 1.0f;
    float evaluate(float slip) const;
};

struct WheelHit {
    Vec3 point{0};
    Vec3 normal{0};
    Vec3 forwardDir{0};
    Vec3 sidewaysDir{0};
    float force = 0;         // the suspension's push, newtons
    float forwardSlip = 0;
    float sidewaysSlip = 0;
    Collider* collider = nullptr;
};

class WheelCollider : public Collider {
public:
    float radius = 0.5f;
    float suspensionDistance = 0.3f;
    JointSpring suspensionSpring;
    WheelFrictionCurve forwardFriction{0.4f, 1.0f, 0.8f, 0.5f, 1.0f};
    WheelFrictionCurve sidewaysFriction{0.2f, 1.0f, 0.5f, 0.75f, 1.0f};
    Vec3 center{0};
    float mass = 20.0f;
    // Height above the contact point where the wheel's forces act on the body; raising it towards
    // the centre of mass keeps a tall vehicle from rolling over in corners.
    float forceAppPointDistance = 0.0f;
    float steerAngle = 0;   // degrees, positive turns towards +X
    float motorTorque = 0;  // newton-metres, positive drives forward
    float brakeTorque = 0;  // newton-metres

    float rpm() const { return rpm_; }
    bool isGrounded() const { return grounded_; }
    Vec3 groundContactPoint() const { return hit_.point; }
    // The last contact with the ground; false while in the air.
    bool getGroundHit(WheelHit& hit) const;
    // Where the wheel's visual belongs: its centre on the suspension, turned by the steering and
    // spun by its rolling.
    void getWorldPose(Vec3& position, Quat& rotation) const;

    void onDisable() override;

    static void describe(TypeBuilder<WheelCollider>& t);

private:
    friend class WheelSolver;
    bool grounded_ = false;
    WheelHit hit_;
    float travel_ = 0;        // distance of the wheel centre below the mount point
    float rpm_ = 0;
    float spinDegrees_ = 0;
    float angularVelocity_ = 0;  // radians per second about the axle
    // Held by its brake: the ground point the tyre sticks to until the brake lets go.
    bool anchored_ = false;
    Vec3 anchor_{0};
    bool warned_ = false;
};

template <>
struct FieldCodec<JointSpring> : PlainCodec<JointSpring> {
    static nlohmann::json toJson(const JointSpring& s);
    static bool fromJson(const nlohmann::json& j, JointSpring& out, FieldContext& ctx);
};

template <>
struct FieldCodec<WheelFrictionCurve> : PlainCodec<WheelFrictionCurve> {
    static nlohmann::json toJson(const WheelFrictionCurve& c);
    static bool fromJson(const nlohmann::json& j, WheelFrictionCurve& out, FieldContext& ctx);
};

}  // namespace engine
