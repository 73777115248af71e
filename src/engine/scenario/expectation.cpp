/*
 * Decides whether a JSON value the game produced satisfies the one a script asks for, without
 * changing either or keeping any state. The entry point first asks whether the wanted value is a
 * matcher; if so, its rules apply, otherwise the two values are compared by kind, descending into
 * lists and objects. The descent returns to the entry point for each element, so a matcher may sit
 * at any depth of the wanted value. A mismatch gives false, while a malformed matcher throws.
 */
#include "engine/scenario/expectation.h"

#include "engine/scenario/extensions.h"

#include <fmt/format.h>

#include <cmath>
#include <string>

namespace engine::scenario {

namespace {

bool isMatcherKey(const std::string& k) {
    return k == "approx" || k == "tol" || k == "min" || k == "max" || k == "has";
}

// An object is a matcher when its keys are matcher keys; mixing them with others is an error.
bool isMatcher(const nlohmann::json& wanted) {
    // An empty object is no matcher: it is compared as plain data and equals only another empty
    // object.
    if (!wanted.is_object() || wanted.empty()) return false;
    size_t special = 0;
    // Each matcher key adds 1, so {"min": 1, "x": 2} counts 1 of 2 keys and is refused below,
    // while {"min": 1, "max": 2} counts 2 of 2.
    for (auto it = wanted.begin(); it != wanted.end(); ++it) special += isMatcherKey(it.key());
    if (special == 0) return false;
    if (special != wanted.size())
        throw ScriptError(
            fmt::format("matcher {} mixes approx/tol/min/max/has with other keys", wanted.dump()));
    return true;
}

double number(const nlohmann::json& matcher, const char* key) {
    const nlohmann::json& v = matcher[key];
    if (!v.is_number())
        throw ScriptError(fmt::format("matcher {}: '{}' must be a number", matcher.dump(), key));
    return v.get<double>();
}

bool contains(const nlohmann::json& found, const nlohmann::json& needle) {
    if (found.is_string()) {
        if (!needle.is_string()) return false;
        return found.get<std::string>().find(needle.get<std::string>()) != std::string::npos;
    }
    if (!found.is_array()) return false;
    for (const auto& entry : found) {
        // Two strings compare by substring, so "Bus" is found in ["Bus stop"]. Other pairs go
        // through matches, which gives numbers their tolerance and lets the needle be a matcher:
        // {"has": {"min": 3}} accepts [1, 4].
        if (needle.is_string() && entry.is_string()) {
            if (entry.get<std::string>().find(needle.get<std::string>()) != std::string::npos)
                return true;
        } else if (matches(entry, needle)) {
            return true;
        }
    }
    return false;
}

bool matchWith(const nlohmann::json& found, const nlohmann::json& m) {
    if (m.contains("tol") && !m.contains("approx"))
        throw ScriptError(fmt::format("matcher {}: 'tol' goes with 'approx'", m.dump()));
    if (m.contains("has") && m.size() > 1)
        throw ScriptError(fmt::format("matcher {}: 'has' stands alone", m.dump()));
    if (m.contains("has")) return contains(found, m["has"]);
    // A null, string or list is a mismatch for a numeric matcher, not an error.
    if (!found.is_number()) return false;
    double f = found.get<double>();
    if (m.contains("approx")) {
        double tol = m.contains("tol") ? number(m, "tol") : kNumberTolerance;
        if (tol < 0)
            throw ScriptError(fmt::format("matcher {}: 'tol' must not be negative", m.dump()));
        if (std::abs(f - number(m, "approx")) > tol) return false;
    }
    if (m.contains("min") && f < number(m, "min")) return false;
    if (m.contains("max") && f > number(m, "max")) return false;
    return true;
}

}  // namespace

bool matches(const nlohmann::json& found, const nlohmann::json& wanted) {
    // This must come before the object case, which would otherwise look for keys such as "min" in
    // the found value.
    if (isMatcher(wanted)) return matchWith(found, wanted);
    if (wanted.is_number()) {
        return found.is_number() &&
               std::abs(found.get<double>() - wanted.get<double>()) <= kNumberTolerance;
    }
    if (wanted.is_array()) {
        if (!found.is_array() || found.size() != wanted.size()) return false;
        for (size_t i = 0; i < wanted.size(); ++i)
            if (!matches(found[i], wanted[i])) return false;
        return true;
    }
    if (wanted.is_object()) {
        // Equal sizes plus every wanted key being present mean the key sets are the same, so an
        // extra key is a mismatch. The presence test also has to precede found[...], which must
        // not be used on a const object for an absent key.
        if (!found.is_object() || found.size() != wanted.size()) return false;
        for (auto it = wanted.begin(); it != wanted.end(); ++it)
            if (!found.contains(it.key()) || !matches(found[it.key()], it.value())) return false;
        return true;
    }
    return found == wanted;
}

}  // namespace engine::scenario
