#pragma once
// The frame-rate readout: every 60 frames it shows "FPS: n", n being 60 divided by the game
// seconds those frames took, rounded up. Its object survives scene loads; a readout that finds
// one already kept from an earlier scene leaves, so loading the level again never stacks them.
// It always counts, but its text is shown only while the player turned the readout on (the
// display option "ShowFrameRate", off by default), and never in the scenes of `hiddenIn` (the
// menus).
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/registry/registry.h"
#include "engine/ui/text.h"

#include <string>
#include <vector>

class HCTest : public engine::Component {
  public:
    static constexpr int kWindow = 60;

    engine::Ref<engine::Text> text;
    std::vector<std::string> hiddenIn{"MainMenu"};
    int count = 0;
    float deltaTime = 0;

    void start() override;
    void update() override;
    static void describe(engine::TypeBuilder<HCTest>& t);
};
