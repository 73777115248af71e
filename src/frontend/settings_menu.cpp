/*
 * Shows the current settings on the dialog's pages and applies each change at once. Button
 * operations change an engine system or a preference, then call refresh() or a narrower show
 * method, which reads the values back. Sliders are polled in update() against the last values
 * heard. Capturing a key or an axis lasts over several frames: startCapture() or BindAxis() begins
 * it, update() watches the input, and the end methods close it. A key already in use adds a
 * further step, in which the row and its pending keys wait for the player's answer.
 */
#include "frontend/settings_menu.h"

#include "core/pref_keys.h"
#include "engine/audio/audio_system.h"
#include "engine/desktop/display_mode.h"
#include "engine/desktop/display_options.h"
#include "engine/input/input.h"
#include "engine/input/key_names.h"
#include "engine/base/log.h"
#include "engine/scene/object.h"
#include "engine/render/quality_settings.h"
#include "engine/settings/settings_store.h"
#include "engine/scene/world.h"
#include "frontend/menu_sound.h"
#include "publisher/localization_manager.h"
#include "publisher/localization_text.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

namespace {

// Joined with an action's name to form the key of its translated text, both for the capture dialog
// and for the conflict question.
constexpr const char* kActionTextPrefix = "settings.action.";

// A controller button as the player reads it on the pad: "A", "Start", "RB", "D-pad left".
std::string padLabel(const std::string& key) {
    // Only buttons whose label differs from the rest of their name are listed; the others fall
    // through to the cut below.
    static const std::pair<const char*, const char*> names[] = {
        {"PadLeftShoulder", "LB"}, {"PadRightShoulder", "RB"}, {"PadLeftStick", "LS"},
        {"PadRightStick", "RS"}, {"PadUp", "D-pad up"}, {"PadDown", "D-pad down"},
        {"PadLeft", "D-pad left"}, {"PadRight", "D-pad right"}};
    for (const auto& [name, label] : names)
        if (key == name) return label;
    // Drops the leading "Pad", so "PadStart" reads "Start". The key must have at least three
    // characters, or substr() throws; shown() passes only names that isPadKey() accepts.
    return key.substr(3);
}

// The keys of one device, as a row shows them: "Up / W", or a dash for none.
std::string shown(const std::vector<std::string>& keys, bool pad) {
    // An action keeps the keys of both devices in one list, and this picks out one side. For "Up",
    // "W" and "PadA" the keyboard label is "Up / W" and the pad label is "A".
    std::string out;
    for (const auto& k : keys) {
        if (engine::isPadKey(k) != pad) continue;
        out += (out.empty() ? "" : " / ") + (pad ? padLabel(k) : k);
    }
    return out.empty() ? "—" : out;
}

// A label the scene leaves unset is skipped, so a page need not have every text.
void setText(const engine::Ref<engine::Text>& t, const std::string& value) {
    if (t) t->text = value;
}

// Rounds to the nearest whole number, halves away from zero: 0.125 gives 12.5 and shows as 13%.
std::string percent(float fraction) { return fmt::format("{}%", int(std::lround(fraction * 100))); }

// The row number is the index into this table, the role texts below and the scene's axis lists, so
// all of them must keep one order. Steering has to stay first: the code tests for row 0 to centre
// its bar and to leave out the pedal-only range setting.
constexpr engine::DriveAxis kAxisRows[] = {engine::DriveAxis::Steer, engine::DriveAxis::Accelerator,
                                           engine::DriveAxis::Brake};
constexpr int kAxisRowCount = 3;
constexpr const char* kAxisRoleText[] = {"settings.axis.steer", "settings.axis.accel",
                                         "settings.axis.brake"};

// An axis as the controller page shows it: "LS X", "RT", "J0 Axis 2", or a dash for none.
std::string axisLabel(const std::string& source) {
    // Written in lower case because the source is lowered before the comparison; a new entry in
    // capitals would never match.
    static const std::pair<const char*, const char*> names[] = {
        {"horizontal", "LS X"}, {"vertical", "LS Y"},  {"rightx", "RS X"},
        {"righty", "RS Y"},     {"triggerleft", "LT"}, {"triggerright", "RT"}};
    if (source.empty()) return "—";
    std::string lower = source;
    // The cast matters: passing a negative char to tolower() is undefined behaviour.
    for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    for (const auto& [name, label] : names)
        if (lower == name) return label;
    int joystick = 0, axis = 0;
    // Both numbers must be read for the short form, so "joystick0.axis2" becomes "J0 Axis 2".
    // Anything else is shown as it is stored, with its own capitals.
    if (std::sscanf(lower.c_str(), "joystick%d.axis%d", &joystick, &axis) == 2)
        return fmt::format("J{} Axis {}", joystick, axis);
    return source;
}

}  // namespace

// Besides the scene references, `page` is registered here, so scene data can choose the page that
// awake() opens. The operations are listed under the names by which they can be called.
void SettingsMenu::describe(engine::TypeBuilder<SettingsMenu>& t) {
    t.field("pages", &SettingsMenu::pages)
        .field("tabMarks", &SettingsMenu::tabMarks)
        .field("buttonClickSound", &SettingsMenu::buttonClickSound)
        .field("focus", &SettingsMenu::focus)
        .field("musicVolume", &SettingsMenu::musicVolume)
        .field("soundVolume", &SettingsMenu::soundVolume)
        .field("padDeadZone", &SettingsMenu::padDeadZone)
        .field("musicVolumeText", &SettingsMenu::musicVolumeText)
        .field("soundVolumeText", &SettingsMenu::soundVolumeText)
        .field("padDeadZoneText", &SettingsMenu::padDeadZoneText)
        .field("fullscreenText", &SettingsMenu::fullscreenText)
        .field("resolutionText", &SettingsMenu::resolutionText)
        .field("qualityText", &SettingsMenu::qualityText)
        .field("schemeText", &SettingsMenu::schemeText)
        .field("vsyncText", &SettingsMenu::vsyncText)
        .field("frameCapText", &SettingsMenu::frameCapText)
        .field("frameRateText", &SettingsMenu::frameRateText)
        .field("onScreenControlsText", &SettingsMenu::onScreenControlsText)
        .field("languageMarks", &SettingsMenu::languageMarks)
        .field("actions", &SettingsMenu::actions)
        .field("actionKeys", &SettingsMenu::actionKeys)
        .field("keyTexts", &SettingsMenu::keyTexts)
        .field("padTexts", &SettingsMenu::padTexts)
        .field("captureDialog", &SettingsMenu::captureDialog)
        .field("captureAction", &SettingsMenu::captureAction)
        .field("conflictDialog", &SettingsMenu::conflictDialog)
        .field("conflictKey", &SettingsMenu::conflictKey)
        .field("conflictAction", &SettingsMenu::conflictAction)
        .field("captureRow", &SettingsMenu::captureRow)
        .field("capturePad", &SettingsMenu::capturePad)
        .field("page", &SettingsMenu::page)
        .op("Open", &SettingsMenu::Open)
        .op("ShowPage", &SettingsMenu::ShowPage)
        .op("ToggleFullscreen", &SettingsMenu::ToggleFullscreen)
        .op("NextResolution", &SettingsMenu::NextResolution)
        .op("PreviousResolution", &SettingsMenu::PreviousResolution)
        .op("NextQuality", &SettingsMenu::NextQuality)
        .op("PreviousQuality", &SettingsMenu::PreviousQuality)
        .op("NextScheme", &SettingsMenu::NextScheme)
        .op("ToggleVSync", &SettingsMenu::ToggleVSync)
        .op("NextFrameCap", &SettingsMenu::NextFrameCap)
        .op("PreviousFrameCap", &SettingsMenu::PreviousFrameCap)
        .op("ToggleFrameRate", &SettingsMenu::ToggleFrameRate)
        .op("NextOnScreenControls", &SettingsMenu::NextOnScreenControls)
        .op("RebindKey", &SettingsMenu::RebindKey)
        .op("RebindPad", &SettingsMenu::RebindPad)
        .op("CancelRebind", &SettingsMenu::CancelRebind)
        .op("TakeOver", &SettingsMenu::TakeOver)
        .op("ResetBindings", &SettingsMenu::ResetBindings)
        .field("axisTexts", &SettingsMenu::axisTexts)
        .field("axisBars", &SettingsMenu::axisBars)
        .field("axisDeadZones", &SettingsMenu::axisDeadZones)
        .field("axisDeadZoneTexts", &SettingsMenu::axisDeadZoneTexts)
        .field("axisInvertTexts", &SettingsMenu::axisInvertTexts)
        .field("axisRangeTexts", &SettingsMenu::axisRangeTexts)
        .field("vibrationText", &SettingsMenu::vibrationText)
        .field("axisCaptureDialog", &SettingsMenu::axisCaptureDialog)
        .field("axisCaptureRole", &SettingsMenu::axisCaptureRole)
        .field("axisCaptureRow", &SettingsMenu::axisCaptureRow)
        .op("SetLanguage", &SettingsMenu::SetLanguage)
        .op("BindAxis", &SettingsMenu::BindAxis)
        .op("ToggleAxisInvert", &SettingsMenu::ToggleAxisInvert)
        .op("ToggleAxisRange", &SettingsMenu::ToggleAxisRange)
        .op("ToggleVibration", &SettingsMenu::ToggleVibration)
        .op("ResetAxes", &SettingsMenu::ResetAxes);
}
BUSLINE_COMPONENT(SettingsMenu);

void SettingsMenu::awake() {
    // The two lists are matched by index. A surplus key list is ignored, and an action without one
    // is still declared, with no keys.
    if (actionKeys.size() != actions.size())
        engine::log::warn("SettingsMenu on '{}': {} actions but {} key lists; the missing ones ship "
                          "without keys",
                          gameObject().path(), actions.size(), actionKeys.size());
    engine::KeyBindings& b = world().system<engine::Input>().bindings();
    for (size_t i = 0; i < actions.size(); ++i) {
        // Stays empty when the action has no key list or when parsing fails. Both cases end in
        // value_or(), which declares the action with an empty list, so one bad entry does not stop
        // the ones after it.
        std::optional<std::vector<std::string>> keys;
        if (i < actionKeys.size() && !(keys = engine::KeyBindings::parseList(actionKeys[i])))
            engine::log::warn("SettingsMenu on '{}': '{}' is not a list of keys for '{}'", gameObject().path(),
                              actionKeys[i], actions[i]);
        b.declare(actions[i], keys.value_or(std::vector<std::string>{}));
    }

    const std::string quality = world().prefs().getString(engine::QualitySettings::kPrefKey, "");
    // A key that was never stored is normal and gives no warning; only a stored name that matches
    // no level does.
    if (world().prefs().hasKey(engine::QualitySettings::kPrefKey) &&
        world().system<engine::QualitySettings>().indexOf(quality) < 0)
        engine::log::warn("settings: the stored quality '{}' is not a level's name; the dialog shows {}",
                          quality, world().system<engine::QualitySettings>().current().name);
    const int scheme = world().prefs().getInt(PrefKeys::SelectedControls, 1);
    // The stored number is reported but not corrected. With 7 stored, refresh() shows the buttons
    // scheme, because only 2 means the wheel, and the next press of NextScheme() writes 2.
    if (scheme != 1 && scheme != 2)
        engine::log::warn("settings: the stored steering scheme {} is neither 1 nor 2; the dialog shows 1", scheme);

    // Scene data may have left a dialog active, while no capture is running yet, so all three are
    // closed before the first page shows.
    menu::setActive(captureDialog, false);
    menu::setActive(conflictDialog, false);
    menu::setActive(axisCaptureDialog, false);
    // Passes the current page as its own target, which sets up panels and tab marks without a
    // click sound.
    ShowPage(page);
    refresh();
}

void SettingsMenu::click() { menu::click(buttonClickSound); }

// Drops a capture or a conflict question left over from an earlier visit, then reads every value
// again, since settings may have changed while the dialog was closed.
void SettingsMenu::Open() {
    endCapture();
    endAxisCapture();
    menu::setActive(conflictDialog, false);
    refresh();
}

void SettingsMenu::ShowPage(int index) {
    // An index outside the list leaves the current page standing, so a wrongly wired button cannot
    // blank the dialog.
    if (index < 0 || size_t(index) >= pages.size()) {
        engine::log::warn("SettingsMenu: there is no page {}", index);
        return;
    }
    // Compared before `page` is overwritten, so pressing the tab that is already open makes no
    // sound.
    if (index != page) click();
    page = index;
    // A panel and its tab mark share one index. The two lists are walked separately, so they may
    // differ in length.
    for (size_t i = 0; i < pages.size(); ++i) menu::setActive(pages[i], int(i) == index);
    for (size_t i = 0; i < tabMarks.size(); ++i) menu::setActive(tabMarks[i], int(i) == index);
    // The steering row's dead zone follows the controls page's until it has its own.
    showAxes();
}

// --- what the pages show ----------------------------------------------------------------------

void SettingsMenu::refresh() {
    // The heard values are recorded together with what the sliders are given, because
    // followSliders() takes any difference between the two for a move by the player and applies
    // it.
    auto& audio = world().system<engine::AudioSystem>();
    heardMusic_ = audio.groupVolume(engine::AudioGroup::Music);
    heardSound_ = audio.groupVolume(engine::AudioGroup::Sound);
    heardDeadZone_ = world().system<engine::Input>().deadZone;
    if (musicVolume) musicVolume->setValue(heardMusic_);
    if (soundVolume) soundVolume->setValue(heardSound_);
    if (padDeadZone) padDeadZone->setValue(heardDeadZone_);
    setText(musicVolumeText, percent(heardMusic_));
    setText(soundVolumeText, percent(heardSound_));
    setText(padDeadZoneText, percent(heardDeadZone_));

    const auto& display = world().system<engine::DisplayMode>();
    // Remembered so that update() can tell when the mode changes by another way than this dialog.
    shownFullscreen_ = display.fullscreen();
    LocalizationText::show(fullscreenText.get(), shownFullscreen_ ? "common.on" : "common.off");
    setText(resolutionText, fmt::format("{} × {}", display.size().width, display.size().height));
    // The text key is built from the level's name: a level called "High" would look up
    // "settings.quality.High". Renaming a level therefore needs a matching text entry. The frame
    // cap and on-screen labels below are built the same way.
    LocalizationText::show(qualityText.get(),
                           "settings.quality." + world().system<engine::QualitySettings>().current().name);
    const auto& options = world().system<engine::DisplayOptions>();
    LocalizationText::show(vsyncText.get(), options.vsync() ? "common.on" : "common.off");
    LocalizationText::show(frameCapText.get(),
                           std::string("settings.framecap.") + engine::DisplayOptions::capName(options.frameCap()));
    LocalizationText::show(frameRateText.get(), options.showFrameRate() ? "common.on" : "common.off");
    LocalizationText::show(onScreenControlsText.get(), "settings.onscreen." + options.onScreenControls());
    const int scheme = world().prefs().getInt(PrefKeys::SelectedControls, 1);
    LocalizationText::show(schemeText.get(), scheme == 2 ? "settings.scheme.wheel" : "settings.scheme.buttons");

    const bool zh = LocalizationManager::GetInstance().isChinese();
    // Entry 0 marks Chinese and entry 1 English. With fewer than two entries neither is touched,
    // so a lone mark keeps its scene state.
    if (languageMarks.size() >= 2) {
        menu::setActive(languageMarks[0], zh);
        menu::setActive(languageMarks[1], !zh);
    }
    showBindings();
    showAxes();
}

// Writes the axis rows and the vibration label from the input system. Each list is checked against
// its own length, so a scene may supply only some columns. The dead zone given to a slider is also
// stored as heard, or followAxes() would take it for a drag and write it back as the axis's own
// value.
void SettingsMenu::showAxes() {
    const auto& input = world().system<engine::Input>();
    const engine::AxisBindings& axes = input.axisBindings();
    for (int i = 0; i < kAxisRowCount; ++i) {
        const engine::AxisBinding b = axes.binding(kAxisRows[i]);
        const size_t at = size_t(i);
        if (at < axisTexts.size()) setText(axisTexts[at], axisLabel(b.source));
        heardAxisDeadZone_[i] = b.deadZone;
        if (at < axisDeadZones.size() && axisDeadZones[at]) axisDeadZones[at]->setValue(b.deadZone);
        if (at < axisDeadZoneTexts.size()) setText(axisDeadZoneTexts[at], percent(b.deadZone));
        if (at < axisInvertTexts.size())
            LocalizationText::show(axisInvertTexts[at].get(),
                                   b.invert ? "common.on" : "common.off");
        // Steering has no range setting, so this list holds pedals only and runs one behind the
        // rows: row 1 uses entry 0 and row 2 uses entry 1.
        if (i > 0 && at - 1 < axisRangeTexts.size())
            LocalizationText::show(axisRangeTexts[at - 1].get(),
                                   b.fullRange ? "settings.axis.full" : "settings.axis.half");
    }
    LocalizationText::show(vibrationText.get(), input.vibration() ? "common.on" : "common.off");
}

// The live bars, and the dead-zone sliders as they are dragged.
void SettingsMenu::followAxes() {
    auto& input = world().system<engine::Input>();
    for (int i = 0; i < kAxisRowCount; ++i) {
        const size_t at = size_t(i);
        // An exact comparison of floats is enough here, since the heard value is a copy of the
        // slider's and differs only after a move.
        if (at < axisDeadZones.size() && axisDeadZones[at] &&
            axisDeadZones[at]->value != heardAxisDeadZone_[i]) {
            heardAxisDeadZone_[i] = axisDeadZones[at]->value;
            input.axisBindings().setDeadZone(kAxisRows[i], heardAxisDeadZone_[i]);
            // The label reads the binding back, so it shows the dead zone the input system kept
            // and not the one that was asked for.
            if (at < axisDeadZoneTexts.size())
                setText(axisDeadZoneTexts[at],
                        percent(input.axisBindings().binding(kAxisRows[i]).deadZone));
        }
        // activeInHierarchy() also takes the parents into account, so bars on a hidden page cost
        // no axis reading.
        if (at < axisBars.size() && axisBars[at] && axisBars[at]->gameObject().activeInHierarchy()) {
            const engine::AxisBinding b = input.axisBindings().binding(kAxisRows[i]);
            // An axis with no source counts as 0, which leaves a pedal bar empty and the steering
            // bar in the middle.
            const float v = b.source.empty()
                                ? 0.0f
                                : input.axisBindings().map(kAxisRows[i], input.stick(b.source));
            // Steering runs from -1 to 1 and has to fit a fill of 0 to 1: -1 gives 0, 0 gives 0.5
            // and 0.5 gives 0.75. Pedal values are used unchanged.
            axisBars[at]->setFillAmount(i == 0 ? (v + 1) / 2 : v);
        }
    }
}

void SettingsMenu::showBindings() {
    const engine::KeyBindings& b = world().system<engine::Input>().bindings();
    for (size_t i = 0; i < actions.size(); ++i) {
        // One list feeds both columns, and shown() splits it by device.
        const auto& keys = b.keys(actions[i]);
        if (i < keyTexts.size()) setText(keyTexts[i], shown(keys, false));
        if (i < padTexts.size()) setText(padTexts[i], shown(keys, true));
    }
}

void SettingsMenu::followSliders() {
    // A slider moved by a finger, a key or a script: its value is heard at once.
    if (musicVolume && musicVolume->value != heardMusic_) {
        // Stored first, so the change is handed to the audio system once and not on every later
        // frame.
        heardMusic_ = musicVolume->value;
        world().system<engine::AudioSystem>().setGroupVolume(engine::AudioGroup::Music, heardMusic_);
        setText(musicVolumeText, percent(heardMusic_));
    }
    if (soundVolume && soundVolume->value != heardSound_) {
        heardSound_ = soundVolume->value;
        world().system<engine::AudioSystem>().setGroupVolume(engine::AudioGroup::Sound, heardSound_);
        setText(soundVolumeText, percent(heardSound_));
    }
    if (padDeadZone && padDeadZone->value != heardDeadZone_) {
        auto& input = world().system<engine::Input>();
        input.setDeadZone(padDeadZone->value);
        // Keeps the slider's own value, while the label reads the input system's. If the input
        // system's value were stored and differed from the slider's, the test above would hold on
        // every frame.
        heardDeadZone_ = padDeadZone->value;
        setText(padDeadZoneText, percent(input.deadZone));
    }
}

// Runs the slider and axis polling first, then at most one capture. While an axis is awaited, the
// method returns before the key part, so a key press is not taken as a binding. A finished or
// cancelled capture also returns at once, since its state has just been cleared.
void SettingsMenu::update() {
    followSliders();
    followAxes();
    // F11 switches fullscreen behind the dialog's back.
    const bool full = world().system<engine::DisplayMode>().fullscreen();
    if (full != shownFullscreen_) {
        shownFullscreen_ = full;
        LocalizationText::show(fullscreenText.get(), full ? "common.on" : "common.off");
    }

    // The frame in which the capture began is skipped, so the press that opened it cannot also
    // cancel it.
    if (axisCaptureRow >= 0 && world().time().frameCount() != captureFrame_) {
        auto& input = world().system<engine::Input>();
        if (input.backPressed()) {
            CancelRebind();
            return;
        }
        const engine::DriveAxis role = kAxisRows[axisCaptureRow];
        // Compares the axes with where they stood when the capture began. As long as nothing is
        // found, the dialog stays open and the next frame tries again.
        if (auto found = engine::AxisBindings::detect(role, axisRest_, input.stickValues())) {
            auto& axes = input.axisBindings();
            axes.setSource(role, found->source);
            // Steering takes only the new source and keeps its stored direction; range does not
            // apply to it.
            if (role != engine::DriveAxis::Steer) {
                // The pedal's travel as it was found resting: at the end of its range or in the
                // middle.
                axes.setInvert(role, found->invert);
                axes.setFullRange(role, found->fullRange);
            }
            engine::log::info("settings: {} is now the axis '{}'",
                              engine::AxisBindings::roleName(role), found->source);
            click();
            endAxisCapture();
            showAxes();
        }
        return;
    }
    // Skips the opening frame here too: the key that pressed the row's button would otherwise
    // become the new binding.
    if (!waiting_ || world().time().frameCount() == captureFrame_) return;
    for (const std::string& key : world().system<engine::Input>().keysDown()) {
        // Escape cancels on either device, but the pad's back button only while a pad button is
        // awaited. During a keyboard capture it is skipped below like other pad keys.
        if (key == "Escape" || (capturePad && key == "PadBack")) {
            CancelRebind();
            return;
        }
        // The other device's keys, and keys no binding can name, leave the wait as it is.
        if (engine::isPadKey(key) != capturePad || !engine::canonicalKeyName(key)) continue;
        captured(key);
        // Only the first usable key of a frame counts. captured() may already have ended the
        // capture and set captureRow to -1, and a second call would then index `actions` out of
        // range.
        return;
    }
}

// --- display ------------------------------------------------------------------------------------

void SettingsMenu::ToggleFullscreen() {
    click();
    auto& display = world().system<engine::DisplayMode>();
    display.requestFullscreen(!display.fullscreen());
    // Shows the mode the display reports right after the request. If the switch comes through
    // later, update() notices the difference and corrects the label.
    refresh();
}

void SettingsMenu::NextResolution() { stepResolution(1); }
void SettingsMenu::PreviousResolution() { stepResolution(-1); }

void SettingsMenu::stepResolution(int by) {
    click();
    auto& display = world().system<engine::DisplayMode>();
    const auto choices = display.choices();
    if (choices.empty()) return;
    const engine::WindowSize now = display.size();
    // From the size the window has now: the next larger (or smaller) choice.
    int at = -1;
    for (size_t i = 0; i < choices.size(); ++i)
        if (choices[i] == now) at = int(i);
    int next;
    if (at >= 0) {
        // Adding the size keeps the left side from going negative, so the steps wrap round. With
        // four choices, stepping back from 0 gives (0 - 1 + 4) % 4 = 3, the last one.
        next = (at + by + int(choices.size())) % int(choices.size());
    } else {
        // For a window size that is not in the list. This relies on the choices running from small
        // to large by area. Between 1280 × 720, 1920 × 1080 and 2560 × 1440, a window of 1600 ×
        // 900 steps up to the second and down to the first. If nothing is larger, a step up goes
        // to the first choice; if everything is larger, a step down goes to the last.
        next = by > 0 ? 0 : int(choices.size()) - 1;
        for (size_t i = 0; i < choices.size(); ++i) {
            const bool larger = choices[i].width * choices[i].height > now.width * now.height;
            if (by > 0 && larger) { next = int(i); break; }
            if (by < 0 && !larger) next = int(i);
        }
    }
    display.requestSize(choices[size_t(next)]);
    refresh();
}

void SettingsMenu::NextQuality() { stepQuality(1); }
void SettingsMenu::PreviousQuality() { stepQuality(-1); }

void SettingsMenu::stepQuality(int by) {
    click();
    auto& q = world().system<engine::QualitySettings>();
    const int n = int(q.levels().size());
    // Also protects the clamp below, whose upper bound would be -1, under its lower bound, which
    // is undefined.
    if (n == 0) return;
    // Quality stops at both ends and does not wrap like the resolution, so a further press at the
    // top leaves the level unchanged.
    const int next = std::clamp(q.level() + by, 0, n - 1);
    q.setLevel(next);
    // Stored by name, the form in which awake() checks it. It is read after setLevel(), so it
    // names the new level.
    world().prefs().setString(engine::QualitySettings::kPrefKey, q.current().name);
    refresh();
}

void SettingsMenu::ToggleVSync() {
    click();
    auto& options = world().system<engine::DisplayOptions>();
    options.setVSync(!options.vsync());
    refresh();
}

void SettingsMenu::NextFrameCap() { stepFrameCap(1); }
void SettingsMenu::PreviousFrameCap() { stepFrameCap(-1); }

void SettingsMenu::stepFrameCap(int by) {
    click();
    auto& options = world().system<engine::DisplayOptions>();
    const auto& caps = engine::DisplayOptions::kCaps;
    // A cap that is not in the list gives the list's size as its index. The clamp then brings a
    // step in either direction to the last cap.
    const int at = int(std::find(caps.begin(), caps.end(), options.frameCap()) - caps.begin());
    options.setFrameCap(caps[size_t(std::clamp(at + by, 0, int(caps.size()) - 1))]);
    refresh();
}

void SettingsMenu::ToggleFrameRate() {
    click();
    auto& options = world().system<engine::DisplayOptions>();
    options.setShowFrameRate(!options.showFrameRate());
    refresh();
}

void SettingsMenu::NextOnScreenControls() {
    click();
    auto& options = world().system<engine::DisplayOptions>();
    const auto& choices = engine::DisplayOptions::kOnScreenChoices;
    const std::string now = options.onScreenControls();
    const size_t at = size_t(std::find(choices.begin(), choices.end(), now) - choices.begin());
    // Goes round the list: with three choices, index 2 leads to (2 + 1) % 3 = 0.
    options.setOnScreenControls(choices[(at + 1) % choices.size()]);
    refresh();
}

void SettingsMenu::NextScheme() {
    click();
    const int scheme = world().prefs().getInt(PrefKeys::SelectedControls, 1);
    // Written as a test for 2, so an unset or unknown number moves on to 2 and the setting is back
    // within its two values after one press.
    world().prefs().setInt(PrefKeys::SelectedControls, scheme == 2 ? 1 : 2);
    refresh();
}

// --- key bindings -------------------------------------------------------------------------------

void SettingsMenu::RebindKey(int row) { startCapture(row, false); }
void SettingsMenu::RebindPad(int row) { startCapture(row, true); }

// Begins waiting for a key of one device. captureRow and waiting_ together give the state: both
// set while a key is awaited, only captureRow set while the conflict question is open, neither
// when idle. The row is checked first, because captured() and apply() later use it as an index
// without a check.
void SettingsMenu::startCapture(int row, bool pad) {
    if (row < 0 || size_t(row) >= actions.size()) {
        engine::log::warn("SettingsMenu: there is no key row {}", row);
        return;
    }
    click();
    captureRow = row;
    capturePad = pad;
    // Noted so that update() ignores the press that brought the player here.
    captureFrame_ = world().time().frameCount();
    waiting_ = true;
    menu::setActive(conflictDialog, false);
    menu::setActive(captureDialog, true);
    LocalizationText::show(captureAction.get(), kActionTextPrefix + actions[size_t(row)]);
    if (focus) focus->hold(true);
}

// Returns to idle from either state and lets the focus move again. The conflict dialog is not
// closed here, so each caller does that itself. Clearing the pending keys also makes a late
// TakeOver() do nothing.
void SettingsMenu::endCapture() {
    captureRow = -1;
    waiting_ = false;
    pendingKeys_.clear();
    menu::setActive(captureDialog, false);
    if (focus) focus->hold(false);
}

void SettingsMenu::CancelRebind() {
    // Clicks only when there is something to cancel, because the reset operations also come
    // through here with nothing open.
    if (captureRow >= 0 || axisCaptureRow >= 0 || (conflictDialog && conflictDialog->activeSelf()))
        click();
    endCapture();
    endAxisCapture();
    menu::setActive(conflictDialog, false);
}

// Builds the action's new list and tries to assign it. With "Up", "W" and "PadA" bound, capturing
// "I" on the keyboard gives "I" and "PadA"; capturing "PadB" gives "Up", "W" and "PadB". Keyboard
// keys go in front of pad buttons either way. Pressing a key the row already has does not double
// it, since that device's old keys are left out.
void SettingsMenu::captured(const std::string& key) {
    const std::string& action = actions[size_t(captureRow)];
    const auto& now = world().system<engine::Input>().bindings().keys(action);
    // The new key replaces the device's keys of the row; the other device's stay. Escape stays
    // wherever it is: it is the back key, never taken by a capture.
    pendingKeys_.clear();
    if (!capturePad) pendingKeys_.push_back(key);
    for (const auto& k : now) {
        const bool sameDevice = engine::isPadKey(k) == capturePad;
        if (!sameDevice || k == "Escape") pendingKeys_.push_back(k);
    }
    if (capturePad) pendingKeys_.push_back(key);
    if (pendingKeys_.size() > engine::KeyBindings::kMaxKeys) pendingKeys_.resize(engine::KeyBindings::kMaxKeys);
    if (!apply(false)) {
        // Taken: the player decides. The capture is over; the focus moves to the question.
        waiting_ = false;
        // captureRow and pendingKeys_ are kept on purpose, because TakeOver() needs both to finish
        // the assignment.
        menu::setActive(captureDialog, false);
        if (focus) focus->hold(false);
    }
}

// Hands the pending keys to the bindings. A reported conflict opens the question with the disputed
// key and its present owner, returns false and leaves the capture state in place. Otherwise the
// capture ends and the result is true.
bool SettingsMenu::apply(bool takeOver) {
    // Taken before endCapture() sets captureRow to -1.
    const std::string action = actions[size_t(captureRow)];
    auto& b = world().system<engine::Input>().bindings();
    bool refused = false;
    if (auto conflict = b.assign(action, pendingKeys_, takeOver, &refused)) {
        menu::setActive(conflictDialog, true);
        setText(conflictKey, conflict->key);
        LocalizationText::show(conflictAction.get(), kActionTextPrefix + conflict->action);
        return false;
    }
    if (!refused) engine::log::info("settings: '{}' is now {}", action, fmt::join(b.keys(action), ","));
    endCapture();
    menu::setActive(conflictDialog, false);
    // Every row is written again and not just this one, since taking over a key can change the
    // other action's list too.
    showBindings();
    return true;
}

void SettingsMenu::TakeOver() {
    // Needs a row and a captured key, so a press while no question is open has no effect. Pending
    // keys are filled only by captured().
    if (captureRow < 0 || pendingKeys_.empty()) return;
    click();
    apply(true);
}

void SettingsMenu::ResetBindings() {
    click();
    CancelRebind();
    // The capture is closed before the reset, so a question still open cannot later put its
    // pending keys over the defaults.
    world().system<engine::Input>().bindings().resetAll();
    showBindings();
}

// --- language -----------------------------------------------------------------------------------

void SettingsMenu::SetLanguage(std::string code) {
    click();
    // Checked before choose() is called, so an unknown code from a button changes neither the
    // language nor the stored choice.
    if (code != LocalizationManager::chinese && code != LocalizationManager::english) {
        engine::log::warn("SettingsMenu: '{}' is not a language of the game", code);
        return;
    }
    LocalizationManager::GetInstance().choose(code);  // kept for the next start as well
    // Moves the language marks and writes the dialog's value labels again in the new language.
    refresh();
}

// --- controller axes ----------------------------------------------------------------------------

void SettingsMenu::BindAxis(int row) {
    if (row < 0 || row >= kAxisRowCount) {
        engine::log::warn("SettingsMenu: there is no axis row {}", row);
        return;
    }
    click();
    // Ends a key capture first, so that only one kind of input is awaited. This must come before
    // the focus is held below, because endCapture() releases it.
    endCapture();
    menu::setActive(conflictDialog, false);
    axisCaptureRow = row;
    captureFrame_ = world().time().frameCount();
    // An axis counts as moved from where it rests now (a wheel pedal rests at one end).
    axisRest_ = world().system<engine::Input>().stickValues();
    menu::setActive(axisCaptureDialog, true);
    LocalizationText::show(axisCaptureRole.get(), kAxisRoleText[row]);
    if (focus) focus->hold(true);
}

void SettingsMenu::endAxisCapture() {
    // Does nothing when no axis is awaited, so Open() and CancelRebind() can call it without
    // asking.
    if (axisCaptureRow < 0) return;
    axisCaptureRow = -1;
    axisRest_.clear();
    menu::setActive(axisCaptureDialog, false);
    if (focus) focus->hold(false);
}

void SettingsMenu::ToggleAxisInvert(int row) {
    if (row < 0 || row >= kAxisRowCount) {
        engine::log::warn("SettingsMenu: there is no axis row {}", row);
        return;
    }
    click();
    auto& axes = world().system<engine::Input>().axisBindings();
    // Reads the stored flag and writes its opposite; showAxes() then shows the result.
    axes.setInvert(kAxisRows[row], !axes.binding(kAxisRows[row]).invert);
    showAxes();
}

void SettingsMenu::ToggleAxisRange(int row) {
    // Starts at 1 because row 0 is steering, which has no half or full range. Rows 1 and 2 are the
    // accelerator and the brake.
    if (row < 1 || row >= kAxisRowCount) {
        engine::log::warn("SettingsMenu: axis row {} has no pedal travel", row);
        return;
    }
    click();
    auto& axes = world().system<engine::Input>().axisBindings();
    axes.setFullRange(kAxisRows[row], !axes.binding(kAxisRows[row]).fullRange);
    showAxes();
}

void SettingsMenu::ToggleVibration() {
    click();
    auto& input = world().system<engine::Input>();
    input.setVibration(!input.vibration());
    // The vibration label is written by showAxes(), so the full refresh is not needed.
    showAxes();
}

void SettingsMenu::ResetAxes() {
    click();
    // Ends a waiting axis capture before the reset, so a movement in a later frame cannot replace
    // a default just restored.
    CancelRebind();
    auto& axes = world().system<engine::Input>().axisBindings();
    // Resets the roles that have a row here, one at a time, and leaves the key bindings as they
    // are.
    for (engine::DriveAxis role : kAxisRows) axes.reset(role);
    showAxes();
}
