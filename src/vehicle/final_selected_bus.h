#pragma once
// The bus model the player chose in the showroom ("Selected Bus", 1 to 6) picks which of the
// driven bus's body variants shows; the others stay hidden. FinalSelectedBus knows any number of
// variants (entry k for model k + 1); SelectedBus is the older selector for three models with
// their two collider sets. Model 3 has no driver figure and no indicator lamps on its body.
//
// A stored number outside 1 .. the number of variants shows no variant, which would leave the
// player driving an invisible bus; such a number is reported and model 1 is shown instead.
//
// An add-on bus (core/addon_buses.h) drives on model 1's rig: model 1's variant shows with its
// body swapped for the add-on's model, its cab moved so that the cab's eye (`firstCabEye`, where
// the first cab layout puts the driver's eye) lies at the add-on's camera mount, the driver
// figure on the add-on's seat, the road wheels, head and tail lamps and indicators at the
// add-on's positions, the wheels at its radius and the top speed its own.
#include "engine/base/math.h"
#include "engine/registry/registry.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

#include <vector>

class FinalSelectedBus : public engine::Component {
  public:
    using ObjectRef = engine::Ref<engine::GameObject>;

    std::vector<ObjectRef> buses;
    ObjectRef Driver;
    ObjectRef Indicators;
    int busNumber = 1;
    engine::Vec3 firstCabEye{-0.75f, 2.75f, 4.3f};

    void start() override;
    static void describe(engine::TypeBuilder<FinalSelectedBus>& t);

  private:
    void fitAddon(int model);
};

class SelectedBus : public engine::Component {
  public:
    using ObjectRef = engine::Ref<engine::GameObject>;

    ObjectRef Bus1;
    ObjectRef Bus2;
    ObjectRef Bus3;
    std::vector<ObjectRef> ExtraWheels;
    std::vector<ObjectRef> ColliderType1;
    std::vector<ObjectRef> ColliderType2;

    void start() override;
    static void describe(engine::TypeBuilder<SelectedBus>& t);
};
