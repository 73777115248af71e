#pragma once
// Stores the language "zh" when its object is made. It leaves the language manager's current
// language as it is, so widgets change only once something sets the language through it.
#include "engine/scene/component.h"
#include "engine/registry/registry.h"

class LangChange : public engine::Component {
  public:
    void awake() override;
    static void describe(engine::TypeBuilder<LangChange>& t);
};
