#pragma once
// How `expect` and `until` compare a probe's value with the one a script wants. Numbers match
// within 1e-4; lists and objects match element by element; and a wanted value may be a matcher:
//   {"approx": v, "tol": t}   |found - v| <= t (t defaults to 1e-4)
//   {"min": a}, {"max": b}    a <= found, found <= b (both may be given)
//   {"has": s}                a string containing s, or a list with an entry that contains s
//                             (or, for a wanted value that is not a string, equals it)
// A malformed matcher throws ScriptError.
#include <nlohmann/json_fwd.hpp>

namespace engine::scenario {

constexpr double kNumberTolerance = 1e-4;

bool matches(const nlohmann::json& found, const nlohmann::json& wanted);

}  // namespace engine::scenario
