#pragma once
// The bus stop of the passenger levels. While the bus stands still inside the stop a bar fills;
// when it is full the bus is swapped for the cut-scene model, the passenger walks on board under
// the cut-scene camera, and when the model's clip "Take 001" has run its length the driven bus
// is back, the guidance turns to her destination and the next objective is shown. Each stop
// boards once and then removes itself.
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/registry/registry.h"
#include "engine/ui/image.h"

class PassengerPicking : public engine::Component {
  public:
    using ObjectRef = engine::Ref<engine::GameObject>;

    bool startFilling = false;  // the bus is inside the stop
    bool isParked = false;      // boarding has begun; the stop never fills again
    engine::Ref<engine::Image> parkingfill;
    ObjectRef PlayerTaxi;  // the driven bus's body; its parent carries the bus's rigid body
    ObjectRef FakeCar;     // cut-scene bus model; its clip "Take 001" sets the scene's length
    ObjectRef MainCamera;
    ObjectRef PassengerPickingCamera;
    ObjectRef Passenger;
    ObjectRef DropPosition;  // the destination marker, woken when she is aboard
    ObjectRef arrow;

    void PickPassenger();
    void PassengerPickingComplete();

    void start() override;
    void update() override;
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;
    static void describe(engine::TypeBuilder<PassengerPicking>& t);
};
