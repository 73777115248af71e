#include "objectives/remove_warning.h"

#include "engine/base/log.h"
#include "engine/scene/object.h"
#include "engine/physics/collider.h"
#include "engine/scene/world.h"

void RemoveWarning::describe(engine::TypeBuilder<RemoveWarning>& t) {
    t.field("warning", &RemoveWarning::warning);
}
BUSLINE_COMPONENT(RemoveWarning);

void RemoveWarning::start() {
    if (!warning)
        engine::log::error("RemoveWarning on '{}': field 'warning' is not set; no sign is hidden",
                           gameObject().path());
}

void RemoveWarning::onTriggerEnter(engine::Collider& other) {
    if (!other.gameObject().compareTag("Car")) return;
    if (warning) warning->setActive(false);
    world().destroy(&gameObject());
}
