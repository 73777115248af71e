/*
 * Holds a group of rocks still and releases them once, when a "Car" collider enters. Control runs
 * from start, which freezes the rocks, through the trigger to StartLandSliding, which gives the
 * warning, and on to LetRocksFall, either directly or by a delayed call. Both ends use holdRocks
 * as the switch, and slid_ keeps the warning stage from running twice.
 */
#include "objectives/land_sliding.h"

#include "camera/camera_shake.h"
#include "core/player_pref_tags.h"
#include "engine/audio/audio_source.h"
#include "engine/base/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"

namespace {

// The walk begins with the object itself, so the root counts as within itself; a null object gives
// false.
bool within(const engine::GameObject* o, const engine::GameObject& root) {
    for (; o; o = o->parent())
        if (o == &root) return true;
    return false;
}

}  // namespace

void LandSliding::describe(engine::TypeBuilder<LandSliding>& t) {
    t.field("RockParnet", &LandSliding::RockParnet)
        .required("no rocks fall")
        .field("Warning", &LandSliding::Warning)
        .required("no warning is shown")
        .field("WarningSound", &LandSliding::WarningSound)
        .field("fallDelay", &LandSliding::fallDelay)
        .op("StartLandSliding", &LandSliding::StartLandSliding)
        .op("LetRocksFall", &LandSliding::LetRocksFall);
}
BUSLINE_COMPONENT(LandSliding);

void LandSliding::start() {
    if (!world().findObjectOfType<CameraShake>())
        engine::log::warn(
            "LandSliding on '{}': no CameraShake in the scene; the camera keeps still",
            gameObject().path());
    // Rocks that a scene left dynamic would have tumbled down before anyone came near.
    holdRocks(true);
}

void LandSliding::onTriggerEnter(engine::Collider& other) {
    if (other.gameObject().compareTag("Car")) StartLandSliding();
}

void LandSliding::StartLandSliding() {
    if (slid_) return;
    slid_ = true;
    if (Warning) Warning->setActive(true);
    if (PlayerPrefTags::isSoundOn)
        if (auto* sound =
                WarningSound ? WarningSound->getComponent<engine::AudioSource>() : nullptr)
            sound->play();
    if (auto* shake = world().findObjectOfType<CameraShake>()) shake->Shake();
    // Only the colliders are switched off here, because the object is still needed until
    // LetRocksFall has run.
    for (engine::Collider* volume : gameObject().getComponents<engine::Collider>())
        volume->setEnabled(false);
    // With a delay of 2 the rocks fall two seconds after the warning; zero or a negative value
    // drops them within this same call.
    if (fallDelay > 0)
        invoke("LetRocksFall", fallDelay);
    else
        LetRocksFall();
}

void LandSliding::LetRocksFall() {
    // The hierarchy is activated before its bodies are released, so rocks that were hidden are
    // present when they are woken.
    if (RockParnet) RockParnet->setActive(true);
    holdRocks(false);
    // A volume that holds the rocks or the warning below it keeps its object, or they would go
    // with it; its trigger and this component go instead.
    if (within(RockParnet.get(), gameObject()) || within(Warning.get(), gameObject()) ||
        within(WarningSound.get(), gameObject())) {
        for (engine::Collider* volume : gameObject().getComponents<engine::Collider>())
            world().destroy(volume);
        world().destroy(this);
    } else {
        world().destroy(&gameObject());
    }
}

void LandSliding::holdRocks(bool held) {
    if (!RockParnet) return;
    for (engine::Rigidbody* rock : RockParnet->getComponentsInChildren<engine::Rigidbody>(true)) {
        rock->setIsKinematic(held);
        // A sleeping body would stay in place even after it stops being kinematic, so the release
        // wakes it as well.
        if (!held) rock->wakeUp();
    }
}
