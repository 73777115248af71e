#include "core/cash.h"

#include "core/pref_keys.h"
#include "engine/settings/settings_store.h"

#include <algorithm>
#include <limits>

int32_t addCash(int32_t stored, int32_t amount) {
    // Both terms fit an int64 sum, so it cannot overflow before it is clamped.
    const int64_t sum = int64_t(std::max(stored, 0)) + amount;
    return int32_t(std::clamp<int64_t>(sum, 0, std::numeric_limits<int32_t>::max()));
}

int32_t changeCash(engine::SettingsStore& prefs, int32_t amount) {
    const int32_t cash = addCash(prefs.getInt(PrefKeys::XP, 0), amount);
    prefs.setInt(PrefKeys::XP, cash);
    return cash;
}
