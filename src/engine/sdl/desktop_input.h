#pragma once
// Turns SDL's events into the engine's Input: keys by scancode (the key's place on the keyboard,
// so W/A/S/D sit under the same fingers on any layout), the mouse's left button and touches as
// pointers, and game controllers as the driving axes and "Pad" keys. Keys the window itself
// handles (fullscreen, screenshot) and the window's close button come back as actions.
#include <glm/vec2.hpp>

#include <map>
#include <string>

union SDL_Event;
typedef struct _SDL_GameController SDL_GameController;

namespace engine {
class Input;
}

namespace engine::gl {

class DesktopInput {
public:
    enum class Action { None, Quit, ToggleFullscreen, Screenshot };

    // Sets the hints that keep SDL from turning touches into mouse events and back, so no press
    // arrives twice, and opens the controllers already plugged in.
    DesktopInput();
    ~DesktopInput();
    DesktopInput(const DesktopInput&) = delete;
    DesktopInput& operator=(const DesktopInput&) = delete;

    // `windowSize` and `drawableSize` convert window points to drawable pixels (HiDPI). With
    // `input` null only the window's own actions are handled (a scripted run ignores the desk).
    Action handle(const SDL_Event& e, Input* input, glm::ivec2 windowSize, glm::ivec2 drawableSize);

    // The label of a key as printed on the player's keyboard ("Z" on an AZERTY keyboard for the
    // key the game calls "W").
    static std::string keyLabel(const std::string& scancodeName);

private:
    int pointerFor(long long finger, bool allocate);
    std::map<int, SDL_GameController*> controllers_;  // by joystick instance id
    std::map<long long, int> fingers_;                // SDL finger id -> pointer index
};

}  // namespace engine::gl
