#pragma once
// Which controller axis drives the bus: steering, accelerator and brake each take one device
// axis (a stick, a trigger, a wheel or a pedal), with its own dead zone and an inversion flag.
//
// An axis is named as Input's stickEvent() is fed: "Horizontal", "Vertical", "RightX", "RightY",
// "TriggerLeft", "TriggerRight" for a game controller, "Joystick0.Axis2" for axis 2 of the first
// plain joystick (a steering wheel and its pedals usually are one). An empty source drives
// nothing.
//
// Steering is a centred axis: -1 full left, +1 full right; the dead zone is cut from the middle.
// A pedal gives 0 at rest to 1 fully pressed. Its travel comes in two forms:
//   - half range: it rests at 0 and goes to +1 (a game controller's trigger);
//   - full range: it rests at -1 and goes to +1 (many wheel pedals). A pedal resting at +1 and
//     pressed towards -1 is the full range inverted.
// Inversion flips the raw value first; the dead zone is cut from the rest end of the travel.
//
// Stored per role under "Axis.<Role>." with Role Steer, Accel or Brake:
//   Source (string), DeadZone (float 0..0.9), Invert (int 0/1), FullRange (int 0/1; pedals).
// A damaged stored value (wrong type, out of range, not an axis name) falls back to its default
// with one log line; the stored value is left as it is. The steering's dead zone, until one is
// stored, is the sticks' dead zone of the controls page ("PadDeadZone"), so by default the left
// stick steers exactly as it always did; the pedals have no axis by default.
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class SettingsStore;

enum class DriveAxis { Steer, Accelerator, Brake };

struct AxisBinding {
    std::string source;
    float deadZone = 0;
    bool invert = false;
    bool fullRange = false;  // pedals: rests at -1 instead of 0
};

namespace axis_map {
constexpr float kMaxDeadZone = 0.9f;
// A centred axis in -1..1 after inversion and the dead zone (rescaled so the edge still reaches 1).
float centred(float raw, float deadZone, bool invert);
// A pedal's travel in 0..1 (see above).
float pedal(float raw, float deadZone, bool invert, bool fullRange);
// An axis name Input can be fed with: a controller axis, or "JoystickN.AxisM".
bool isAxisName(std::string_view name);
}  // namespace axis_map

class AxisBindings {
  public:
    static constexpr float kDefaultPedalDeadZone = 0.05f;
    static constexpr const char* kDefaultSteerSource = "Horizontal";

    explicit AxisBindings(SettingsStore* store, const float* stickDeadZone)
        : store_(store), stickDeadZone_(stickDeadZone) {}

    // The binding in force for a role (checked when read; a damaged value logs once).
    AxisBinding binding(DriveAxis role) const;
    // Whether the player stored a dead zone of the role's own (the steering otherwise follows
    // the sticks' dead zone).
    bool ownDeadZone(DriveAxis role) const;

    void setSource(DriveAxis role, std::string_view source);  // "" unbinds; a bad name is refused
    void setDeadZone(DriveAxis role, float v);                // clamped to 0..0.9
    void setInvert(DriveAxis role, bool invert);
    void setFullRange(DriveAxis role, bool fullRange);
    // Back to the defaults (the stored keys are removed).
    void reset(DriveAxis role);

    // What the role reads from `raw`, the bound axis's raw value.
    float map(DriveAxis role, float raw) const;

    static const char* roleName(DriveAxis role);  // "Steer", "Accel", "Brake"
    static std::string storeKey(DriveAxis role, std::string_view field) {
        return "Axis." + std::string(roleName(role)) + "." + std::string(field);
    }

    // Binding by moving an axis: given every axis's value when the wait began (`rest`) and now,
    // the axis that moved past `threshold` from its rest, with the form it suggests for the role:
    // a pedal resting near -1 or +1 is a full-range pedal (inverted when it rests at +1); one
    // resting near 0 is half range, inverted when it was pushed below 0. Steering keeps its
    // inversion. Nothing while no axis moved that far.
    static std::optional<AxisBinding> detect(DriveAxis role,
                                             const std::map<std::string, float>& rest,
                                             const std::map<std::string, float>& now,
                                             float threshold = 0.5f);

  private:
    bool storedFlag(DriveAxis role, const char* field, bool def) const;
    void warnOnce(const std::string& key, const std::string& message) const;

    SettingsStore* store_;
    const float* stickDeadZone_;
    mutable std::map<std::string, std::string> warned_;  // key -> the value warned about
};

}  // namespace engine
