#include "vehicle/dash_needles.h"

#include "engine/scene/object.h"
#include "engine/scene/world.h"
#include "level/gameplay_script.h"

#include <algorithm>

void DashNeedles::describe(engine::TypeBuilder<DashNeedles>& t) {
    t.field("speedNeedle", &DashNeedles::speedNeedle)
        .field("revNeedle", &DashNeedles::revNeedle)
        .field("fuelNeedle", &DashNeedles::fuelNeedle)
        .field("restAngle", &DashNeedles::restAngle)
        .field("sweep", &DashNeedles::sweep)
        .field("fullScaleSpeed", &DashNeedles::fullScaleSpeed)
        .field("emptyAngle", &DashNeedles::emptyAngle)
        .field("fullAngle", &DashNeedles::fullAngle);
}
BUSLINE_COMPONENT(DashNeedles);

float DashNeedles::speedAngle(float metresPerSecond) const {
    float kmh = std::max(metresPerSecond, 0.0f) * 3.6f;
    float share = fullScaleSpeed > 0 ? std::clamp(kmh / fullScaleSpeed, 0.0f, 1.0f) : 0.0f;
    return restAngle + sweep * share;
}

float DashNeedles::fuelAngle(float fill) const {
    return emptyAngle + (fullAngle - emptyAngle) * std::clamp(fill, 0.0f, 1.0f);
}

// The vehicle is the nearest controller up the hierarchy: the cab sits inside its body.
const engine::VehicleController* DashNeedles::controller() const {
    for (const engine::GameObject* o = &gameObject(); o; o = o->parent())
        if (auto* vc = o->getComponent<engine::VehicleController>()) return vc;
    return nullptr;
}

void DashNeedles::start() {
    if (fuelGauge) return;
    if (auto* level = world().findObjectOfType<GameplayScript>()) fuelGauge = level->GasFiller;
}

void DashNeedles::update() {
    const engine::VehicleController* vc = controller();
    const float v = vc ? vc->speed() : 0.0f;
    auto turn = [](const engine::Ref<engine::GameObject>& needle, float angle) {
        if (needle) needle->transform().setLocalEulerAngles({0, 0, angle});
    };
    turn(speedNeedle, speedAngle(v));
    // Idle at a fifth of the scale, the top of the range at full speed.
    const float revShare =
        0.2f + 0.7f * std::clamp(std::abs(v) * 3.6f / fullScaleSpeed, 0.0f, 1.0f);
    turn(revNeedle, restAngle + sweep * revShare);
    turn(fuelNeedle, fuelAngle(fuelGauge ? fuelGauge->fillAmount() : 1.0f));
}
