#pragma once
// Runs the tweens started through engine/tween/tween.h, in the frame's animate phase.
#include "engine/base/math.h"
#include "engine/scene/ref.h"
#include "engine/tween/tween.h"
#include "engine/scene/world.h"

#include <vector>

namespace engine {

class TweenSystem : public WorldSystem {
public:
    static constexpr int kOrder = system_order::kTween;
    struct Tween {
        enum class Kind { Move, Rotate };
        tween::TweenId id = 0;
        Kind kind = Kind::Move;
        Ref<GameObject> object;
        int64_t startTicks = 0;
        int64_t durationTicks = 0;
        tween::Ease ease = tween::Ease::OutExpo;
        bool begun = false;
        float applied = 0;  // eased fraction already applied (moves add the difference)
        // Move: the offset in world axes, or in the parent's axes.
        Vec3 offset{0};
        bool worldSpace = false;
        bool offsetResolved = false;
        // Rotate: the Euler angles at the start, the axis and the signed turn.
        Vec3 startEuler{0};
        int axis = 0;
        float from = 0, turn = 0, target = 0;
        Ref<GameObject> completionTarget;
        std::string completion;
    };

    explicit TweenSystem(World& world) : world_(world) {}
    tween::TweenId add(Tween t);
    void stop(const GameObject& object);
    void stop(tween::TweenId id);
    bool has(const GameObject& object) const;
    size_t count() const { return tweens_.size(); }

    void animate(float dt) override;

private:
    void begin(Tween& t, GameObject& o);
    void apply(Tween& t, GameObject& o, float eased);
    World& world_;
    std::vector<Tween> tweens_;
    tween::TweenId nextId_ = 1;
};

}  // namespace engine
