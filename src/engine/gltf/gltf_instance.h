#pragma once
// Places a glTF model's node tree under this object:
//
//   {"type": "GltfModel", "model": "cars/van.glb"}
//
// When the component wakes, each node of the model's default scene becomes a child object with its
// name and transform, and a MeshRenderer with the model's own materials where it has a mesh. A
// model that cannot be read is logged once, and nothing is placed. A copy of the object (World::
// instantiate) keeps the copied tree and places nothing more.
#include "engine/registry/registry.h"
#include "engine/scene/component.h"

#include <string>

namespace engine {

class GltfModel : public Component {
  public:
    std::string model;  // under assets/models/

    // The objects placed for the scene's root nodes (empty before waking, or for a bad model).
    const std::vector<GameObject*>& placed() const { return placed_; }

    static void describe(TypeBuilder<GltfModel>& t);
    void awake() override;

  private:
    std::vector<GameObject*> placed_;
};

}  // namespace engine
