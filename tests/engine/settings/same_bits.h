#pragma once
// Stored values compared as the file must keep them: floats by their bits, so -0.0 and 0.0 (and
// every NaN payload) count as different.
#include "engine/settings/settings_store.h"

#include <bit>
#include <cstdint>
#include <variant>

namespace engine {

inline bool sameBits(const SettingsStore::StoredValue& a, const SettingsStore::StoredValue& b) {
    if (a.index() != b.index()) return false;
    if (auto* f = std::get_if<float>(&a))
        return std::bit_cast<uint32_t>(*f) == std::bit_cast<uint32_t>(std::get<float>(b));
    return a == b;
}

}  // namespace engine
