#include "vehicle/rotater.h"

#include "engine/input/input.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"

void rotater::describe(engine::TypeBuilder<rotater>& t) {
    t.field("xSpeed", &rotater::xSpeed)
        .field("ySpeed", &rotater::ySpeed)
        .field("zSpeed", &rotater::zSpeed)
        .field("manual", &rotater::manual);
}
BUSLINE_COMPONENT(rotater);

namespace {
// Turns `t` about a world axis through its own position.
void turn(engine::Transform& t, engine::Vec3 worldAxis, float degrees) {
    if (degrees == 0) return;
    t.setRotation(engine::math::angleAxis(degrees, worldAxis) * t.rotation());
}
}  // namespace

void rotater::update() {
    namespace m = engine::math;
    float dt = world().time().deltaTime();
    engine::Transform& t = transform();
    if (!manual) {
        // ySpeed turns about the right axis and xSpeed about up, as the axes do in manual mode.
        turn(t, m::kRight, ySpeed * dt);
        turn(t, m::kUp, xSpeed * dt);
        turn(t, m::kForward, zSpeed * dt);
        return;
    }
    auto* input = world().findSystem<engine::Input>();
    if (!input) return;
    float h = input->axis("Horizontal");
    if (h != 0) turn(t, m::kUp, h * xSpeed * dt);
    float v = input->axis("Vertical");
    if (v != 0) turn(t, m::kRight, v * ySpeed * dt);
}
