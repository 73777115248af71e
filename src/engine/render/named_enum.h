#pragma once
// Enums that scene files write by name ("directional", "pingPong") rather than by number. A type
// opts in with a table of names and a codec specialisation next to the enum:
//
//   enum class LightType { Directional, Point, Spot };
//   template <> struct EnumNames<LightType> {
//       static constexpr std::pair<LightType, const char*> list[] = {
//           {LightType::Directional, "directional"}, {LightType::Point, "point"}, ...};
//   };
//   template <> struct FieldCodec<LightType> : NamedEnumCodec<LightType> {};
//
// Names match without regard to case; the enum's number is accepted too.
#include "engine/registry/field_codec.h"

#include <string>
#include <utility>

namespace engine {

template <typename E>
struct EnumNames;

template <typename E>
const char* enumName(E v) {
    for (const auto& [value, name] : EnumNames<E>::list)
        if (value == v) return name;
    return "?";
}

inline bool sameNameIgnoringCase(const std::string& a, const char* b) {
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
        if (x != y) return false;
    }
    return i == a.size() && !b[i];
}

template <typename E>
bool enumFromName(const std::string& s, E& out) {
    for (const auto& [value, name] : EnumNames<E>::list)
        if (sameNameIgnoringCase(s, name)) {
            out = value;
            return true;
        }
    return false;
}

template <typename E>
struct NamedEnumCodec : PlainCodec<E> {
    static nlohmann::json toJson(E v) { return enumName(v); }
    static bool fromJson(const nlohmann::json& j, E& out, FieldContext& ctx) {
        if (j.is_string() && enumFromName(j.get<std::string>(), out)) return true;
        if (j.is_number_integer())
            for (const auto& [value, name] : EnumNames<E>::list)
                if (int(value) == j.get<int64_t>()) {
                    out = value;
                    return true;
                }
        std::string names;
        for (const auto& [value, name] : EnumNames<E>::list)
            names += std::string(names.empty() ? "" : ", ") + name;
        return ctx.error("expected one of " + names + ", found " + j.dump()), false;
    }
};

}  // namespace engine
