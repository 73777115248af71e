/*
 * Stores component types by name and by C++ type, resolves their inheritance, and turns loosely
 * typed script values into operation arguments. Registrations only store what a type declares
 * itself; base links, inherited entries and required positions exist only after finalize(), which
 * callers run before relying on them. The name map owns each TypeInfo and the type map points into
 * it. The helpers in detail serve the builder templates: one names field types, the others convert
 * arguments before an operation is invoked.
 */
#include "engine/registry/registry.h"

#include "engine/scene/component.h"
#include "engine/base/log.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"

#include <cxxabi.h>

#include <cmath>
#include <cstdlib>

namespace engine {

// The result points into `fields`, so it can dangle once finalize() appends inherited entries to
// that vector.
const FieldInfo* TypeInfo::field(std::string_view n) const {
    for (auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const OpInfo* TypeInfo::op(std::string_view n) const {
    for (auto& o : ops)
        if (o.name == n) return &o;
    return nullptr;
}

// Compares addresses along the base chain, so a type is also itself; before finalize() links
// `base`, that is the only match.
bool TypeInfo::isA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->base)
        if (t == &other) return true;
    return false;
}

// Built on first call, so static registrations in other source files can use it whatever order
// they run in.
Registry& Registry::instance() {
    static Registry r;
    return r;
}

void Registry::add(std::unique_ptr<TypeInfo> info) {
    if (byName_.count(info->name)) {
        log::error("component type '{}' registered twice", info->name);
        return;
    }
    // Taken before `info` is moved into the name map; clearing the flag below makes the next
    // finalize() take in the new type.
    TypeInfo* raw = info.get();
    byType_[raw->type] = raw;
    byName_.emplace(raw->name, std::move(info));
    finalized_ = false;
}

void Registry::addStatic(StaticFieldInfo info) { statics_.push_back(std::move(info)); }

const TypeInfo* Registry::find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.get();
}

const TypeInfo* Registry::find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

const StaticFieldInfo* Registry::findStatic(std::string_view owner, std::string_view name) const {
    for (auto& s : statics_)
        if (s.owner == owner && s.name == name) return &s;
    return nullptr;
}

// Sorted by name, since the owning map is; the registry dump takes its type order from this.
std::vector<const TypeInfo*> Registry::all() const {
    std::vector<const TypeInfo*> out;
    for (auto& [n, t] : byName_) out.push_back(t.get());
    return out;
}

void Registry::finalize() {
    if (finalized_) return;
    finalized_ = true;
    for (auto& [n, t] : byName_) {
        // A base type of void means none was declared; a link set by an earlier run is kept.
        if (t->baseType == std::type_index(typeid(void)) || t->base) continue;
        auto it = byType_.find(t->baseType);
        if (it == byType_.end()) {
            log::error("component type '{}' names a base type that is not registered", t->name);
            continue;
        }
        t->base = it->second;
    }
    // Inherited fields and operations, nearest base first; a type's own entries win.
    for (auto& [n, t] : byName_) {
        // The order in which types are visited does not matter: a base already extended offers
        // entries that the name check filters out further up the chain. A field redeclared in a
        // derived type also replaces the base's requirement.
        for (const TypeInfo* b = t->base; b; b = b->base) {
            for (auto& f : b->fields)
                if (!t->field(f.name)) t->fields.push_back(f);
            for (auto& o : b->ops)
                if (!t->op(o.name)) t->ops.push_back(o);
        }
    }
    // The required references of each type, its bases' included. A requirement on a value that
    // refers to nothing is a registration mistake: reported here and dropped.
    for (auto& [n, t] : byName_) {
        // A later add() lets this pass run again, and without the clear the positions would be
        // listed twice.
        t->required.clear();
        for (size_t i = 0; i < t->fields.size(); ++i) {
            FieldInfo& f = t->fields[i];
            if (!f.required) continue;
            // Fields from property() and readOnly() have no `target`, so a requirement on one ends
            // here.
            if (!f.isReference || !f.target) {
                log::error(
                    "component type '{}' declares field '{}' required, but it is no reference",
                    t->name, f.name);
                f.required.reset();
            } else if (t->required.size() == TypeInfo::kMaxRequired) {
                log::error(
                    "component type '{}' declares more than {} required references; '{}' "
                    "is not checked",
                    t->name, TypeInfo::kMaxRequired, f.name);
                f.required.reset();
            } else {
                t->required.push_back(i);
            }
        }
    }
}

namespace detail {

namespace {

// The search resumes at the cut, where the text after the erased part now begins.
void eraseAll(std::string& s, std::string_view part) {
    for (auto at = s.find(part); at != std::string::npos; at = s.find(part, at))
        s.erase(at, part.size());
}

}  // namespace

std::string readableTypeName(const std::type_info& type) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : type.name();
    std::free(demangled);
    eraseAll(name, "engine::");
    eraseAll(name, "__cxx11::");
    // A shared resource (material, clip) is known by what it shares.
    constexpr std::string_view holder = "std::shared_ptr<";
    // "std::shared_ptr<Material>" has 25 characters and the holder 16, so 25 - 16 - 1 = 8 remain:
    // "Material". This precedes the const stripping so that a qualifier inside the brackets is
    // removed too.
    if (name.starts_with(holder) && name.ends_with('>'))
        name = name.substr(holder.size(), name.size() - holder.size() - 1);
    for (std::string_view qualifier : {"const ", " const"}) {
        if (name.starts_with(qualifier)) name.erase(0, qualifier.size());
        if (name.ends_with(qualifier)) name.erase(name.size() - qualifier.size());
    }
    return name;
}

std::optional<int> argInt(const Value& v) {
    if (auto* i = std::get_if<int>(&v)) return *i;
    // The cast drops the fraction: 2.9 becomes 2 and -2.9 becomes -2.
    if (auto* f = std::get_if<float>(&v)) return int(*f);
    if (auto* b = std::get_if<bool>(&v)) return *b ? 1 : 0;
    return std::nullopt;
}
std::optional<float> argFloat(const Value& v) {
    if (auto* f = std::get_if<float>(&v)) return *f;
    if (auto* i = std::get_if<int>(&v)) return float(*i);
    return std::nullopt;
}
std::optional<bool> argBool(const Value& v) {
    if (auto* b = std::get_if<bool>(&v)) return *b;
    if (auto* i = std::get_if<int>(&v)) return *i != 0;
    return std::nullopt;
}
std::optional<std::string> argString(const Value& v) {
    if (auto* s = std::get_if<std::string>(&v)) return *s;
    return std::nullopt;
}
// An empty optional makes the operation's invoke return false, while an optional holding null
// still calls it with a null object. So an unknown name is a failed conversion, but an empty value
// passes null on purpose.
std::optional<GameObject*> argObject(const Value& v, Component& self) {
    if (auto* r = std::get_if<Ref<GameObject>>(&v)) return r->get();
    if (auto* s = std::get_if<std::string>(&v)) {
        GameObject* o = self.world().find(*s);
        if (!o) return std::nullopt;
        return o;
    }
    if (std::holds_alternative<std::monostate>(v)) return static_cast<GameObject*>(nullptr);
    return std::nullopt;
}

}  // namespace detail
}  // namespace engine
