#pragma once
// A button for cycling through cameras. The game has only the chase and mounted views, which the
// camera button already toggles (CamSmoothFollow.changeCamera), so Next does nothing.
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/registry/registry.h"

class CameraChanger : public engine::Component {
  public:
    engine::Ref<engine::GameObject> mainCam;

    void Next() {}
    static void describe(engine::TypeBuilder<CameraChanger>& t);
};
