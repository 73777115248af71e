#pragma once
// A vehicle that a level wakes and puts away again (the truck taken over, the car switched to):
// each time it wakes, its boarding zones turn on and its outside shows in place of its cockpit;
// each time it is put away, that is undone, unless its outside was already showing when it woke.
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/registry/registry.h"

#include <vector>

class enableSelectedTruck : public engine::Component {
  public:
    using ObjectRef = engine::Ref<engine::GameObject>;

    ObjectRef TruckMeshes;
    ObjectRef InnerView;
    std::vector<ObjectRef> checkInColliders;
    ObjectRef ArrowTarget;
    int currentTruck = 1;
    bool alreadyActive = false;

    void onEnable() override;
    void onDisable() override;
    static void describe(engine::TypeBuilder<enableSelectedTruck>& t);

  private:
    void setZones(bool on);
};
