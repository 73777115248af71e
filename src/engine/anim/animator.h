#pragma once
// Plays a state machine (see animator_controller.h) on an object and its descendants. Each frame's
// animate phase advances the current state's clip, then takes the first transition whose
// conditions hold. Becoming enabled and active starts again from the default state with the
// parameters at their declared values; while disabled, nothing moves.
#include "engine/anim/animator_controller.h"
#include "engine/scene/component.h"
#include "engine/registry/registry.h"

#include <map>
#include <string>

namespace engine {

class Animator : public Component {
public:
    float speed = 1.0f;

    const std::string& controllerName() const { return controllerName_; }
    // Loads assets/animations/<name>.controller.json; "" clears it.
    void setController(std::string name);
    const AnimatorControllerPtr& controller() const { return controller_; }

    // Parameters not declared by the controller are reported and ignored.
    void setBool(const std::string& name, bool value);
    bool getBool(const std::string& name) const;
    // The state playing on a layer (only layer 0 exists); "" without a controller.
    std::string currentStateName(int layer = 0) const;
    bool isInState(const std::string& name) const { return currentStateName() == name; }
    // Switches to a state at once, from its start.
    bool play(const std::string& state);
    // Seconds the current state has played (times the speeds).
    float stateTime() const { return float(Time::toSeconds(stateTicks_)); }

    void SetTrue(std::string name) { setBool(name, true); }
    void SetFalse(std::string name) { setBool(name, false); }
    void Play(std::string state) { play(state); }
    static void describe(TypeBuilder<Animator>& t);

    void onEnable() override;
    void onDisable() override;

private:
    friend class AnimationSystem;
    std::string controllerNameValue() const { return controllerName_; }
    std::string stateProperty() const { return currentStateName(); }
    void reset();
    void enter(int state);
    void advance(int64_t now);
    bool transitionDue(const AnimatorController::Transition& t) const;
    void pose() const;
    std::string controllerName_;
    AnimatorControllerPtr controller_;
    std::map<std::string, bool, std::less<>> params_;
    int state_ = -1;
    BoundClip bound_;
    int64_t stateTicks_ = 0;
    int64_t clockTicks_ = 0;
    bool live_ = false;  // between onEnable and onDisable
};

}  // namespace engine
