#include "vehicle/safe_turn.h"

#include "engine/scene/object.h"

namespace {
constexpr float kMaxRoll = 30;
}  // namespace

void safeTurn::describe(engine::TypeBuilder<safeTurn>& t) {
    t.field("zAxis", &safeTurn::zAxis);
}
BUSLINE_COMPONENT(safeTurn);

void safeTurn::update() {
    const engine::Vec3 e = transform().localEulerAngles();
    zAxis = e.z;
    // Angles wrap at 360, so 20 and 340 are kept while 31 and 329 are levelled.
    if (zAxis > kMaxRoll && zAxis < 360 - kMaxRoll) transform().setLocalEulerAngles({e.x, e.y, 0});
}
