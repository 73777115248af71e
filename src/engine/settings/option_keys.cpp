#include "engine/settings/option_keys.h"

namespace engine {
namespace {

// The one list of options, whichever part of the game reads them. A new option is added here,
// by its exact name or by a prefix its whole family shares; the store moves a key already saved
// in the progress file over to the options file at the next start.
constexpr std::string_view kOptionKeys[] = {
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
    "VSync",
    "FrameCap",
    "ShowFrameRate",
    // the on-screen pedals and buttons: shown always, never, or until a key is pressed
    "OnScreenControls",
    // controls: the steering scheme, the sticks' dead zone, a controller's rumble
    "SelectedControls",
    "PadDeadZone",
    "Vibration",
    // desktop or phone edition
    "Edition",
};

constexpr std::string_view kOptionPrefixes[] = {
    // "Keys.Accelerate" ...: the player's key bindings, one list per bindable action
    "Keys.",
    // "Axis.Steer.Source" ...: the controller axis that drives steering, throttle and brake
    "Axis.",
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
