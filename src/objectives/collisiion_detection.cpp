/*
 * Ends the level in two steps when a vehicle enters the volume. onTriggerEnter() claims the
 * failure, shows the splash and schedules ShowGameover(), which reports the loss after the delay.
 * isGameOver stops this volume from firing twice, while the hazard helpers keep separate hazards
 * from failing the same level together.
 */
#include "objectives/collisiion_detection.h"

#include "engine/base/log.h"
#include "engine/physics/collider.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"
#include "level/gameplay_script.h"
#include "objectives/hazard_failure.h"

namespace {
constexpr float kFailDelay = 2;
}  // namespace

void CollisiionDetection::describe(engine::TypeBuilder<CollisiionDetection>& t) {
    t.field("WaterSplash", &CollisiionDetection::WaterSplash)
        .required("no splash is shown")
        .field("isGameOver", &CollisiionDetection::isGameOver)
        .op("ShowGameover", &CollisiionDetection::ShowGameover);
}
BUSLINE_COMPONENT(CollisiionDetection);

void CollisiionDetection::start() {
    isGameOver = false;
    hazard::requireController(*this, "CollisiionDetection");
}

void CollisiionDetection::onTriggerEnter(engine::Collider& other) {
    engine::GameObject& entering = other.gameObject();
    if (!entering.compareTag("Bus") && !entering.compareTag("Car")) return;
    if (isGameOver) return;
    GameplayScript* controller = hazard::openLevel(*this);
    // Leaves isGameOver false when the level is complete or another hazard's failure is pending,
    // so this volume is not used up.
    if (!controller) return;
    if (WaterSplash)
        if (engine::GameObject* splash = world().instantiate(
                WaterSplash.get(), entering.transform().position(), engine::Quat(1, 0, 0, 0)))
            splash->setActive(true);
    controller->gameObject().sendMessage("disableSmoothFollow");
    isGameOver = true;
    // Must come before the wait: during those 2 seconds openLevel() then refuses other hazards.
    hazard::commit(*controller, *this);
    invoke("ShowGameover", kFailDelay);
}

void CollisiionDetection::ShowGameover() {
    hazard::fail(*this, "CollisiionDetection", "level.failed.water");
}
