#pragma once
// The cockpit's switch panel. A level begins with the bus frozen and the driving controls hidden;
// the engine button releases the bus and brings up the panel, the gear, the pedals and the
// speedometer. Every switch is a pair of buttons, one turning its function on and one turning it
// off, and each operation switches lamps, sounds and buttons: which buttons are visible is the
// switch's state, so the component keeps none of its own and never checks it before acting.
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/registry/registry.h"
#include "engine/ui/text.h"

#include <vector>

class DashBoardControls : public engine::Component {
  public:
    using ObjectRef = engine::Ref<engine::GameObject>;

    // Bus and driving UI.
    ObjectRef bus;
    ObjectRef Speedometer;
    ObjectRef gear_button;
    ObjectRef race;
    ObjectRef race1;
    ObjectRef engineStarUi;
    ObjectRef engineStart;
    std::vector<ObjectRef> hidenItemsBeforeStart;
    // Indicators.
    ObjectRef LeftIndicator;
    ObjectRef rightIndicator;
    ObjectRef leftOn, leftOff;
    ObjectRef rightOn, rightOff;
    ObjectRef neutralOn, neutralOff;
    ObjectRef indicatorSound;
    // The lamp sets: one fits bus models 1 and 3, the other every other model.
    ObjectRef IndicatorFOr1And3, IndicatorFOr1And3Left, IndicatorFOr1And3Right;
    ObjectRef frontLightFOr1And3, BackLights1and3;
    ObjectRef IndicatorFOr2And4, IndicatorFOr2And4Left, IndicatorFOr2And4Right;
    ObjectRef frontLightFOr2And4, BackLights2and4;
    // Headlights: the first and second children of frontLight are the two lamp variants; the
    // first child of each carries the light whose range is the beam.
    ObjectRef frontLight;
    ObjectRef BackLight;
    ObjectRef frontLIghtOn, highBeemUI, frontLIghtOff, lowBeemUI;
    // Horn and siren.
    ObjectRef hornSound;
    ObjectRef SirenSound;
    ObjectRef SirenLights;
    ObjectRef SirenOnUi, SirenOffUi;
    // Seat belt.
    ObjectRef SeatBeltUI;
    ObjectRef SeatBeltSound;
    // The slide-out panel, with the clips "panelOpen" and "panelClose".
    ObjectRef panel;
    ObjectRef panel_on, panel_off;
    engine::Ref<engine::Text> warningText;
    int currentBus = 1;

    static constexpr float kStopBusDelay = 0.1f;
    static constexpr float kSeatBeltChime = 20.0f;
    static constexpr float kEngineUiDelay = 3.0f;
    static constexpr float kLowBeamRange = 50.0f;
    static constexpr float kHighBeamRange = 60.0f;

    void start() override;

    void StartEngine();
    void StopBus();
    void delayShowEngineUI();
    void LeftIndicatorClicked();
    void LeftIndicatorStop();
    void rightIndicatorClicked();
    void rightIndicatorClickedStop();
    void neutralStart();
    void neutralStop();
    void frontLightClicked();
    void highBeem();
    void frontLightoff();
    void lowBeem();
    void HornButtonClicked();
    void SirenOn();
    void SirenOff();
    void SeatBelt();
    void playSeatBeltSound();
    void TurnSeatBeltOff();
    void panelOpen();
    void panelClose();
    void HideAll();
    void ShowAll();
    void hideText();

    // Whether the engine is still to be started: the engine button is up and the bus is held.
    bool waitingForEngine() const;

    static void describe(engine::TypeBuilder<DashBoardControls>& t);

  private:
    engine::Routine showEngineUiLater();
    void setBeam(float range);
    void startIndicatorSound();
};
