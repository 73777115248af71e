#pragma once
// Snowfall switched on and off by the snow zones of a level. Rain and snow never fall together
// while snow is on: starting the snow suspends the rain and remembers that it was on, stopping the
// snow brings the rain back if it was ever suspended.
//
// Where snow falls the ground takes it: SnowCover whitens the open ground's materials (grass,
// meadow, fields) while the snowfall is on, settling over a few seconds, and thaws them back the
// same way once it stops. A snowy level that starts below the snow line, in the storm, so drives
// over white fields rather than green ones under the falling snow.
#include "engine/base/math.h"
#include "engine/registry/registry.h"
#include "engine/render/material.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

#include <string>
#include <vector>

class GameplayScript;

void snowFallStart(GameplayScript& level);
void snowFallStop(GameplayScript& level);

class SnowCover : public engine::Component {
  public:
    engine::Ref<engine::GameObject> snowFall;  // the snowfall effect: covered while it is active
    std::vector<std::string> grounds;          // the materials that whiten
    engine::Color snowColor{0.93f, 0.95f, 0.965f, 1};
    float cover = 0.85f;         // how far toward snowColor a fully covered ground goes
    float settleSeconds = 4.0f;  // from bare to covered, and back
    float amount = 0;            // 0 bare ... 1 covered

    void start() override;
    void update() override;
    void onDestroy() override;
    static void describe(engine::TypeBuilder<SnowCover>& t);

  private:
    void paint();
    // The shared ground materials and their own colours. The materials outlive the scene, so
    // their colours are put back when this component goes.
    struct Ground {
        engine::MaterialPtr material;
        engine::Color bare;
    };
    std::vector<Ground> grounds_;
    bool begun_ = false;
};
