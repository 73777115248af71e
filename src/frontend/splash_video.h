#pragma once
// The first scene's component: as soon as the splash starts it hands on to build index 1.
#include "engine/scene/component.h"
#include "engine/registry/registry.h"

class SplashVideo : public engine::Component {
  public:
    void start() override;
    static void describe(engine::TypeBuilder<SplashVideo>& t);
};
