#include "vehicle/bus_standard_input.h"

#include "core/player_pref_tags.h"
#include "engine/input/input.h"
#include "engine/base/log.h"
#include "engine/scene/object.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/world.h"
#include "vehicle/steering_wheel.h"

#include <cmath>

namespace {
// Speeds and pedal values within this of zero count as none.
constexpr float kDeadBand = 0.1f;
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
    written_ = false;
    if (!vehicleController)
        vehicleController =
            engine::Ref<engine::VehicleController>(getComponent<engine::VehicleController>());
}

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
    if (handedOver_) {
        written_ = false;
        return;
    }
    float v = vc->speed();

    if (acceleratorHeld) {
        forward = gearFactor == 1 ? 1.0f : 0.0f;
        reverse = gearFactor == 1 ? 0.0f : 1.0f;
    } else {
        forward = reverse = 0;
    }

    applyBrakePedal(v);
    handbrake = braking ? 1.0f : 0.0f;

    if (wheelMode) {
        steer = wheelValue();
    } else if (rightHeld) {
        steer = 1;
    } else if (leftHeld) {
        steer = -1;
    } else {
        // A game controller's stick steers like the buttons, only gradually.
        auto* input = world().findSystem<engine::Input>();
        steer = input ? input->axis("Horizontal") : 0.0f;
    }

    mapThrottleAndBrake(v);

    vc->setSteerInput(steer);
    vc->setThrottleInput(throttle);
    vc->setBrakeInput(brake);
    vc->setHandbrakeInput(handbrake);
    remember();
}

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
    wroteMass_ = body ? body->mass() : 0;
    written_ = true;
}

float BusStandardInput::wheelValue() {
    SteeringWheel* wheel = steeringWheel ? steeringWheel->getComponent<SteeringWheel>() : nullptr;
    // A scene that does not name the wheel gets the one it shows.
    if (!steeringWheel && (wheel = world().findObjectOfType<SteeringWheel>()))
        steeringWheel = engine::Ref<engine::GameObject>(&wheel->gameObject());
    if (!wheel) {
        if (!warnedNoWheel_)
            engine::log::error(
                "BusStandardInput on '{}': wheel mode, but there is no SteeringWheel "
                "to read; the bus goes straight",
                gameObject().path());
        warnedNoWheel_ = true;
        return 0;
    }
    warnedNoWheel_ = false;
    return wheel->SteerInputNewVal;
}

void BusStandardInput::applyBrakePedal(float speed) {
    // The hiss belongs to stopping a moving bus, once per press, not to every frame off the pedal.
    if (brakeHeld && !braking && std::abs(speed) > brakeSoundSpeed && brakeSound &&
        PlayerPrefTags::isSoundOn && brakeSound->isActiveAndEnabled())
        brakeSound->play();

    engine::Rigidbody* body = vehicleController->getComponent<engine::Rigidbody>();
    if (body) body->setMass(brakeHeld ? brakingBodyMass : bodyMass);
    braking = brakeHeld;
    if (brakeLights) brakeLights->setActive(brakeHeld);
}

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
