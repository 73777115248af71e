#include "engine/settings/option_keys.h"

#include <array>

namespace engine {
namespace {

// The one list of options, whichever part of the game reads them. A new option is added here,
// by its exact name or by a prefix its whole family shares; the store moves a key already saved
// in the progress file over to the options file at the next start.
constexpr std::array<std::string_view, 15> kOptionKeys = {
    // sound (the main menu's switches and the settings dialog's sliders)
    "Sound",
    "Music",
    "MusicVolume",
    "SoundVolume",
    // language: the channel's and the one chosen in the settings dialog
    "lang",
    "ChosenLang",
    // display
    "Quality",
    "Fullscreen",
    "WindowWidth",
    "WindowHeight",
    "WindowX",
    "WindowY",
    // controls: the steering scheme and the sticks' dead zone
    "SelectedControls",
    "PadDeadZone",
    // desktop or phone edition
    "Edition",
};

// "Keys.Accelerate" ...: the player's key bindings, one key per bindable action.
constexpr std::array<std::string_view, 1> kOptionPrefixes = {
    "Keys.",
};

}  // namespace

bool isOptionKey(std::string_view key) {
    for (std::string_view k : kOptionKeys) {
        if (key == k) return true;
    }
    for (std::string_view p : kOptionPrefixes) {
        if (key.starts_with(p)) return true;
    }
    return false;
}

}  // namespace engine
