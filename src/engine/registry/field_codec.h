#pragma once
// How each kind of field reads from and writes to JSON (scene files, scenario scripts, debug
// output) and how it is copied when an object is cloned. Subsystems add specialisations for their
// own resource types (sprites, materials, clips) next to those types.
#include "engine/registry/json_io.h"
#include "engine/base/math.h"
#include "engine/scene/ref.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace engine {

class Component;
class GameObject;
class World;

// Where a field value comes from: a scene file (references resolved after the whole tree exists),
// a script (references found at once), or a plain conversion.
class FieldContext {
public:
    virtual ~FieldContext() = default;
    // Finds the object a reference names, now or later, and hands it to `apply`, which returns an
    // error message or "". An unresolvable reference is reported by the context; `apply` then
    // never runs.
    using Apply = std::function<std::string(GameObject*)>;
    virtual void resolveObject(const nlohmann::json& ref, Apply apply) = 0;
    virtual void error(const std::string& message) = 0;
    virtual World* world() { return nullptr; }
};

// Conversion without references or a place to report to (statics, defaults).
class NullFieldContext : public FieldContext {
public:
    void resolveObject(const nlohmann::json&, Apply) override {
        failed = true;
        message = "references cannot be resolved here";
    }
    void error(const std::string& m) override {
        failed = true;
        message = m;
    }
    bool failed = false;
    std::string message;
};

// Maps originals to their copies while an object tree is cloned; references outside the cloned
// tree keep pointing where they did.
struct RefRemap {
    std::unordered_map<const GameObject*, GameObject*> objects;
    std::unordered_map<const Component*, Component*> components;
    GameObject* map(GameObject* o) const {
        auto it = objects.find(o);
        return it == objects.end() ? o : it->second;
    }
    Component* map(Component* c) const {
        auto it = components.find(c);
        return it == components.end() ? c : it->second;
    }
};

std::string jsonTypeName(const nlohmann::json& j);
// Objects are shown by their path in the hierarchy, components as "Path:Type".
nlohmann::json describeObject(const GameObject* o);
nlohmann::json describeComponent(const Component* c);
// The component of `type` (or derived from it) on `o`; `typeName` may narrow it to a registered
// type. Null when there is none.
Component* findComponentOn(GameObject* o, const std::type_info& type, const std::string& typeName);

template <typename T, typename Enable = void>
struct FieldCodec;

template <typename T>
struct PlainCodec {
    static constexpr bool kIsArray = false;
    static constexpr bool kIsReference = false;
    static void copy(const T& src, T& dst, const RefRemap&) { dst = src; }
};

template <>
struct FieldCodec<bool> : PlainCodec<bool> {
    static nlohmann::json toJson(bool v) { return v; }
    static bool fromJson(const nlohmann::json& j, bool& out, FieldContext& ctx) {
        if (j.is_boolean()) out = j.get<bool>();
        else if (j.is_number_integer() && (j.get<int64_t>() == 0 || j.get<int64_t>() == 1))
            out = j.get<int64_t>() != 0;
        else return ctx.error("expected true or false, found " + jsonTypeName(j)), false;
        return true;
    }
};

template <>
struct FieldCodec<int> : PlainCodec<int> {
    static nlohmann::json toJson(int v) { return v; }
    static bool fromJson(const nlohmann::json& j, int& out, FieldContext& ctx) {
        if (j.is_number_integer()) {
            int64_t v = j.is_number_unsigned() && j.get<uint64_t>() > uint64_t(INT64_MAX)
                            ? INT64_MAX
                            : j.get<int64_t>();
            if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
                return ctx.error("integer " + j.dump() + " does not fit in 32 bits"), false;
            out = int(v);
            return true;
        }
        if (j.is_number_float()) {
            double d = j.get<double>();
            if (std::floor(d) == d && d >= std::numeric_limits<int>::min() &&
                d <= std::numeric_limits<int>::max()) {
                out = int(d);
                return true;
            }
        }
        return ctx.error("expected an integer, found " + j.dump()), false;
    }
};

template <>
struct FieldCodec<float> : PlainCodec<float> {
    static nlohmann::json toJson(float v) { return jsonFloat(v); }
    static bool fromJson(const nlohmann::json& j, float& out, FieldContext& ctx) {
        if (!j.is_number()) return ctx.error("expected a number, found " + jsonTypeName(j)), false;
        double d = j.get<double>();
        if (!std::isfinite(d) || std::abs(d) > std::numeric_limits<float>::max())
            return ctx.error("number " + j.dump() + " does not fit in a float"), false;
        out = float(d);
        return true;
    }
};

template <>
struct FieldCodec<double> : PlainCodec<double> {
    static nlohmann::json toJson(double v) { return std::isfinite(v) ? nlohmann::json(v) : nullptr; }
    static bool fromJson(const nlohmann::json& j, double& out, FieldContext& ctx) {
        if (!j.is_number()) return ctx.error("expected a number, found " + jsonTypeName(j)), false;
        out = j.get<double>();
        return true;
    }
};

template <>
struct FieldCodec<std::string> : PlainCodec<std::string> {
    static nlohmann::json toJson(const std::string& v) { return v; }
    static bool fromJson(const nlohmann::json& j, std::string& out, FieldContext& ctx) {
        if (!j.is_string()) return ctx.error("expected a string, found " + jsonTypeName(j)), false;
        out = j.get<std::string>();
        return true;
    }
};

bool floatsFromJson(const nlohmann::json& j, float* out, int n, FieldContext& ctx);

template <int N, typename V>
struct VectorCodec : PlainCodec<V> {
    static nlohmann::json toJson(const V& v) {
        nlohmann::json a = nlohmann::json::array();
        for (int i = 0; i < N; ++i) a.push_back(jsonFloat(v[i]));
        return a;
    }
    static bool fromJson(const nlohmann::json& j, V& out, FieldContext& ctx) {
        float f[N];
        if (!floatsFromJson(j, f, N, ctx)) return false;
        for (int i = 0; i < N; ++i) out[i] = f[i];
        return true;
    }
};
template <> struct FieldCodec<Vec2> : VectorCodec<2, Vec2> {};
template <> struct FieldCodec<Vec3> : VectorCodec<3, Vec3> {};
template <> struct FieldCodec<Vec4> : VectorCodec<4, Vec4> {};

// Rotations are written as Euler angles in degrees.
template <>
struct FieldCodec<Quat> : PlainCodec<Quat> {
    static nlohmann::json toJson(const Quat& q) { return FieldCodec<Vec3>::toJson(math::toEuler(q)); }
    static bool fromJson(const nlohmann::json& j, Quat& out, FieldContext& ctx) {
        Vec3 e;
        if (!FieldCodec<Vec3>::fromJson(j, e, ctx)) return false;
        out = math::fromEuler(e);
        return true;
    }
};

// Colours: [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
template <>
struct FieldCodec<Color> : PlainCodec<Color> {
    static nlohmann::json toJson(const Color& c) {
        return {jsonFloat(c.r), jsonFloat(c.g), jsonFloat(c.b), jsonFloat(c.a)};
    }
    static bool fromJson(const nlohmann::json& j, Color& out, FieldContext& ctx);
};

template <typename E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> : PlainCodec<E> {
    static nlohmann::json toJson(E v) { return int(v); }
    static bool fromJson(const nlohmann::json& j, E& out, FieldContext& ctx) {
        int v = 0;
        if (!FieldCodec<int>::fromJson(j, v, ctx)) return false;
        out = E(v);
        return true;
    }
};

// A reference to an object: `{"ref": "id"}` in scene files (a file-local id), an object path in
// scripts, or null.
template <>
struct FieldCodec<Ref<GameObject>> {
    static constexpr bool kIsArray = false;
    static constexpr bool kIsReference = true;
    static nlohmann::json toJson(const Ref<GameObject>& r) { return describeObject(r.get()); }
    static bool fromJson(const nlohmann::json& j, Ref<GameObject>& out, FieldContext& ctx) {
        out.reset();
        if (j.is_null()) return true;
        Ref<GameObject>* slot = &out;
        ctx.resolveObject(j, [slot](GameObject* o) {
            *slot = Ref<GameObject>(o);
            return std::string();
        });
        return true;
    }
    static void copy(const Ref<GameObject>& src, Ref<GameObject>& dst, const RefRemap& m) {
        dst = Ref<GameObject>(m.map(src.get()));
    }
    static GameObject* target(const Ref<GameObject>& r, int) { return r.get(); }
};

GameObject* objectOf(Component* c);

// A reference to a component: the object as above; the component is the first of the field's
// type on it, or the one named by "component" in the reference.
template <typename C>
struct FieldCodec<Ref<C>, std::enable_if_t<std::is_base_of_v<Component, C>>> {
    static constexpr bool kIsArray = false;
    static constexpr bool kIsReference = true;
    static nlohmann::json toJson(const Ref<C>& r) { return describeComponent(r.get()); }
    static bool fromJson(const nlohmann::json& j, Ref<C>& out, FieldContext& ctx) {
        out.reset();
        if (j.is_null()) return true;
        std::string typeName;
        if (j.is_object() && j.contains("component") && j["component"].is_string())
            typeName = j["component"].get<std::string>();
        Ref<C>* slot = &out;
        ctx.resolveObject(j, [slot, typeName](GameObject* o) {
            Component* found = findComponentOn(o, typeid(C), typeName);
            C* typed = found ? dynamic_cast<C*>(found) : nullptr;
            if (!typed)
                return std::string("the referenced object has no component of the field's type") +
                       (typeName.empty() ? std::string() : " (" + typeName + ")");
            *slot = Ref<C>(typed);
            return std::string();
        });
        return true;
    }
    static void copy(const Ref<C>& src, Ref<C>& dst, const RefRemap& m) {
        dst = Ref<C>(src ? static_cast<C*>(m.map(static_cast<Component*>(src.get()))) : nullptr);
    }
    static GameObject* target(const Ref<C>& r, int) { return objectOf(r.get()); }
};

template <typename E>
struct FieldCodec<std::vector<E>> {
    using Elem = FieldCodec<E>;
    static constexpr bool kIsArray = true;
    static constexpr bool kIsReference = Elem::kIsReference;
    static nlohmann::json toJson(const std::vector<E>& v) {
        nlohmann::json a = nlohmann::json::array();
        for (const auto& e : v) a.push_back(Elem::toJson(e));
        return a;
    }
    static bool fromJson(const nlohmann::json& j, std::vector<E>& out, FieldContext& ctx) {
        if (!j.is_array()) return ctx.error("expected an array, found " + jsonTypeName(j)), false;
        // Sized first so that references resolved later write into stable elements.
        out.clear();
        out.resize(j.size());
        bool ok = true;
        for (size_t i = 0; i < j.size(); ++i) ok = Elem::fromJson(j[i], out[i], ctx) && ok;
        return ok;
    }
    static void copy(const std::vector<E>& src, std::vector<E>& dst, const RefRemap& m) {
        dst.resize(src.size());
        for (size_t i = 0; i < src.size(); ++i) Elem::copy(src[i], dst[i], m);
    }
    static GameObject* target(const std::vector<E>& v, int index) {
        if constexpr (Elem::kIsReference) {
            if (index < 0 || size_t(index) >= v.size()) return nullptr;
            return Elem::target(v[size_t(index)], -1);
        }
        return nullptr;
    }
};

}  // namespace engine
