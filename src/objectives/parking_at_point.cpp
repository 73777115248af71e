/*
 * Fills a bar while a "Bus" collider stays in the volume, then starts an operation on a component
 * of the parent object, looked up by name at run time. Entering and leaving reset the bar, so the
 * fill has to come from one unbroken stay. The image itself holds the progress; there is no
 * separate timer.
 */
#include "objectives/parking_at_point.h"

#include "engine/base/log.h"
#include "engine/scene/object.h"
#include "engine/physics/collider.h"
#include "engine/registry/value.h"
#include "engine/scene/world.h"

namespace {
// This is 0.45 of the bar per second, so an empty bar fills in about 2.2 seconds.
constexpr float kFillPerSecond = 0.3f * 1.5f;
}  // namespace

void parkingAtPoint::describe(engine::TypeBuilder<parkingAtPoint>& t) {
    t.field("parkingfill", &parkingAtPoint::parkingfill);
}
BUSLINE_COMPONENT(parkingAtPoint);

void parkingAtPoint::setFill(float amount) {
    if (parkingfill) parkingfill->setFillAmount(amount);
}

void parkingAtPoint::start() {
    setFill(0);
}

void parkingAtPoint::onTriggerEnter(engine::Collider& other) {
    if (other.gameObject().compareTag("Bus")) setFill(0);
}

void parkingAtPoint::onTriggerExit(engine::Collider&) {
    setFill(0);
}

void parkingAtPoint::onTriggerStay(engine::Collider& other) {
    if (!other.gameObject().compareTag("Bus") || !parkingfill) return;
    // The call that tops up the bar returns too; the next one finds it full and goes on to the
    // boarding.
    if (parkingfill->fillAmount() < 1) {
        setFill(parkingfill->fillAmount() + world().time().deltaTime() * kFillPerSecond);
        return;
    }
    // The boarding controller belongs to a later level set; reach it by name so the point works
    // as soon as it exists.
    engine::GameObject* parent = gameObject().transform().parent();
    engine::Component* boarding = parent ? parent->getComponent("ArmySettingInTruck") : nullptr;
    const engine::OpInfo* op = boarding ? boarding->typeInfo().op("StartAnimation") : nullptr;
    if (op)
        op->invoke(*boarding, engine::Value{});
    else
        engine::log::error(
            "parkingAtPoint on '{}': the parent has no ArmySettingInTruck with "
            "StartAnimation; boarding does not start",
            gameObject().path());
    gameObject().setActive(false);
    setFill(0);
    parkingfill->gameObject().setActive(false);
}
