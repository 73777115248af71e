#pragma once
// Keeps a flat marker readable from a camera: the marker's parent turns it to any heading, and
// this lays the marker's face (its +Y side) back by `angle` degrees toward `viewer` whatever that
// heading is, so the face never turns away from the camera and is never seen edge-on. An arrow
// pointing at the viewer dips its tip toward it. Only the parent's heading (about world up) is
// kept, not its pitch or roll, and only the viewer's bearing on the ground counts, not its height.
//
// Without a `viewer` the face leans toward world -Z (logged once). While the parent points
// straight up or down, or the viewer stands straight above or below, the last heading is kept.
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/registry/registry.h"

namespace engine {

class FaceTilt : public Component {
  public:
    Ref<GameObject> viewer;
    float angle = 30.0f;

    void lateUpdate() override;
    static void describe(TypeBuilder<FaceTilt>& t);

  private:
    float pointing_ = 0.0f;  // the parent's heading
    float facing_ = 0.0f;    // the heading from the viewer to the marker
};

}  // namespace engine
