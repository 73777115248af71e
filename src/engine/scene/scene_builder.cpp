/*
 * Turns scene and template JSON into trees of game objects in two passes. The first pass recurses
 * through buildObject, which creates objects, applies keys, components and overrides, records ids
 * in ids_ and queues object references in pending_. The second, resolveReferences, runs when the
 * whole tree stands, so a reference may point forward in the file. Problems are collected in
 * errors_ while building goes on, so one run can report many of them; a single error makes the
 * build drop its roots.
 */
#include "engine/scene/scene_builder.h"

#include "engine/registry/json_io.h"
#include "engine/base/log.h"
#include "engine/scene/object.h"
#include "engine/registry/registry.h"
#include "engine/app/resources.h"
#include "engine/scene/world.h"

#include <fmt/format.h>

namespace engine {

struct SceneBuilder::Scope {
    std::string prefix;  // "" at the top; "bus1/" inside the template instance "bus1"
};

// A reference waiting for the second pass. It owns copies of the JSON value and the scope prefix,
// because the Scope it came from lives on the stack of buildObject and an override's value sits in
// a temporary; both are gone by the time resolveReferences runs.
struct SceneBuilder::PendingRef {
    nlohmann::json ref;
    std::string prefix;
    std::string where;
    FieldContext::Apply apply;
};

// Field values from a scene file: references wait until the whole tree exists.
class SceneBuilder::Context : public FieldContext {
public:
    Context(SceneBuilder& b, const Scope& scope, std::string where)
        : b_(b), scope_(scope), where_(std::move(where)) {}
    void resolveObject(const nlohmann::json& ref, Apply apply) override {
        auto p = std::make_unique<PendingRef>();
        p->ref = ref;
        p->prefix = scope_.prefix;
        p->where = where_;
        p->apply = std::move(apply);
        b_.pending_.push_back(std::move(p));
    }
    void error(const std::string& message) override { b_.fail(where_ + ": " + message); }
    World* world() override { return &b_.world_; }

private:
    SceneBuilder& b_;
    // Held by reference, so a Context must not outlive the call that made it; applyComponentFields
    // creates one per field and drops it right after the set.
    const Scope& scope_;
    std::string where_;
};

SceneBuilder::SceneBuilder(World& world, std::string label) : world_(world), label_(std::move(label)) {
    Registry::instance().finalize();
}

// Defined here because destroying pending_ needs the complete PendingRef, which the header only
// declares.
SceneBuilder::~SceneBuilder() = default;

void SceneBuilder::fail(std::string message) { errors_.push_back(label_ + ": " + std::move(message)); }

std::optional<nlohmann::json> SceneBuilder::parseFile(const std::filesystem::path& file, std::string& error) {
    // The kind (and so the size limit) follows the folder: scenes/, templates/, models/, ...
    auto text = readAssetFile(file, assetKindOf(file), error);
    if (!text) return std::nullopt;
    return parseJson(*text, file.string(), error, {.ignoreComments = true});
}

bool SceneBuilder::buildSceneFile(const std::filesystem::path& file) {
    std::string err;
    auto doc = parseFile(file, err);
    if (!doc) {
        // Bypasses fail() because the message from parseFile already names the file, so no label
        // is put in front.
        errors_.push_back(err);
        return false;
    }
    return buildScene(*doc);
}

bool SceneBuilder::buildScene(const nlohmann::json& doc) {
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) {
        fail("expected {\"objects\": [...]} at the top");
        return false;
    }
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "objects" && it.key() != "name" && it.key() != "comment")
            fail(fmt::format("unknown top-level key '{}'", it.key()));
    Scope top;
    for (size_t i = 0; i < doc["objects"].size(); ++i)
        buildObject(doc["objects"][i], nullptr, top, fmt::format("objects[{}]", i), 0);
    // Runs even when the first pass failed, so dangling references are reported in the same run.
    // The roots may be cleared only after this, since the queued callbacks write into components
    // that the roots own.
    resolveReferences();
    if (!errors_.empty()) roots_.clear();
    return errors_.empty();
}

GameObject* SceneBuilder::buildTemplate(std::string_view name) {
    // Wraps the name in a synthetic instance, so a top-level template takes the same path through
    // buildObject as a nested one. Having no id, it gets a generated prefix: "bus" on a new
    // builder puts the template's id "wheel" at "bus#0/wheel".
    nlohmann::json inst = {{"template", std::string(name)}};
    Scope top;
    GameObject* root = buildObject(inst, nullptr, top, std::string(name), 0);
    resolveReferences();
    // errors_ is not emptied between builds, so after one failure later builds on the same builder
    // fail too.
    if (!errors_.empty()) {
        roots_.clear();
        return nullptr;
    }
    return root;
}

// Moves ownership only; the objects stay at their addresses, so the pointer returned by
// buildTemplate remains valid as long as the caller keeps the roots.
std::vector<std::unique_ptr<GameObject>> SceneBuilder::takeRoots() { return std::move(roots_); }

const nlohmann::json* SceneBuilder::loadTemplate(const std::string& name, const std::string& where) {
    auto it = templates_.find(name);
    if (it != templates_.end()) return &it->second;
    std::filesystem::path rel(name);
    for (const auto& part : rel)
        if (part == "..") {
            fail(fmt::format("{}: template name '{}' leaves the templates folder", where, name));
            return nullptr;
        }
    std::filesystem::path file = world_.assets() / "templates" / (name + ".json");
    std::string err;
    auto doc = parseFile(file, err);
    if (!doc) {
        fail(fmt::format("{}: template '{}': {}", where, name, err));
        return nullptr;
    }
    if (!doc->is_object()) {
        fail(fmt::format("{}: template '{}' must hold one object", where, name));
        return nullptr;
    }
    // The caller walks the returned JSON while nested templates are loaded into the same map. That
    // works because std::map never moves its elements on insertion; a container that relocates
    // them would leave the outer call with a dangling pointer.
    return &templates_.emplace(name, std::move(*doc)).first->second;
}

// Sets only the keys present in the JSON and leaves other values as they are. That lets an
// instance change parts of what its template set, and lets applyOverrides pass an object holding a
// single key.
bool SceneBuilder::applyObjectKeys(GameObject& o, const nlohmann::json& j, const std::string& where,
                                   bool isTemplate) {
    NullFieldContext plain;
    // Returns true only when the key exists and decodes. After a failure the shared vector may
    // hold leftovers, so the result must be tested before the vector is used.
    auto vec = [&](const char* key, Vec3& out) {
        if (!j.contains(key)) return false;
        NullFieldContext c;
        if (!FieldCodec<Vec3>::fromJson(j[key], out, c)) {
            fail(fmt::format("{}: '{}': {}", where, key, c.message));
            return false;
        }
        return true;
    };
    if (j.contains("name")) {
        if (j["name"].is_string()) o.setName(j["name"].get<std::string>());
        else fail(fmt::format("{}: 'name' must be a string", where));
    }
    if (j.contains("tag")) {
        if (j["tag"].is_string()) o.setTag(j["tag"].get<std::string>());
        else fail(fmt::format("{}: 'tag' must be a string", where));
    }
    if (j.contains("active")) {
        if (j["active"].is_boolean()) o.activeSelf_ = j["active"].get<bool>();
        else fail(fmt::format("{}: 'active' must be true or false", where));
    }
    if (j.contains("persistent")) {
        if (j["persistent"].is_boolean()) o.persistent_ = j["persistent"].get<bool>();
        else fail(fmt::format("{}: 'persistent' must be true or false", where));
    }
    Vec3 v;
    if (vec("position", v)) o.transform_.localPosition_ = v;
    if (vec("rotation", v)) o.transform_.localRotation_ = math::fromEuler(v);
    if (vec("scale", v)) o.transform_.localScale_ = v;
    static const char* known[] = {"id", "name", "tag", "active", "persistent", "position", "rotation",
                                  "scale", "components", "children", "template", "overrides",
                                  "comment"};
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool ok = false;
        for (const char* k : known) ok = ok || it.key() == k;
        if (!ok) fail(fmt::format("{}: unknown key '{}'", where, it.key()));
        // Calls from applyOverrides pass false as well, so an override cannot carry further
        // overrides.
        if (!isTemplate && (it.key() == "overrides"))
            fail(fmt::format("{}: 'overrides' belongs to template instances", where));
    }
    return true;
}

// Builds one object and everything below it, and returns a pointer that the parent or roots_ owns.
// Null means this entry could not be built at all; lesser problems are only recorded, so a
// non-null result does not mean success.
GameObject* SceneBuilder::buildObject(const nlohmann::json& j, GameObject* parent, const Scope& scope,
                                      const std::string& whereIn, int depth) {
    if (!j.is_object()) {
        fail(fmt::format("{}: expected an object, found {}", whereIn, jsonTypeName(j)));
        return nullptr;
    }
    // Both a child and a template expansion add one level, so this also ends a template that
    // includes itself: depth 64 is still built, 65 is refused.
    if (depth > 64) {
        fail(fmt::format("{}: objects or templates nest too deep (a template that includes itself?)",
                         whereIn));
        return nullptr;
    }
    // A name that is not a string counts as empty here, where it only serves messages and
    // creation; applyObjectKeys reports the wrong type.
    std::string name = j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>()
                                                                    : std::string();
    std::string where = whereIn + (name.empty() ? "" : fmt::format(" '{}'", name));

    std::string id;
    if (j.contains("id")) {
        if (!j["id"].is_string() || j["id"].get<std::string>().empty())
            fail(fmt::format("{}: 'id' must be a non-empty string", where));
        else id = j["id"].get<std::string>();
    }

    GameObject* o = nullptr;
    Scope inner = scope;
    bool isTemplate = j.contains("template");
    if (isTemplate) {
        if (!j["template"].is_string()) {
            fail(fmt::format("{}: 'template' must be a template name", where));
            return nullptr;
        }
        std::string tname = j["template"].get<std::string>();
        const nlohmann::json* t = loadTemplate(tname, where);
        if (!t) return nullptr;
        // Ids inside the template live under the instance's own id.
        inner.prefix = scope.prefix + (id.empty() ? tname + "#" + std::to_string(ids_.size()) : id) + "/";
        // The template's root becomes this object, with its ids filed under the inner prefix.
        // Without an instance id the prefix takes the size of ids_: the first "bus" gets "bus#0/",
        // and if it registers one id, the next gets "bus#1/", which keeps their ids apart.
        o = buildObject(*t, parent, inner, where + " (template '" + tname + "')", depth + 1);
        if (!o) return nullptr;
    } else {
        std::unique_ptr<GameObject> owned(world_.newObject(name.empty() ? "GameObject" : name));
        // The raw pointer stays good after the move below, since moving a unique_ptr does not move
        // the object.
        o = owned.get();
        o->parent_ = parent;
        if (parent) parent->children_.push_back(std::move(owned));
        else roots_.push_back(std::move(owned));
    }
    // The id is filed under the outer scope, not the inner one, so the file holding the instance
    // can refer to it. With a duplicate the first object keeps the id.
    if (!id.empty()) {
        std::string key = scope.prefix + id;
        if (ids_.count(key)) fail(fmt::format("{}: id '{}' is used twice", where, id));
        else ids_[key] = o;
    }
    // For an instance the template's own keys were applied in the nested call, so the keys given
    // here win.
    applyObjectKeys(*o, j, where, isTemplate);
    o->activeInHierarchy_ = o->activeSelf_ && (!parent || parent->activeInHierarchy_);
    std::string here = whereIn + " '" + o->name() + "'";
    // An instance's own components and children refer to ids of the file that holds the
    // instance, not of the template.
    if (j.contains("components")) applyComponents(*o, j["components"], scope, here);
    if (j.contains("children")) {
        if (!j["children"].is_array()) fail(fmt::format("{}: 'children' must be an array", here));
        else
            for (size_t i = 0; i < j["children"].size(); ++i)
                buildObject(j["children"][i], o, scope, fmt::format("{}/children[{}]", here, i), depth + 1);
    }
    // Overrides come last, so they can also reach components and children that the instance itself
    // added, and they win over the values set there.
    if (isTemplate && j.contains("overrides")) applyOverrides(*o, j["overrides"], scope, here);
    return o;
}

// Each entry creates a new component, even on an instance whose template already has one of that
// type; changing the existing one takes an override. A bad entry is skipped and the rest are still
// built.
void SceneBuilder::applyComponents(GameObject& o, const nlohmann::json& list, const Scope& scope,
                                   const std::string& where) {
    if (!list.is_array()) {
        fail(fmt::format("{}: 'components' must be an array", where));
        return;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        const nlohmann::json& cj = list[i];
        std::string at = fmt::format("{} components[{}]", where, i);
        if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) {
            fail(fmt::format("{}: a component needs a \"type\"", at));
            continue;
        }
        std::string type = cj["type"].get<std::string>();
        const TypeInfo* info = Registry::instance().find(type);
        if (!info) {
            fail(fmt::format("{}: unknown component type '{}'", at, type));
            continue;
        }
        std::unique_ptr<Component> c = info->create();
        // The owner and type are filled in before applyComponentFields, which looks up fields
        // through the component's type info.
        c->object_ = &o;
        c->type_ = info;
        Component* raw = c.get();
        o.components_.push_back(std::move(c));
        applyComponentFields(o, *raw, cj, scope, fmt::format("{} {}", where, type), false);
    }
}

void SceneBuilder::applyComponentFields(GameObject& o, Component& c, const nlohmann::json& j,
                                        const Scope& scope, const std::string& where, bool overriding) {
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        // In a component entry "type" has already chosen the class. In an override it is treated
        // as a field name like any other and reported if the type has no such field.
        if (key == "type" && !overriding) continue;
        if (key == "comment") continue;
        if (key == "enabled") {
            if (it->is_boolean()) c.enabled_ = it->get<bool>();
            else fail(fmt::format("{}: field 'enabled' must be true or false", where));
            continue;
        }
        const FieldInfo* f = c.typeInfo().field(key);
        if (!f) {
            fail(fmt::format("{}: unknown field '{}'", where, key));
            continue;
        }
        Context ctx(*this, scope, fmt::format("{} field '{}'", where, key));
        // Plain values are stored at once; a reference to an object goes through ctx into pending_
        // and is stored later.
        f->set(c, *it, ctx);
    }
}

void SceneBuilder::applyOverrides(GameObject& root, const nlohmann::json& overrides, const Scope& scope,
                                  const std::string& where) {
    if (!overrides.is_object()) {
        fail(fmt::format("{}: 'overrides' must map \"Path:Type.field\" to values", where));
        return;
    }
    // nlohmann::json keeps object keys sorted, so overrides apply in key order rather than in the
    // order written.
    for (auto it = overrides.begin(); it != overrides.end(); ++it) {
        const std::string& key = it.key();
        std::string at = fmt::format("{} override '{}'", where, key);
        // A colon marks a component field. "Body/Wheel:WheelCollider.radius" gives the path
        // "Body/Wheel" and the rest "WheelCollider.radius", which is split at its first dot
        // further down.
        auto colon = key.find(':');
        std::string path, rest;
        if (colon != std::string::npos) {
            path = key.substr(0, colon);
            rest = key.substr(colon + 1);
        } else {
            // Without a colon the last dot separates the object key, so names may contain dots:
            // "Lamp.2.active" gives the path "Lamp.2" and the rest ".active". The rest keeps its
            // dot, which is cut off before use.
            auto dot = key.rfind('.');
            if (dot == std::string::npos) {
                fail(fmt::format("{}: expected \"Path:Type.field\" or \"Path.active\"", at));
                continue;
            }
            path = key.substr(0, dot);
            rest = key.substr(dot);
        }
        // An empty path means the instance's root, as in ":Light.range" or ".active".
        GameObject* target = path.empty() ? &root : root.transform().find(path);
        if (!target) {
            fail(fmt::format("{}: the template has no object '{}'", at, path));
            continue;
        }
        if (colon == std::string::npos) {
            nlohmann::json one = {{rest.substr(1), *it}};
            applyObjectKeys(*target, one, at, false);
            continue;
        }
        auto dot = rest.find('.');
        if (dot == std::string::npos) {
            fail(fmt::format("{}: expected \"Path:Type.field\"", at));
            continue;
        }
        std::string type = rest.substr(0, dot), field = rest.substr(dot + 1);
        Component* c = target->getComponent(type);
        if (!c) {
            fail(fmt::format("{}: '{}' has no component '{}'", at, path, type));
            continue;
        }
        applyComponentFields(*target, *c, nlohmann::json{{field, *it}}, scope, at, true);
    }
}

GameObject* SceneBuilder::lookupId(const std::string& id, const std::string& prefix) const {
    // Innermost scope first, then each enclosing one.
    std::string p = prefix;
    // With the prefix "bus1/engine/" and the id "wheel" this tries "bus1/engine/wheel", then
    // "bus1/wheel", then "wheel". Popping the trailing slash first makes rfind stop at the
    // previous level; the empty prefix is tried last and ends the loop.
    while (true) {
        auto it = ids_.find(p + id);
        if (it != ids_.end()) return it->second;
        if (p.empty()) return nullptr;
        p.pop_back();
        auto slash = p.rfind('/');
        p = slash == std::string::npos ? std::string() : p.substr(0, slash + 1);
    }
}

GameObject* SceneBuilder::lookupPath(const std::string& path) const {
    auto slash = path.find('/');
    std::string first = path.substr(0, slash);
    // Roots may share a name, so a root that lacks the rest of the path does not end the search.
    // For "A/B" the first root called "A" that has a "B" is used.
    for (auto& r : roots_)
        if (r->name() == first) {
            if (slash == std::string::npos) return r.get();
            if (GameObject* g = r->transform().find(path.substr(slash + 1))) return g;
        }
    return nullptr;
}

void SceneBuilder::resolveReferences() {
    for (auto& p : pending_) {
        const nlohmann::json& r = p->ref;
        GameObject* target = nullptr;
        // When an entry has both keys, "ref" is used and "path" is ignored.
        if (r.is_object() && r.contains("ref") && r["ref"].is_string()) {
            target = lookupId(r["ref"].get<std::string>(), p->prefix);
            if (!target) {
                errors_.push_back(fmt::format("{}: {}: dangling reference to id '{}'", label_, p->where,
                                              r["ref"].get<std::string>()));
                continue;
            }
        } else if (r.is_object() && r.contains("path") && r["path"].is_string()) {
            target = lookupPath(r["path"].get<std::string>());
            if (!target) {
                errors_.push_back(fmt::format("{}: {}: dangling reference to path '{}'", label_, p->where,
                                              r["path"].get<std::string>()));
                continue;
            }
        } else {
            errors_.push_back(fmt::format("{}: {}: a reference must be {{\"ref\": \"id\"}} or "
                                          "{{\"path\": \"A/B\"}}, found {}",
                                          label_, p->where, r.dump()));
            continue;
        }
        // The callback stores the target in the field and returns a problem text, empty on
        // success, for instance when the object does not suit the field.
        std::string problem = p->apply(target);
        if (!problem.empty()) errors_.push_back(fmt::format("{}: {}: {}", label_, p->where, problem));
    }
    pending_.clear();
}

}  // namespace engine
