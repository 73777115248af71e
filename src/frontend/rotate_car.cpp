/*
 * Scales the yaw step by frame time: at 5 degrees per second a turn takes 72 seconds at any frame
 * rate.
 */
#include "frontend/rotate_car.h"

#include "engine/scene/object.h"
#include "engine/scene/world.h"

void RotateCar::update() {
    transform().rotate({0, degreesPerSecond * world().time().deltaTime(), 0});
}

void RotateCar::describe(engine::TypeBuilder<RotateCar>& t) {
    t.field("degreesPerSecond", &RotateCar::degreesPerSecond);
}

BUSLINE_COMPONENT(RotateCar);
