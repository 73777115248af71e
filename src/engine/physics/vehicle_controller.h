#pragma once
// Drives a wheeled rigid body from four inputs (steer, throttle, brake, handbrake) the way an
// automatic bus is driven: throttle against the direction of travel brakes first and then
// reverses, the motor fades out towards top speed, and with no throttle a vehicle that has all but
// stopped holds itself on its brakes, on a slope too. All tuning is scene data.
#include "engine/scene/component.h"
#include "engine/registry/registry.h"

#include <vector>

namespace engine {

class Rigidbody;
class WheelCollider;

struct VehicleWheel {
    Ref<WheelCollider> collider;
    Ref<GameObject> visual;  // moved to the wheel's pose every frame; not the collider's object
    bool steer = false;
    bool drive = false;
    bool handbrake = false;
};

class VehicleController : public Component {
public:
    float steerInput() const { return steerInput_; }
    void setSteerInput(float v);        // -1 (full left) .. 1 (full right)
    float throttleInput() const { return throttleInput_; }
    void setThrottleInput(float v);     // -1 (reverse) .. 1 (forward)
    float brakeInput() const { return brakeInput_; }
    void setBrakeInput(float v);        // 0 .. 1
    float handbrakeInput() const { return handbrakeInput_; }
    void setHandbrakeInput(float v);    // 0 .. 1

    // Metres per second along the body's +Z; negative while rolling backward.
    float speed() const;
    float steerAngle() const { return steerAngle_; }

    float maxSpeed = 22.0f;             // m/s
    float maxReverseSpeed = 5.0f;       // m/s
    float motorTorque = 2400.0f;        // N·m at full throttle, shared by the driven wheels
    float brakeTorque = 3000.0f;        // N·m per wheel at full brake
    float handbrakeTorque = 6000.0f;    // N·m per handbrake wheel
    float maxSteerAngle = 30.0f;        // degrees, for the middle of the steered axle
    float steeringSpeed = 60.0f;        // degrees per second the wheels turn; 0: at once
    float downforce = 100.0f;           // N per m/s of speed
    float airDrag = 3.5f;               // N per (m/s)²
    float rollingResistance = 0.012f;   // share of the weight
    float holdSpeed = 0.3f;             // m/s below which no throttle means standing still
    std::vector<VehicleWheel> wheels;

    void awake() override;
    void fixedUpdate() override;
    void lateUpdate() override;

    static void describe(TypeBuilder<VehicleController>& t);

private:
    Rigidbody* body() const;
    // A wheel's mount point in this object's space.
    Vec3 mountOf(const WheelCollider& w) const;

    float steerInput_ = 0;
    float throttleInput_ = 0;
    float brakeInput_ = 0;
    float handbrakeInput_ = 0;
    float steerAngle_ = 0;
    bool warned_ = false;
};

template <>
struct FieldCodec<VehicleWheel> {
    static constexpr bool kIsArray = false;
    static constexpr bool kIsReference = true;
    static nlohmann::json toJson(const VehicleWheel& w);
    static bool fromJson(const nlohmann::json& j, VehicleWheel& out, FieldContext& ctx);
    static void copy(const VehicleWheel& src, VehicleWheel& dst, const RefRemap& m);
    static GameObject* target(const VehicleWheel& w, int index);
};

}  // namespace engine
