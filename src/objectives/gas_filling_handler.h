#pragma once
// A fuel station. The bus driving in with enough cash is held still for a short filling scene,
// then leaves with a full tank and more time on the clock, and the price is taken last. Without
// the cash a notice says so for a while and the station stays open. Each station fills once.
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/registry/registry.h"
#include "engine/scene/routine.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

class GasFillingHandler : public engine::Component {
  public:
    using ObjectRef = engine::Ref<engine::GameObject>;

    engine::Ref<engine::Image> gasfilling;  // the station's own filling bar
    ObjectRef gasBar;
    ObjectRef animCamera;
    ObjectRef BusCamera;
    ObjectRef bus;
    engine::Ref<engine::Text> xpText;
    int xp = 0;  // cash as last read from or written to the store
    ObjectRef NotEnoughCash;
    bool once = false;  // a filling is in progress: its bar may grow
    int price = 100;    // the cash a filling costs, and the least it needs
    float extraSeconds = 50;  // what a filling adds to the countdown

    void start() override;
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerStay(engine::Collider& other) override;

    static void describe(engine::TypeBuilder<GasFillingHandler>& t);

  private:
    engine::Routine filling();
    engine::Routine notice();
    void showCash();
    void holdBus(bool held);

    bool claimed_ = false;  // a filling has begun here; the station never starts another
    engine::RoutineId notice_ = 0;
};
