#pragma once
// The stand-alone loading screen: loads the scene named by "NextScene" in the background and,
// while it loads, draws a progress bar straight onto the screen. The bar's rectangle is laid out
// for a 960 x 640 screen (centre x, y; size width x height) and scaled to the real one at start.
#include "engine/scene/component.h"
#include "engine/registry/registry.h"
#include "engine/ui/overlay.h"
#include "engine/ui/sprite.h"
#include "engine/scene/world.h"

#include <memory>

class LoadingScript : public engine::Component, public engine::OverlayDrawer {
  public:
    float x = 480, y = 560, width = 600, height = 30;
    engine::Sprite emptyProgressBar;
    engine::Sprite fullProgressBar;

    void awake() override;
    void start() override;
    void onOverlay(engine::Overlay& overlay) override;
    static void describe(engine::TypeBuilder<LoadingScript>& t);

  private:
    std::shared_ptr<engine::SceneLoad> load_;
};
