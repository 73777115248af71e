/*
 * Feeding methods record device state and stamp it with eventFrame(), the frame after the last one
 * whose input() has run, and readers such as keyDown() compare that stamp with the world's current
 * frame. Once a frame, input() moves the stamp on, drops stale pointer events and ramps the key
 * part of the two driving axes. axis() and drive() then weigh that ramp against the stick, and the
 * side pushed further wins. Keys and axes are stored under lower-case names, so feeding and
 * reading must both go through lowered(). Dead zone, vibration and key bindings are kept in the
 * world's settings store.
 */
#include "engine/input/input.h"

#include "engine/base/log.h"
#include "engine/scene/world.h"
#include "engine/settings/settings_store.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr const char* kDeadZoneKey = "PadDeadZone";
constexpr float kMaxDeadZone = 0.9f;
constexpr float kDefaultDeadZone = 0.19f;

// Folds only ASCII A to Z, so the result does not depend on the locale; "PadA" becomes "pada". Map
// keys and lookups must both use it or they would not meet.
std::string lowered(std::string_view name) {
    std::string s(name);
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

// The driving axes follow the bindable driving actions (arrows and WASD by default); the
// controller's d-pad always pushes them too.
struct AxisKeys {
    const char* axis;
    const char* positiveAction;
    const char* negativeAction;
    const char* positivePad;
    const char* negativePad;
};
constexpr AxisKeys kAxisKeys[] = {
    {"horizontal", "SteerRight", "SteerLeft", "padright", "padleft"},
    {"vertical", "Accelerate", "Brake", "padup", "paddown"},
};

// Doubles as the test for a driving axis: null means the name has no keys behind it, and its stick
// value is then used without a dead zone.
const AxisKeys* axisKeys(std::string_view loweredName) {
    for (const auto& a : kAxisKeys)
        if (loweredName == a.axis) return &a;
    return nullptr;
}

}  // namespace

Input::Input(World& world)
    : world_(world),
      bindings_(&world.prefs()),
      axisBindings_(&world.prefs(), &deadZone),
      lastInputFrame_(world.time().frameCount()) {
    // The entries exist from the start so that axis() works from keys alone before a stick is fed.
    // Their name stays empty until stickEvent() fills it, which keeps them out of stickValues().
    for (const auto& a : kAxisKeys) axes_[a.axis] = {};
    bindings_.declare("Accelerate", {"Up", "W", "PadA"});
    bindings_.declare("Brake", {"Down", "S", "Space", "PadX"});
    bindings_.declare("SteerLeft", {"Left", "A", "PadLeft"});
    bindings_.declare("SteerRight", {"Right", "D", "PadRight"});
    if (world.prefs().hasKey(kDeadZoneKey)) {
        // The fallback of -1 lies outside the accepted range, so it ends in the warning and
        // deadZone keeps its initial value.
        const float v = world.prefs().getFloat(kDeadZoneKey, -1.0f);
        if (std::isfinite(v) && v >= 0.0f && v <= kMaxDeadZone)
            deadZone = v;
        else
            log::warn("settings: '{}' is not a dead zone from 0 to {}; using {}", kDeadZoneKey,
                      kMaxDeadZone, kDefaultDeadZone);
    }
}

void Input::setDeadZone(float v) {
    // The finite check comes first because std::clamp lets NaN through: its comparisons with NaN
    // are all false.
    deadZone = std::isfinite(v) ? std::clamp(v, 0.0f, kMaxDeadZone) : kDefaultDeadZone;
    world_.prefs().setFloat(kDeadZoneKey, deadZone);
}

bool Input::anyKey(const std::vector<std::string>& names) const {
    return std::any_of(names.begin(), names.end(), [this](const std::string& k) { return key(k); });
}

void Input::keyEvent(std::string_view name, bool down) {
    if (name.empty()) {
        log::warn("input: a key event without a key name was ignored");
        return;
    }
    KeyState& k = keys_[lowered(name)];
    // Returning before the stamp is set keeps keyDown() to the first frame of a long press.
    if (k.held == down) return;  // auto-repeat, or a release we never saw pressed
    k.held = down;
    // Press and release have separate stamps, so a tap between two frames sets both to the same
    // frame. keyDown() and keyUp() then both answer true in it, while key() is already false.
    k.name = std::string(name);
    (down ? k.downFrame : k.upFrame) = eventFrame();
}

void Input::focusEvent(bool focused) {
    // Only a real change is stamped; a repeated report of lost focus would otherwise make
    // focusLost() true again.
    if (focused_ == focused) return;
    focused_ = focused;
    focusFrame_ = eventFrame();
}

bool Input::pointerHidden() const {
    if (pointerWanted_ || !focused_) return false;
    const int64_t frame = world_.time().frameCount();
    // Events are stamped with the coming frame, so this can be -1 just after one was fed, which
    // counts as not yet still.
    const int64_t still = frame - std::max(lastHoverFrame_, lastPointerFrame_);
    const float dt = world_.time().unscaledDeltaTime();
    // Time is estimated as still frames times the current frame's length, or 1/60 s when that is
    // not positive. At 1/60 s the default 2 s takes about 120 frames.
    return float(still) * (dt > 0 ? dt : 1.0f / 60.0f) >= pointerIdleSeconds;
}

void Input::stickEvent(std::string_view axis, float value) {
    if (!std::isfinite(value)) {
        log::warn("input: stick value for '{}' is not a number; read as 0", axis);
        value = 0;
    }
    AxisState& s = axes_[lowered(axis)];
    s.stick = std::clamp(value, -1.0f, 1.0f);
    // The first spelling fed is kept for stickValues(), even if later events write the axis name
    // in another case.
    if (s.name.empty()) s.name = std::string(axis);
}

float Input::stick(std::string_view name) const {
    const AxisState* s = axisState(lowered(name));
    return s ? s->stick : 0.0f;
}

std::map<std::string, float> Input::stickValues() const {
    std::map<std::string, float> out;
    for (const auto& [_, s] : axes_)
        if (!s.name.empty()) out[s.name] = s.stick;
    return out;
}

float Input::drive(DriveAxis role) const {
    const AxisBinding b = axisBindings_.binding(role);
    // The raw stick value goes to map() together with the role; deadZoned() is not applied here.
    const float bound = b.source.empty() ? 0.0f : axisBindings_.map(role, stick(b.source));
    if (role != DriveAxis::Steer) return bound;
    const AxisState* h = axisState("horizontal");
    const float keys = h ? h->keys : 0.0f;
    // The keys' ramp wins a tie. It is the same ramped value that axis("Horizontal") uses, so
    // steering by keys builds up over several frames instead of jumping to 1.
    return std::abs(bound) > std::abs(keys) ? bound : keys;
}

namespace {
constexpr const char* kVibrationKey = "Vibration";
}

bool Input::vibration() const {
    const SettingsStore& prefs = world_.prefs();
    if (!prefs.hasKey(kVibrationKey)) return true;
    const int v = prefs.getInt(kVibrationKey, -1);
    if (v == 0 || v == 1) return v == 1;
    // Being static, the flag is shared by all Input objects, so the warning is logged once per run
    // although the setting is read on every call.
    static bool warned = false;
    if (!warned) log::warn("settings: '{}' is not 0 or 1; vibration stays on", kVibrationKey);
    warned = true;
    return true;
}

void Input::setVibration(bool on) {
    world_.prefs().setInt(kVibrationKey, on ? 1 : 0);
}

void Input::rumble(float strength, float seconds) {
    if (!std::isfinite(strength) || !std::isfinite(seconds) || strength <= 0 || seconds <= 0)
        return;
    Rumble r{std::min(strength, 1.0f), std::min(seconds, 2.0f), world_.time().frameCount()};
    // Counted before the vibration check, so rumblesAsked() does not depend on the player's
    // setting. Requests with a zero, negative or non-finite argument are not counted.
    ++rumblesAsked_;
    if (!vibration()) return;
    // At equal strength the newer request wins and brings its own duration. A weaker one is
    // dropped even if it would last longer.
    if (!pendingRumble_ || pendingRumble_->strength <= r.strength) pendingRumble_ = r;
}

std::optional<Input::Rumble> Input::takeRumble() {
    auto r = pendingRumble_;
    pendingRumble_.reset();
    return r;
}

void Input::pointerEvent(int id, PointerPhase phase, Vec2 screenPosition) {
    if (!std::isfinite(screenPosition.x) || !std::isfinite(screenPosition.y)) {
        log::warn("input: pointer {} event at a non-finite position was ignored", id);
        return;
    }
    pointers_.push_back({id, phase, screenPosition, eventFrame()});
    lastPointerFrame_ = eventFrame();
    if (phase == PointerPhase::Down) lastPointerDownFrame_ = eventFrame();
}

void Input::setScreenSize(int width, int height) {
    if (width <= 0 || height <= 0) {
        log::warn("input: screen size {}x{} ignored; it stays {}x{}", width, height, screenWidth_,
                  screenHeight_);
        return;
    }
    screenWidth_ = width;
    screenHeight_ = height;
}

bool Input::key(std::string_view name) const {
    auto it = keys_.find(lowered(name));
    return it != keys_.end() && it->second.held;
}

bool Input::keyDown(std::string_view name) const {
    auto it = keys_.find(lowered(name));
    return it != keys_.end() && it->second.downFrame == world_.time().frameCount();
}

bool Input::keyUp(std::string_view name) const {
    auto it = keys_.find(lowered(name));
    return it != keys_.end() && it->second.upFrame == world_.time().frameCount();
}

std::vector<std::string> Input::keysDown() const {
    std::vector<std::string> out;
    const int64_t frame = world_.time().frameCount();
    for (const auto& [_, k] : keys_)
        if (k.downFrame == frame) out.push_back(k.name);
    return out;
}

float Input::keyAxis(std::string_view loweredName) const {
    const AxisKeys* a = axisKeys(loweredName);
    if (!a) return 0;
    float v = 0;
    // Opposite directions held together cancel to 0, and several keys for one direction still
    // count as 1. An action without keys adds nothing, since anyKey() is false for an empty list.
    if (key(a->positivePad) || anyKey(bindings_.keys(a->positiveAction))) v += 1;
    if (key(a->negativePad) || anyKey(bindings_.keys(a->negativeAction))) v -= 1;
    return v;
}

const Input::AxisState* Input::axisState(std::string_view loweredName) const {
    auto it = axes_.find(loweredName);
    return it == axes_.end() ? nullptr : &it->second;
}

float Input::deadZoned(float v) const {
    float mag = std::abs(v);
    // The test for 1 or more protects the division below, as deadZone is a public field that can
    // be set without setDeadZone().
    if (mag <= deadZone || deadZone >= 1) return 0;
    // The travel left outside the dead zone is stretched back to the full range, so the value
    // starts from 0 at the edge instead of jumping. With a dead zone of 0.2, -0.6 gives (0.6 -
    // 0.2) / 0.8 = 0.5, returned as -0.5.
    return std::copysign(std::min(1.0f, (mag - deadZone) / (1 - deadZone)), v);
}

float Input::axisRaw(std::string_view name) const {
    std::string n = lowered(name);
    const AxisState* s = axisState(n);
    if (!s) return 0;
    if (!axisKeys(n)) return s->stick;
    float stick = deadZoned(s->stick), keys = keyAxis(n);
    return std::abs(stick) > std::abs(keys) ? stick : keys;
}

float Input::axis(std::string_view name) const {
    std::string n = lowered(name);
    const AxisState* s = axisState(n);
    if (!s) return 0;
    if (!axisKeys(n)) return s->stick;
    float stick = deadZoned(s->stick);
    // Takes the ramp that input() last stored, whereas axisRaw() asks for the keys held at the
    // moment of the call.
    return std::abs(stick) > std::abs(s->keys) ? stick : s->keys;
}

void Input::input() {
    int64_t frame = world_.time().frameCount();
    // From here on, newly fed events belong to the next frame.
    lastInputFrame_ = frame;
    // Events for this very frame stay for takePointerEvents(); older ones had their whole frame to
    // be taken.
    std::erase_if(pointers_, [frame](const PointerEvent& e) { return e.frame < frame; });

    float dt = world_.time().unscaledDeltaTime();
    for (const auto& a : kAxisKeys) {
        AxisState& s = axes_[a.axis];
        float target = keyAxis(a.axis);
        if (target != 0) {
            if (s.keys * target < 0) s.keys = 0;  // reversing snaps through the middle
            // With sensitivity 3 and a frame of 1/60 s the step is 0.05, so 0 to 1 takes 20
            // frames. Reversing from 0.8 gives 0 and then -0.05 in the same frame.
            s.keys = math::moveTowards(s.keys, target, sensitivity * dt);
        } else {
            s.keys = math::moveTowards(s.keys, 0, gravity * dt);
        }
    }
}

std::vector<PointerEvent> Input::takePointerEvents() {
    int64_t frame = world_.time().frameCount();
    std::vector<PointerEvent> out;
    std::erase_if(pointers_, [&](const PointerEvent& e) {
        // An event fed after this frame's input point carries the next frame's number and stays
        // queued.
        if (e.frame > frame) return false;
        out.push_back(e);
        return true;
    });
    return out;
}

}  // namespace engine
