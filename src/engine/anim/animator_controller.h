#pragma once
// State machines for Animator, from assets/animations/<name>.controller.json:
//
//   {"parameters": {"Open": false},
//    "defaultState": "Closed",
//    "states": [{"name": "Closed", "clip": "door_closed"},
//               {"name": "Opening", "clip": "door_open", "speed": 1.5},
//               {"name": "Open"}],
//    "transitions": [{"from": "Closed", "to": "Opening", "when": {"Open": true}},
//                    {"from": "Opening", "to": "Open", "exitTime": 1},
//                    {"from": "*", "to": "Closed", "when": {"Open": false}}]}
//
// A transition fires when every bool parameter in "when" has its value and, with "exitTime", the
// state has played that fraction of its clip (a state without a clip lasts one second). "*" is
// any state. Transitions are tried in file order; at most one fires per frame and switches at
// once, without blending. A transition with neither conditions nor exit time gets exitTime 1.
#include "engine/anim/animation_clip.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class World;

class AnimatorController {
public:
    struct State {
        std::string name;
        AnimationClipPtr clip;  // may be null
        float speed = 1.0f;
    };
    struct Condition {
        std::string parameter;
        bool value = true;
    };
    struct Transition {
        int from = -1;  // -1: any state
        int to = 0;
        std::vector<Condition> conditions;
        std::optional<float> exitTime;
    };

    // The world's controller of that name, loaded on first use; a missing or malformed file is
    // logged and gives a controller without states.
    static std::shared_ptr<const AnimatorController> find(World& world, const std::string& name);
    // Builds one from its JSON (null: an empty one); problems are logged against `where`.
    static std::shared_ptr<const AnimatorController> parse(World& world, std::string name,
                                                           const nlohmann::json& doc,
                                                           const std::string& where);

    const std::string& name() const { return name_; }
    const std::vector<State>& states() const { return states_; }
    const std::vector<Transition>& transitions() const { return transitions_; }
    const std::map<std::string, bool, std::less<>>& parameters() const { return parameters_; }
    int defaultState() const { return default_; }  // -1 when there are no states
    int stateIndex(std::string_view name) const;

private:
    std::string name_;
    std::vector<State> states_;
    std::vector<Transition> transitions_;
    std::map<std::string, bool, std::less<>> parameters_;
    int default_ = -1;
};

using AnimatorControllerPtr = std::shared_ptr<const AnimatorController>;

}  // namespace engine
