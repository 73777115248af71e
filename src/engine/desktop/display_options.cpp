/*
 * Reads the display options from the settings store at each call and writes them back, with no
 * cached copy, so a change counts from the next read. A getter checks both type and value, and
 * sends a bad one through damaged() before giving the default. heldRate turns the cap, vertical
 * sync and the display's rate into one frame limit.
 */
#include "engine/desktop/display_options.h"

#include "engine/base/log.h"
#include "engine/settings/settings_store.h"

#include <algorithm>
#include <variant>

namespace engine {
namespace {

// A key's position here is its slot in warned_, so the two must keep the same length.
constexpr const char* kKeys[] = {DisplayOptions::kVSyncKey, DisplayOptions::kFrameCapKey,
                                 DisplayOptions::kShowFrameRateKey,
                                 DisplayOptions::kOnScreenControlsKey};

// A stored value as a log line shows it: strings quoted, numbers bare.
std::string shown(const SettingsStore::StoredValue& v) {
    if (auto* s = std::get_if<std::string>(&v)) return fmt::format("\"{}\"", *s);
    if (auto* i = std::get_if<int32_t>(&v)) return std::to_string(*i);
    // Float is the last alternative handled; std::get throws for another type, so a new one needs
    // its own line above.
    return fmt::format("{}", std::get<float>(v));
}

}  // namespace

void DisplayOptions::damaged(const char* key, const std::string& found,
                             const char* fallback) const {
    // The string_view makes std::find compare characters instead of pointer addresses. An unlisted
    // key yields slot 4, past the end, which the size checks below catch.
    const size_t slot = size_t(
        std::find(std::begin(kKeys), std::end(kKeys), std::string_view(key)) - std::begin(kKeys));
    // Keeps the last text logged for the key, so repeated reads stay quiet while a different bad
    // value is logged. Shown values are never empty, so a fresh slot cannot match.
    if (slot < warned_.size() && warned_[slot] == found) return;
    if (slot < warned_.size()) warned_[slot] = found;
    log::warn("settings: the stored {} {} is not one of its values; using {}", key, found,
              fallback);
}

bool DisplayOptions::vsync() const {
    auto v = world_.prefs().get(kVSyncKey);
    if (!v) return true;
    // The type must be int too: a stored 2, a float 1 or the string "1" all count as damaged.
    if (auto* i = std::get_if<int32_t>(&*v); i && (*i == 0 || *i == 1)) return *i == 1;
    damaged(kVSyncKey, shown(*v), "on");
    return true;
}

FrameCap DisplayOptions::frameCap() const {
    auto v = world_.prefs().get(kFrameCapKey);
    if (!v) return FrameCap::Display;
    // A cap is stored as text, so the string "60" is accepted while the integer 60 falls through
    // to the default.
    if (auto* s = std::get_if<std::string>(&*v))
        if (auto cap = parseCap(*s)) return *cap;
    damaged(kFrameCapKey, shown(*v), "\"display\"");
    return FrameCap::Display;
}

bool DisplayOptions::showFrameRate() const {
    auto v = world_.prefs().get(kShowFrameRateKey);
    if (!v) return false;
    if (auto* i = std::get_if<int32_t>(&*v); i && (*i == 0 || *i == 1)) return *i == 1;
    damaged(kShowFrameRateKey, shown(*v), "off");
    return false;
}

std::string DisplayOptions::onScreenControls() const {
    auto v = world_.prefs().get(kOnScreenControlsKey);
    if (!v) return kOnScreenChoices[0];
    if (auto* s = std::get_if<std::string>(&*v))
        for (const char* c : kOnScreenChoices)
            if (*s == c) return c;
    damaged(kOnScreenControlsKey, shown(*v), "\"Auto\"");
    return kOnScreenChoices[0];
}

void DisplayOptions::setVSync(bool on) {
    world_.prefs().setInt(kVSyncKey, on ? 1 : 0);
}

void DisplayOptions::setFrameCap(FrameCap cap) {
    world_.prefs().setString(kFrameCapKey, capName(cap));
}

void DisplayOptions::setShowFrameRate(bool on) {
    world_.prefs().setInt(kShowFrameRateKey, on ? 1 : 0);
}

bool DisplayOptions::setOnScreenControls(std::string_view value) {
    for (const char* c : kOnScreenChoices)
        if (value == c) return world_.prefs().setString(kOnScreenControlsKey, c);
    log::warn("settings: '{}' is not a choice of the on-screen controls (Auto, Always, Never)",
              value);
    return false;
}

const char* DisplayOptions::capName(FrameCap cap) {
    switch (cap) {
        case FrameCap::Fps30:
            return "30";
        case FrameCap::Fps60:
            return "60";
        case FrameCap::Fps120:
            return "120";
        case FrameCap::Display:
            return "display";
        case FrameCap::Unlimited:
            return "unlimited";
    }
    // Reached only by a value outside the enum.
    return "display";
}

// Compares against capName, so the spellings live in one place; a cap left out of kCaps could be
// stored but not read back.
std::optional<FrameCap> DisplayOptions::parseCap(std::string_view name) {
    for (FrameCap c : kCaps)
        if (name == capName(c)) return c;
    return std::nullopt;
}

int DisplayOptions::heldRate(FrameCap cap, bool vsync, int displayRate) {
    // Headless reports 0, for which 60 stands in.
    const int display = displayRate > 0 ? displayRate : 60;
    int rate = 0;
    switch (cap) {
        case FrameCap::Fps30:
            rate = 30;
            break;
        case FrameCap::Fps60:
            rate = 60;
            break;
        case FrameCap::Fps120:
            rate = 120;
            break;
        case FrameCap::Display:
            rate = display;
            break;
        case FrameCap::Unlimited:
            rate = 0;
            break;
    }
    // With vertical sync a frame waits for the display anyway; where the driver ignores it (a
    // software renderer does) the loop waits instead, so vertical sync still means the display.
    if (vsync) rate = rate == 0 ? display : std::min(rate, display);
    return rate;
}

}  // namespace engine
