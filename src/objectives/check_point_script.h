#pragma once
// The checkpoint of the military transport levels: a level restarted after the truck switch or
// the trailer hitch ("CheckPointStatus" 1) resumes in its second phase, with the second-phase
// vehicle, the final parking position and the supplies objective already in place. The lone
// trailer the first vehicle was to hitch goes with it: the second phase's rig brings its own.
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/registry/registry.h"

class CheckPointScript : public engine::Component {
  public:
    using ObjectRef = engine::Ref<engine::GameObject>;

    ObjectRef StartTruck;
    ObjectRef EndTruck;
    ObjectRef FinalPostion;

    // Each step whose object is missing is reported and skipped; the others still run.
    void StartFromCheckPoint();

    void start() override;
    static void describe(engine::TypeBuilder<CheckPointScript>& t);
};
