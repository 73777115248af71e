#pragma once
// Stops the chase view when the bus crashes, so the camera stays where it is and watches. It sits
// on the level controller's object, where the crash trigger sends "disableSmoothFollow", and finds
// the object named "Main Camera" afresh on every call.
#include "engine/scene/component.h"
#include "engine/registry/registry.h"

class CamSmoothFollow;

class DisableSmoothFollow : public engine::Component {
  public:
    void disableSmoothFollow();
    // Brings the chase view back one delayed call later, resuming where it stopped.
    void enableSmoothFollow();
    void delayInEnable();

    static void describe(engine::TypeBuilder<DisableSmoothFollow>& t);

  private:
    CamSmoothFollow* chaseView(const char* op) const;
};
