#pragma once
// The bus model stored under "Selected Bus" as the gameplay scene uses it: 1 to 6, and any other
// stored number (a damaged or hand-edited settings file) as model 1, so the body shown, the cab
// and the mounted camera always agree.
#include "core/pref_keys.h"
#include "engine/settings/settings_store.h"

namespace BusModel {

inline constexpr int kCount = 6;

inline int fromStored(int stored) { return stored >= 1 && stored <= kCount ? stored : 1; }

inline int selected(const engine::SettingsStore& prefs) {
    return fromStored(prefs.getInt(PrefKeys::SelectedBus, 1));
}

// Models 1 and 3 share the first cab layout, the others the second.
inline bool firstCab(int model) { return model == 1 || model == 3; }

}  // namespace BusModel
