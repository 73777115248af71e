#pragma once
// The army gate. Anything that drives into its volume makes the guard salute (once per visit)
// and, 2 s later, raises the barrier and swings both doors open; a second later the guard calls
// one of his lines, once per opening. Leaving lowers the barrier, puts the guard back at ease and
// swings the doors shut; 2 s after that the doors' state machines are reset and switched off, so
// the next opening swings them open from the start.
//
// Every entry schedules its own opening, and nothing cancels it: a vehicle that leaves within
// the 2 s still sees the barrier rise when its opening comes due.
//
// The volume lies before the barrier, so a long vehicle leaves it with its tail still in the
// gateway: the closing waits until nothing stands under the barrier's pole any more (looked for
// with rays down across the gateway), and an entry meanwhile calls it off.
#include "engine/anim/animation.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/registry/registry.h"

#include <vector>

class CheckPointAtEntrance : public engine::Component {
  public:
    using ObjectRef = engine::Ref<engine::GameObject>;

    // The guard, with the clips "gate_pass" (salute) and "Take 001" (at ease).
    ObjectRef ArmyPerson;
    // State machines: the barrier's takes "GateOpen", door A's "Close", door B's "DoorBClose".
    ObjectRef gate;
    ObjectRef DoorA;
    ObjectRef DoorB;
    std::vector<engine::Ref<engine::AudioSource>> GateOpeneingVoiceOver;
    bool isPlayedVoiceOver = false;
    bool once = false;

    void OpenGate();
    void GateVoiceOvers();
    void closingGate();
    void closeDoors();

    void start() override;
    void update() override;
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;
    static void describe(engine::TypeBuilder<CheckPointAtEntrance>& t);

  private:
    // Finds the guard's animation and the state machines, reporting what is missing, once.
    void resolve();
    void playGuard(const char* clip);
    void setParameter(const engine::Ref<engine::Animator>& machine, const char* name, bool value);
    // Whether a solid body stands under the barrier's pole.
    bool somethingUnderBarrier() const;
    bool closingWaits_ = false;
    engine::Ref<engine::Animation> guard_;
    engine::Ref<engine::Animator> barrier_;
    engine::Ref<engine::Animator> doorA_;
    engine::Ref<engine::Animator> doorB_;
    bool resolved_ = false;
};
