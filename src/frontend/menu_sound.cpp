/*
 * Helpers that let a panel pass its scene references unchecked: an unset object, or one without an
 * AudioSource, makes no sound and raises no error.
 */
#include "frontend/menu_sound.h"

#include "core/player_pref_tags.h"
#include "engine/audio/audio_source.h"
#include "engine/base/log.h"
#include "engine/platform/platform_services.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"
#include "frontend/link_notice.h"

namespace menu {

void setActive(const engine::Ref<engine::GameObject>& o, bool active) {
    // An object already in the wanted state is left alone, so a caller can set a whole group at
    // every change.
    if (o && o->activeSelf() != active) o->setActive(active);
}

void play(const engine::Ref<engine::GameObject>& sound) {
    if (!sound) return;
    if (auto* source = sound->getComponent<engine::AudioSource>()) source->play();
}

void click(const engine::Ref<engine::GameObject>& sound) {
    if (PlayerPrefTags::isSoundOn) play(sound);
}

void music(const engine::Ref<engine::GameObject>& musicObject) {
    if (!PlayerPrefTags::isMusicOn || !musicObject) return;
    auto* source = musicObject->getComponent<engine::AudioSource>();
    // Calling play() on running music would start it over, so a playing source is left untouched.
    if (!source || source->isPlaying()) return;
    source->setLoop(true);
    source->play();
}

bool openLink(engine::World& world, const std::string& url) {
    if (engine::platform::openUrl(url)) return true;
    engine::log::warn("the link {} could not be opened", url);
    if (auto* notice = world.findObjectOfType<LinkNotice>()) notice->show(url);
    return false;
}

}  // namespace menu
