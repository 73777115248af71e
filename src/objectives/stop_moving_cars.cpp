/*
 * Measures the distance to the bus each frame and pauses or resumes the PathFollower found at the
 * start.
 */
#include "objectives/stop_moving_cars.h"

#include "engine/base/log.h"
#include "engine/scene/object.h"
#include "engine/path/path_follower.h"

namespace {
constexpr float kHaltWithin = 50.0f;
}  // namespace

void StopMovingCars::describe(engine::TypeBuilder<StopMovingCars>& t) {
    t.field("bus", &StopMovingCars::bus)
        .required("the car never halts for the bus", {.level = engine::LogLevel::Error})
        .field("distance", &StopMovingCars::distance);
}
BUSLINE_COMPONENT(StopMovingCars);

void StopMovingCars::start() {
    follower_ = gameObject().getComponent<engine::PathFollower>();
    if (!follower_)
        engine::log::error(
            "StopMovingCars on '{}': the object has no PathFollower; there is nothing to halt",
            gameObject().path());
}

void StopMovingCars::update() {
    // With no bus, the distance and the follower keep their last state.
    if (!bus) return;
    // A straight-line distance that includes height, updated even when there is no follower.
    distance = glm::distance(bus->transform().position(), transform().position());
    if (!follower_) return;
    // At exactly 50 m the car drives on.
    if (distance < kHaltWithin)
        follower_->pause();
    else
        follower_->resume();
}
