/*
 * Turns a controller axis's raw reading into steering or pedal travel, using bindings kept in the
 * settings store. Nothing is cached: map() asks binding() on every call, and binding() starts from
 * the defaults and lays over them the stored values that pass their check, so what a setter writes
 * counts from the next read. Without a store the defaults hold and the setters save nothing.
 * detect() neither reads nor writes the store; its result drives nothing until the caller saves it
 * through the setters.
 */
#include "engine/input/axis_bindings.h"

#include "engine/base/log.h"
#include "engine/settings/settings_store.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <variant>

namespace engine {

namespace axis_map {

namespace {
// Expects travel from 0 to 1. What lies beyond the dead zone is stretched back over the full
// range: travel 0.6 with dead zone 0.2 gives 0.4 / 0.8 = 0.5. The cap on the dead zone keeps the
// divisor at 0.1 or more.
float cut(float travel, float deadZone) {
    const float dz = std::isfinite(deadZone) ? std::clamp(deadZone, 0.0f, kMaxDeadZone) : 0.0f;
    if (travel <= dz) return 0;
    return std::min(1.0f, (travel - dz) / (1 - dz));
}
float sane(float raw) {
    return std::isfinite(raw) ? std::clamp(raw, -1.0f, 1.0f) : 0.0f;
}
}  // namespace

float centred(float raw, float deadZone, bool invert) {
    float v = sane(raw);
    if (invert) v = -v;
    // The dead zone is cut from the magnitude and the sign put back, so both sides behave alike.
    return std::copysign(cut(std::abs(v), deadZone), v);
}

// Inversion must come before the range is chosen: a full-range pedal resting at +1 becomes -1,
// which maps to travel 0. A full-range raw value of 0 is half travel, about 0.47 after a dead zone
// of 0.05. In half range, values below 0 count as rest.
float pedal(float raw, float deadZone, bool invert, bool fullRange) {
    float v = sane(raw);
    if (invert) v = -v;
    const float travel = fullRange ? (v + 1) / 2 : std::max(0.0f, v);
    return cut(travel, deadZone);
}

bool isAxisName(std::string_view name) {
    static constexpr std::string_view pads[] = {"Horizontal", "Vertical",    "RightX",
                                                "RightY",     "TriggerLeft", "TriggerRight"};
    auto same = [](std::string_view a, std::string_view b) {
        return a.size() == b.size() &&
               std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
                   return std::tolower(static_cast<unsigned char>(x)) ==
                          std::tolower(static_cast<unsigned char>(y));
               });
    };
    for (std::string_view p : pads)
        if (same(name, p)) return true;
    // JoystickN.AxisM, N and M small numbers.
    auto number = [](std::string_view& s) {
        // Takes one to three digits off the front of the caller's view, so the checks after it go
        // on from there. A fourth digit refuses the name.
        size_t n = 0;
        while (n < s.size() && n < 3 && std::isdigit(static_cast<unsigned char>(s[n]))) ++n;
        if (n == 0 || (n < s.size() && std::isdigit(static_cast<unsigned char>(s[n]))))
            return false;
        s.remove_prefix(n);
        return true;
    };
    constexpr std::string_view joy = "Joystick", axis = ".Axis";
    if (name.size() < joy.size() || !same(name.substr(0, joy.size()), joy)) return false;
    name.remove_prefix(joy.size());
    if (!number(name)) return false;
    if (name.size() < axis.size() || !same(name.substr(0, axis.size()), axis)) return false;
    name.remove_prefix(axis.size());
    // Nothing may follow the axis number: "Joystick0.Axis2x" is refused.
    return number(name) && name.empty();
}

}  // namespace axis_map

const char* AxisBindings::roleName(DriveAxis role) {
    switch (role) {
        case DriveAxis::Steer:
            return "Steer";
        case DriveAxis::Accelerator:
            return "Accel";
        case DriveAxis::Brake:
            return "Brake";
    }
    return "Steer";
}

// binding() runs for every mapped value, so a damaged setting would otherwise log each time. The
// text compared holds the key and the fallback, so the same key logs again only when its text
// changes, for instance after the sticks' dead zone moved.
void AxisBindings::warnOnce(const std::string& key, const std::string& message) const {
    auto it = warned_.find(key);
    if (it != warned_.end() && it->second == message) return;
    warned_[key] = message;
    log::warn("{}", message);
}

bool AxisBindings::storedFlag(DriveAxis role, const char* field, bool def) const {
    const std::string key = storeKey(role, field);
    if (!store_ || !store_->hasKey(key)) return def;
    auto v = store_->get(key);
    if (const int32_t* i = v ? std::get_if<int32_t>(&*v) : nullptr; i && (*i == 0 || *i == 1))
        return *i == 1;
    warnOnce(key, fmt::format("settings: '{}' is not 0 or 1; using {}", key, def ? 1 : 0));
    return def;
}

bool AxisBindings::ownDeadZone(DriveAxis role) const {
    return store_ && store_->hasKey(storeKey(role, "DeadZone"));
}

AxisBinding AxisBindings::binding(DriveAxis role) const {
    AxisBinding b;
    const bool steer = role == DriveAxis::Steer;
    b.source = steer ? kDefaultSteerSource : "";
    // The sticks' dead zone is read through the pointer at each call, so a change to it reaches
    // the steering at once; the pointed-to float must outlive this object.
    b.deadZone = steer ? (stickDeadZone_ ? *stickDeadZone_ : 0.19f) : kDefaultPedalDeadZone;
    if (!store_) return b;

    const std::string sourceKey = storeKey(role, "Source");
    if (store_->hasKey(sourceKey)) {
        auto v = store_->get(sourceKey);
        const std::string* s = v ? std::get_if<std::string>(&*v) : nullptr;
        // A stored empty string is valid and leaves the role unbound, unlike a missing key, which
        // gives the default source.
        if (s && (s->empty() || axis_map::isAxisName(*s)))
            b.source = *s;
        else
            warnOnce(sourceKey, fmt::format("settings: '{}' is not a controller axis; using '{}'",
                                            sourceKey, b.source));
    }
    const std::string dzKey = storeKey(role, "DeadZone");
    if (store_->hasKey(dzKey)) {
        auto v = store_->get(dzKey);
        const float* f = v ? std::get_if<float>(&*v) : nullptr;
        const int32_t* i = v ? std::get_if<int32_t>(&*v) : nullptr;
        // NAN stands for a value of any other type, so it fails the range check below and takes
        // the same warning path.
        const float dz = f ? *f : i ? float(*i) : NAN;
        if (std::isfinite(dz) && dz >= 0 && dz <= axis_map::kMaxDeadZone)
            b.deadZone = dz;
        else
            warnOnce(dzKey, fmt::format("settings: '{}' is not a dead zone from 0 to {}; using {}",
                                        dzKey, axis_map::kMaxDeadZone, b.deadZone));
    }
    b.invert = storedFlag(role, "Invert", false);
    if (!steer) b.fullRange = storedFlag(role, "FullRange", false);
    return b;
}

void AxisBindings::setSource(DriveAxis role, std::string_view source) {
    if (!source.empty() && !axis_map::isAxisName(source)) {
        log::warn("input: '{}' is not a controller axis; {} stays '{}'", source, roleName(role),
                  binding(role).source);
        return;
    }
    if (store_) store_->setString(storeKey(role, "Source"), source);
}

void AxisBindings::setDeadZone(DriveAxis role, float v) {
    const float dz =
        std::isfinite(v) ? std::clamp(v, 0.0f, axis_map::kMaxDeadZone) : binding(role).deadZone;
    if (store_) store_->setFloat(storeKey(role, "DeadZone"), dz);
}

void AxisBindings::setInvert(DriveAxis role, bool invert) {
    if (store_) store_->setInt(storeKey(role, "Invert"), invert ? 1 : 0);
}

void AxisBindings::setFullRange(DriveAxis role, bool fullRange) {
    if (store_ && role != DriveAxis::Steer)
        store_->setInt(storeKey(role, "FullRange"), fullRange ? 1 : 0);
}

// Removing the keys, instead of writing defaults, lets the steering follow the sticks' dead zone
// again.
void AxisBindings::reset(DriveAxis role) {
    if (!store_) return;
    for (const char* f : {"Source", "DeadZone", "Invert", "FullRange"})
        store_->deleteKey(storeKey(role, f));
}

float AxisBindings::map(DriveAxis role, float raw) const {
    const AxisBinding b = binding(role);
    if (b.source.empty()) return 0;
    if (role == DriveAxis::Steer) return axis_map::centred(raw, b.deadZone, b.invert);
    return axis_map::pedal(raw, b.deadZone, b.invert, b.fullRange);
}

std::optional<AxisBinding> AxisBindings::detect(DriveAxis role,
                                                const std::map<std::string, float>& rest,
                                                const std::map<std::string, float>& now,
                                                float threshold) {
    const std::string* best = nullptr;
    // Starting at the threshold means an axis must move strictly further than it. On equal moves
    // the first name in map order wins.
    float bestMove = threshold, from = 0, to = 0;
    for (const auto& [name, value] : now) {
        auto r = rest.find(name);
        // An axis that had no value when the wait began counts as resting at 0.
        const float start = r == rest.end() ? 0.0f : r->second;
        const float moved = std::abs(value - start);
        if (moved > bestMove && axis_map::isAxisName(name)) {
            best = &name;
            bestMove = moved;
            from = start;
            to = value;
        }
    }
    if (!best) return std::nullopt;
    AxisBinding b;
    b.source = *best;
    // A pedal going from -1 to 0.2 is full range; from +1 to 0, full range inverted; from 0 to
    // -0.8, half range inverted. For steering only the source is filled in; the other fields keep
    // the struct's defaults, as does a pedal's dead zone.
    if (role != DriveAxis::Steer) {
        b.fullRange = std::abs(from) > 0.5f;
        b.invert = b.fullRange ? from > 0 : to < from;
    }
    return b;
}

}  // namespace engine
