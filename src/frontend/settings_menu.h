#pragma once
// The main menu's settings dialog: five pages (Audio, Display, Controls, Language, Controller)
// whose every change is stored at once and takes effect at once.
//
//   Audio     the music and sound volumes (sliders beside MainMenuScript's on/off switches)
//   Display   desktop fullscreen and the window size (through DisplayMode), the quality level,
//             vertical sync, the frame cap, the frame-rate readout and the on-screen controls
//             (through DisplayOptions)
//   Controls  the steering scheme, the controller's dead zone, and one row per bindable action
//             with its keyboard keys and its controller button; a row is rebound by clicking it
//             and pressing the new key (Escape cancels; a key another action holds is named and
//             may be taken over), and every binding can be reset
//   Language  Chinese or English, through the language manager, so every widget follows
//   Controller  steering, accelerator and brake each bound to a controller axis: a row shows the
//             axis, a live bar of what it gives, its dead zone, inversion and (pedals) whether it
//             travels the half or the full range; its axis is rebound by clicking it and moving
//             the new one (Escape cancels); vibration on or off. The page is the dialog's fifth
//             (index 4), its tab shown beside the controls page's
//
// The actions and the keys they ship with are scene data (`actions`, `actionKeys`), the same keys
// the gameplay scene's controls give; the dialog declares them, so they can be bound before a
// level was ever loaded.
#include "engine/registry/registry.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "ui/menu_focus.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

class SettingsMenu : public engine::Component {
  public:
    using ObjectRef = engine::Ref<engine::GameObject>;
    using TextRef = engine::Ref<engine::Text>;

    std::vector<ObjectRef> pages;     // Audio, Display, Controls, Language, Controller
    std::vector<ObjectRef> tabMarks;  // the selected look of each page's tab
    ObjectRef buttonClickSound;
    engine::Ref<MenuFocus> focus;

    engine::Ref<engine::Slider> musicVolume;
    engine::Ref<engine::Slider> soundVolume;
    engine::Ref<engine::Slider> padDeadZone;
    TextRef musicVolumeText;
    TextRef soundVolumeText;
    TextRef padDeadZoneText;

    TextRef fullscreenText;  // localised: on or off
    TextRef resolutionText;  // "1280 x 720"
    TextRef qualityText;     // localised level name: the text key "settings.quality.NAME"
    TextRef schemeText;      // localised scheme name
    TextRef vsyncText;       // localised: on or off
    TextRef frameCapText;    // localised cap: the text key "settings.framecap.NAME"
    TextRef frameRateText;   // localised: on or off
    TextRef onScreenControlsText;  // localised choice: the text key "settings.onscreen.NAME"

    std::vector<ObjectRef> languageMarks;  // the selected look of the Chinese and English buttons

    std::vector<std::string> actions;     // bindable actions, in the order of the rows
    std::vector<std::string> actionKeys;  // the keys each ships with, comma-separated
    std::vector<TextRef> keyTexts;        // each row's keyboard keys
    std::vector<TextRef> padTexts;        // each row's controller button
    ObjectRef captureDialog;              // "press a key for ..."
    TextRef captureAction;                // the action's name there (localised)
    ObjectRef conflictDialog;             // "... already drives ..."
    TextRef conflictKey;                  // the key
    TextRef conflictAction;               // the action that holds it (localised)

    // The controller page, one entry per row (steering, accelerator, brake).
    std::vector<TextRef> axisTexts;                    // the bound axis
    std::vector<engine::Ref<engine::Image>> axisBars;  // live value (steering: 0.5 is straight)
    std::vector<engine::Ref<engine::Slider>> axisDeadZones;
    std::vector<TextRef> axisDeadZoneTexts;
    std::vector<TextRef> axisInvertTexts;  // localised: on or off
    std::vector<TextRef> axisRangeTexts;   // the pedals' rows only: half or full travel
    TextRef vibrationText;
    ObjectRef axisCaptureDialog;  // "move the axis for ..."
    TextRef axisCaptureRole;
    int axisCaptureRow = -1;  // the axis row waiting for an axis (-1: none)

    // The row being rebound (-1: none) and whether the controller button is asked for.
    int captureRow = -1;
    bool capturePad = false;
    int page = 0;

    void awake() override;
    void update() override;

    void Open();
    void ShowPage(int index);
    void ToggleFullscreen();
    void NextResolution();
    void PreviousResolution();
    void NextQuality();
    void PreviousQuality();
    void NextScheme();
    void ToggleVSync();
    void NextFrameCap();
    void PreviousFrameCap();
    void ToggleFrameRate();
    void NextOnScreenControls();  // Auto, Always, Never, and round again
    void RebindKey(int row);
    void RebindPad(int row);
    void CancelRebind();
    void TakeOver();
    void ResetBindings();
    void SetLanguage(std::string code);
    void BindAxis(int row);
    void ToggleAxisInvert(int row);
    void ToggleAxisRange(int row);
    void ToggleVibration();
    void ResetAxes();

    static void describe(engine::TypeBuilder<SettingsMenu>& t);

  private:
    void click();
    void refresh();
    void showBindings();
    void stepResolution(int by);
    void stepQuality(int by);
    void stepFrameCap(int by);
    void startCapture(int row, bool pad);
    void endCapture();
    void captured(const std::string& key);
    bool apply(bool takeOver);
    void followSliders();
    void showAxes();
    void followAxes();
    void endAxisCapture();

    float heardMusic_ = -1, heardSound_ = -1, heardDeadZone_ = -1;
    int64_t captureFrame_ = -1;
    bool waiting_ = false;  // for the key of captureRow
    bool shownFullscreen_ = false;
    std::vector<std::string> pendingKeys_;  // what the row gets once a conflict is settled
    float heardAxisDeadZone_[3] = {-1, -1, -1};
    std::map<std::string, float> axisRest_;  // every axis when the axis capture began
};
