#include "objectives/check_point_script.h"

#include "core/pref_keys.h"
#include "engine/base/log.h"
#include "engine/registry/required.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"
#include "engine/settings/settings_store.h"
#include "level/gameplay_script.h"
#include "objectives/joint_script.h"
#include "publisher/localization_text.h"

namespace {
constexpr const char* kSuppliesObjective = "objective.supplies";  // the language table's key
}  // namespace

void CheckPointScript::describe(engine::TypeBuilder<CheckPointScript>& t) {
    // Only a resume from the checkpoint needs them, so they are looked at there.
    const engine::RequiredOptions onResume{.level = engine::LogLevel::Error,
                                           .at = engine::CheckAt::Use};
    t.field("StartTruck", &CheckPointScript::StartTruck)
        .required("the checkpoint resume leaves it", onResume)
        .field("EndTruck", &CheckPointScript::EndTruck)
        .required("the checkpoint resume leaves it", onResume)
        .field("FinalPostion", &CheckPointScript::FinalPostion)
        .required("the checkpoint resume leaves it", onResume)
        .op("StartFromCheckPoint", &CheckPointScript::StartFromCheckPoint);
}
BUSLINE_COMPONENT(CheckPointScript);

void CheckPointScript::start() {
    if (world().prefs().getInt(PrefKeys::CheckPointStatus, 0) == 1) StartFromCheckPoint();
}

void CheckPointScript::StartFromCheckPoint() {
    const auto setActive = [&](const ObjectRef& o, const char* field, bool active) {
        if (o)
            o->setActive(active);
        else
            engine::checkRequired(*this, field);
    };
    // A first phase that was to hitch a trailer: the second phase's vehicle brings that trailer
    // on its pin, so the lone one goes with the first vehicle rather than stand in its way.
    if (StartTruck)
        for (JointScript* hitch : StartTruck->getComponentsInChildren<JointScript>(true))
            if (!hitch->isJoint && hitch->Back) hitch->Back->setActive(false);
    setActive(StartTruck, "StartTruck", false);
    setActive(EndTruck, "EndTruck", true);
    auto* controller = world().findObjectOfType<GameplayScript>();
    if (controller && controller->objectiveText)
        LocalizationText::show(controller->objectiveText.get(), kSuppliesObjective);
    else
        engine::log::error(
            "CheckPointScript on '{}': no GameplayScript with an objectiveText; "
            "the supplies objective is not shown",
            gameObject().path());
    setActive(FinalPostion, "FinalPostion", true);
    if (engine::GameObject* camera = world().find("Main Camera"))
        camera->sendMessage("ChangeTarget");
    else
        engine::log::error("CheckPointScript on '{}': no object named 'Main Camera' to retarget",
                           gameObject().path());
}
