#pragma once
// A label that shows its English or its Chinese wording by the stored language ("zh" picks the
// Chinese, anything else the English). Both wordings are scene data; it writes the Text widget on
// its own object when it wakes, so the label is right from its first drawn frame.
#include "engine/component.h"
#include "engine/registry.h"

#include <string>

class MenuText : public engine::Component {
  public:
    std::string en;
    std::string zh;

    void awake() override;
    static void describe(engine::TypeBuilder<MenuText>& t);
};
