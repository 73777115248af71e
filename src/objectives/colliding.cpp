/*
 * Turns a collision with a "hurdle" object into one play of a shared sound source, which is looked
 * up in the world by name at each bump rather than kept.
 */
#include "objectives/colliding.h"

#include "core/player_pref_tags.h"
#include "engine/audio/audio_source.h"
#include "engine/base/log.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"

namespace {
constexpr const char* kBumpSound = "Colliding";
}  // namespace

void Colliding::describe(engine::TypeBuilder<Colliding>&) {}
BUSLINE_COMPONENT(Colliding);

void Colliding::onCollisionEnter(const engine::Collision& collision) {
    if (!collision.gameObject || !collision.gameObject->compareTag("hurdle")) return;
    engine::GameObject* soundObject = world().find(kBumpSound);
    auto* sound = soundObject ? soundObject->getComponent<engine::AudioSource>() : nullptr;
    if (!sound) {
        // Logged on the first failed lookup only, since bumps can be frequent; the lookup itself
        // is still repeated.
        if (!reportedNoSound_)
            engine::log::error(
                "Colliding on '{}': no active object '{}' with an AudioSource; "
                "bumps are silent",
                gameObject().path(), kBumpSound);
        reportedNoSound_ = true;
        return;
    }
    // Read at each bump, so a changed sound setting applies from the next one.
    if (PlayerPrefTags::isSoundOn) sound->play();
}
