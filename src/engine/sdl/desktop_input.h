#pragma once
// Turns SDL's events into the engine's Input: keys by scancode (the key's place on the keyboard,
// so W/A/S/D sit under the same fingers on any layout), the mouse's left button and touches as
// pointers, game controllers as the driving axes and "Pad" keys, and every other joystick (a
// steering wheel with its pedals usually is one) as raw axes "Joystick<n>.Axis<m>", n counting
// the plugged joysticks from 0. Keys the window itself handles (fullscreen, screenshot) and the
// window's close button come back as actions. The player's own controller mappings
// (controller_mappings.h) are added at start, after those SDL_GAMECONTROLLERCONFIG gives.
#include <glm/vec2.hpp>

#include <map>
#include <string>

union SDL_Event;
typedef struct _SDL_GameController SDL_GameController;
struct _SDL_Joystick;
typedef struct _SDL_Joystick SDL_Joystick;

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

    // Between frames: passes the game's rumble request (Input::rumble) to every plugged device
    // that can rumble. Returns how many devices took it.
    int sendRumble(Input& input);
    // Reads the player's mapping file into SDL; returns how many mappings SDL took.
    static int addUserMappings();

  private:
    struct Joystick {
        SDL_Joystick* handle = nullptr;
        int number = 0;  // the n of "Joystick<n>.Axis<m>"
    };
    int pointerFor(long long finger, bool allocate);
    void openJoystick(int deviceIndex, Input* input);
    std::map<int, SDL_GameController*> controllers_;  // by joystick instance id
    std::map<int, Joystick> joysticks_;               // plain joysticks, by instance id
    std::map<long long, int> fingers_;                // SDL finger id -> pointer index
};

}  // namespace engine::gl
