#pragma once
// A spinner: turns its object about its own vertical axis by `speed` × 45 degrees every frame.
// The step is per frame, so the turning rate follows the frame rate.
#include "engine/scene/component.h"
#include "engine/registry/registry.h"

class rotateIt : public engine::Component {
  public:
    float speed = 0;

    void update() override;
    static void describe(engine::TypeBuilder<rotateIt>& t);
};
