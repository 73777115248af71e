#include "vehicle/bus_standard_input.h"

#include "core/player_pref_tags.h"
#include "engine/input/input.h"
#include "engine/base/log.h"
#include "engine/scene/object.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/world.h"
#include "vehicle/steering_wheel.h"

#include <algorithm>
#include <cmath>

namespace {
// Speeds and pedal values within this of zero count as none.
constexpr float kDeadBand = 0.1f;
// Collisions (m/s of closing speed) below the first make no rumble; from the second it is full.
constexpr float kRumbleMinImpact = 1.5f;
constexpr float kRumbleFullImpact = 12.0f;
}  // namespace

void BusStandardInput::describe(engine::TypeBuilder<BusStandardInput>& t) {
    using S = BusStandardInput;
    t.field("vehicleController", &S::vehicleController)
        .field("acceleratorHeld", &S::acceleratorHeld)
        .field("brakeHeld", &S::brakeHeld)
        .field("leftHeld", &S::leftHeld)
        .field("rightHeld", &S::rightHeld)
        .field("wheelMode", &S::wheelMode)
        .field("gearFactor", &S::gearFactor)
        .field("continuousForwardReverse", &S::continuousForwardReverse)
        .field("steeringWheel", &S::steeringWheel)
        .field("brakeLights", &S::brakeLights)
        .field("brakeSound", &S::brakeSound)
        .field("bodyMass", &S::bodyMass)
        .field("brakingBodyMass", &S::brakingBodyMass)
        .field("brakeSoundSpeed", &S::brakeSoundSpeed)
        .field("gearImage", &S::gearImage)
        .field("gearForwardSprite", &S::gearForwardSprite)
        .field("gearReverseSprite", &S::gearReverseSprite)
        .field("steer", &S::steer)
        .field("forward", &S::forward)
        .field("reverse", &S::reverse)
        .field("handbrake", &S::handbrake)
        .field("throttle", &S::throttle)
        .field("brake", &S::brake)
        .field("braking", &S::braking)
        .op("AcceleratorPressed", &S::AcceleratorPressed)
        .op("AcceleratorReleased", &S::AcceleratorReleased)
        .op("BrakePressed", &S::BrakePressed)
        .op("BrakeReleased", &S::BrakeReleased)
        .op("LeftPressed", &S::LeftPressed)
        .op("LeftReleased", &S::LeftReleased)
        .op("RightPressed", &S::RightPressed)
        .op("RightReleased", &S::RightReleased)
        .op("ToggleGear", &S::ToggleGear);
}
BUSLINE_COMPONENT(BusStandardInput);

void BusStandardInput::onEnable() {
    throttle = 0;
    brake = 0;
    // With no record, the first update after enabling has nothing to compare, so inputs that
    // changed while this component was disabled do not count as a takeover.
    written_ = false;
    if (!vehicleController)
        vehicleController =
            engine::Ref<engine::VehicleController>(getComponent<engine::VehicleController>());
}

// A press ends a hand-over, while a release leaves it alone: letting go of a button must not take
// the vehicle back from whoever drives it.
void BusStandardInput::AcceleratorPressed() {
    acceleratorHeld = true;
    handedOver_ = false;
}

void BusStandardInput::BrakePressed() {
    brakeHeld = true;
    handedOver_ = false;
}

void BusStandardInput::LeftPressed() {
    leftHeld = true;
    handedOver_ = false;
}

void BusStandardInput::RightPressed() {
    rightHeld = true;
    handedOver_ = false;
}

void BusStandardInput::ToggleGear() {
    // Any value other than 1 flips to 1, so the result is 1 or -1 even if the field was set to
    // something else, such as 0.
    gearFactor = gearFactor == 1 ? -1 : 1;
    if (gearImage) gearImage->sprite = gearFactor == 1 ? gearForwardSprite : gearReverseSprite;
}

void BusStandardInput::update() {
    engine::VehicleController* vc = vehicleController.get();
    if (!vc) return;
    if (!handedOver_ && takenOver()) {
        engine::log::info(
            "BusStandardInput on '{}': the vehicle is driven directly; the on-screen "
            "controls take it back when one is pressed",
            gameObject().path());
        handedOver_ = true;
    }
    if (handedOver_ && wheelMode && steeringWheel) {
        auto* wheel = steeringWheel->getComponent<SteeringWheel>();
        if (wheel && wheel->wheelBeingHeld) handedOver_ = false;
    }
    // A bound pedal pressed takes the bus back as an on-screen pedal does.
    if (handedOver_ && (pedalAxis(engine::DriveAxis::Accelerator) > kDeadBand ||
                        pedalAxis(engine::DriveAxis::Brake) > kDeadBand))
        handedOver_ = false;
    if (handedOver_) {
        written_ = false;
        return;
    }
    float v = vc->speed();

    // The analogue pedals bound on the controller page add to the on-screen ones.
    const float accel =
        std::max(acceleratorHeld ? 1.0f : 0.0f, pedalAxis(engine::DriveAxis::Accelerator));
    forward = gearFactor == 1 ? accel : 0.0f;
    reverse = gearFactor == 1 ? 0.0f : accel;

    applyBrakePedal(v);
    handbrake = brakeHeld ? 1.0f : brakeAxis_;

    if (wheelMode) {
        steer = wheelValue();
    } else if (rightHeld) {
        steer = 1;
    } else if (leftHeld) {
        steer = -1;
    } else {
        // The controller axis bound to steering (the left stick unless the player chose another)
        // steers like the buttons, only gradually.
        auto* input = world().findSystem<engine::Input>();
        steer = input ? input->drive(engine::DriveAxis::Steer) : 0.0f;
    }

    mapThrottleAndBrake(v);

    vc->setSteerInput(steer);
    vc->setThrottleInput(throttle);
    vc->setBrakeInput(brake);
    vc->setHandbrakeInput(handbrake);
    remember();
}

// Needs a non-null vehicleController, which update() has checked. Exact float comparison works
// because the record was read back from the controller: a value that was clamped on writing is
// compared in its clamped form.
bool BusStandardInput::takenOver() const {
    if (!written_) return false;
    const engine::VehicleController& vc = *vehicleController;
    engine::Rigidbody* body = vc.getComponent<engine::Rigidbody>();
    return vc.steerInput() != wroteSteer_ || vc.throttleInput() != wroteThrottle_ ||
           vc.brakeInput() != wroteBrake_ || vc.handbrakeInput() != wroteHandbrake_ ||
           (body && body->mass() != wroteMass_);
}

// What the controller holds after the writes, clamped as it keeps them.
void BusStandardInput::remember() {
    const engine::VehicleController& vc = *vehicleController;
    engine::Rigidbody* body = vc.getComponent<engine::Rigidbody>();
    wroteSteer_ = vc.steerInput();
    wroteThrottle_ = vc.throttleInput();
    wroteBrake_ = vc.brakeInput();
    wroteHandbrake_ = vc.handbrakeInput();
    // The 0 for a missing body is never compared, since takenOver() looks at the mass only when
    // there is a body.
    wroteMass_ = body ? body->mass() : 0;
    written_ = true;
}

// Returns the wheel's current value, or 0 when there is none. The scene is searched only while
// steeringWheel is empty; a named object without a SteeringWheel is not replaced and also gives 0.
float BusStandardInput::wheelValue() {
    SteeringWheel* wheel = steeringWheel ? steeringWheel->getComponent<SteeringWheel>() : nullptr;
    // A scene that does not name the wheel gets the one it shows.
    if (!steeringWheel && (wheel = world().findObjectOfType<SteeringWheel>()))
        steeringWheel = engine::Ref<engine::GameObject>(&wheel->gameObject());
    if (!wheel) {
        // This is reached every frame while no wheel is found, so the flag keeps the log to one
        // entry.
        if (!warnedNoWheel_)
            engine::log::error(
                "BusStandardInput on '{}': wheel mode, but there is no SteeringWheel "
                "to read; the bus goes straight",
                gameObject().path());
        warnedNoWheel_ = true;
        return 0;
    }
    // Cleared on success, so that losing the wheel later is logged again.
    warnedNoWheel_ = false;
    return wheel->SteerInputNewVal;
}

float BusStandardInput::pedalAxis(engine::DriveAxis role) const {
    auto* input = world().findSystem<engine::Input>();
    return input ? input->drive(role) : 0.0f;
}

void BusStandardInput::applyBrakePedal(float speed) {
    // An analogue brake pedal past the dead band brakes as the on-screen pedal does, in
    // proportion: the handbrake and the body's extra mass follow how far it is pressed.
    brakeAxis_ = pedalAxis(engine::DriveAxis::Brake);
    const bool pressed = brakeHeld || brakeAxis_ > kDeadBand;
    const float amount = brakeHeld ? 1.0f : pressed ? brakeAxis_ : 0.0f;
    if (!pressed) brakeAxis_ = 0;

    // The hiss belongs to stopping a moving bus, once per press, not to every frame off the pedal.
    if (pressed && !braking && std::abs(speed) > brakeSoundSpeed && brakeSound &&
        PlayerPrefTags::isSoundOn && brakeSound->isActiveAndEnabled())
        brakeSound->play();

    engine::Rigidbody* body = vehicleController->getComponent<engine::Rigidbody>();
    if (body) body->setMass(bodyMass + (brakingBodyMass - bodyMass) * amount);
    braking = pressed;
    if (brakeLights) brakeLights->setActive(pressed);
}

void BusStandardInput::onCollisionEnter(const engine::Collision& collision) {
    // A knock the driver feels: the controller buzzes by how hard the bus hit.
    const float impact = glm::length(collision.relativeVelocity);
    if (impact < kRumbleMinImpact) return;
    if (auto* input = world().findSystem<engine::Input>()) {
        const float strength = std::clamp(impact / kRumbleFullImpact, 0.2f, 1.0f);
        input->rumble(strength, 0.12f + 0.25f * strength);
    }
}

// Turns the forward and reverse requests into throttle and brake for the signed speed `v`. In
// reverse gear at 5 m/s, forward is 0 and reverse is 1, which gives throttle 0 and brake 1; once
// `v` is down to 0.1 the throttle becomes -1 and the brake 0.
void BusStandardInput::mapThrottleAndBrake(float v) {
    if (!continuousForwardReverse) {
        // The controller itself brakes before it changes direction.
        throttle = forward - reverse;
        brake = 0;
        return;
    }
    if (v > kDeadBand) {
        throttle = forward;
        brake = reverse;
    } else if (reverse > kDeadBand) {
        throttle = -reverse;
        brake = 0;
    } else if (forward > kDeadBand) {
        // Rolling back at -3 in forward gear gives throttle 0 and brake 1; from -0.1 upwards the
        // same request becomes throttle 1.
        if (v >= -kDeadBand) {
            throttle = forward;
            brake = 0;
        } else {
            throttle = 0;
            brake = forward;
        }
    } else {
        throttle = brake = 0;
    }
}
