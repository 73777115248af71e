#pragma once
// The names keys go by: the desktop's scancode names ("W", "Up", "Space", "Left Shift",
// "Keypad 4") and the game controller's buttons ("PadA", "PadStart", "PadLeft"). A stored binding
// that names anything else is not a key the player can press.
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The name as the devices spell it, whatever the case it was given in; none for an unknown name.
std::optional<std::string> canonicalKeyName(std::string_view name);
// Game-controller buttons are keys whose names start with "Pad".
bool isPadKey(std::string_view name);

}  // namespace engine
