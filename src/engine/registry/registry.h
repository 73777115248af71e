#pragma once
// One registration per component type: its factory, its fields (name and codec) and its
// operations (zero or one argument). Scene loading, the scenario runner, cloning and debug output
// all read this one table.
//
//   void Speedo::describe(engine::TypeBuilder<Speedo>& t) {
//       t.field("maxSpeed", &Speedo::maxSpeed)
//           .field("needle", &Speedo::needle).required("the needle stays at zero")
//           .op("Reset", &Speedo::Reset);
//   }
//   BUSLINE_COMPONENT(Speedo);
#include "engine/base/log.h"
#include "engine/registry/field_codec.h"
#include "engine/registry/value.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

namespace engine {

class Component;
class GameObject;
class World;

enum Hook : unsigned {
    kHookUpdate = 1u << 0,
    kHookLateUpdate = 1u << 1,
    kHookFixedUpdate = 1u << 2,
};

// When the engine looks at a declared required reference (engine/registry/required.h).
enum class CheckAt : unsigned char {
    Awake,  // right after the component's awake
    Start,  // right after its start
    Use,    // where the component uses it: it calls reportUnsetField when it finds it unset
};

// The options of a required reference; `.required("no siren sounds", {.level = Error})`.
struct RequiredOptions {
    LogLevel level = LogLevel::Warning;
    CheckAt at = CheckAt::Start;
    // For an array: what an entry left unset costs ("" says only which entry).
    std::string entry;
};

// A reference the component cannot do its whole job without, and what is lost without it. An
// array must hold at least one entry, and every entry must be set.
struct Requirement {
    std::string consequence;
    RequiredOptions options;
};

struct FieldInfo {
    std::string name;
    // The value's type: "float", "Vec3", "string", ...; for a reference, the type referred to
    // ("GameObject", "Text"); for an array, that of its entries.
    std::string typeName;
    bool isArray = false;
    bool isReference = false;
    bool isReadOnly = false;
    std::function<nlohmann::json(const Component&)> get;
    // Writes a value; reports problems through the context and returns false.
    std::function<bool(Component&, const nlohmann::json&, FieldContext&)> set;
    std::function<void(const Component&, Component&, const RefRemap&)> copy;
    // For reference fields: the object referred to (entry `index` of an array, -1 for a scalar).
    std::function<GameObject*(const Component&, int index)> target;
    // For arrays: the number of entries.
    std::function<size_t(const Component&)> size;
    std::optional<Requirement> required;
};

struct OpInfo {
    std::string name;
    int arity = 0;
    std::string argType;  // "" for none, else "int", "float", "bool", "string", "object", ...
    // Calls the operation; false when the argument cannot be converted to what it takes.
    std::function<bool(Component&, const Value&)> invoke;
};

struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::type_index baseType = typeid(void);
    const TypeInfo* base = nullptr;
    unsigned hooks = 0;
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldInfo> fields;  // own fields, then (after finalising) those of the bases
    std::vector<OpInfo> ops;
    // After finalising: the positions in `fields` of the required references, in field order.
    // A component remembers which of them it has reported in one 64-bit mask.
    static constexpr size_t kMaxRequired = 64;
    std::vector<size_t> required;

    const FieldInfo* field(std::string_view n) const;
    const OpInfo* op(std::string_view n) const;
    bool isA(const TypeInfo& other) const;
};

// A process-wide (static) value that a type exposes to scripts, e.g. PlayerPrefTags.isNightScene.
struct StaticFieldInfo {
    std::string owner, name;
    std::function<nlohmann::json()> get;
    std::function<bool(const nlohmann::json&)> set;
};

class Registry {
public:
    static Registry& instance();

    void add(std::unique_ptr<TypeInfo> info);
    void addStatic(StaticFieldInfo info);
    const TypeInfo* find(std::string_view name) const;
    const TypeInfo* find(std::type_index type) const;
    const StaticFieldInfo* findStatic(std::string_view owner, std::string_view name) const;
    std::vector<const TypeInfo*> all() const;
    // Links every type to its base and appends inherited fields and operations. Runs once, lazily,
    // because static registrations run in no particular order.
    void finalize();

private:
    std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> byName_;
    std::map<std::type_index, TypeInfo*> byType_;
    std::vector<StaticFieldInfo> statics_;
    bool finalized_ = false;
};

namespace detail {

template <typename A>
struct ArgTraits;
template <> struct ArgTraits<int> { static constexpr const char* name = "int"; };
template <> struct ArgTraits<float> { static constexpr const char* name = "float"; };
template <> struct ArgTraits<bool> { static constexpr const char* name = "bool"; };
template <> struct ArgTraits<std::string> { static constexpr const char* name = "string"; };
template <> struct ArgTraits<GameObject*> { static constexpr const char* name = "object"; };

// A C++ type as a reader of the schema knows it: demangled, without our namespace.
std::string readableTypeName(const std::type_info& type);

template <typename V>
struct FieldTypeName {
    static std::string get() { return readableTypeName(typeid(V)); }
};
template <> struct FieldTypeName<bool> { static std::string get() { return "bool"; } };
template <> struct FieldTypeName<int> { static std::string get() { return "int"; } };
template <> struct FieldTypeName<float> { static std::string get() { return "float"; } };
template <> struct FieldTypeName<double> { static std::string get() { return "double"; } };
template <> struct FieldTypeName<std::string> { static std::string get() { return "string"; } };
template <> struct FieldTypeName<Vec2> { static std::string get() { return "Vec2"; } };
template <> struct FieldTypeName<Vec3> { static std::string get() { return "Vec3"; } };
template <> struct FieldTypeName<Vec4> { static std::string get() { return "Vec4"; } };
template <> struct FieldTypeName<Quat> { static std::string get() { return "Quat"; } };
template <> struct FieldTypeName<Color> { static std::string get() { return "Color"; } };
template <>
struct FieldTypeName<Ref<GameObject>> {
    static std::string get() { return "GameObject"; }
};
template <typename T>
struct FieldTypeName<Ref<T>> {
    static std::string get() { return readableTypeName(typeid(T)); }
};
template <typename E>
struct FieldTypeName<std::vector<E>> {
    static std::string get() { return FieldTypeName<E>::get(); }
};

std::optional<int> argInt(const Value& v);
std::optional<float> argFloat(const Value& v);
std::optional<bool> argBool(const Value& v);
std::optional<std::string> argString(const Value& v);
// Objects arrive as references, or as names/paths found in the world of `self`.
std::optional<GameObject*> argObject(const Value& v, Component& self);

template <typename A>
std::optional<A> convertArg(const Value& v, Component& self) {
    if constexpr (std::is_same_v<A, int>) return argInt(v);
    else if constexpr (std::is_same_v<A, float>) return argFloat(v);
    else if constexpr (std::is_same_v<A, bool>) return argBool(v);
    else if constexpr (std::is_same_v<A, std::string>) return argString(v);
    else if constexpr (std::is_same_v<A, GameObject*>) return argObject(v, self);
    else static_assert(sizeof(A) == 0, "unsupported operation argument type");
}

}  // namespace detail

template <typename T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    // Inherit the fields and operations registered for a base class.
    template <typename B>
    TypeBuilder& base() {
        static_assert(std::is_base_of_v<B, T>);
        info_.baseType = typeid(B);
        return *this;
    }

    template <typename C, typename M>
    TypeBuilder& field(std::string name, M C::*member) {
        static_assert(std::is_base_of_v<C, T>);
        using Codec = FieldCodec<M>;
        FieldInfo f;
        f.name = std::move(name);
        f.typeName = detail::FieldTypeName<M>::get();
        f.isArray = Codec::kIsArray;
        f.isReference = Codec::kIsReference;
        f.get = [member](const Component& c) {
            return Codec::toJson(static_cast<const T&>(c).*member);
        };
        f.set = [member](Component& c, const nlohmann::json& j, FieldContext& ctx) {
            return Codec::fromJson(j, static_cast<T&>(c).*member, ctx);
        };
        f.copy = [member](const Component& from, Component& to, const RefRemap& remap) {
            Codec::copy(static_cast<const T&>(from).*member, static_cast<T&>(to).*member, remap);
        };
        if constexpr (Codec::kIsReference) {
            f.target = [member](const Component& c, int index) -> GameObject* {
                return Codec::target(static_cast<const T&>(c).*member, index);
            };
        }
        if constexpr (Codec::kIsArray) {
            f.size = [member](const Component& c) {
                return (static_cast<const T&>(c).*member).size();
            };
        }
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // Declares the reference field just added as required: when it is unset at the check point
    // (by default right after start), the engine reports it once per component, at the level the
    // options name, as "<Type> on '<path>': field '<name>' is not set; <consequence>". What the
    // component does without it stays the component's own business.
    TypeBuilder& required(std::string consequence, RequiredOptions options = {}) {
        if (info_.fields.empty()) {
            log::error("component type '{}' declares a requirement before any field", info_.name);
            return *this;
        }
        info_.fields.back().required = Requirement{std::move(consequence), std::move(options)};
        return *this;
    }

    // A field read and written through accessors (for values the component clamps or reacts to).
    template <typename V>
    TypeBuilder& property(std::string name, V (T::*getter)() const, void (T::*setter)(V)) {
        using Codec = FieldCodec<std::decay_t<V>>;
        FieldInfo f;
        f.name = std::move(name);
        f.typeName = detail::FieldTypeName<std::decay_t<V>>::get();
        f.isArray = Codec::kIsArray;
        f.get = [getter](const Component& c) {
            return Codec::toJson((static_cast<const T&>(c).*getter)());
        };
        f.set = [setter](Component& c, const nlohmann::json& j, FieldContext& ctx) {
            std::decay_t<V> v{};
            if (!Codec::fromJson(j, v, ctx)) return false;
            (static_cast<T&>(c).*setter)(v);
            return true;
        };
        f.copy = [getter, setter](const Component& from, Component& to, const RefRemap&) {
            (static_cast<T&>(to).*setter)((static_cast<const T&>(from).*getter)());
        };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // A field that scripts and debug output read but nothing may write (speeds, sensor readings);
    // a write is reported as an error and changes nothing. Clones leave it alone.
    template <typename C, typename V>
    TypeBuilder& readOnly(std::string name, V (C::*getter)() const) {
        static_assert(std::is_base_of_v<C, T>);
        using Codec = FieldCodec<std::decay_t<V>>;
        FieldInfo f;
        f.name = std::move(name);
        f.typeName = detail::FieldTypeName<std::decay_t<V>>::get();
        f.isArray = Codec::kIsArray;
        f.isReadOnly = true;
        f.get = [getter](const Component& c) {
            return Codec::toJson((static_cast<const T&>(c).*getter)());
        };
        f.set = [](Component&, const nlohmann::json&, FieldContext& ctx) {
            ctx.error("the field is read-only");
            return false;
        };
        f.copy = [](const Component&, Component&, const RefRemap&) {};
        info_.fields.push_back(std::move(f));
        return *this;
    }

    template <typename C, typename R>
    TypeBuilder& op(std::string name, R (C::*fn)()) {
        static_assert(std::is_base_of_v<C, T>);
        OpInfo o;
        o.name = std::move(name);
        o.invoke = [fn](Component& c, const Value&) {
            (static_cast<T&>(c).*fn)();
            return true;
        };
        info_.ops.push_back(std::move(o));
        return *this;
    }

    template <typename C, typename R, typename A>
    TypeBuilder& op(std::string name, R (C::*fn)(A)) {
        static_assert(std::is_base_of_v<C, T>);
        using Arg = std::remove_cvref_t<A>;
        OpInfo o;
        o.name = std::move(name);
        o.arity = 1;
        o.argType = detail::ArgTraits<Arg>::name;
        o.invoke = [fn](Component& c, const Value& v) {
            auto a = detail::convertArg<Arg>(v, c);
            if (!a) return false;
            (static_cast<T&>(c).*fn)(*a);
            return true;
        };
        info_.ops.push_back(std::move(o));
        return *this;
    }

private:
    TypeInfo& info_;
};

template <typename T>
class StaticBuilder {
public:
    explicit StaticBuilder(std::string owner) : owner_(std::move(owner)) {}
    template <typename V>
    StaticBuilder& field(std::string name, V* variable) {
        using Codec = FieldCodec<V>;
        StaticFieldInfo s;
        s.owner = owner_;
        s.name = std::move(name);
        s.get = [variable] { return Codec::toJson(*variable); };
        s.set = [variable](const nlohmann::json& j) {
            NullFieldContext ctx;
            return Codec::fromJson(j, *variable, ctx);
        };
        Registry::instance().addStatic(std::move(s));
        return *this;
    }

private:
    std::string owner_;
};

template <typename T>
unsigned detectHooks() {
    unsigned h = 0;
    // A type that declares its own step has a member-pointer type naming that type, not Component.
    if constexpr (!std::is_same_v<decltype(&T::update), void (Component::*)()>) h |= kHookUpdate;
    if constexpr (!std::is_same_v<decltype(&T::lateUpdate), void (Component::*)()>) h |= kHookLateUpdate;
    if constexpr (!std::is_same_v<decltype(&T::fixedUpdate), void (Component::*)()>) h |= kHookFixedUpdate;
    return h;
}

template <typename T>
bool registerComponent(const char* name) {
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    info->type = typeid(T);
    info->hooks = detectHooks<T>();
    info->create = [] { return std::unique_ptr<Component>(new T()); };
    TypeBuilder<T> builder(*info);
    if constexpr (requires { T::describe(builder); }) T::describe(builder);
    Registry::instance().add(std::move(info));
    return true;
}

}  // namespace engine

#define BUSLINE_CONCAT_INNER(a, b) a##b
#define BUSLINE_CONCAT(a, b) BUSLINE_CONCAT_INNER(a, b)

// Registers a component type under its own (unqualified) name. Put it in the type's .cpp file.
#define BUSLINE_COMPONENT(Type) \
    static const bool BUSLINE_CONCAT(busline_registered_, Type) = ::engine::registerComponent<Type>(#Type)

// Registers the static fields of a plain class: BUSLINE_STATICS(Flags) { s.field("x", &Flags::x); }
#define BUSLINE_STATICS(Owner)                                                              \
    static void BUSLINE_CONCAT(busline_describe_statics_, Owner)(::engine::StaticBuilder<Owner>&); \
    static const bool BUSLINE_CONCAT(busline_statics_, Owner) = [] {                          \
        ::engine::StaticBuilder<Owner> b(#Owner);                                             \
        BUSLINE_CONCAT(busline_describe_statics_, Owner)(b);                                  \
        return true;                                                                          \
    }();                                                                                      \
    static void BUSLINE_CONCAT(busline_describe_statics_, Owner)(::engine::StaticBuilder<Owner> & s)
