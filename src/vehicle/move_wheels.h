#pragma once
// Wheels for a rigid-body vehicle from its wheel meshes. At start every mesh gets a wheel
// collider of its own (named after it, at its pose, under its parent, as big as the mesh is
// tall), which rolls freely with the body; every frame each mesh turns with its collider's speed
// and, while the collider touches the ground, sits on the road where the suspension puts it.
// A collider in the air leaves its mesh where it was last placed, still turning.
//
// The steering meshes keep their own place on their parent and are moved only along it; the
// others are expected to sit at the origin of a parent of their own (a pivot at the wheel's place),
// and are put on the line through it.
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/registry/registry.h"

#include <utility>
#include <vector>

namespace engine {
class WheelCollider;
}

class MoveWheels : public engine::Component {
  public:
    using TransformRef = engine::Ref<engine::GameObject>;
    using WheelMap = std::vector<std::pair<TransformRef, engine::Ref<engine::WheelCollider>>>;

    std::vector<TransformRef> WheelsThatSteer;
    std::vector<TransformRef> WheelsWithoutSteer;
    // Mesh -> its collider, in list order; filled at start.
    WheelMap _wheelsThatSteer;
    WheelMap _wheelsWithoutSteer;

    void start() override;
    void update() override;
    static void describe(engine::TypeBuilder<MoveWheels>& t);

    // The collider built for a mesh, or null.
    engine::WheelCollider* colliderOf(const engine::GameObject& mesh) const;

  private:
    engine::WheelCollider* buildCollider(engine::GameObject& mesh);
};
