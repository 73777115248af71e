/*
 * Turns pointer drags on a UI image, or the steering axis while nothing holds the image, into one
 * angle and its share of the largest angle. start() hooks up the press, drag and release handlers
 * and finds the centre that pointer angles are measured from. The handlers move wheelAngle while
 * wheelBeingHeld is set, and update() moves it once that flag is clear. Both then refresh
 * SteerInputNewVal and turn the image through showAngle().
 */
#include "vehicle/steering_wheel.h"

#include "engine/input/input.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"
#include "engine/ui/pointer_hooks.h"

#include <algorithm>
#include <cmath>

namespace {
// Inside this many pixels of the centre a small move swings the pointer's angle wildly.
constexpr float kCentreZone = 20.0f;
}  // namespace

void SteeringWheel::describe(engine::TypeBuilder<SteeringWheel>& t) {
    t.field("UI_Element", &SteeringWheel::UI_Element)
        .required("the wheel cannot be turned", {.level = engine::LogLevel::Error})
        .field("rectT", &SteeringWheel::rectT)
        .field("centerPoint", &SteeringWheel::centerPoint)
        .field("maximumSteeringAngle", &SteeringWheel::maximumSteeringAngle)
        .field("wheelAngle", &SteeringWheel::wheelAngle)
        .field("wheelPrevAngle", &SteeringWheel::wheelPrevAngle)
        .field("wheelReleasedSpeed", &SteeringWheel::wheelReleasedSpeed)
        .field("wheelBeingHeld", &SteeringWheel::wheelBeingHeld)
        .field("SteerInputNewVal", &SteeringWheel::SteerInputNewVal)
        .op("InitEventsSystem", &SteeringWheel::InitEventsSystem)
        .op("UpdateRect", &SteeringWheel::UpdateRect);
}
BUSLINE_COMPONENT(SteeringWheel);

float SteeringWheel::GetClampedValue() const {
    // A zero, negative or NaN maximum gives 0 instead of a division by it; otherwise 90 of 180
    // degrees gives 0.5.
    if (!(maximumSteeringAngle > 0)) return 0;
    return wheelAngle / maximumSteeringAngle;
}

void SteeringWheel::start() {
    if (!UI_Element) return;
    // Has to be set before UpdateRect(), which leaves centerPoint alone while rectT is empty.
    rectT = engine::Ref<engine::RectTransform>(
        UI_Element->gameObject().getComponent<engine::RectTransform>());
    InitEventsSystem();
    UpdateRect();
}

void SteeringWheel::InitEventsSystem() {
    if (!UI_Element) return;
    auto& hooks = engine::PointerHooks::of(UI_Element->gameObject());
    // The handlers outlive neither the wheel nor its image: a destroyed wheel is ignored.
    engine::Ref<SteeringWheel> self(this);
    hooks.addPointerDown([self](const engine::PointerEventData& e) {
        if (self) self->PressEvent(e.position);
    });
    hooks.addDrag([self](const engine::PointerEventData& e) {
        if (self) self->DragEvent(e.position);
    });
    hooks.addPointerUp([self](const engine::PointerEventData& e) {
        if (self) self->ReleaseEvent(e.position);
    });
}

void SteeringWheel::UpdateRect() {
    if (!rectT) return;
    engine::ScreenCorners c = rectT->getWorldCorners();
    // Corners 0 and 2 are opposite, so this is their midpoint: x from 100 to 300 gives 200.
    centerPoint = engine::Vec2(c[0].x + (c[2].x - c[0].x) / 2, c[2].y - (c[2].y - c[0].y) / 2);
}

float SteeringWheel::pointerAngle(engine::Vec2 position) const {
    engine::Vec2 d = position - centerPoint;
    float length = glm::length(d);
    if (length < 1e-6f) return 0;
    // Rounding can push the ratio just past 1, where acos would return NaN, hence the clamp.
    return std::acos(std::clamp(d.y / length, -1.0f, 1.0f)) * engine::math::kRad2Deg;
}

void SteeringWheel::PressEvent(engine::Vec2 position) {
    wheelBeingHeld = true;
    // Drags add differences from this angle, so pressing anywhere on the rim does not make the
    // wheel jump.
    wheelPrevAngle = pointerAngle(position);
    SteerInputNewVal = GetClampedValue();
}

void SteeringWheel::DragEvent(engine::Vec2 position) {
    float a = pointerAngle(position);
    if (glm::distance(position, centerPoint) > kCentreZone) {
        // Clockwise motion raises the angle right of the centre and lowers it on the left, so the
        // sign flips: 30 to 50 on the right and 150 to 130 on the left both add 20.
        if (position.x > centerPoint.x)
            wheelAngle += a - wheelPrevAngle;
        else
            wheelAngle -= a - wheelPrevAngle;
    }
    float limit = std::max(0.0f, maximumSteeringAngle);
    wheelAngle = std::clamp(wheelAngle, -limit, limit);
    // Stored even inside the centre zone or at the limit, so the next drag adds only its own
    // change.
    wheelPrevAngle = a;
    SteerInputNewVal = GetClampedValue();
    showAngle();
}

void SteeringWheel::ReleaseEvent(engine::Vec2 position) {
    DragEvent(position);
    wheelBeingHeld = false;
    SteerInputNewVal = GetClampedValue();
}

// Hidden while a finger holds it, it never hears that finger lift.
void SteeringWheel::onDisable() {
    wheelBeingHeld = false;
}

void SteeringWheel::update() {
    if (wheelBeingHeld) return;
    float limit = std::max(0.0f, maximumSteeringAngle);
    float stick = 0;
    if (auto* input = world().findSystem<engine::Input>())
        stick = input->drive(engine::DriveAxis::Steer);
    if (stick != 0) {
        // The stick sets the angle outright: 0.5 with a limit of 180 gives 90.
        wheelAngle = std::clamp(stick * limit, -limit, limit);
    } else if (wheelReleasedSpeed > 0 && wheelAngle != 0) {
        float dt = world().time().deltaTime();
        // At 200 degrees per second a 0.02 s frame takes off 4 degrees, stopping at 0.
        wheelAngle = engine::math::moveTowards(wheelAngle, 0, wheelReleasedSpeed * dt);
    } else {
        return;
    }
    SteerInputNewVal = GetClampedValue();
    showAngle();
}

// A clockwise turn on screen is a negative angle about the view axis.
void SteeringWheel::showAngle() {
    if (!UI_Element) return;
    engine::Transform& t = UI_Element->transform();
    engine::Vec3 e = t.localEulerAngles();
    t.setLocalEulerAngles({e.x, e.y, -wheelAngle});
}
