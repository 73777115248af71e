/*
 * Turns the cab's wheel from the pose stored in awake, so rotations do not add up from frame to
 * frame.
 */
#include "vehicle/cab_steering_wheel.h"

#include "engine/scene/object.h"
#include "engine/physics/vehicle_controller.h"

void CabSteeringWheel::describe(engine::TypeBuilder<CabSteeringWheel>& t) {
    t.field("vehicle", &CabSteeringWheel::vehicle).field("ratio", &CabSteeringWheel::ratio);
}
BUSLINE_COMPONENT(CabSteeringWheel);

void CabSteeringWheel::awake() { rest_ = transform().localRotation(); }

void CabSteeringWheel::lateUpdate() {
    if (!vehicle) return;
    // At ratio 9, a steerAngle of 10 gives a turn of -90.
    float turn = -vehicle->steerAngle() * ratio;
    transform().setLocalRotation(rest_ * engine::math::angleAxis(turn, engine::math::kForward));
}
