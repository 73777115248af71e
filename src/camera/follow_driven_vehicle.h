#pragma once
// On the main camera: the switch bay, the hitch and the checkpoint resume tell it to follow the
// vehicle the level goes on with ("ChangeTargetWithCar", "ChangeTarget"). It hands the driving
// over through the scene's VehicleHandover, which turns the camera's targets with everything else;
// a second notice for a vehicle already driven changes nothing.
//
// A vehicle that tows a trailer (a body held on it by a Joint) is longer than the chase view was
// set for: the view then trails it by the trailer's length more, and a little higher, so the load
// does not fill the picture.
#include "engine/scene/component.h"
#include "engine/registry/registry.h"

class FollowDrivenVehicle : public engine::Component {
  public:
    void ChangeTarget();
    void ChangeTargetWithCar() { ChangeTarget(); }

    static void describe(engine::TypeBuilder<FollowDrivenVehicle>& t);

  private:
    void fitChaseToTow();
    bool haveBase_ = false;
    float baseDistance_ = 0, baseHeight_ = 0;
};
