/*
 * Turns JSON arguments into the Value variant and Values into text for people to read. The JSON
 * type picks the alternative, and what fits none becomes the empty value.
 */
#include "engine/registry/value.h"

#include "engine/scene/object.h"
#include "engine/scene/world.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace engine {

bool isEmpty(const Value& v) { return std::holds_alternative<std::monostate>(v); }

std::string describe(const Value& v) {
    // One overload for each alternative of Value; std::visit does not compile if an alternative
    // has no overload that takes it.
    struct V {
        std::string operator()(std::monostate) const { return "(none)"; }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(int i) const { return std::to_string(i); }
        std::string operator()(float f) const { return fmt::format("{}", f); }
        std::string operator()(const std::string& s) const { return "\"" + s + "\""; }
        std::string operator()(const Ref<GameObject>& r) const {
            return r ? "object '" + r->path() + "'" : "null object";
        }
    };
    return std::visit(V{}, v);
}

Value valueFromJson(const nlohmann::json& j, World* world) {
    if (j.is_boolean()) return j.get<bool>();
    // Tested before is_number(), which is true for integers as well: 3 becomes an int, 3.0 a
    // float.
    if (j.is_number_integer()) {
        int64_t i = j.get<int64_t>();
        if (i >= INT32_MIN && i <= INT32_MAX) return int(i);
        // Too large for an int, such as 3000000000: kept as a float, which holds the size but not
        // every digit.
        return float(i);
    }
    if (j.is_number()) return float(j.get<double>());
    if (j.is_string()) return j.get<std::string>();
    if (j.is_object() && world) {
        // "ref" wins when both keys hold strings. An object with neither, or one read without a
        // world, falls through to the empty value, as arrays do.
        for (const char* key : {"ref", "path"})
            if (j.contains(key) && j[key].is_string())
                return Ref<GameObject>(world->find(j[key].get<std::string>()));
    }
    return std::monostate{};
}

}  // namespace engine
