/*
 * Adds a fixed y rotation per update; speed 2 turns 90 degrees each.
 */
#include "ui/rotate_it.h"

#include "engine/scene/object.h"

void rotateIt::update() {
    transform().rotate({0, speed * 45.0f, 0});
}

void rotateIt::describe(engine::TypeBuilder<rotateIt>& t) {
    t.field("speed", &rotateIt::speed);
}
BUSLINE_COMPONENT(rotateIt);
