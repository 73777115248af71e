#pragma once
// The chase view: the camera trails the bus at `distance` and `height`, swings smoothly toward the
// bus's direction of travel (or its facing, with followVelocity off) and looks at a point above the
// bus's centre of mass. It runs in the late step, after the physics has moved the bus.
//
// The travel direction is estimated from how far the target moved since the last frame, so a bus
// that stands still or creeps below 1 m/s keeps the last heading and the view holds still.
// `changeCamera` toggles between this view and the mounted view on the same camera.
//
// Two things keep the view watchable. A swing round the bus of more than a third of a turn (the bus
// backing up, so its direction of travel flips to the front) turns at no more than 90 degrees a
// second instead of whipping round at the damping rate. And a solid of the world between the bus
// and the camera (a sign board over an exit, a wall, a bank) pulls the camera in along its line to
// the look-at point, just short of the solid, easing back out once the line is clear; the
// vehicle's own bodies and anything else that moves do not.
#include "engine/registry/registry.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

class CamFixTo;

class CamSmoothFollow : public engine::Component {
  public:
    engine::Ref<engine::GameObject> target;
    float distance = 10.0f;
    float height = 5.0f;
    float targetHeightRatio = 0.5f;
    float heightDamping = 2.0f;
    float rotationDamping = 3.0f;
    bool followVelocity = true;
    float velocityDamping = 5.0f;
    engine::Ref<CamFixTo> fixtoCAMERA;
    // Unset means this component.
    engine::Ref<CamSmoothFollow> smoothCAMERA;
    // There is no orbit view in the game; any component set here is only ever switched off.
    engine::Ref<engine::Component> CamMouseOrbit;
    engine::Vec3 lastPos{0};
    engine::Vec3 currentVelocity{0};
    float wantedRotationAngle = 0;
    bool reset = true;

    void changeCamera();
    void OnFollowVelocity();

    void onEnable() override;
    void start() override;
    void lateUpdate() override;
    static void describe(engine::TypeBuilder<CamSmoothFollow>& t);

  private:
    // The target's centre of mass in world space, or its position when it has no rigid body.
    engine::Vec3 centreOf(engine::Transform& target);
    // How far along the line from `from` toward `to` the camera may stand: up to the first static
    // solid, less a margin; the whole length when nothing is in the way.
    float clearReach(engine::Vec3 from, engine::Vec3 to);
    // The heading the camera was last placed on. The camera's own yaw is read only when the view
    // (re)starts: it points at the look-at point, which sits off the trailing line whenever the
    // centre of mass is, and feeding that back each frame would creep even in a paused frame.
    float heading_ = 0;
    // The height the trailing line is at, before any pull-in (the camera itself may sit lower).
    float height_ = 0;
    bool headingKnown_ = false;
    // A swing of more than a third of a turn is under way: it runs at the bounded rate to its end.
    bool swinging_ = false;
    // How far (m) the camera stands in from its trailing place toward the look-at point: set at
    // once when a solid comes between, easing back to 0 when the line clears.
    float pulledIn_ = 0;
    bool scaleWarned_ = false;
};
