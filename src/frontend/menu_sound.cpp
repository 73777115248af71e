#include "frontend/menu_sound.h"

#include "core/player_pref_tags.h"
#include "engine/audio/audio_source.h"
#include "engine/scene/object.h"

namespace menu {

void setActive(const engine::Ref<engine::GameObject>& o, bool active) {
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
    if (!source || source->isPlaying()) return;
    source->setLoop(true);
    source->play();
}

}  // namespace menu
