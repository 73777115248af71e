/*
 * Connects a component to its object and world: delayed calls and routines are handed to the
 * World, with this component passed along as their owner. The object and type pointers are filled
 * in by GameObject::attach, so apart from the enabled state these methods need an attached
 * component.
 */
#include "engine/scene/component.h"

#include "engine/base/log.h"
#include "engine/scene/object.h"
#include "engine/registry/registry.h"
#include "engine/scene/world.h"

namespace engine {

Component::~Component() = default;

Transform& Component::transform() const { return object_->transform(); }
World& Component::world() const { return object_->world(); }
const std::string& Component::typeName() const { return type_->name; }

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // The flag is stored first, so the world sees the new state. While the object is not live,
    // only the flag changes.
    if (object_ && object_->live_) world().updateLiveness(*this);
}

bool Component::isActiveAndEnabled() const {
    // Turns false as soon as destruction is pending; the test of object_ lets an unattached
    // component answer too.
    return enabled_ && object_ && object_->activeInHierarchy() && !destroyPending_;
}

void Component::invoke(std::string_view op, float delay) {
    world().scheduleInvoke(*this, op, Time::fromSeconds(delay), 0);
}
void Component::invokeRepeating(std::string_view op, float delay, float rate) {
    // A rate of zero or less becomes interval 0, the same request that invoke makes.
    world().scheduleInvoke(*this, op, Time::fromSeconds(delay), rate > 0 ? Time::fromSeconds(rate) : 0);
}
// The last argument chooses between the named operation (false) and all of this component's
// (true).
void Component::cancelInvoke(std::string_view op) { world().cancelInvokes(*this, op, false); }
void Component::cancelInvoke() { world().cancelInvokes(*this, {}, true); }
bool Component::isInvoking(std::string_view op) const { return world().invoking(*this, op, false); }
bool Component::isInvoking() const { return world().invoking(*this, {}, true); }

RoutineId Component::startRoutine(Routine routine) {
    return world().startRoutine(*this, std::move(routine));
}
void Component::stopRoutine(RoutineId id) { world().stopRoutine(*this, id); }
void Component::stopAllRoutines() { world().stopRoutinesOf(*this); }

}  // namespace engine
