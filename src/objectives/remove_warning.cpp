/*
 * When a collider tagged "Car" enters the trigger, hides the linked sign and destroys the
 * trigger's own object.
 */
#include "objectives/remove_warning.h"

#include "engine/scene/object.h"
#include "engine/physics/collider.h"
#include "engine/scene/world.h"

void RemoveWarning::describe(engine::TypeBuilder<RemoveWarning>& t) {
    t.field("warning", &RemoveWarning::warning)
        .required("no sign is hidden", {.level = engine::LogLevel::Error});
}
BUSLINE_COMPONENT(RemoveWarning);

void RemoveWarning::onTriggerEnter(engine::Collider& other) {
    if (!other.gameObject().compareTag("Car")) return;
    if (warning) warning->setActive(false);
    // Runs even when no sign is set; the sign itself is just deactivated.
    world().destroy(&gameObject());
}
