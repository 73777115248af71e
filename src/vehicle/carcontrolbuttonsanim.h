#pragma once
// Tilts the pedal and button pictures while they are pressed: each operation turns the given
// object on one local axis to a fixed angle over `duration` seconds (allbutton instead starts it
// turned and lets it swing back). Bound to the controls' press and release hooks in the scene.
#include "engine/scene/component.h"
#include "engine/registry/registry.h"
#include "engine/tween/tween.h"

class carcontrolbuttonsanim : public engine::Component {
  public:
    float duration = 1;

    void racedown(engine::GameObject* target);
    void raceup(engine::GameObject* target);
    void breakdown(engine::GameObject* target);
    void breakup(engine::GameObject* target);
    void leftbuttondown(engine::GameObject* target);
    void leftbuttonup(engine::GameObject* target);
    void rightbuttondown(engine::GameObject* target);
    void rightbuttonup(engine::GameObject* target);
    void handbrakedown(engine::GameObject* target);
    void handbrakeup(engine::GameObject* target);
    void allbutton(engine::GameObject* target);

    static void describe(engine::TypeBuilder<carcontrolbuttonsanim>& t);

  private:
    bool usable(engine::GameObject* target, const char* op) const;
    void turnTo(engine::GameObject* target, const char* op, engine::tween::Axis axis,
                float degrees);
};
