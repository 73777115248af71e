#pragma once
// The on-screen steering wheel of control scheme 2. The player turns it by dragging round its
// centre; clockwise is a right turn. It measures the turn from the change of the pointer's angle
// to the wheel's up direction, so a finger going round on either half adds up the same way, and a
// finger near the centre (where that angle jumps) changes nothing.
//
// The wheel image shows the angle, and after release the wheel returns to the centre at
// wheelReleasedSpeed degrees per second (0 keeps the angle, so the next press goes on from it).
// With no finger on it, the desktop's Horizontal axis (keyboard, game-controller stick) turns it.
#include "engine/scene/component.h"
#include "engine/registry/registry.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

class SteeringWheel : public engine::Component {
  public:
    engine::Ref<engine::Graphic> UI_Element;
    engine::Ref<engine::RectTransform> rectT;
    engine::Vec2 centerPoint{0};
    float maximumSteeringAngle = 180;
    float wheelAngle = 0;
    float wheelPrevAngle = 0;
    float wheelReleasedSpeed = 200;
    bool wheelBeingHeld = false;
    float SteerInputNewVal = 0;

    float GetClampedValue() const;
    float GetAngle() const { return wheelAngle; }
    void InitEventsSystem();
    void UpdateRect();
    void PressEvent(engine::Vec2 position);
    void DragEvent(engine::Vec2 position);
    void ReleaseEvent(engine::Vec2 position);

    void start() override;
    void update() override;
    void onDisable() override;
    static void describe(engine::TypeBuilder<SteeringWheel>& t);

  private:
    // Unsigned degrees (0..180) between the wheel's up direction and the pointer.
    float pointerAngle(engine::Vec2 position) const;
    void showAngle();
};
