/*
 * Loads controller files into shared state machines that Animator runs, and caches them per world
 * by name. parse reads parameters, then states, then the default state, then transitions, because
 * each later part refers to earlier ones: transitions are stored with state indices and need the
 * full list. Faulty entries are logged and left out while the rest stays usable. A controller
 * without any valid state is still returned.
 */
#include "engine/anim/animator_controller.h"

#include "engine/base/log.h"
#include "engine/scene/scene_builder.h"
#include "engine/scene/world.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace engine {

namespace {

class ControllerCache : public WorldSystem {
public:
    static constexpr int kOrder = system_order::kCache;
    explicit ControllerCache(World& w) : world_(w) {}
    AnimatorControllerPtr get(const std::string& name) {
        auto it = controllers_.find(name);
        if (it != controllers_.end()) return it->second;
        std::filesystem::path file = world_.assets() / "animations" / (name + ".controller.json");
        AnimatorControllerPtr c;
        if (name.empty() || name.find("..") != std::string::npos || name[0] == '/') {
            log::warn("animator controller '{}': not a name under assets/animations/", name);
            // An empty object, unlike the null passed below, makes parse also report that the
            // states are missing.
            c = AnimatorController::parse(world_, name, nlohmann::json::object(), file.string());
        } else {
            std::string err;
            auto doc = SceneBuilder::parseFile(file, err);
            if (doc) {
                c = AnimatorController::parse(world_, name, *doc, file.string());
            } else {
                log::error("animator controller '{}': {}; it has no states", name, err);
                // Null tells parse to return an empty controller without a second message.
                c = AnimatorController::parse(world_, name, nullptr, file.string());
            }
        }
        // Failed loads are stored too, so the file is tried and its error logged once per cache.
        controllers_[name] = c;
        return c;
    }

private:
    World& world_;
    std::map<std::string, AnimatorControllerPtr, std::less<>> controllers_;
};

}  // namespace

AnimatorControllerPtr AnimatorController::find(World& world, const std::string& name) {
    return world.system<ControllerCache>().get(name);
}

// Also used while parse is still filling the list, where it finds duplicates among the states
// accepted so far. The comparison is exact, including case.
int AnimatorController::stateIndex(std::string_view name) const {
    for (size_t i = 0; i < states_.size(); ++i)
        if (states_[i].name == name) return int(i);
    return -1;
}

AnimatorControllerPtr AnimatorController::parse(World& world, std::string name,
                                                const nlohmann::json& doc,
                                                const std::string& where) {
    auto c = std::make_shared<AnimatorController>();
    c->name_ = std::move(name);
    if (doc.is_null()) return c;  // no file: already reported
    if (!doc.is_object()) {
        log::error("{}: a controller is a JSON object", where);
        return c;
    }
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "parameters" && it.key() != "defaultState" && it.key() != "states" &&
            it.key() != "transitions")
            log::warn("{}: unknown key '{}' ignored", where, it.key());

    if (doc.contains("parameters")) {
        const auto& p = doc["parameters"];
        if (!p.is_object())
            log::error("{}: parameters is an object of name: bool", where);
        else
            for (auto it = p.begin(); it != p.end(); ++it) {
                // A value that is not a bool leaves the parameter undeclared; if a transition
                // names it later, it is declared there as false.
                if (it.value().is_boolean())
                    c->parameters_[it.key()] = it.value().get<bool>();
                else
                    log::error("{}: parameter '{}' must be true or false, found {}", where,
                               it.key(), it.value().dump());
            }
    }

    const auto* states = doc.contains("states") ? &doc["states"] : nullptr;
    if (!states || !states->is_array() || states->empty()) {
        log::error("{}: states must be a non-empty array", where);
        return c;
    }
    // Skipped entries leave no gap, so an index is a position in states_ and not in the file: if
    // the second of three entries has no name, the third gets index 1.
    for (size_t i = 0; i < states->size(); ++i) {
        const auto& s = (*states)[i];
        if (!s.is_object() || !s.contains("name") || !s["name"].is_string()) {
            log::error("{}: state {} needs a \"name\"", where, i);
            continue;
        }
        State st;
        st.name = s["name"].get<std::string>();
        if (c->stateIndex(st.name) >= 0) {
            log::error("{}: state '{}' is defined twice; the first one counts", where, st.name);
            continue;
        }
        if (s.contains("clip")) {
            // A null clip means the same as no clip, which Animator treats as one second long for
            // exitTime. A clip whose file is missing is different: find returns an empty clip of
            // length 0, so an exit time on that state is due at once.
            if (s["clip"].is_string())
                st.clip = AnimationClip::find(world, s["clip"].get<std::string>());
            else if (!s["clip"].is_null())
                log::error("{}: state '{}': clip must be a name", where, st.name);
        }
        if (s.contains("speed")) {
            // A negative speed becomes 0, which holds the state at its start. A value that is not
            // a number leaves the default speed.
            if (s["speed"].is_number() && std::isfinite(s["speed"].get<double>()))
                st.speed = std::max(0.0f, s["speed"].get<float>());
            else
                log::error("{}: state '{}': speed must be a number", where, st.name);
        }
        c->states_.push_back(std::move(st));
    }
    if (c->states_.empty()) return c;
    // The first accepted state is the default unless a valid defaultState replaces it.
    c->default_ = 0;
    if (doc.contains("defaultState")) {
        const auto& d = doc["defaultState"];
        int idx = d.is_string() ? c->stateIndex(d.get<std::string>()) : -1;
        if (idx >= 0)
            c->default_ = idx;
        else
            log::error("{}: defaultState {} is not a state; using '{}'", where, d.dump(),
                       c->states_[0].name);
    }

    if (doc.contains("transitions")) {
        const auto& ts = doc["transitions"];
        if (!ts.is_array()) log::error("{}: transitions must be an array", where);
        for (size_t i = 0; ts.is_array() && i < ts.size(); ++i) {
            const auto& t = ts[i];
            std::string at = fmt::format("{}: transition {}", where, i);
            if (!t.is_object() || !t.contains("from") || !t.contains("to") ||
                !t["from"].is_string() || !t["to"].is_string()) {
                log::error("{}: needs \"from\" and \"to\" state names", at);
                continue;
            }
            Transition tr;
            std::string from = t["from"].get<std::string>();
            // -1 stands for "any state" but is also what stateIndex returns for an unknown name,
            // so the check below looks at the string to tell the two apart.
            tr.from = from == "*" ? -1 : c->stateIndex(from);
            tr.to = c->stateIndex(t["to"].get<std::string>());
            if ((from != "*" && tr.from < 0) || tr.to < 0) {
                log::error("{}: unknown state in {} -> {}", at, from, t["to"].dump());
                continue;
            }
            // Carries a bad condition out of the inner loop, where `continue` would not skip the
            // transition. Dropping only the condition would make the transition fire more often
            // than written.
            bool ok = true;
            if (t.contains("when")) {
                const auto& w = t["when"];
                if (!w.is_object()) {
                    log::error("{}: when is an object of parameter: bool", at);
                    continue;
                }
                for (auto it = w.begin(); it != w.end(); ++it) {
                    if (!it.value().is_boolean()) {
                        log::error("{}: condition on '{}' must be true or false", at, it.key());
                        ok = false;
                        break;
                    }
                    if (!c->parameters_.count(it.key())) {
                        log::warn("{}: parameter '{}' is not declared; it starts false", at,
                                  it.key());
                        // Declaring it here puts it among the parameters that Animator copies on
                        // reset, so setBool accepts the name. It stays declared even if this
                        // transition is dropped afterwards.
                        c->parameters_[it.key()] = false;
                    }
                    tr.conditions.push_back({it.key(), it.value().get<bool>()});
                }
            }
            if (!ok) continue;
            if (t.contains("exitTime")) {
                const auto& e = t["exitTime"];
                if (e.is_number() && std::isfinite(e.get<double>()) && e.get<double>() >= 0)
                    tr.exitTime = e.get<float>();
                else
                    log::error("{}: exitTime must be a number >= 0, found {}", at, e.dump());
            }
            // With neither conditions nor an exit time, the transition would be due on the next
            // advance. The 1.0 lets the clip play through once first: a 2 s clip leaves after 2 s
            // of state time. An empty `when` or a rejected exitTime without conditions ends up
            // here as well.
            if (tr.conditions.empty() && !tr.exitTime) tr.exitTime = 1.0f;
            // File order is priority, because Animator takes the first transition that is due.
            c->transitions_.push_back(std::move(tr));
        }
    }
    return c;
}

}  // namespace engine
