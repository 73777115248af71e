#pragma once
// The volume at the truck's door (its object tagged "SetAnim"). A soldier (tag "ArmyPerson")
// reaching it stops walking and goes, a seated soldier appears inside the vehicle (from
// armyPersonsTruck1 in bus 3, armyPersonsTruck2 in the others; the list's last entry is never
// picked and a pick may repeat one already shown), and the level's boarding controller is asked
// whether the truck may leave.
#include "engine/scene/component.h"
#include "engine/path/waypoint_path.h"
#include "engine/scene/ref.h"
#include "engine/registry/registry.h"
#include "objectives/army_setting_in_truck.h"

#include <vector>

class ChangeAnimation : public engine::Component {
  public:
    using ObjectRef = engine::Ref<engine::GameObject>;

    ObjectRef ArmyPerson;  // the soldier that arrived last
    std::vector<engine::Ref<engine::WaypointPath>> paths;
    std::vector<engine::Ref<ArmySettingInTruck>> armyScript;  // by level number - 1
    int currenLevel = 1;
    int currentBus = 1;
    std::vector<ObjectRef> armyPersonsTruck1;  // seated in bus 3
    std::vector<ObjectRef> armyPersonsTruck2;  // seated in every other bus
    std::vector<int> indexes;
    static inline int armyPersonNumber = 0;

    void changePath();

    void start() override;
    void onTriggerEnter(engine::Collider& other) override;
    static void describe(engine::TypeBuilder<ChangeAnimation>& t);
};
