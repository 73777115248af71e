#pragma once
// The loading overlay that a scene shows when it leaves. Once a second it grows its fill bar by
// the frame's duration times the fill speed; the first time the bar passes the switch mark it
// loads the scene named by "NextScene" in the background, holds it back for a fixed wait so that
// the overlay is seen, then fills the bar and lets the new scene in. The overlay switches once.
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/registry/registry.h"
#include "engine/scene/routine.h"
#include "engine/ui/image.h"

class runAnimation : public engine::Component {
  public:
    engine::Ref<engine::Image> fillImage;
    float speed = 5;              // kept in the level-selection scene, whose wait is longer
    float fastSpeed = 15;         // everywhere else
    float switchMark = 0.38f;
    float holdSeconds = 2.5f;
    float levelSelectionHoldSeconds = 5;

    void start() override;
    void fillIt();
    bool switched() const { return switched_; }
    static void describe(engine::TypeBuilder<runAnimation>& t);

  private:
    engine::Routine loadNext();
    bool switched_ = false;
};
