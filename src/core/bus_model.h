#pragma once
// The bus model stored under "Selected Bus" as the game uses it: the six built-in buses 1 to 6,
// then the add-on buses (core/addon_buses.h) 7, 8, ... in the order of their folder names. Every
// reader goes through here, so the body shown, the cab and the mounted camera always agree.
//
// Add-ons come and go between runs, and their numbers shift with them, so an add-on is also
// remembered by its folder name: "Selected Addon" holds the folder of the selected add-on, and
// its purchase is stored under "AddonBus." + folder rather than "Bus" + number. A stored number
// above 6 is the add-on "Selected Addon" names, wherever it now stands in the fleet; one whose
// add-on is gone (or any other number outside the fleet) is read as bus 1.
#include "core/addon_buses.h"
#include "core/pref_keys.h"
#include "engine/settings/settings_store.h"

#include <string>

namespace BusModel {

inline constexpr int kBuiltIn = 6;

// Built-in and add-on buses together.
inline int count() {
    return kBuiltIn + int(AddonBuses::installed().buses.size());
}

// The add-on that is bus `model`, or null for a built-in bus (or no bus).
inline const AddonBuses::Bus* addon(int model) {
    const auto& buses = AddonBuses::installed().buses;
    return model > kBuiltIn && model - kBuiltIn <= int(buses.size())
               ? &buses[size_t(model - kBuiltIn - 1)]
               : nullptr;
}

// The number the stored one stands for now: itself for 1 .. 6, the add-on "Selected Addon"
// names for a number above 6, and 1 for anything else.
inline int resolve(int stored, const std::string& addonFolder) {
    if (stored >= 1 && stored <= kBuiltIn) return stored;
    if (stored > kBuiltIn) {
        const auto& buses = AddonBuses::installed().buses;
        for (size_t i = 0; i < buses.size(); ++i)
            if (buses[i].folder == addonFolder) return kBuiltIn + 1 + int(i);
    }
    return 1;
}

inline int selected(const engine::SettingsStore& prefs) {
    return resolve(prefs.getInt(PrefKeys::SelectedBus, 1),
                   prefs.getString(PrefKeys::SelectedAddon, ""));
}

// Stores bus `model` as the selection: "Selected Bus", and for an add-on "Selected Addon".
inline void select(engine::SettingsStore& prefs, int model) {
    prefs.setInt(PrefKeys::SelectedBus, model);
    if (const AddonBuses::Bus* a = addon(model))
        prefs.setString(PrefKeys::SelectedAddon, a->folder);
}

// The key of bus `model`'s purchase: "Bus" + n for the built-in buses, "AddonBus." + folder for
// an add-on.
inline std::string ownedKey(int model) {
    if (const AddonBuses::Bus* a = addon(model)) return PrefKeys::addonOwned(a->folder);
    return PrefKeys::busOwned(model);
}

// Models 1 and 3 share the first cab layout, the others the second; an add-on bus sits in the
// first.
inline bool firstCab(int model) {
    return model == 1 || model == 3 || model > kBuiltIn;
}

}  // namespace BusModel
