#pragma once
// The loading overlay that a scene shows when it leaves. Once a second it grows its fill bar by
// the frame's duration times the fill speed; the first time the bar passes the switch mark it
// loads the scene named by "NextScene" in the background, holds it back for a fixed wait so that
// the overlay is seen, then fills the bar and lets the new scene in. The overlay switches once.
//
// With `followLoad` (the game's own overlay) the bar follows the load instead: the load starts as
// the overlay does, the bar moves every frame towards how far the scene is prepared (never faster
// than `followSpeed` of its length per second, so it is seen to move), and the scene is let in as
// soon as it is prepared and the bar is full. No fixed wait, no steps.
#include "engine/registry/registry.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/scene/routine.h"
#include "engine/scene/world.h"
#include "engine/ui/image.h"

#include <memory>

class runAnimation : public engine::Component {
  public:
    engine::Ref<engine::Image> fillImage;
    float speed = 5;       // kept in the level-selection scene, whose wait is longer
    float fastSpeed = 15;  // everywhere else
    float switchMark = 0.38f;
    float holdSeconds = 2.5f;
    float levelSelectionHoldSeconds = 5;
    bool followLoad = false;
    float followSpeed = 3;

    void start() override;
    void update() override;
    void fillIt();
    bool switched() const { return switched_; }
    static void describe(engine::TypeBuilder<runAnimation>& t);

  private:
    engine::Routine loadNext();
    // The background load of "NextScene", activation held; null when there is nothing to load.
    std::shared_ptr<engine::SceneLoad> startLoad();
    bool switched_ = false;
    std::shared_ptr<engine::SceneLoad> followed_;
};
