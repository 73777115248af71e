#include "camera/cam_smooth_look_at.h"

#include "core/pref_keys.h"
#include "engine/base/log.h"
#include "engine/physics/rigidbody.h"
#include "engine/registry/required.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"
#include "engine/settings/settings_store.h"

#include <glm/geometric.hpp>

void CamSmoothLookAt::describe(engine::TypeBuilder<CamSmoothLookAt>& t) {
    t.field("target", &CamSmoothLookAt::target)
        .field("StartTarget", &CamSmoothLookAt::StartTarget)
        .field("damping", &CamSmoothLookAt::damping)
        .field("smooth", &CamSmoothLookAt::smooth)
        .op("ChangeToEndTarget", &CamSmoothLookAt::ChangeToEndTarget);
}
BUSLINE_COMPONENT(CamSmoothLookAt);

void CamSmoothLookAt::start() {
    // The pointer may ride on a body; the physics must not spin what this component aims.
    if (auto* body = getComponent<engine::Rigidbody>()) body->setFreezeRotation(true);
    const int level = world().prefs().getInt(PrefKeys::CurrentLevel, 1);
    const bool inRange = level >= 1 && size_t(level) <= StartTarget.size();
    engine::GameObject* first = inRange ? StartTarget[size_t(level - 1)].get() : nullptr;
    if (first) {
        target = first;
    } else if (inRange) {
        engine::reportNotSet(*this,
                             fmt::format("StartTarget entry {} for level {}", level - 1, level), "",
                             engine::LogLevel::Error);
    } else {
        engine::log::error(
            "CamSmoothLookAt on '{}': StartTarget has no entry for level {} "
            "({} entries)",
            gameObject().path(), level, StartTarget.size());
    }
}

void CamSmoothLookAt::ChangeToEndTarget(engine::GameObject* newTarget) {
    // A lost destination would leave the pointer frozen on nothing; keep the old target instead.
    if (!newTarget) {
        engine::log::error(
            "CamSmoothLookAt on '{}': ChangeToEndTarget without an object; the "
            "pointer keeps its target",
            gameObject().path());
        return;
    }
    target = newTarget;
}

void CamSmoothLookAt::lateUpdate() {
    namespace m = engine::math;
    if (!target) return;
    engine::Transform& self = transform();
    const engine::Vec3 toward = target->transform().position() - self.position();
    // On top of its target the pointer has no direction to face; it holds its rotation.
    if (glm::dot(toward, toward) < 1e-12f) return;
    const engine::Quat facing = m::lookRotation(toward, m::kUp);
    if (smooth)
        self.setRotation(m::slerp(self.rotation(), facing, world().time().deltaTime() * damping));
    else
        self.setRotation(facing);
}
