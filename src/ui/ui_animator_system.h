#pragma once
// The one runner of the menus' and the HUD's widget animations: a scale pulse, a slide to a
// marker, a turn about the screen axis and an endless spin, each driven by a curve. The runner
// owns every running animation as a routine of its own, so an animation goes on while the widget
// that asked for it is hidden, and the runner lives on its own persistent object for the rest of
// the process, across scene loads.
//
// Every animation steps the same way: the first step runs inside the starting call (curve time 0),
// then one step a frame. While the curve time is within `animTime` a step applies curve(t) and
// advances t by the frame's seconds times `animationSpeed`; past it the animation finishes and
// calls its callback. Moves count game seconds (they wait while the game is paused); scales,
// turns and spins count real seconds. An animation whose widget is destroyed ends with it, without
// its callback. Starting a second animation on a widget does not stop the first.
#include "engine/anim/curve.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/registry/registry.h"

#include <functional>
#include <memory>
#include <vector>

// The axes of a widget's scale that a scale animation drives (stored as an integer).
enum class ScaleMode { xyz = 0, xy = 1, xz = 2, yz = 3, x = 4, y = 5, z = 6 };

class UIAnimatorSystem : public engine::Component {
  public:
    using Action = std::function<void()>;
    using Curve = engine::AnimationCurve;

    // Read at the end of every spin lap: whether the spin's completion callback runs.
    bool rotateSwitch_Auto = true;

    // The runner; made on first use on a new persistent object "UIAnimatorSystem".
    static UIAnimatorSystem& instance();
    static engine::Ref<UIAnimatorSystem> _instance;

    void ToScale(engine::GameObject& gameObject, const Curve& Curve, float animTime,
                 float animationSpeed, ScaleMode scaleMode, Action action = {});
    void Move(engine::GameObject& gameObject, engine::GameObject& targetTransform,
              const Curve& Curve, float animTime, float animationSpeed, Action action = {});
    void Rotate(engine::GameObject& gamObject, const Curve& curve, float animTime,
                float animationSpeed, Action action = {});
    // The completion callback comes before the per-lap callback here, after it in the routine.
    void Rotate_Auto(engine::GameObject& gamObject, const Curve& curve, float animTime,
                     float animationSpeed, Action CompeletAction = {}, Action OnceAction = {});
    void Switch_Rotate_Auto(bool state) { rotateSwitch_Auto = state; }
    // Ends the spins of one widget (nothing else stops a spin but the widget's end).
    void StopRotate_Auto(const engine::GameObject& gamObject);

    // The routines themselves, made but not started.
    engine::Routine StartScale(engine::Ref<engine::GameObject> gameObject, Curve Curve,
                               float animTime, float animationSpeed, ScaleMode scaleMode,
                               Action action);
    engine::Routine StartMove(engine::Ref<engine::GameObject> gameObject,
                              engine::Ref<engine::GameObject> targetTransform, Curve Curve,
                              float animTime, float animationSpeed, Action action);
    engine::Routine StartRotate(engine::Ref<engine::GameObject> gamObject, Curve curve,
                                float animTime, float animationSpeed, Action action);
    engine::Routine StartRotate_Auto(engine::Ref<engine::GameObject> gamObject, Curve curve,
                                     float animTime, float animationSpeed, Action OnceAction,
                                     Action CompeletAction);

    // Animations running now (tests and debugging).
    int running() const { return *running_; }

    void onDestroy() override;
    static void describe(engine::TypeBuilder<UIAnimatorSystem>& t);

  private:
    struct Spin {
        engine::Ref<engine::GameObject> widget;
        engine::RoutineId id = 0;
    };
    void start(engine::Routine routine);
    std::shared_ptr<int> running_ = std::make_shared<int>(0);
    std::vector<Spin> spins_;
};

namespace engine {
template <>
struct FieldCodec<ScaleMode> : PlainCodec<ScaleMode> {
    static nlohmann::json toJson(ScaleMode m) { return int(m); }
    // Any 32-bit integer is kept: a value outside 0..6 scales nothing (time still runs).
    static bool fromJson(const nlohmann::json& j, ScaleMode& out, FieldContext& ctx) {
        int v = 0;
        if (!FieldCodec<int>::fromJson(j, v, ctx)) return false;
        out = ScaleMode(v);
        return true;
    }
};
}  // namespace engine
