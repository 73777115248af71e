#include "camera/cam_fix_to.h"

#include "core/bus_model.h"
#include "engine/base/log.h"
#include "engine/scene/object.h"
#include "engine/settings/settings_store.h"
#include "engine/scene/world.h"

void CamFixTo::describe(engine::TypeBuilder<CamFixTo>& t) {
    t.field("Pos", &CamFixTo::Pos)
        .field("Pos1", &CamFixTo::Pos1)
        .field("target", &CamFixTo::target);
}
BUSLINE_COMPONENT(CamFixTo);

void CamFixTo::awake() {
    const int model = BusModel::selected(world().prefs());
    const bool firstCab = BusModel::firstCab(model);
    target = firstCab ? Pos : Pos1;
    if (!target)
        engine::log::warn(
            "CamFixTo on '{}': field '{}' is not set; bus model {} has no camera mount",
            gameObject().path(), firstCab ? "Pos" : "Pos1", model);
}

void CamFixTo::lateUpdate() {
    if (!target) return;
    const engine::Transform& mount = target->transform();
    transform().setPositionAndRotation(mount.position(), mount.rotation());
}
