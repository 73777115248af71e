/*
 * Feeds a running world with what the player does: Presenter::pumpEvents polls SDL and hands each
 * event to handle, which forwards it to Input or returns an action for the window to carry out.
 * Three maps carry state from one event to the next: opened game controllers and plain joysticks
 * by SDL instance id, and touching fingers by SDL finger id. Connect and finger-down events fill
 * them, disconnect and finger-up events empty them, and events for an id that is not in its map
 * are dropped. Rumble goes the other way, from Input to the opened devices, once the event queue
 * is drained.
 */
#include "engine/sdl/desktop_input.h"

#include "engine/base/log.h"
#include "engine/desktop/window_geometry.h"
#include "engine/input/controller_mappings.h"
#include "engine/input/input.h"

#include <SDL2/SDL.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace engine::gl {

namespace {

// Null stands for a button the engine has no name for, such as a stick click; handle then sends no
// key event.
const char* padButtonName(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            return "PadA";
        case SDL_CONTROLLER_BUTTON_B:
            return "PadB";
        case SDL_CONTROLLER_BUTTON_X:
            return "PadX";
        case SDL_CONTROLLER_BUTTON_Y:
            return "PadY";
        case SDL_CONTROLLER_BUTTON_START:
            return "PadStart";
        case SDL_CONTROLLER_BUTTON_BACK:
            return "PadBack";
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return "PadLeftShoulder";
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return "PadRightShoulder";
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return "PadUp";
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return "PadDown";
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return "PadLeft";
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return "PadRight";
        default:
            return nullptr;
    }
}

// Sint16 reaches one step further down than up: -32768 / 32767 is about -1.00003, so the clamp
// keeps a full left push at exactly -1.
float stickValue(Sint16 v) {
    return std::clamp(float(v) / 32767.0f, -1.0f, 1.0f);
}

// Connecting, moving and unplugging all build the name here, so the zero sent at unplugging
// reaches the same axis that was moved.
std::string joystickAxis(int number, int axis) {
    return fmt::format("Joystick{}.Axis{}", number, axis);
}

}  // namespace

DesktopInput::DesktopInput() {
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // SDL starts its joystick subsystem along with this one, which is why plain joysticks report
    // events too. A failure is only logged; keyboard, mouse and touch don't depend on it.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        log::warn("input: no game controller support: {}", SDL_GetError());
    else
        addUserMappings();
    // Controllers already plugged in arrive as "device added" events at the first poll.
}

DesktopInput::~DesktopInput() {
    // The maps own the opened handles, so they are closed while the subsystem still runs.
    for (auto& [id, pad] : controllers_) SDL_GameControllerClose(pad);
    for (auto& [id, joy] : joysticks_) SDL_JoystickClose(joy.handle);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

int DesktopInput::addUserMappings() {
    const auto path = controllerMappingsPath();
    const ControllerMappingFile file = readControllerMappings(path);
    if (!file.found) return 0;
    int added = 0;
    for (const ControllerMapping& m : file.mappings) {
        // SDL returns 1 for a new mapping and 0 when it replaces one for the same controller; both
        // count as added, and only -1 is a refusal. One bad line doesn't stop the ones after it.
        if (SDL_GameControllerAddMapping(m.text.c_str()) < 0) {
            log::warn("input: {} line {}: SDL refuses the mapping ({}); the line is skipped",
                      path.string(), m.line, SDL_GetError());
            continue;
        }
        ++added;
    }
    log::info("input: {} controller mapping{} from {}", added, added == 1 ? "" : "s",
              path.string());
    return added;
}

void DesktopInput::openJoystick(int deviceIndex, Input* input) {
    // Game controllers come through their own events, with named axes.
    if (SDL_IsGameController(deviceIndex)) return;
    SDL_Joystick* joy = SDL_JoystickOpen(deviceIndex);
    if (!joy) {
        log::warn("input: cannot open joystick {}: {}", deviceIndex, SDL_GetError());
        return;
    }
    // The device index shifts as devices come and go, while the instance id stays with the device
    // until it is unplugged, so the id is the map key.
    const int id = SDL_JoystickInstanceID(joy);
    // Opening a joystick a second time gives the same handle with a higher reference count. This
    // close returns only the extra reference, and the stored handle stays valid.
    if (joysticks_.count(id)) {
        SDL_JoystickClose(joy);
        return;
    }
    // The lowest number no plugged joystick holds, so a wheel plugged alone is always Joystick0.
    int number = 0;
    // Each pass checks one candidate against every joystick held: with 0 and 2 in use, 0 is taken,
    // 1 is free and the loop ends with 1.
    for (bool taken = true; taken;) {
        taken = false;
        for (auto& [_, j] : joysticks_) taken = taken || j.number == number;
        if (taken) ++number;
    }
    joysticks_[id] = {joy, number};
    const int axes = SDL_JoystickNumAxes(joy);
    log::info("input: joystick connected as Joystick{}: {} ({} axes{})", number,
              SDL_JoystickName(joy) ? SDL_JoystickName(joy) : "?", axes,
              SDL_JoystickHasRumble(joy) ? ", rumble" : "");
    // Where its axes rest now: a pedal resting at -1 sends nothing until it is pressed.
    if (input)
        for (int a = 0; a < axes; ++a)
            input->stickEvent(joystickAxis(number, a), stickValue(SDL_JoystickGetAxis(joy, a)));
}

int DesktopInput::sendRumble(Input& input) {
    auto r = input.takeRumble();
    if (!r) return 0;
    // Strength is expected in 0 to 1, as the cast keeps just 16 bits: 0.5 gives 32767.5, rounded
    // to 32768. Both motors get the same value, and 0.25 seconds becomes 250 ms.
    const auto motor = Uint16(std::lround(r->strength * 0xffff));
    const auto ms = Uint32(std::lround(r->seconds * 1000));
    int sent = 0;
    for (auto& [id, pad] : controllers_)
        if (SDL_GameControllerHasRumble(pad) &&
            SDL_GameControllerRumble(pad, motor, motor, ms) == 0)
            ++sent;
    for (auto& [id, joy] : joysticks_)
        if (SDL_JoystickHasRumble(joy.handle) &&
            SDL_JoystickRumble(joy.handle, motor, motor, ms) == 0)
            ++sent;
    return sent;
}

// Goes from the scancode's name to the scancode, then to the key the current layout puts there,
// and takes that key's name. A name SDL doesn't know, such as "PadA", or a key without a label
// comes back unchanged.
std::string DesktopInput::keyLabel(const std::string& scancodeName) {
    SDL_Scancode sc = SDL_GetScancodeFromName(scancodeName.c_str());
    if (sc == SDL_SCANCODE_UNKNOWN) return scancodeName;
    const char* name = SDL_GetKeyName(SDL_GetKeyFromScancode(sc));
    return name && *name ? name : scancodeName;
}

// Only a finger going down may allocate. A move or lift of an unknown finger yields -1, which
// handle drops; -1 is also the mouse's pointer id, so it must not be passed on as a finger.
int DesktopInput::pointerFor(long long finger, bool allocate) {
    auto it = fingers_.find(finger);
    if (it != fingers_.end()) return it->second;
    if (!allocate) return -1;
    // The lowest index no finger holds: the first finger down is 0, as on a phone.
    int index = 0;
    // The break skips the loop's ++index, so the free index is kept as found. With fingers on 0
    // and 1, lifting the first frees 0, and the next finger down gets 0 again.
    for (bool taken = true; taken; ++index) {
        taken = false;
        for (auto& [f, i] : fingers_) taken = taken || i == index;
        if (!taken) break;
    }
    fingers_[finger] = index;
    return index;
}

DesktopInput::Action DesktopInput::handle(const SDL_Event& e, Input* input, glm::ivec2 windowSize,
                                          glm::ivec2 drawableSize) {
    auto toScreen = [&](int x, int y) {
        const glm::vec2 p = windowPointToDrawable({float(x), float(y)}, windowSize, drawableSize);
        return Vec2(p.x, p.y);
    };
    switch (e.type) {
        case SDL_QUIT:
            return Action::Quit;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const SDL_Keysym& k = e.key.keysym;
            bool down = e.type == SDL_KEYDOWN;
            // Auto-repeat is left out, otherwise holding F11 would flip fullscreen back and forth.
            // These keys are checked before input, so they work when it is null, and their press
            // returns early without reaching the game. Return without Alt falls through as an
            // ordinary key.
            if (down && !e.key.repeat) {
                if (k.scancode == SDL_SCANCODE_F11) return Action::ToggleFullscreen;
                if (k.scancode == SDL_SCANCODE_RETURN && (k.mod & KMOD_ALT))
                    return Action::ToggleFullscreen;
                if (k.scancode == SDL_SCANCODE_F12) return Action::Screenshot;
            }
            if (input && !e.key.repeat) {
                const char* name = SDL_GetScancodeName(k.scancode);
                // SDL gives an empty name for a scancode it can't name; such a key is dropped, as
                // the name is its only identity in Input.
                if (name && *name) input->keyEvent(name, down);
            }
            return Action::None;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Mouse events SDL makes out of touches are refused here as well as by the hint in the
            // constructor, since the finger cases already report those presses.
            if (input && e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
                input->pointerEvent(
                    -1, e.type == SDL_MOUSEBUTTONDOWN ? PointerPhase::Down : PointerPhase::Up,
                    toScreen(e.button.x, e.button.y));
            return Action::None;
        case SDL_MOUSEMOTION:
            if (input && e.motion.which != SDL_TOUCH_MOUSEID) {
                // Moves without the button are the hover position (the highlighted button).
                input->pointerEvent(-1, PointerPhase::Move, toScreen(e.motion.x, e.motion.y));
                if (!(e.motion.state & SDL_BUTTON_LMASK)) input->hoverEvent();
            }
            return Action::None;
        case SDL_WINDOWEVENT:
            if (input && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) input->focusEvent(false);
            if (input && e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) input->focusEvent(true);
            // The mouse left the window: nothing is under it any more (a place off the screen).
            if (input && e.window.event == SDL_WINDOWEVENT_LEAVE)
                input->pointerEvent(-1, PointerPhase::Move, Vec2(-1, -1));
            return Action::None;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (!input) return Action::None;
            int id = pointerFor(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
            if (id < 0) return Action::None;
            // SDL gives touches as fractions of the window from its top left corner. The y is
            // flipped to count from the bottom: 0.25 on a drawable 800 pixels high becomes 600.
            Vec2 p(e.tfinger.x * float(drawableSize.x),
                   (1.0f - e.tfinger.y) * float(drawableSize.y));
            PointerPhase phase = e.type == SDL_FINGERDOWN ? PointerPhase::Down
                                 : e.type == SDL_FINGERUP ? PointerPhase::Up
                                                          : PointerPhase::Move;
            input->pointerEvent(id, phase, p);
            // Freed only after the Up event has gone out under this index; from here the next
            // finger down may take it.
            if (phase == PointerPhase::Up) fingers_.erase(e.tfinger.fingerId);
            return Action::None;
        }
        case SDL_CONTROLLERDEVICEADDED: {
            // On arrival `which` is a device index, on removal and in axis events an instance id,
            // hence the lookup of the id below before the pad is stored.
            SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which);
            if (!pad) {
                log::warn("input: cannot open game controller {}: {}", e.cdevice.which,
                          SDL_GetError());
                return Action::None;
            }
            int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
            if (controllers_.count(id)) {
                SDL_GameControllerClose(pad);
                return Action::None;
            }
            controllers_[id] = pad;
            log::info("input: game controller connected: {}",
                      SDL_GameControllerName(pad) ? SDL_GameControllerName(pad) : "?");
            return Action::None;
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            auto it = controllers_.find(e.cdevice.which);
            if (it == controllers_.end()) return Action::None;
            SDL_GameControllerClose(it->second);
            controllers_.erase(it);
            log::info("input: game controller disconnected");
            // A stick held when the cable came out must not keep steering.
            if (input)
                for (const char* axis :
                     {"Horizontal", "Vertical", "RightX", "RightY", "TriggerLeft", "TriggerRight"})
                    input->stickEvent(axis, 0);
            return Action::None;
        }
        case SDL_CONTROLLERAXISMOTION: {
            if (!input) return Action::None;
            float v = stickValue(e.caxis.value);
            switch (e.caxis.axis) {
                case SDL_CONTROLLER_AXIS_LEFTX:
                    input->stickEvent("Horizontal", v);
                    break;
                case SDL_CONTROLLER_AXIS_LEFTY:
                    // SDL counts a stick pushed up as negative; the sign is turned so that up is
                    // positive, here and for RightY. Triggers run from 0 to 1 and keep their sign.
                    input->stickEvent("Vertical", -v);
                    break;
                case SDL_CONTROLLER_AXIS_RIGHTX:
                    input->stickEvent("RightX", v);
                    break;
                case SDL_CONTROLLER_AXIS_RIGHTY:
                    input->stickEvent("RightY", -v);
                    break;
                case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
                    input->stickEvent("TriggerLeft", v);
                    break;
                case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
                    input->stickEvent("TriggerRight", v);
                    break;
                default:
                    break;
            }
            return Action::None;
        }
        case SDL_JOYDEVICEADDED:
            openJoystick(e.jdevice.which, input);
            return Action::None;
        case SDL_JOYDEVICEREMOVED: {
            auto it = joysticks_.find(e.jdevice.which);
            if (it == joysticks_.end()) return Action::None;
            // Number and axis count are copied first: the close ends the handle and the erase ends
            // the entry, yet both values are needed for the zeroing below.
            const int number = it->second.number;
            const int axes = SDL_JoystickNumAxes(it->second.handle);
            SDL_JoystickClose(it->second.handle);
            joysticks_.erase(it);
            log::info("input: Joystick{} disconnected", number);
            // A wheel turned when the cable came out must not keep steering.
            if (input)
                for (int a = 0; a < axes; ++a) input->stickEvent(joystickAxis(number, a), 0);
            return Action::None;
        }
        case SDL_JOYAXISMOTION: {
            // SDL sends raw joystick events for game controllers as well. Those ids are not in
            // joysticks_, so their axes arrive only once, under the controller names.
            auto it = joysticks_.find(e.jaxis.which);
            if (input && it != joysticks_.end())
                input->stickEvent(joystickAxis(it->second.number, e.jaxis.axis),
                                  stickValue(e.jaxis.value));
            return Action::None;
        }
        // Pad buttons travel as key events, so the game sees them the way it sees keyboard keys,
        // told apart by the "Pad" prefix.
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (input)
                if (const char* name = padButtonName(e.cbutton.button))
                    input->keyEvent(name, e.type == SDL_CONTROLLERBUTTONDOWN);
            return Action::None;
        default:
            return Action::None;
    }
}

}  // namespace engine::gl
