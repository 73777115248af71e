/*
 * Turns objects about their x axis each frame, two classes at the speed of a wheel collider and
 * two at fixed rates. Steps are scaled by the frame time, so the rate does not depend on the frame
 * rate.
 */
#include "vehicle/wheel_spinners.h"

#include "engine/scene/object.h"
#include "engine/physics/wheel_collider.h"
#include "engine/scene/world.h"

namespace {
// Degrees per second of the wheel collider on `o` (0 without one).
float degreesPerSecond(const engine::GameObject& o) {
    auto* c = o.getComponent<engine::WheelCollider>();
    // Revolutions per minute become degrees per second: 60 rpm is one turn, or 360 degrees, a
    // second.
    return c ? c->rpm() / 60.0f * 360.0f : 0.0f;
}
}  // namespace

void rotateWheel::describe(engine::TypeBuilder<rotateWheel>&) {}
BUSLINE_COMPONENT(rotateWheel);

void rotateWheel::update() {
    transform().rotate({degreesPerSecond(gameObject()) * world().time().deltaTime(), 0, 0});
}

void RotateWheelUsingWheelCollider::describe(
    engine::TypeBuilder<RotateWheelUsingWheelCollider>& t) {
    t.field("wheel", &RotateWheelUsingWheelCollider::wheel);
}
BUSLINE_COMPONENT(RotateWheelUsingWheelCollider);

void RotateWheelUsingWheelCollider::update() {
    if (!wheel) return;
    // The speed comes from the collider on this component's own object, not from one on the object
    // being turned.
    wheel->transform().rotate(
        {degreesPerSecond(gameObject()) * world().time().deltaTime(), 0, 0});
}

void WheelRotate::describe(engine::TypeBuilder<WheelRotate>&) {}
BUSLINE_COMPONENT(WheelRotate);

// 200 degrees per second, so a 0.02 s frame turns it 4 degrees.
void WheelRotate::update() { transform().rotate({200.0f * world().time().deltaTime(), 0, 0}); }

void moveTyre::describe(engine::TypeBuilder<moveTyre>&) {}
BUSLINE_COMPONENT(moveTyre);

void moveTyre::update() {
    engine::Vec3 e = transform().eulerAngles();
    transform().setEulerAngles({e.x + 250.0f * world().time().deltaTime(), e.y, e.z});
}
