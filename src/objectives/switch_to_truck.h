#pragma once
// The vehicle-switch bay of the military levels. While the driven vehicle stands still inside the
// bay a bar fills; when it is full the vehicle is hidden, the bay's camera watches an animated
// double play the change, and once the double's state machine reaches "End" the new vehicle is
// shown, the level's next parking target and gate change over, the game is told to move the
// controls and cameras to the new vehicle, and the checkpoint is recorded. The bay then goes.
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/registry/registry.h"
#include "engine/ui/image.h"

class SwitchToTruck : public engine::Component {
  public:
    using ObjectRef = engine::Ref<engine::GameObject>;

    bool startFilling = false;  // the vehicle is inside the bay
    bool isParked = false;      // the change is playing; the bay never fills again
    engine::Ref<engine::Image> parkingfill;
    ObjectRef Car;       // the vehicle driven into the bay
    ObjectRef FakeCar;   // the animated double; its Animator ends in the state "End"
    ObjectRef FakeCar2;  // the vehicle the level goes on with
    ObjectRef FinalParking;
    ObjectRef playerDot;
    ObjectRef closeGate;
    ObjectRef openGate;
    ObjectRef MainCamera;
    ObjectRef ParkingCamera;
    bool isCarSwitched = false;

    void MakeReadyAnimation();
    void PlayNow();
    void SwitchCar();

    void start() override;
    void update() override;
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;
    static void describe(engine::TypeBuilder<SwitchToTruck>& t);
};
