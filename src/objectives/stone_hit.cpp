/*
 * Turns a collision with a "Car" object into a failed level. The collision handler checks that the
 * level is open, stores the object hit, commits the failure and calls MakeExplosion(), which
 * freezes the bus, shows the blast, plays the sound and schedules ShowGameover(). The static flag
 * and Car are shared by all stones, so one stone's hit shuts out the others.
 */
#include "objectives/stone_hit.h"

#include "core/player_pref_tags.h"
#include "engine/audio/audio_source.h"
#include "engine/base/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"
#include "level/gameplay_script.h"
#include "objectives/hazard_failure.h"

namespace {
constexpr float kFailDelay = 2;
constexpr const char* kExplosionSound = "ExplosionSound";
}  // namespace

void StoneHit::describe(engine::TypeBuilder<StoneHit>& t) {
    t.field("explosion", &StoneHit::explosion)
        .required("no explosion is shown")
        .op("MakeExplosion", &StoneHit::MakeExplosion)
        .op("ShowGameover", &StoneHit::ShowGameover);
}
BUSLINE_COMPONENT(StoneHit);

BUSLINE_STATICS(StoneHit) {
    s.field("isExplode", &StoneHit::isExplode).field("Car", &StoneHit::Car);
}

void StoneHit::start() {
    isExplode = false;
    hazard::requireController(*this, "StoneHit");
}

void StoneHit::onCollisionEnter(const engine::Collision& collision) {
    if (!collision.gameObject || !collision.gameObject->compareTag("Car") || isExplode) return;
    // Without a controller the hit is dropped before the flag is set, so a later collision can
    // still count.
    GameplayScript* controller = hazard::openLevel(*this);
    if (!controller) return;
    // Must be set before MakeExplosion(), which takes the bus from here.
    Car = collision.gameObject;
    hazard::commit(*controller, *this);
    MakeExplosion();
}

void StoneHit::MakeExplosion() {
    // Can also be called as an operation with no bus hit: it then logs an error and skips the
    // blast, yet still plays the sound and schedules the failure.
    isExplode = true;
    engine::GameObject* car = Car.get();
    if (!car) {
        engine::log::error("StoneHit on '{}': MakeExplosion: no bus has been hit",
                           gameObject().path());
    } else {
        // The tagged collider may sit on a child of the bus; what stops is the body it belongs to.
        engine::Rigidbody* body = car->getComponentInParent<engine::Rigidbody>();
        if (body) body->setIsKinematic(true);
        if (explosion)
            if (engine::GameObject* blast = world().instantiate(
                    explosion.get(), car->transform().position(), car->transform().rotation()))
                blast->setActive(true);
    }
    engine::GameObject* soundObject = world().find(kExplosionSound);
    auto* sound = soundObject ? soundObject->getComponent<engine::AudioSource>() : nullptr;
    // Reported once per stone; a missing sound does not hold up the failure.
    if (!sound && !reportedNoSound_) {
        reportedNoSound_ = true;
        engine::log::error(
            "StoneHit on '{}': no active object '{}' with an AudioSource; the "
            "explosion is silent",
            gameObject().path(), kExplosionSound);
    }
    if (sound && PlayerPrefTags::isSoundOn) sound->play();
    // Called by name, so this text must match the operation registered in describe().
    invoke("ShowGameover", kFailDelay);
}

void StoneHit::ShowGameover() {
    hazard::fail(*this, "StoneHit", "level.failed.rocks");
}
