/*
 * Swaps a separately driven tractor and a lone trailer for one jointed rig, in two steps that
 * share the flag isJoint. A "Joint" collider entering the volume runs JointFixing, which puts the
 * old objects away, shows the rig and updates the level controller's objective. GoOn, called from
 * outside, later turns the camera and the driving over to the rig, and returns at once unless
 * JointFixing has set the flag. Several partners are reached by object name and message, so those
 * names have to match the scene.
 */
#include "objectives/joint_script.h"

#include "core/pref_keys.h"
#include "engine/base/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/registry/required.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"
#include "engine/settings/settings_store.h"
#include "level/gameplay_script.h"
#include "publisher/localization_text.h"

namespace {
constexpr const char* kSuppliesObjective = "objective.supplies";  // the language table's key
}  // namespace

void JointScript::describe(engine::TypeBuilder<JointScript>& t) {
    t.field("isJoint", &JointScript::isJoint)
        .field("Front", &JointScript::Front)
        .required("the tractor is neither parked nor put away",
                  {.level = engine::LogLevel::Error, .at = engine::CheckAt::Use})
        .field("Back", &JointScript::Back)
        .field("cameraView", &JointScript::cameraView)
        .field("FrontPos", &JointScript::FrontPos)
        .field("FinalTruck", &JointScript::FinalTruck)
        .field("ParkingPosition", &JointScript::ParkingPosition)
        .op("JointFixing", &JointScript::JointFixing)
        .op("GoOn", &JointScript::GoOn);
}
BUSLINE_COMPONENT(JointScript);

void JointScript::start() {
    isJoint = false;
    if (cameraView) cameraView->setActive(false);
}

void JointScript::onTriggerEnter(engine::Collider& other) {
    if (other.gameObject().compareTag("Joint") && !isJoint) JointFixing();
}

void JointScript::JointFixing() {
    // The flag is set before the swap begins, so a repeated call returns here. The trigger tests
    // it too, but this method is also an op that can be called directly.
    if (isJoint) return;
    isJoint = true;
    if (engine::GameObject* main = world().find("MAIN"))
        main->sendMessage("ResetVals");
    else
        engine::log::error("JointScript on '{}': no object named 'MAIN' to reset",
                           gameObject().path());
    // The body becomes kinematic before it is moved, so physics does not work against the new
    // pose, and the tractor is hidden last. Without FrontPos it is hidden where it stands.
    if (Front) {
        if (auto* body = Front->getComponent<engine::Rigidbody>()) body->setIsKinematic(true);
        if (FrontPos) {
            Front->transform().setPosition(FrontPos->transform().position());
            Front->transform().setRotation(FrontPos->transform().rotation());
        }
        Front->setActive(false);
    } else {
        // Front is declared with a check at use, so a missing reference is raised here, and the
        // rest of the swap still goes on.
        engine::checkRequired(*this, "Front");
    }
    if (Back) Back->setActive(false);
    if (FinalTruck) FinalTruck->setActive(true);
    GameplayScript* controller = GameplayScript::gsh.get();
    if (controller) {
        controller->ShowObjectiveDialog();
        if (controller->objectiveText) LocalizationText::show(controller->objectiveText.get(), kSuppliesObjective);
        controller->isTrailerAttached = true;
    } else {
        engine::log::error("JointScript on '{}': no GameplayScript for the objective",
                           gameObject().path());
    }
    // The lookup needs exactly this spelling; a scene with no such object simply skips the step.
    if (engine::GameObject* checkpoint = world().find("Chekpoint")) world().destroy(checkpoint);
    if (controller) controller->GearButtonClicked();
}

void JointScript::GoOn() {
    if (!isJoint) return;
    world().prefs().setInt(PrefKeys::CheckPointStatus, 1);
    engine::log::debug("changing target  go on ");
    if (engine::GameObject* camera = world().find("Main Camera"))
        camera->sendMessage("ChangeTarget");
    if (engine::GameObject* main = world().find("MAIN")) main->sendMessage("ChangeFinalTruck");
    if (cameraView) cameraView->setActive(true);
    if (ParkingPosition) ParkingPosition->setActive(true);
}
