#pragma once
// The player's cash, "XP" in the settings store. Every change of it goes through here, so that a
// reward can never wrap it round and nothing leaves it below zero.
#include <cstdint>

namespace engine {
class SettingsStore;
}

// `stored` plus `amount` (negative to spend), held within 0 .. INT32_MAX. A negative `stored`
// counts as 0: no operation of the game writes one, so it can only come from a damaged store.
int32_t addCash(int32_t stored, int32_t amount);

// Reads "XP" (default 0), adds `amount` as addCash does and stores the result, which it returns.
int32_t changeCash(engine::SettingsStore& prefs, int32_t amount);
