#pragma once
// Holds the rigid body on its object still while `pause` is on (it turns kinematic, so it stays
// exactly where it is and nothing pushes it) and lets it go, where it is and moving as it was,
// when `pause` goes off.
#include "engine/scene/component.h"
#include "engine/registry/registry.h"

namespace engine {

class RigidbodyPause : public Component {
public:
    bool pause() const { return pause_; }
    void setPause(bool pause);

    void onEnable() override;
    void onDisable() override;

    static void describe(TypeBuilder<RigidbodyPause>& t);

private:
    void hold();
    void release();

    bool pause_ = false;
    bool holding_ = false;
    bool wasKinematic_ = false;
    Vec3 velocity_{0};
    Vec3 angularVelocity_{0};
};

}  // namespace engine
