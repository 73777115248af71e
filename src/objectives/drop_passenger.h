#pragma once
// The passenger's destination stop. Like the boarding stop, a bar fills while the bus stands
// still inside; when it is full the countdown pauses for a cut-scene in which she walks out of
// the bus, then the police car appears under its own camera for three seconds (the countdown
// running again) before the chase objective is shown. The stop then stays idle.
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/registry/registry.h"
#include "engine/ui/image.h"

class DropPassenger : public engine::Component {
  public:
    using ObjectRef = engine::Ref<engine::GameObject>;

    bool startFilling = false;
    bool isParked = false;
    engine::Ref<engine::Image> parkingfill;
    ObjectRef PlayerTaxi;
    ObjectRef FakeCar;
    ObjectRef MainCamera;
    ObjectRef PassengerPickingCamera;
    ObjectRef PoliceCamera;
    ObjectRef Passenger;
    ObjectRef PoliceCar;  // woken at the end of the drop; its PoliceChase does the chasing
    ObjectRef Arrow;      // hidden for good once the drop starts

    void PickPassenger();
    void PassengerPickingComplete();
    void StartRunning();

    void start() override;
    void update() override;
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;
    static void describe(engine::TypeBuilder<DropPassenger>& t);
};
