/*
 * Switches the chase view on the main camera off at once and on again through a short delayed
 * call. Both ways go through chaseView, which returns null after a warning when the camera or its
 * component is not found, and the callers then do nothing.
 */
#include "camera/disable_smooth_follow.h"

#include "camera/cam_smooth_follow.h"
#include "engine/base/log.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"

namespace {
constexpr const char* kMainCamera = "Main Camera";
constexpr float kEnableDelay = 0.001f;
}  // namespace

void DisableSmoothFollow::describe(engine::TypeBuilder<DisableSmoothFollow>& t) {
    t.op("disableSmoothFollow", &DisableSmoothFollow::disableSmoothFollow)
        .op("enableSmoothFollow", &DisableSmoothFollow::enableSmoothFollow)
        .op("delayInEnable", &DisableSmoothFollow::delayInEnable);
}
BUSLINE_COMPONENT(DisableSmoothFollow);

// The op argument only names the calling operation in the warning.
CamSmoothFollow* DisableSmoothFollow::chaseView(const char* op) const {
    engine::GameObject* camera = world().find(kMainCamera);
    auto* chase = camera ? camera->getComponent<CamSmoothFollow>() : nullptr;
    if (!chase)
        engine::log::warn(
            "DisableSmoothFollow on '{}': {}: no active object '{}' with a "
            "CamSmoothFollow",
            gameObject().path(), op, kMainCamera);
    return chase;
}

void DisableSmoothFollow::disableSmoothFollow() {
    if (auto* chase = chaseView("disableSmoothFollow")) chase->setEnabled(false);
}

void DisableSmoothFollow::enableSmoothFollow() {
    // The delayed call is made by name, so this string must match the one registered in describe.
    invoke("delayInEnable", kEnableDelay);
}

void DisableSmoothFollow::delayInEnable() {
    if (auto* chase = chaseView("delayInEnable")) chase->setEnabled(true);
}
