#pragma once
// Which half of the player's store a key belongs to. Options are what the player sets and may
// reset by deleting the options file: the display, the sound, the keys, the language, the
// quality, the edition. Everything else (cash, unlocks, buses, stars, daily rewards, the consent
// answer, and any key the list does not know) is progress, so that nothing the player earned
// ever lands in the file they delete to reset their options. See docs/settings.md.
#include <string_view>

namespace engine {

bool isOptionKey(std::string_view key);

}  // namespace engine
