#pragma once
// Small spinners for wheel and tyre meshes. rotateWheel and RotateWheelUsingWheelCollider turn
// with the speed of the wheel collider on their own object (rotateWheel turns that object,
// RotateWheelUsingWheelCollider the object `wheel`); WheelRotate and moveTyre turn at a steady
// rate whatever the road speed (a wheel on show, a tyre on a stand).
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/registry/registry.h"

class rotateWheel : public engine::Component {
  public:
    void update() override;
    static void describe(engine::TypeBuilder<rotateWheel>& t);
};

class RotateWheelUsingWheelCollider : public engine::Component {
  public:
    engine::Ref<engine::GameObject> wheel;
    void update() override;
    static void describe(engine::TypeBuilder<RotateWheelUsingWheelCollider>& t);
};

class WheelRotate : public engine::Component {
  public:
    void update() override;
    static void describe(engine::TypeBuilder<WheelRotate>& t);
};

class moveTyre : public engine::Component {
  public:
    void update() override;
    static void describe(engine::TypeBuilder<moveTyre>& t);
};
