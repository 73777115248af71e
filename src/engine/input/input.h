#pragma once
// Device input as data. Whatever the device (keyboard, mouse, touch screen, game controller, or a
// scenario script), it is fed here through one small API between frames, and game code reads the
// same answers everywhere: keys by name, the two driving axes, the accelerometer, the back key and
// the screen size. Pointer events are only queued here; the UI's event system takes them at the
// frame's input point and turns them into presses, drags and clicks.
//
// Feeding (the desktop backend, the scenario runner, tests), between frames:
//   - keyEvent(name, down): a key by its SDL scancode name ("Up", "W", "Space", "Escape",
//     "Return", ...); names match without regard to case. Repeats of a held key are ignored.
//     Game controller buttons are keys too: "PadA", "PadB", "PadX", "PadY", "PadStart",
//     "PadBack", "PadLeftShoulder", "PadRightShoulder", and the d-pad "PadUp", "PadDown",
//     "PadLeft", "PadRight".
//   - stickEvent(axis, value): a raw analogue value in -1..1. "Horizontal" (left stick x, right
//     positive) and "Vertical" (left stick y, UP positive: flip SDL's y) feed the driving axes
//     through the dead zone; any other name ("RightX", "TriggerLeft", a plain joystick's
//     "Joystick0.Axis2", ...) is kept as given and read back with axisRaw(). Whichever axis the
//     player bound to steering, accelerator or brake (axisBindings()) is read with drive().
//   - pointerEvent(id, phase, position): the mouse's left button is pointer -1, touches use their
//     finger index (0, 1, ...). Positions are screen pixels with the origin at the BOTTOM-LEFT
//     corner (flip SDL's y: y = height - sdlY). Moves of the mouse (-1) without its button held are
//     fed too: they are the hover position that highlights buttons (ui/event_system.h).
//   - setAccelerometer(v): gravity in units of g, device frame; lying flat is (0, 0, -1).
//   - setScreenSize(w, h): the drawable's size in pixels; canvases scale to it. 1280x720 until
//     set.
//
// Events fed between frames belong to the next frame: keyDown() and keyUp() answer true for the
// whole of that frame (from its physics steps to its drawing), and a key pressed and released
// between the same two frames reads as down and up in that frame (a tap is never lost).
#include "engine/base/math.h"
#include "engine/input/axis_bindings.h"
#include "engine/input/key_bindings.h"
#include "engine/scene/world.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class PointerPhase { Down, Move, Up };

struct PointerEvent {
    int id = 0;
    PointerPhase phase = PointerPhase::Down;
    Vec2 position{0};
    int64_t frame = 0;  // the frame the event belongs to
};

class Input : public WorldSystem {
  public:
    static constexpr int kOrder = system_order::kInput;
    explicit Input(World& world);

    // --- feeding
    void keyEvent(std::string_view name, bool down);
    void stickEvent(std::string_view axis, float value);
    void pointerEvent(int id, PointerPhase phase, Vec2 screenPosition);
    void setAccelerometer(Vec3 v) { acceleration_ = v; }
    void setScreenSize(int width, int height);
    // The window gained or lost the keyboard focus (always focused headless unless a script says).
    void focusEvent(bool focused);
    // The mouse moved without a button held (hovering), which shows a hidden pointer again.
    void hoverEvent() { lastHoverFrame_ = eventFrame(); }

    // --- reading
    bool key(std::string_view name) const;      // held now
    bool keyDown(std::string_view name) const;  // went down in this frame
    bool keyUp(std::string_view name) const;    // went up in this frame
    // Every key that went down in this frame, by the name it was fed with, in name order.
    std::vector<std::string> keysDown() const;
    // A mouse button or a finger went down in this frame (anywhere on the screen).
    bool pointerWentDown() const { return lastPointerDownFrame_ == world_.time().frameCount(); }
    // "Horizontal" and "Vertical" in -1..1: keys ramp towards their value at `sensitivity` per
    // second and fall back at `gravity` (reversing snaps through 0); a stick outside the dead zone
    // wins when it is pushed further than the keys.
    float axis(std::string_view name) const;
    // The same without the ramp: -1, 0 or 1 from keys, or the stick past its dead zone.
    float axisRaw(std::string_view name) const;
    // A stick's value as fed, without any dead zone (0 for an axis never fed).
    float stick(std::string_view name) const;
    // Every axis fed so far with its value now, by the name it was fed with.
    std::map<std::string, float> stickValues() const;
    // The driving inputs from the player's axis bindings: steering in -1..1 (the steering keys'
    // ramp of "Horizontal" wins when it is further out, as the stick always did), the pedals in
    // 0..1 (0 while no axis is bound to them).
    float drive(DriveAxis role) const;
    AxisBindings& axisBindings() { return axisBindings_; }
    const AxisBindings& axisBindings() const { return axisBindings_; }

    // A controller's rumble: a short buzz of `strength` (0..1) for `seconds`, where the player's
    // device can and the player has not switched vibration off ("Vibration", 1 by default). The
    // desktop backend takes the request between frames; a stronger request replaces a weaker one
    // still waiting.
    struct Rumble {
        float strength = 0;
        float seconds = 0;
        int64_t frame = 0;  // the frame it was asked in
    };
    void rumble(float strength, float seconds);
    std::optional<Rumble> takeRumble();
    // How many rumbles the game asked for, whether or not vibration let them through.
    int rumblesAsked() const { return rumblesAsked_; }
    bool vibration() const;
    void setVibration(bool on);
    Vec3 acceleration() const { return acceleration_; }
    // The device's back key: Escape on a keyboard, Back on a game controller.
    bool backPressed() const { return keyDown("Escape") || keyDown("PadBack"); }
    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }
    Vec2 screenSize() const { return Vec2(float(screenWidth_), float(screenHeight_)); }

    bool focused() const { return focused_; }
    bool focusLost() const { return !focused_ && focusFrame_ == world_.time().frameCount(); }
    // The game says the pointer is not needed now (for example while a level is driven); the
    // window hides the mouse cursor then, once the mouse has been still for `pointerIdleSeconds`.
    void setPointerWanted(bool wanted) { pointerWanted_ = wanted; }
    bool pointerWanted() const { return pointerWanted_; }
    // Whether the mouse cursor should be hidden in this frame.
    bool pointerHidden() const;
    float pointerIdleSeconds = 2.0f;

    // Pointer events queued for frames up to the current one, oldest first; the event system
    // takes them. Events nobody took by the following frame are dropped.
    std::vector<PointerEvent> takePointerEvents();

    // Tuning of the driving axes (the usual desktop defaults). The stick's dead zone is the
    // player's "PadDeadZone" (a float from 0 to 0.9) when one is stored.
    float deadZone = 0.19f;
    void setDeadZone(float v);  // clamped to 0..0.9, and stored

    // The player's key bindings (stored in the settings store).
    KeyBindings& bindings() { return bindings_; }
    const KeyBindings& bindings() const { return bindings_; }
    float sensitivity = 3.0f;
    float gravity = 3.0f;

    void input() override;

  private:
    struct KeyState {
        bool held = false;
        std::string name;  // as fed
        int64_t downFrame = -1;
        int64_t upFrame = -1;
    };
    struct AxisState {
        float keys = 0;    // ramped keyboard value
        float stick = 0;   // raw stick value
        std::string name;  // as fed
    };
    int64_t eventFrame() const { return lastInputFrame_ + 1; }
    float keyAxis(std::string_view name) const;
    float deadZoned(float v) const;
    const AxisState* axisState(std::string_view name) const;

    bool anyKey(const std::vector<std::string>& names) const;

    World& world_;
    KeyBindings bindings_;
    AxisBindings axisBindings_;
    std::optional<Rumble> pendingRumble_;
    int rumblesAsked_ = 0;
    std::map<std::string, KeyState, std::less<>> keys_;  // by lower-case name
    std::map<std::string, AxisState, std::less<>> axes_;
    std::vector<PointerEvent> pointers_;
    Vec3 acceleration_{0, 0, -1};
    int screenWidth_ = 1280;
    int screenHeight_ = 720;
    int64_t lastInputFrame_ = 0;  // the last frame whose input point has passed
    bool focused_ = true;
    int64_t focusFrame_ = -1;
    bool pointerWanted_ = true;
    int64_t lastHoverFrame_ = 0;
    int64_t lastPointerFrame_ = 0;
    int64_t lastPointerDownFrame_ = -1;
};

}  // namespace engine
