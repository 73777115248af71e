#pragma once
// A checkpost barrier: it rises when the bus drives into the volume ("CheckpostAnim") and comes
// down when the bus leaves ("ChekpostCloseAnim"). Other vehicles pass unnoticed.
#include "engine/anim/animation.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/registry/registry.h"

class CheckpostTrigger : public engine::Component {
  public:
    engine::Ref<engine::GameObject> CheckpostTriger;
    // Taken from `CheckpostTriger` at start.
    engine::Ref<engine::Animation> Anim;

    void start() override;
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;
    static void describe(engine::TypeBuilder<CheckpostTrigger>& t);

  private:
    void play(const char* clip);
};
