#pragma once
// The mounted view: the camera sits at a mount point on the bus and turns with it. Bus models 1
// and 3 share one cab layout (mount `Pos`), the others a second one (mount `Pos1`); the choice is
// made once, from "Selected Bus", when the camera object is created; a stored number that is no
// model counts as model 1, whose body the bus then shows.
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/registry/registry.h"

class CamFixTo : public engine::Component {
  public:
    engine::Ref<engine::GameObject> Pos;
    engine::Ref<engine::GameObject> Pos1;
    engine::Ref<engine::GameObject> target;

    void awake() override;
    void lateUpdate() override;
    static void describe(engine::TypeBuilder<CamFixTo>& t);
};
