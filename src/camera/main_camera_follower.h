#pragma once
// Keeps its object a fixed height above the object named "Main Camera", each frame; only the
// position is copied, so the follower keeps its own rotation. The followers differ only in that
// height.
#include "engine/scene/component.h"
#include "engine/base/math.h"
#include "engine/scene/ref.h"

class MainCameraFollower : public engine::Component {
  public:
    // Found by the name "Main Camera" at start.
    engine::Ref<engine::GameObject> MainCamera;

    void start() override;
    void update() override;

  protected:
    explicit MainCameraFollower(engine::Vec3 offset) : offset_(offset) {}

  private:
    engine::Vec3 offset_;
};
