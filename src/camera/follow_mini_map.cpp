/*
 * Places its object at a fixed offset over the target in the late step, and leaves it where it is
 * while no target is set.
 */
#include "camera/follow_mini_map.h"

#include "engine/scene/object.h"
#include "engine/scene/world.h"

namespace {
constexpr engine::Vec3 kAboveTarget{0, 350, 0};
}

void followMiniMap::describe(engine::TypeBuilder<followMiniMap>& t) {
    t.field("target", &followMiniMap::target).required("the map stays still");
}
BUSLINE_COMPONENT(followMiniMap);

void followMiniMap::lateUpdate() {
    if (!target) return;
    transform().setPosition(target->transform().position() + kAboveTarget);
}
