#pragma once
// The animation settings of one widget (curves, duration, speed, markers, scale mode) and the
// operations that scenes bind to buttons and other widget events. Every operation hands the work
// to the shared runner, UIAnimatorSystem, with this widget's own `animTime` and `animationSpeed`.
//
// Each frame the widget pushes its `rotateSwitch_Auto` to the runner when it differs from the
// value it pushed last (`stateStore`), so a widget left at its defaults turns the runner's spin
// switch off in its first frame.
#include "engine/anim/curve.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/registry/registry.h"
#include "ui/ui_animator_system.h"

#include <functional>

class UIAnimator : public engine::Component {
  public:
    using Action = std::function<void()>;

    float animationSpeed = 1;
    float animTime = 1;
    ScaleMode scaleMode = ScaleMode::xyz;
    engine::AnimationCurve scaleCurve;
    engine::AnimationCurve scaleCurve_back;
    engine::Ref<engine::GameObject> targetTransform;
    engine::Ref<engine::GameObject> startTransform;
    engine::AnimationCurve moveCurve;
    engine::AnimationCurve moveCurve_back;
    engine::AnimationCurve rotationCurve;
    engine::AnimationCurve rotationCurve_back;
    bool rotateSwitch_Auto = false;
    bool stateStore = true;  // the switch value last pushed to the runner
    bool animState = true;   // direction of the loops: true plays forward

    void Scale();
    void ScaleBack();
    void ScaleLoop();
    void Move(Action action = {});
    void MoveBack(Action action = {});
    void MoveLoop(Action action = {});
    void Rotate(Action action = {});
    void RotateBack(Action action = {});
    void Rotate_Auto();
    void Rotate_Auto_SetSwitch(bool state);
    // Ends this widget's spin.
    void StopRotate_Auto();

    void update() override;
    static void describe(engine::TypeBuilder<UIAnimator>& t);

  private:
    // Scene bindings take at most a value, never a callback.
    void MoveOp() { Move(); }
    void MoveBackOp() { MoveBack(); }
    void MoveLoopOp() { MoveLoop(); }
    void RotateOp() { Rotate(); }
    void RotateBackOp() { RotateBack(); }
};
