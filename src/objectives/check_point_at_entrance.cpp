/*
 * Runs a gate through its whole cycle with trigger events, delayed calls and a per-frame check. An
 * entry schedules OpenGate, which schedules GateVoiceOvers; an exit leads to closingGate, at once
 * or through update(), and that schedules closeDoors. Two flags with different lifetimes limit the
 * repeats: once covers the salute and isPlayedVoiceOver the spoken line. The methods that use the
 * animation parts call resolve() first, directly or through their caller, so none depends on
 * start() having run.
 */
#include "objectives/check_point_at_entrance.h"

#include "core/player_pref_tags.h"
#include "engine/base/log.h"
#include "engine/scene/object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/world.h"

#include <algorithm>

namespace {
constexpr float kOpenDelay = 2.0f;
constexpr float kVoiceDelay = 1.0f;
constexpr float kDoorResetDelay = 2.0f;
// The gateway under the pole, in the barrier's frame: across the road, a little either side of
// the pole, from above a lorry's roof down to just above the road.
constexpr float kGatewayHalfWidth = 5.0f;
constexpr float kGatewayHalfDepth = 0.6f;
constexpr float kLookFrom = 4.5f;
// In an unscaled frame the rays run from 4.5 down to 0.3 above the gate's origin, which keeps them
// from hitting the road itself.
constexpr float kLookDown = 4.2f;
}  // namespace

void CheckPointAtEntrance::describe(engine::TypeBuilder<CheckPointAtEntrance>& t) {
    const engine::RequiredOptions error{.level = engine::LogLevel::Error};
    t.field("ArmyPerson", &CheckPointAtEntrance::ArmyPerson)
        .required("its animation is left out", error)
        .field("gate", &CheckPointAtEntrance::gate)
        .required("its state machine is left out", error)
        .field("DoorA", &CheckPointAtEntrance::DoorA)
        .required("its state machine is left out", error)
        .field("DoorB", &CheckPointAtEntrance::DoorB)
        .required("its state machine is left out", error)
        .field("GateOpeneingVoiceOver", &CheckPointAtEntrance::GateOpeneingVoiceOver)
        .required("the guard says nothing",
                  {.level = engine::LogLevel::Error, .entry = "that line stays silent"})
        .field("isPlayedVoiceOver", &CheckPointAtEntrance::isPlayedVoiceOver)
        .field("once", &CheckPointAtEntrance::once)
        .op("OpenGate", &CheckPointAtEntrance::OpenGate)
        .op("GateVoiceOvers", &CheckPointAtEntrance::GateVoiceOvers)
        .op("closingGate", &CheckPointAtEntrance::closingGate)
        .op("closeDoors", &CheckPointAtEntrance::closeDoors);
}
BUSLINE_COMPONENT(CheckPointAtEntrance);

namespace {

// The component of type T on a referenced object; a referenced object without one is reported.
template <typename T>
engine::Ref<T> partOf(const engine::Ref<engine::GameObject>& o, const char* field, const char* what,
                      const engine::GameObject& self) {
    T* found = o ? o->getComponent<T>() : nullptr;
    // Only an object without the component is reported here; an empty field is covered by the
    // required() entries in describe. Either way the result is an empty reference, which the
    // callers skip.
    if (o && !found)
        engine::log::error("CheckPointAtEntrance on '{}': '{}' ({}) has no {}", self.path(),
                           o->path(), field, what);
    return engine::Ref<T>(found);
}

}  // namespace

void CheckPointAtEntrance::start() {
    resolve();
}

// Trigger events may reach a gate woken during a frame's physics before its start has run.
void CheckPointAtEntrance::resolve() {
    if (resolved_) return;
    // Set before the lookups, so they and their error messages happen once, whichever event comes
    // first.
    resolved_ = true;
    guard_ = partOf<engine::Animation>(ArmyPerson, "ArmyPerson", "animation", gameObject());
    barrier_ = partOf<engine::Animator>(gate, "gate", "state machine", gameObject());
    doorA_ = partOf<engine::Animator>(DoorA, "DoorA", "state machine", gameObject());
    doorB_ = partOf<engine::Animator>(DoorB, "DoorB", "state machine", gameObject());
}

void CheckPointAtEntrance::playGuard(const char* clip) {
    if (guard_) guard_->play(clip);
}

void CheckPointAtEntrance::setParameter(const engine::Ref<engine::Animator>& machine,
                                        const char* name, bool value) {
    if (machine) machine->setBool(name, value);
}

void CheckPointAtEntrance::onTriggerEnter(engine::Collider&) {
    resolve();
    closingWaits_ = false;
    // The flag stays set until closingGate, so a second collider of the same visit brings no
    // second salute, though it still schedules its own opening.
    if (!once) {
        once = true;
        playGuard("gate_pass");
    }
    invoke("OpenGate", kOpenDelay);
}

void CheckPointAtEntrance::onTriggerExit(engine::Collider&) {
    resolve();
    // The volume can be empty while the gateway is not, so the exit alone does not decide;
    // update() takes over the wait.
    if (somethingUnderBarrier())
        closingWaits_ = true;
    else
        closingGate();
}

void CheckPointAtEntrance::update() {
    // The flag is tested first, so rays are cast only while a closing is pending.
    if (!closingWaits_ || somethingUnderBarrier()) return;
    // Cleared before closing, so that closingGate runs once and not on every following frame.
    closingWaits_ = false;
    closingGate();
}

bool CheckPointAtEntrance::somethingUnderBarrier() const {
    // Without a gate or a physics world the way counts as clear, so the closing goes ahead rather
    // than waiting for good.
    if (!gate) return false;
    auto* physics = world().findSystem<engine::PhysicsWorld>();
    if (!physics) return false;
    const engine::Transform& frame = gate->transform();
    const engine::Vec3 down = -frame.up();
    // From -5 to 5 in steps of 1.25 gives nine positions, each probed at three depths: up to 27
    // rays, ending at the first hit. The step is exact in binary, so the last position at 5 is
    // reached. A body narrower than the gaps can stand between the rays.
    for (float across = -kGatewayHalfWidth; across <= kGatewayHalfWidth; across += 1.25f)
        for (float along : {-kGatewayHalfDepth, 0.0f, kGatewayHalfDepth})
            if (physics->raycast(frame.transformPoint(engine::Vec3(across, kLookFrom, along)), down,
                                 kLookDown))
                return true;
    return false;
}

void CheckPointAtEntrance::OpenGate() {
    resolve();
    setParameter(barrier_, "GateOpen", true);
    // closeDoors switches the doors' state machines off, so each opening has to switch them on
    // again.
    if (doorA_) doorA_->setEnabled(true);
    if (doorB_) doorB_->setEnabled(true);
    invoke("GateVoiceOvers", kVoiceDelay);
}

void CheckPointAtEntrance::GateVoiceOvers() {
    resolve();
    if (isPlayedVoiceOver || GateOpeneingVoiceOver.empty()) return;
    const int pick = world().random().range(0, int(GateOpeneingVoiceOver.size()));
    // Marked as played even when the sound is off or the entry is empty, so turning the sound on
    // does not bring the line back during this opening.
    isPlayedVoiceOver = true;
    engine::AudioSource* line = GateOpeneingVoiceOver[size_t(pick)].get();
    if (line && PlayerPrefTags::isSoundOn) line->play();
}

void CheckPointAtEntrance::closingGate() {
    resolve();
    setParameter(barrier_, "GateOpen", false);
    playGuard("Take 001");
    // The two doors' state machines use different parameter names for the same command.
    setParameter(doorA_, "Close", true);
    setParameter(doorB_, "DoorBClose", true);
    invoke("closeDoors", kDoorResetDelay);
    // The salute is ready again at once, while the spoken line waits until closeDoors clears its
    // flag 2 s later.
    once = false;
}

void CheckPointAtEntrance::closeDoors() {
    resolve();
    isPlayedVoiceOver = false;
    // The close parameters are cleared before the state machines are switched off, so the next
    // opening does not start with a close command still set.
    setParameter(doorB_, "DoorBClose", false);
    setParameter(doorA_, "Close", false);
    if (doorA_) doorA_->setEnabled(false);
    if (doorB_) doorB_->setEnabled(false);
}
