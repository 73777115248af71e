/*
 * Fails the level when a "hurdle" collider enters the zone. The trigger filters by tag and gives
 * way if the zone has fired or the level has ended; LevelComplete, despite its name, is the step
 * that reports the failure, and it can also be called directly as an op. Both rely on fired_.
 */
#include "objectives/object_drop_script.h"

#include "engine/audio/audio_source.h"
#include "engine/base/log.h"
#include "engine/physics/collider.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"
#include "level/gameplay_script.h"

void ObjectDropScript::describe(engine::TypeBuilder<ObjectDropScript>& t) {
    t.field("objectDrop", &ObjectDropScript::objectDrop)
        .op("LevelComplete", &ObjectDropScript::LevelComplete);
}
BUSLINE_COMPONENT(ObjectDropScript);

void ObjectDropScript::onTriggerEnter(engine::Collider& other) {
    if (!other.gameObject().compareTag("hurdle")) return;
    engine::log::debug("in the tag of hurdle ");
    // Without a controller the test below lets the call through, so LevelComplete logs the error
    // and still removes the zone.
    auto* controller = world().findObjectOfType<GameplayScript>();
    if (fired_ || (controller && controller->isGameComplete)) return;
    LevelComplete();
    // The zone is already marked for destruction here, but it lasts until the frame ends.
    if (auto* sound = objectDrop ? objectDrop->getComponent<engine::AudioSource>() : nullptr)
        sound->play();
}

void ObjectDropScript::LevelComplete() {
    if (fired_) return;
    fired_ = true;
    // The controller's own failure marks the level ended; marking it here first would make a
    // controller that refuses to end an ended level refuse this failure too.
    if (auto* controller = world().findObjectOfType<GameplayScript>()) {
        controller->failBecause("level.failed.obstacle");
    } else {
        engine::log::error("ObjectDropScript on '{}': no GameplayScript in the scene to fail",
                           gameObject().path());
    }
    engine::log::debug("game over is here ");
    world().destroy(&gameObject());
}
