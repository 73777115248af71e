#pragma once
// The trailer hitch, on the tractor's hitch volume. When the trailer's hitch (a volume tagged
// "Joint") comes into it, the tractor comes to rest where the rig's tractor stands, the tractor
// and the lone trailer give way to the jointed tractor and trailer, and the objective turns to
// the delivery. It hitches once per scene. GoOn, bound to the objective dialog's OK, hands the
// driving over to the rig and records the checkpoint.
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/registry/registry.h"

class JointScript : public engine::Component {
  public:
    using ObjectRef = engine::Ref<engine::GameObject>;

    bool isJoint = false;
    ObjectRef Front;  // the tractor as driven before hitching
    ObjectRef Back;   // the trailer standing alone
    ObjectRef cameraView;
    ObjectRef FrontPos;  // where the tractor comes to rest when hitched
    ObjectRef FinalTruck;
    ObjectRef ParkingPosition;

    void JointFixing();
    // Before the hitch it does nothing: the objective dialog's OK it is bound to also starts the
    // level, and a checkpoint stored then would let a restart skip the hitch.
    void GoOn();

    void start() override;
    void onTriggerEnter(engine::Collider& other) override;
    static void describe(engine::TypeBuilder<JointScript>& t);
};
