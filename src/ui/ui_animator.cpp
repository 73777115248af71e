/*
 * Holds one object's animation settings and passes them to the shared UIAnimatorSystem, which is
 * asked to do the animating. The forward and back methods differ in the curve they pass and, for
 * moves, in the target object. The Loop variants choose between the two by animState. Automatic
 * rotation is started and stopped per object, while its switch is sent without one; update
 * forwards that switch when the field changes.
 */
#include "ui/ui_animator.h"

#include "engine/base/log.h"
#include "engine/scene/object.h"

void UIAnimator::Scale() {
    UIAnimatorSystem::instance().ToScale(gameObject(), scaleCurve, animTime, animationSpeed,
                                         scaleMode);
}

void UIAnimator::ScaleBack() {
    UIAnimatorSystem::instance().ToScale(gameObject(), scaleCurve_back, animTime, animationSpeed,
                                         scaleMode);
}

// The branch reads animState and does not set it here.
void UIAnimator::ScaleLoop() {
    if (animState) Scale();
    else ScaleBack();
}

// Without a target nothing moves and the action is dropped unrun, so a caller must not count on it
// to continue a sequence.
void UIAnimator::Move(Action action) {
    if (!targetTransform) {
        engine::log::warn("UIAnimator on '{}': field 'targetTransform' names no object",
                          gameObject().path());
        return;
    }
    UIAnimatorSystem::instance().Move(gameObject(), *targetTransform, moveCurve, animTime,
                                      animationSpeed, std::move(action));
}

// Needs startTransform, as the way back heads for that object and not for a remembered position.
// If it is missing, the action is dropped here too.
void UIAnimator::MoveBack(Action action) {
    if (!startTransform) {
        engine::log::warn("UIAnimator on '{}': field 'startTransform' names no object",
                          gameObject().path());
        return;
    }
    UIAnimatorSystem::instance().Move(gameObject(), *startTransform, moveCurve_back, animTime,
                                      animationSpeed, std::move(action));
}

void UIAnimator::MoveLoop(Action action) {
    if (animState) Move(std::move(action));
    else MoveBack(std::move(action));
}

void UIAnimator::Rotate(Action action) {
    UIAnimatorSystem::instance().Rotate(gameObject(), rotationCurve, animTime, animationSpeed,
                                        std::move(action));
}

void UIAnimator::RotateBack(Action action) {
    UIAnimatorSystem::instance().Rotate(gameObject(), rotationCurve_back, animTime,
                                        animationSpeed, std::move(action));
}

void UIAnimator::Rotate_Auto() {
    UIAnimatorSystem::instance().Rotate_Auto(gameObject(), rotationCurve, animTime,
                                             animationSpeed);
}

// No object goes with the state, unlike StopRotate_Auto, which names its own. stateStore is left
// alone, so update won't notice a switch made through this call.
void UIAnimator::Rotate_Auto_SetSwitch(bool state) {
    UIAnimatorSystem::instance().Switch_Rotate_Auto(state);
}

void UIAnimator::StopRotate_Auto() { UIAnimatorSystem::instance().StopRotate_Auto(gameObject()); }

void UIAnimator::update() {
    // stateStore holds the value last sent from here. Setting the field from false to true sends
    // true once, and later frames return at this line until the field changes again.
    if (rotateSwitch_Auto == stateStore) return;
    UIAnimatorSystem::instance().Switch_Rotate_Auto(rotateSwitch_Auto);
    stateStore = rotateSwitch_Auto;
}

void UIAnimator::describe(engine::TypeBuilder<UIAnimator>& t) {
    // The move and rotate methods take an Action, so their op names are bound to the separate Op
    // members; the scale and automatic rotation ops bind directly.
    t.field("animationSpeed", &UIAnimator::animationSpeed)
        .field("animTime", &UIAnimator::animTime)
        .field("scaleMode", &UIAnimator::scaleMode)
        .field("scaleCurve", &UIAnimator::scaleCurve)
        .field("scaleCurve_back", &UIAnimator::scaleCurve_back)
        .field("targetTransform", &UIAnimator::targetTransform)
        .field("startTransform", &UIAnimator::startTransform)
        .field("moveCurve", &UIAnimator::moveCurve)
        .field("moveCurve_back", &UIAnimator::moveCurve_back)
        .field("rotationCurve", &UIAnimator::rotationCurve)
        .field("rotationCurve_back", &UIAnimator::rotationCurve_back)
        .field("rotateSwitch_Auto", &UIAnimator::rotateSwitch_Auto)
        .field("stateStore", &UIAnimator::stateStore)
        .field("animState", &UIAnimator::animState)
        .op("Scale", &UIAnimator::Scale)
        .op("ScaleBack", &UIAnimator::ScaleBack)
        .op("ScaleLoop", &UIAnimator::ScaleLoop)
        .op("Move", &UIAnimator::MoveOp)
        .op("MoveBack", &UIAnimator::MoveBackOp)
        .op("MoveLoop", &UIAnimator::MoveLoopOp)
        .op("Rotate", &UIAnimator::RotateOp)
        .op("RotateBack", &UIAnimator::RotateBackOp)
        .op("Rotate_Auto", &UIAnimator::Rotate_Auto)
        .op("Rotate_Auto_SetSwitch", &UIAnimator::Rotate_Auto_SetSwitch)
        .op("StopRotate_Auto", &UIAnimator::StopRotate_Auto);
}

BUSLINE_COMPONENT(UIAnimator);
