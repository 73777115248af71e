/*
 * Runs a controller's states on an object tree. reset loads the declared parameters and enters the
 * default state; after that each advance adds scaled game time to the current state, then either
 * enters the target of the first due transition or poses the clip. state_ is an index into the
 * controller's states, with -1 for none, and the code that indexes with it depends on that check
 * being made first.
 */
#include "engine/anim/animator.h"

#include "engine/anim/animation_system.h"
#include "engine/base/log.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Animator::describe(TypeBuilder<Animator>& t) {
    t.property("controller", &Animator::controllerNameValue, &Animator::setController)
        .field("speed", &Animator::speed)
        .readOnly("state", &Animator::stateProperty)
        .op("SetTrue", &Animator::SetTrue)
        .op("SetFalse", &Animator::SetFalse)
        .op("Play", &Animator::Play);
}
BUSLINE_COMPONENT(Animator);

void Animator::setController(std::string name) {
    controllerName_ = std::move(name);
    controller_ =
        controllerName_.empty() ? nullptr : AnimatorController::find(world(), controllerName_);
    // The old index and binding belong to the previous controller. A component that is not live
    // stays without a state until onEnable resets it.
    state_ = -1;
    bound_ = {};
    if (live_) reset();
}

void Animator::reset() {
    params_.clear();
    state_ = -1;
    bound_ = {};  // bound afresh: the tree may have changed since
    if (!controller_) return;
    for (const auto& [k, v] : controller_->parameters()) params_[k] = v;
    if (controller_->defaultState() >= 0) enter(controller_->defaultState());
}

// `state` must be a valid index. The pose is applied at time 0 right away, so the new state shows
// without waiting for the next advance.
void Animator::enter(int state) {
    state_ = state;
    stateTicks_ = 0;
    const auto& clip = controller_->states()[size_t(state)].clip;
    if (clip) {
        // The same clip keeps its binding, which saves looking up the track paths again.
        if (bound_.clip() != clip) bound_ = BoundClip(clip, gameObject());
    } else {
        bound_ = {};
    }
    pose();
}

void Animator::setBool(const std::string& name, bool value) {
    auto it = params_.find(name);
    if (it == params_.end()) {
        log::warn("Animator on '{}': controller '{}' has no parameter '{}'", gameObject().path(),
                  controllerName_, name);
        return;
    }
    it->second = value;
}

bool Animator::getBool(const std::string& name) const {
    auto it = params_.find(name);
    return it != params_.end() && it->second;
}

std::string Animator::currentStateName(int layer) const {
    if (layer != 0 || !controller_ || state_ < 0) return {};
    return controller_->states()[size_t(state_)].name;
}

bool Animator::play(const std::string& state) {
    int idx = controller_ ? controller_->stateIndex(state) : -1;
    if (idx < 0) {
        log::warn("Animator on '{}': no state '{}' in controller '{}'", gameObject().path(), state,
                  controllerName_);
        return false;
    }
    enter(idx);
    return true;
}

bool Animator::transitionDue(const AnimatorController::Transition& t) const {
    if (t.from >= 0 && t.from != state_) return false;
    if (t.from < 0 && t.to == state_) return false;  // "any state" never re-enters where it is
    for (const auto& c : t.conditions)
        if (getBool(c.parameter) != c.value) return false;
    if (t.exitTime) {
        const auto& clip = controller_->states()[size_t(state_)].clip;
        // exitTime counts clip lengths of unwrapped state time: 1.5 on a 2 s clip is due at 3 s,
        // even if the clip loops. A state without a clip counts as one second long.
        int64_t length = clip ? clip->lengthTicks() : Time::kTicksPerSecond;
        if (length <= 0) return true;
        if (double(stateTicks_) < double(*t.exitTime) * double(length)) return false;
    }
    return true;
}

void Animator::pose() const {
    const auto& clip = bound_.clip();
    if (!clip) return;
    bound_.apply(float(Time::toSeconds(clip->wrapTicks(stateTicks_, clip->wrapMode()))));
}

void Animator::advance(int64_t now) {
    int64_t elapsed = now - clockTicks_;
    // Updated before the early return, so time spent without a state is not added to a later one
    // in a single step.
    clockTicks_ = now;
    if (!controller_ || state_ < 0) return;
    // Negative and non-finite speeds count as 0, so state time never runs backwards.
    float s = std::isfinite(speed) ? std::max(speed, 0.0f) : 0.0f;
    s *= controller_->states()[size_t(state_)].speed;
    // At speed 1 the ticks are added as integers, with no rounding.
    stateTicks_ += s == 1.0f ? elapsed : int64_t(std::llround(double(elapsed) * s));
    for (const auto& t : controller_->transitions())
        if (transitionDue(t)) {
            enter(t.to);
            // At most one transition is taken per advance, and enter has already posed the new
            // state.
            return;
        }
    pose();
}

void Animator::onEnable() {
    auto& sys = world().system<AnimationSystem>();
    sys.add(sys.animators_, *this);
    // Starts the clock at the present, so the time spent disabled is not played.
    clockTicks_ = world().time().gameTicks();
    live_ = true;
    reset();
}

void Animator::onDisable() {
    live_ = false;
    if (auto* sys = world().findSystem<AnimationSystem>()) sys->remove(sys->animators_, *this);
}

}  // namespace engine
