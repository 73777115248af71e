#pragma once
// The boarding point of the military transport levels: the bus staying inside fills a bar, and a
// full bar starts the troops' boarding on the parent's boarding controller, once.
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/registry/registry.h"
#include "engine/ui/image.h"

class parkingAtPoint : public engine::Component {
  public:
    engine::Ref<engine::Image> parkingfill;

    void start() override;
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerStay(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;

    static void describe(engine::TypeBuilder<parkingAtPoint>& t);

  private:
    void setFill(float amount);
};
