#pragma once
// The bus's driving input: the vehicle package's standard input, extended for the on-screen
// controls. The pedals, turn buttons and steering wheel only set what is held; once a frame this
// turns that into the controller's four inputs, and the brake pedal also lights the brake lamps and
// makes the body heavier, because it acts as a full handbrake.
//
// Steering comes from the turn buttons, or in wheel mode from the steering wheel alone; with no
// turn button held, the controller axis bound to steering (the left stick by default) steers
// gradually. Analogue pedals bound on the controller page add to the on-screen pedals: the
// accelerator in proportion, the brake as a proportional handbrake and extra body mass. A bus
// that hits something makes the controller rumble by the force of the knock.
//
// Gear: gearFactor 1 is forward, any other value reverse. The accelerator drives in the chosen
// gear; reverse gear while rolling forward, or forward gear while rolling backward, brakes first.
//
// Whatever drives the controller directly (a test, a script, a tool) takes it over: once the
// controller's inputs or the body's mass are not what this component last wrote, it stops writing
// them until one of the on-screen controls is pressed again.
#include "engine/audio/audio_source.h"
#include "engine/input/axis_bindings.h"
#include "engine/physics/vehicle_controller.h"
#include "engine/registry/registry.h"
#include "engine/scene/component.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite.h"

class BusStandardInput : public engine::Component {
  public:
    engine::Ref<engine::VehicleController> vehicleController;
    bool acceleratorHeld = false;
    bool brakeHeld = false;
    bool leftHeld = false;
    bool rightHeld = false;
    bool wheelMode = false;
    int gearFactor = 1;
    bool continuousForwardReverse = true;
    engine::Ref<engine::GameObject> steeringWheel;
    engine::Ref<engine::GameObject> brakeLights;
    engine::Ref<engine::AudioSource> brakeSound;

    // Body mass with the brake pedal up and down.
    float bodyMass = 3000;
    float brakingBodyMass = 6000;
    // The brake sound plays when the pedal goes down while the bus is faster than this (m/s).
    float brakeSoundSpeed = 2;
    // Where no level controller owns the gear button: its picture for each gear (optional).
    engine::Ref<engine::Image> gearImage;
    engine::Sprite gearForwardSprite;
    engine::Sprite gearReverseSprite;

    // Working values of one frame.
    float steer = 0;
    float forward = 0;
    float reverse = 0;
    float handbrake = 0;
    float throttle = 0;
    float brake = 0;
    bool braking = false;

    void AcceleratorPressed();
    void AcceleratorReleased() { acceleratorHeld = false; }
    void BrakePressed();
    void BrakeReleased() { brakeHeld = false; }
    void LeftPressed();
    void LeftReleased() { leftHeld = false; }
    void RightPressed();
    void RightReleased() { rightHeld = false; }
    // Flips between forward and reverse gear.
    void ToggleGear();

    void onEnable() override;
    void update() override;
    void onCollisionEnter(const engine::Collision& collision) override;
    static void describe(engine::TypeBuilder<BusStandardInput>& t);

  private:
    float wheelValue();
    float pedalAxis(engine::DriveAxis role) const;
    void applyBrakePedal(float speed);
    void mapThrottleAndBrake(float speed);

    // Whether someone else changed what this component wrote last.
    bool takenOver() const;
    void remember();

    float brakeAxis_ = 0;  // the analogue brake pedal in this frame
    bool warnedNoWheel_ = false;
    bool written_ = false;
    bool handedOver_ = false;
    float wroteSteer_ = 0, wroteThrottle_ = 0, wroteBrake_ = 0, wroteHandbrake_ = 0, wroteMass_ = 0;
};
