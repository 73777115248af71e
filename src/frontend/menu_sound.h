#pragma once
// What every front-end panel does with its click sound and its music: clicks only while sound is
// on, the menu music only while music is on, both from an object's AudioSource.
#include "engine/scene/ref.h"

#include <string>

namespace engine {
class GameObject;
class World;
}

namespace menu {

void setActive(const engine::Ref<engine::GameObject>& o, bool active);
// Plays the object's sound from the start, when sound is on.
void click(const engine::Ref<engine::GameObject>& sound);
// Plays the object's sound from the start, whatever the switch says.
void play(const engine::Ref<engine::GameObject>& sound);
// Starts the menu music looped, when music is on and it is not playing already.
void music(const engine::Ref<engine::GameObject>& musicObject);
// Opens a web address in the player's browser; when it cannot be opened, the menu's LinkNotice
// says so. False when it was not opened.
bool openLink(engine::World& world, const std::string& url);

}  // namespace menu
