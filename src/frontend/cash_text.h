#pragma once
// The player's cash on a menu label: "$ " and the stored "XP" in the "n0" format, kept up to date
// while the label shows, so a purchase or an advert reward shows at once on every panel.
#include "engine/scene/component.h"
#include "engine/registry/registry.h"

#include <optional>
#include <string>

class CashText : public engine::Component {
  public:
    std::string prefix = "$ ";

    void onEnable() override;
    void update() override;
    static void describe(engine::TypeBuilder<CashText>& t);

  private:
    std::optional<int> shown_;
};
