#include "objectives/collide_with_humen.h"

#include "core/pref_keys.h"
#include "engine/base/log.h"
#include "engine/physics/collider.h"
#include "engine/registry/required.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"
#include "engine/settings/settings_store.h"
#include "level/gameplay_script.h"
#include "objectives/hazard_failure.h"

void collideWithHumen::describe(engine::TypeBuilder<collideWithHumen>& t) {
    t.field("GPScript", &collideWithHumen::GPScript)
        .required("the scene's GameplayScript is failed instead",
                  {.level = engine::LogLevel::Error, .at = engine::CheckAt::Use});
}
BUSLINE_COMPONENT(collideWithHumen);

void collideWithHumen::start() {
    if (GPScript) return;
    // Checked here rather than declared for start: the loss depends on what the scene holds.
    const bool fallback = world().findObjectOfType<GameplayScript>() != nullptr;
    engine::checkRequired(
        *this, "GPScript",
        fallback ? "" : "there is no GameplayScript in the scene, so it fails nothing");
}

void collideWithHumen::onTriggerEnter(engine::Collider& other) {
    const std::string& tag = other.gameObject().tag();
    if (tag != "Bus") return;
    engine::log::debug("in this tag is :   {}", tag);
    // Every entry after the first finds the level ended (or another hazard's failure pending).
    GameplayScript* controller = hazard::openLevel(*this, GPScript.get());
    if (!controller) return;
    world().prefs().setInt(PrefKeys::HitWithMan, 1);
    controller->ShowGameOverDialog();
}
