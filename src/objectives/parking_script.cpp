/*
 * Turns standing still in a bay into a completed level. The trigger handlers only record in
 * startFilling whether the bus is inside; update does the rest each frame, taking the speed from
 * the settings store and growing or emptying the bar. When the bar is full on a "Destination" bay,
 * LevelComplete tells the controller and removes the bay.
 */
#include "objectives/parking_script.h"

#include "core/pref_keys.h"
#include "engine/base/log.h"
#include "engine/scene/object.h"
#include "engine/physics/collider.h"
#include "engine/settings/settings_store.h"
#include "engine/scene/world.h"
#include "level/gameplay_script.h"

namespace {
// From empty, the bar takes 1 / 0.3, about 3.3 seconds.
constexpr float kFillPerSecond = 0.3f;
constexpr float kStandingStill = 1.0f;
}  // namespace

void ParkingScript::describe(engine::TypeBuilder<ParkingScript>& t) {
    t.field("startFilling", &ParkingScript::startFilling)
        .field("parkingfill", &ParkingScript::parkingfill)
        .op("LevelComplete", &ParkingScript::LevelComplete);
}
BUSLINE_COMPONENT(ParkingScript);

void ParkingScript::start() {
    if (!parkingfill)
        engine::log::warn("ParkingScript on '{}': no parkingfill bar; the bay cannot fill",
                          gameObject().path());
}

void ParkingScript::onTriggerEnter(engine::Collider& other) {
    if (other.gameObject().compareTag("Bus")) startFilling = true;
}

void ParkingScript::onTriggerExit(engine::Collider& other) {
    if (other.gameObject().compareTag("Bus")) startFilling = false;
}

void ParkingScript::update() {
    if (!parkingfill) return;
    const float speed = world().prefs().getFloat(PrefKeys::CarSpeed, 0.0f);
    // A speed of 0.9 fills and 1.0 empties; the negated comparison also counts a NaN as moving.
    // Progress is dropped, not paused, and a speed that was never stored reads as 0, standing
    // still.
    if (!startFilling || !(speed < kStandingStill)) {
        parkingfill->setFillAmount(0);
        return;
    }
    if (parkingfill->fillAmount() < 1) {
        parkingfill->setFillAmount(parkingfill->fillAmount() +
                                   world().time().deltaTime() * kFillPerSecond);
        return;
    }
    if (!gameObject().compareTag("Destination")) return;
    GameplayScript* controller = GameplayScript::gsh.get();
    // LevelComplete is skipped once the level has ended, so a full bar cannot complete a failed
    // level.
    if (controller && !controller->isGameComplete) LevelComplete();
}

void ParkingScript::LevelComplete() {
    if (GameplayScript* controller = GameplayScript::gsh.get()) {
        controller->GameComplete();
    } else {
        engine::log::error("ParkingScript on '{}': no GameplayScript in the scene to complete",
                           gameObject().path());
    }
    world().destroy(&gameObject());
}
