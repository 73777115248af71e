#pragma once
// The guidance pointer ("arrowP"): it faces its target after everything has moved in the frame,
// either turning toward it at `damping` per second of the remaining angle or, with `smooth` off,
// facing it exactly. It starts on the level's entry of `StartTarget` (index level - 1); the
// passenger stop hands it the destination with the named message "ChangeToEndTarget".
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/registry/registry.h"

#include <vector>

class CamSmoothLookAt : public engine::Component {
  public:
    using ObjectRef = engine::Ref<engine::GameObject>;

    ObjectRef target;
    std::vector<ObjectRef> StartTarget;
    float damping = 6.0f;
    bool smooth = true;

    // Messages carry objects, not transforms: the pointer faces the object's transform.
    void ChangeToEndTarget(engine::GameObject* newTarget);

    void start() override;
    void lateUpdate() override;
    static void describe(engine::TypeBuilder<CamSmoothLookAt>& t);
};
