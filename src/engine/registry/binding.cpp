/*
 * Stores a call as names and a target, checks the names while reading JSON and looks them up again
 * when the call is made. Reading has two steps: the component type and operation are checked
 * against the registry at once, while objects go through the context, which may fill them in
 * later. Cloning redirects the object references to the copies.
 */
#include "engine/registry/binding.h"

#include "engine/base/log.h"
#include "engine/scene/object.h"
#include "engine/registry/registry.h"

namespace engine {

// Nothing is cached: the component and operation are found by name on each call, and the first
// step that fails logs its reason and returns false.
bool OpBinding::invoke() const {
    GameObject* o = target.get();
    if (!o) {
        log::error("binding {}.{}: its target object is gone", component, op);
        return false;
    }
    Component* c = o->getComponent(component);
    if (!c) {
        log::error("binding {}.{}: '{}' has no {}", component, op, o->path(), component);
        return false;
    }
    const OpInfo* info = c->typeInfo().op(op);
    if (!info) {
        log::error("binding {}.{}: {} has no operation '{}'", component, op, component, op);
        return false;
    }
    if (!info->invoke(*c, arg)) {
        log::error("binding {}.{}: cannot pass {}", component, op, describe(arg));
        return false;
    }
    return true;
}

nlohmann::json FieldCodec<OpBinding>::toJson(const OpBinding& b) {
    nlohmann::json j = {{"target", describeObject(b.target.get())}, {"component", b.component}, {"op", b.op}};
    // A value of a type not listed here leaves "arg" out.
    if (auto* i = std::get_if<int>(&b.arg)) j["arg"] = *i;
    else if (auto* f = std::get_if<float>(&b.arg)) j["arg"] = *f;
    else if (auto* bo = std::get_if<bool>(&b.arg)) j["arg"] = *bo;
    else if (auto* s = std::get_if<std::string>(&b.arg)) j["arg"] = *s;
    else if (auto* r = std::get_if<Ref<GameObject>>(&b.arg)) j["arg"] = describeObject(r->get());
    return j;
}

bool FieldCodec<OpBinding>::fromJson(const nlohmann::json& j, OpBinding& out, FieldContext& ctx) {
    if (!j.is_object() || !j.contains("target") || !j.contains("component") || !j.contains("op") ||
        !j["component"].is_string() || !j["op"].is_string())
        return ctx.error("a binding needs \"target\", \"component\" and \"op\""), false;
    // A misspelt optional key such as "args" is thus an error rather than a call without its
    // argument.
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "target" && it.key() != "component" && it.key() != "op" && it.key() != "arg")
            return ctx.error("unknown key '" + it.key() + "' in a binding"), false;
    out.component = j["component"].get<std::string>();
    out.op = j["op"].get<std::string>();
    const TypeInfo* type = Registry::instance().find(out.component);
    if (!type) return ctx.error("binding to unknown component type '" + out.component + "'"), false;
    const OpInfo* op = type->op(out.op);
    if (!op) return ctx.error(out.component + " has no operation '" + out.op + "'"), false;
    out.arg = {};
    if (j.contains("arg")) {
        const nlohmann::json& a = j["arg"];
        if (a.is_object()) {
            // The callback may run after this function returns, so `out` must stay at the same
            // address until then.
            OpBinding* slot = &out;
            ctx.resolveObject(a, [slot](GameObject* o) {
                slot->arg = Ref<GameObject>(o);
                return std::string();
            });
        } else {
            out.arg = valueFromJson(a, nullptr);
        }
    }
    OpBinding* slot = &out;
    std::string typeName = out.component;
    ctx.resolveObject(j["target"], [slot, typeName](GameObject* o) {
        if (!o->getComponent(typeName)) return "the binding's target has no " + typeName;
        slot->target = Ref<GameObject>(o);
        return std::string();
    });
    // True means that the names and layout were accepted; a missing target or component is
    // reported through the context.
    return true;
}

void FieldCodec<OpBinding>::copy(const OpBinding& src, OpBinding& dst, const RefRemap& m) {
    // Copies the names and a plain argument; the lines below replace just the object references.
    dst = src;
    dst.target = Ref<GameObject>(m.map(src.target.get()));
    if (auto* r = std::get_if<Ref<GameObject>>(&src.arg)) dst.arg = Ref<GameObject>(m.map(r->get()));
}

}  // namespace engine
