#include "camera/cam_fix_to.h"

#include "core/bus_model.h"
#include "engine/registry/required.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"
#include "engine/settings/settings_store.h"

void CamFixTo::describe(engine::TypeBuilder<CamFixTo>& t) {
    // Any bus model may be picked, so a scene needs both mounts; the one the picked model uses is
    // looked at as the camera wakes.
    const engine::RequiredOptions onWaking{.at = engine::CheckAt::Use};
    t.field("Pos", &CamFixTo::Pos)
        .required("the bus models of the first cab have no camera mount", onWaking)
        .field("Pos1", &CamFixTo::Pos1)
        .required("the bus models of the second cab have no camera mount", onWaking)
        .field("target", &CamFixTo::target);
}
BUSLINE_COMPONENT(CamFixTo);

void CamFixTo::awake() {
    const int model = BusModel::selected(world().prefs());
    const bool firstCab = BusModel::firstCab(model);
    target = firstCab ? Pos : Pos1;
    // An add-on bus sits in the first cab with its own eye: the mount moves there.
    if (const AddonBuses::Bus* addon = BusModel::addon(model); addon && target)
        target->transform().setLocalPosition(addon->cabCamera);
    if (!target)
        engine::checkRequired(*this, firstCab ? "Pos" : "Pos1",
                              fmt::format("bus model {} has no camera mount", model));
}

void CamFixTo::lateUpdate() {
    // Without a mount the camera keeps its pose; awake has already logged the warning.
    if (!target) return;
    const engine::Transform& mount = target->transform();
    transform().setPositionAndRotation(mount.position(), mount.rotation());
}
