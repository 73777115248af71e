#pragma once
// The guidance arrow of the career levels: it points at the level's first stop and, once the
// level's vehicle changes (the passenger is aboard, the truck is taken over), at the destination,
// whose marker group is woken at that moment. `Stop` and `Destination` hold one entry per career
// level, index level - 1.
//
// A switch asked for before the arrow has started (a vehicle that is already active when the scene
// loads) is ignored: the level always begins at its stop.
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/registry/registry.h"

#include <vector>

class ArrowHandlerScript : public engine::Component {
  public:
    using ObjectRef = engine::Ref<engine::GameObject>;

    ObjectRef arrow;
    std::vector<ObjectRef> Stop;
    std::vector<ObjectRef> Destination;
    int levelNumber = 1;
    ObjectRef target;

    void ChangeTargetTransform();

    void start() override;
    void update() override;
    static void describe(engine::TypeBuilder<ArrowHandlerScript>& t);

  private:
    // The level's entry of `list`, or null, reported once per array.
    engine::GameObject* levelEntry(const std::vector<ObjectRef>& list, const char* name,
                                   bool& reported) const;
    bool started_ = false;
    bool stopReported_ = false;
    bool destinationReported_ = false;
};
