/*
 * Runs the cockpit by showing and hiding scene objects, with sounds, clips and the bus body's
 * kinematic flag alongside. start picks the lamp set for the selected bus model, hides race and
 * race1 and schedules StopBus; StartEngine cancels that hold, frees the body and reveals the
 * driving controls. The indicator operations also reset one another's buttons, since they share
 * two lamps and one sound. Objects are mostly reached through small helpers that skip unset
 * references, so a scene may leave some out.
 */
#include "vehicle/dash_board_controls.h"

#include "core/bus_model.h"
#include "core/player_pref_tags.h"
#include "core/pref_keys.h"
#include "engine/anim/animation.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/base/log.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/light.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"
#include "engine/settings/settings_store.h"
#include "engine/ui/image.h"

namespace {

using ObjectRef = DashBoardControls::ObjectRef;

void show(const ObjectRef& o, bool active) {
    if (o) o->setActive(active);
}

// Starting a sound depends on the player's sound setting, but stop below does not, so a loop begun
// before the sound was switched off can still be silenced.
void play(const ObjectRef& o) {
    if (!PlayerPrefTags::isSoundOn || !o) return;
    if (auto* a = o->getComponent<engine::AudioSource>()) a->play();
}

void stop(const ObjectRef& o) {
    if (!o) return;
    if (auto* a = o->getComponent<engine::AudioSource>()) a->stop();
}

void playClip(const ObjectRef& o, const char* clip) {
    if (!o) return;
    if (auto* a = o->getComponent<engine::Animation>()) a->play(clip);
}

engine::Rigidbody* bodyOf(const ObjectRef& o) {
    return o ? o->getComponent<engine::Rigidbody>() : nullptr;
}

}  // namespace

void DashBoardControls::describe(engine::TypeBuilder<DashBoardControls>& t) {
    using D = DashBoardControls;
    // StopBus and TurnSeatBeltOff are also called by name through invoke, so renaming either means
    // changing those strings as well.
    t.field("bus", &D::bus)
        .field("Speedometer", &D::Speedometer)
        .field("gear_button", &D::gear_button)
        .field("race", &D::race)
        .field("race1", &D::race1)
        .field("engineStarUi", &D::engineStarUi)
        .field("engineStart", &D::engineStart)
        .field("hidenItemsBeforeStart", &D::hidenItemsBeforeStart)
        .field("LeftIndicator", &D::LeftIndicator)
        .field("rightIndicator", &D::rightIndicator)
        .field("leftOn", &D::leftOn)
        .field("leftOff", &D::leftOff)
        .field("rightOn", &D::rightOn)
        .field("rightOff", &D::rightOff)
        .field("neutralOn", &D::neutralOn)
        .field("neutralOff", &D::neutralOff)
        .field("indicatorSound", &D::indicatorSound)
        .field("IndicatorFOr1And3", &D::IndicatorFOr1And3)
        .field("IndicatorFOr1And3Left", &D::IndicatorFOr1And3Left)
        .field("IndicatorFOr1And3Right", &D::IndicatorFOr1And3Right)
        .field("frontLightFOr1And3", &D::frontLightFOr1And3)
        .field("BackLights1and3", &D::BackLights1and3)
        .field("IndicatorFOr2And4", &D::IndicatorFOr2And4)
        .field("IndicatorFOr2And4Left", &D::IndicatorFOr2And4Left)
        .field("IndicatorFOr2And4Right", &D::IndicatorFOr2And4Right)
        .field("frontLightFOr2And4", &D::frontLightFOr2And4)
        .field("BackLights2and4", &D::BackLights2and4)
        .field("frontLight", &D::frontLight)
        .field("BackLight", &D::BackLight)
        .field("frontLIghtOn", &D::frontLIghtOn)
        .field("highBeemUI", &D::highBeemUI)
        .field("frontLIghtOff", &D::frontLIghtOff)
        .field("lowBeemUI", &D::lowBeemUI)
        .field("hornSound", &D::hornSound)
        .field("SirenSound", &D::SirenSound)
        .field("SirenLights", &D::SirenLights)
        .field("SirenOnUi", &D::SirenOnUi)
        .field("SirenOffUi", &D::SirenOffUi)
        .field("SeatBeltUI", &D::SeatBeltUI)
        .field("SeatBeltSound", &D::SeatBeltSound)
        .field("panel", &D::panel)
        .field("panel_on", &D::panel_on)
        .field("panel_off", &D::panel_off)
        .field("warningText", &D::warningText)
        .field("currentBus", &D::currentBus)
        .op("StartEngine", &D::StartEngine)
        .op("StopBus", &D::StopBus)
        .op("delayShowEngineUI", &D::delayShowEngineUI)
        .op("LeftIndicatorClicked", &D::LeftIndicatorClicked)
        .op("LeftIndicatorStop", &D::LeftIndicatorStop)
        .op("rightIndicatorClicked", &D::rightIndicatorClicked)
        .op("rightIndicatorClickedStop", &D::rightIndicatorClickedStop)
        .op("neutralStart", &D::neutralStart)
        .op("neutralStop", &D::neutralStop)
        .op("frontLightClicked", &D::frontLightClicked)
        .op("highBeem", &D::highBeem)
        .op("frontLightoff", &D::frontLightoff)
        .op("lowBeem", &D::lowBeem)
        .op("HornButtonClicked", &D::HornButtonClicked)
        .op("SirenOn", &D::SirenOn)
        .op("SirenOff", &D::SirenOff)
        .op("SeatBelt", &D::SeatBelt)
        .op("playSeatBeltSound", &D::playSeatBeltSound)
        .op("TurnSeatBeltOff", &D::TurnSeatBeltOff)
        .op("panelOpen", &D::panelOpen)
        .op("panelClose", &D::panelClose)
        .op("HideAll", &D::HideAll)
        .op("ShowAll", &D::ShowAll)
        .op("hideText", &D::hideText);
}
BUSLINE_COMPONENT(DashBoardControls);

void DashBoardControls::start() {
    panelClose();
    // A stored number that is no model is model 1 here too, as for the body and the cameras.
    currentBus = BusModel::selected(world().prefs());
    // Both sets are written, one on and one off, so the choice does not depend on which lamps the
    // scene had active. currentBus is overwritten just above, so a value set in the scene does not
    // decide it.
    const bool cabA = BusModel::firstCab(currentBus);
    show(IndicatorFOr1And3, cabA);
    show(IndicatorFOr2And4, !cabA);
    show(IndicatorFOr2And4Left, !cabA);
    show(IndicatorFOr2And4Right, !cabA);
    show(IndicatorFOr1And3Left, cabA);
    show(IndicatorFOr1And3Right, cabA);
    show(frontLightFOr1And3, cabA);
    show(frontLightFOr2And4, !cabA);
    show(BackLights1and3, cabA);
    show(BackLights2and4, !cabA);
    show(race, false);
    show(race1, false);
    // The body is not yet frozen by this component for the first 0.1 s; waitingForEngine counts
    // this pending call as held so that the gap does not look like a running engine.
    invoke("StopBus", kStopBusDelay);
}

void DashBoardControls::StopBus() {
    if (auto* body = bodyOf(bus)) body->setIsKinematic(true);
}

void DashBoardControls::StartEngine() {
    // An engine started within the first tenth of a second (a key held while the level loads)
    // must not be frozen again by the start's own hold a moment later.
    cancelInvoke("StopBus");
    if (auto* body = bodyOf(bus)) body->setIsKinematic(false);
    play(engineStart);
    show(panel, true);
    panelOpen();
    // panelOpen has just hidden panel_on, so enabling its picture here shows only once panelClose
    // brings that button back.
    if (panel_on)
        if (auto* image = panel_on->getComponent<engine::Image>()) image->setEnabled(true);
    show(gear_button, true);
    show(race, true);
    show(Speedometer, true);
    show(race1, true);
    if (engineStarUi)
        if (auto* animator = engineStarUi->getComponent<engine::Animator>())
            animator->setEnabled(false);
    if (PlayerPrefTags::isSoundOn) playSeatBeltSound();
    // Hiding the button is also what makes waitingForEngine answer false, whatever the body's
    // state.
    show(engineStarUi, false);
}

bool DashBoardControls::waitingForEngine() const {
    const auto* body = bodyOf(bus);
    // A missing bus or body counts as held only while StopBus is pending; after that the answer is
    // false.
    const bool held = isInvoking("StopBus") || (body && body->isKinematic());
    return held && engineStarUi && engineStarUi->activeInHierarchy();
}

void DashBoardControls::delayShowEngineUI() {
    startRoutine(showEngineUiLater());
}

// The wait suspends only this routine, so delayShowEngineUI returns at once and the button appears
// 3 seconds later. The button alone does not hold the bus: waitingForEngine also needs the body
// kinematic or StopBus pending.
engine::Routine DashBoardControls::showEngineUiLater() {
    co_await engine::waitSeconds(kEngineUiDelay);
    show(engineStarUi, true);
}

void DashBoardControls::startIndicatorSound() {
    play(indicatorSound);
}

// The right and hazard pairs go back to their on buttons because this takes over the shared lamps
// and sound. From hazard, for example, the right lamp goes out, the left stays lit and neutralOff
// gives way to neutralOn.
void DashBoardControls::LeftIndicatorClicked() {
    startIndicatorSound();
    show(LeftIndicator, true);
    show(rightIndicator, false);
    show(leftOn, false);
    show(leftOff, true);
    show(rightOn, true);
    show(rightOff, false);
    show(neutralOn, true);
    show(neutralOff, false);
}

void DashBoardControls::LeftIndicatorStop() {
    stop(indicatorSound);
    show(LeftIndicator, false);
    show(leftOn, true);
    show(leftOff, false);
}

void DashBoardControls::rightIndicatorClicked() {
    startIndicatorSound();
    show(rightIndicator, true);
    show(LeftIndicator, false);
    show(leftOn, true);
    show(leftOff, false);
    show(rightOn, false);
    show(rightOff, true);
    show(neutralOn, true);
    show(neutralOff, false);
}

void DashBoardControls::rightIndicatorClickedStop() {
    stop(indicatorSound);
    show(rightIndicator, false);
    show(rightOn, true);
    show(rightOff, false);
}

void DashBoardControls::neutralStart() {
    startIndicatorSound();
    // Off and on again, so both lamps start their blink together.
    show(LeftIndicator, false);
    show(rightIndicator, false);
    show(LeftIndicator, true);
    show(rightIndicator, true);
    show(neutralOn, false);
    show(neutralOff, true);
    show(rightOn, true);
    show(rightOff, false);
    show(leftOn, true);
    show(leftOff, false);
}

// The left and right buttons are left alone, since neutralStart already returned both pairs to
// their on buttons.
void DashBoardControls::neutralStop() {
    stop(indicatorSound);
    show(LeftIndicator, false);
    show(rightIndicator, false);
    show(neutralOn, true);
    show(neutralOff, false);
}

// Sets the range on the first active one of the two lamp variants and stops there. Inactive
// variants are passed over, so while frontLight is hidden this changes nothing.
void DashBoardControls::setBeam(float range) {
    if (!frontLight) return;
    const auto& variants = frontLight->children();
    for (size_t i = 0; i < 2 && i < variants.size(); ++i) {
        engine::GameObject& variant = *variants[i];
        if (!variant.activeInHierarchy()) continue;
        if (variant.children().empty()) return;
        if (auto* light = variant.children()[0]->getComponent<engine::Light>())
            light->range = range;
        return;
    }
}

void DashBoardControls::frontLightClicked() {
    show(frontLight, true);
    show(BackLight, PlayerPrefTags::isNightScene);
    show(highBeemUI, true);
    show(frontLIghtOn, false);
    show(lowBeemUI, false);
    engine::log::debug("front light on");
    // Must follow show(frontLight, true), as setBeam skips variants that are not active in the
    // hierarchy. It also brings the range back to 50 after an earlier high beam left it at 60.
    setBeam(kLowBeamRange);
}

// The buttons lead round in a ring: frontLIghtOn gives way to highBeemUI, that to frontLIghtOff,
// and frontLightoff brings back frontLIghtOn.
void DashBoardControls::highBeem() {
    setBeam(kHighBeamRange);
    show(BackLight, PlayerPrefTags::isNightScene);
    show(highBeemUI, false);
    show(lowBeemUI, false);
    show(frontLIghtOff, true);
    show(frontLIghtOn, false);
    engine::log::debug("front light high");
}

void DashBoardControls::frontLightoff() {
    engine::log::debug("front light off");
    show(BackLight, false);
    show(frontLight, false);
    show(frontLIghtOff, false);
    show(frontLIghtOn, true);
    show(lowBeemUI, false);
    show(highBeemUI, false);
}

void DashBoardControls::lowBeem() {
    show(highBeemUI, true);
    show(lowBeemUI, false);
    show(frontLIghtOff, false);
    show(frontLIghtOn, false);
}

void DashBoardControls::HornButtonClicked() {
    play(hornSound);
}

// With sound switched off the lights and buttons still change; only the playing is skipped.
void DashBoardControls::SirenOn() {
    play(SirenSound);
    show(SirenLights, true);
    show(SirenOffUi, true);
    show(SirenOnUi, false);
}

void DashBoardControls::SirenOff() {
    show(SirenLights, false);
    stop(SirenSound);
    show(SirenOffUi, false);
    show(SirenOnUi, true);
}

void DashBoardControls::SeatBelt() {
    stop(SeatBeltSound);
    show(SeatBeltUI, false);
}

// The chime needs the belt reminder showing, so once SeatBelt has hidden it a later engine start
// stays quiet. Otherwise it sounds until TurnSeatBeltOff runs 20 seconds later, or SeatBelt stops
// it sooner.
void DashBoardControls::playSeatBeltSound() {
    if (!SeatBeltUI || !SeatBeltUI->activeInHierarchy() || !PlayerPrefTags::isSoundOn) return;
    play(SeatBeltSound);
    invoke("TurnSeatBeltOff", kSeatBeltChime);
}

void DashBoardControls::TurnSeatBeltOff() {
    stop(SeatBeltSound);
}

void DashBoardControls::panelOpen() {
    playClip(panel, "panelOpen");
    show(panel_on, false);
    show(panel_off, true);
}

void DashBoardControls::panelClose() {
    playClip(panel, "panelClose");
    show(panel_on, true);
    show(panel_off, false);
}

void DashBoardControls::HideAll() {
    for (const auto& o : hidenItemsBeforeStart) show(o, false);
}

// Shows every listed object, including ones that were already hidden before HideAll, since no
// earlier state is kept.
void DashBoardControls::ShowAll() {
    for (const auto& o : hidenItemsBeforeStart) show(o, true);
}

// The object is switched off as well as emptied, so showing a new warning takes both setting the
// text and activating the object.
void DashBoardControls::hideText() {
    if (!warningText) return;
    warningText->text.clear();
    warningText->gameObject().setActive(false);
}
