/*
 * Holds the non-template parts of the JSON field conversion: naming values and objects for output,
 * finding the component a reference means, and reading float arrays and colours. The readers
 * report bad input through the context and return false. The colour reader uses the float array
 * reader for its array form, so both share the same range check.
 */
#include "engine/registry/field_codec.h"

#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/registry/registry.h"

namespace engine {

std::string jsonTypeName(const nlohmann::json& j) {
    if (j.is_null()) return "null";
    if (j.is_boolean()) return "a boolean";
    // Integers are also numbers to the library, so this test must come before is_number().
    if (j.is_number_integer()) return "an integer";
    if (j.is_number()) return "a number";
    if (j.is_string()) return "a string";
    if (j.is_array()) return "an array";
    return "an object";
}

nlohmann::json describeObject(const GameObject* o) {
    if (!o) return nullptr;
    return o->path();
}

nlohmann::json describeComponent(const Component* c) {
    if (!c) return nullptr;
    return c->gameObject().path() + ":" + c->typeName();
}

GameObject* objectOf(Component* c) { return c ? &c->gameObject() : nullptr; }

Component* findComponentOn(GameObject* o, const std::type_info& type, const std::string& typeName) {
    if (!o) return nullptr;
    if (!typeName.empty()) {
        // The name decides alone here; `type` is not compared, and the Ref codec's dynamic_cast
        // rejects a component of another class.
        Component* c = o->getComponent(typeName);
        return c;
    }
    for (auto& c : o->components()) {
        const TypeInfo* want = Registry::instance().find(std::type_index(type));
        // isA() accepts derived types but needs `type` in the registry; the typeid test below
        // still finds an exact match when it is not registered.
        if (want && c->typeInfo().isA(*want)) return c.get();
        if (std::type_index(typeid(*c)) == std::type_index(type)) return c.get();
    }
    return nullptr;
}

bool floatsFromJson(const nlohmann::json& j, float* out, int n, FieldContext& ctx) {
    if (!j.is_array() || int(j.size()) != n)
        return ctx.error("expected an array of " + std::to_string(n) + " numbers, found " + j.dump()),
               false;
    for (int i = 0; i < n; ++i) {
        if (!j[size_t(i)].is_number())
            return ctx.error("expected numbers, found " + j.dump()), false;
        double d = j[size_t(i)].get<double>();
        // Checked as a double, before narrowing: 1e39 is finite here but does not fit a float.
        // Elements already written stay written on failure, so the codecs pass a temporary array.
        if (!std::isfinite(d) || std::abs(d) > std::numeric_limits<float>::max())
            return ctx.error("number out of range in " + j.dump()), false;
        out[i] = float(d);
    }
    return true;
}

bool FieldCodec<Color>::fromJson(const nlohmann::json& j, Color& out, FieldContext& ctx) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if (!s.empty() && s[0] == '#' && (s.size() == 7 || s.size() == 9)) {
            auto hex = [&](size_t at) -> int {
                int v = 0;
                for (size_t i = at; i < at + 2; ++i) {
                    char ch = s[i];
                    int d = (ch >= '0' && ch <= '9')   ? ch - '0'
                            : (ch >= 'a' && ch <= 'f') ? ch - 'a' + 10
                            : (ch >= 'A' && ch <= 'F') ? ch - 'A' + 10
                                                       : -1;
                    if (d < 0) return -1;
                    v = v * 16 + d;
                }
                return v;
            };
            // Each pair of digits gives 0..255, or -1 for a bad digit. "#ff8000" gives 255, 128, 0
            // and, without an alpha pair, 255, so it is opaque.
            int r = hex(1), g = hex(3), b = hex(5), a = s.size() == 9 ? hex(7) : 255;
            if (r >= 0 && g >= 0 && b >= 0 && a >= 0) {
                out = {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
                return true;
            }
        }
        return ctx.error("expected a colour \"#rrggbb\", found " + j.dump()), false;
    }
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        // Alpha starts at 1, so a three-element array gives an opaque colour.
        float f[4] = {1, 1, 1, 1};
        if (!floatsFromJson(j, f, int(j.size()), ctx)) return false;
        out = {f[0], f[1], f[2], f[3]};
        return true;
    }
    return ctx.error("expected a colour [r, g, b, a], found " + j.dump()), false;
}

}  // namespace engine
