/*
 * Runs the main menu: it loads the sound and music settings and answers the buttons. awake()
 * copies the stored settings into the shared PlayerPrefTags flags and sets what is visible;
 * start() then turns to the music. From there a toggle changes flag, audio, button face and store
 * together, so the next awake() finds the same state. The rate dialog's answers differ in whether
 * they store "already rated" and whether they bring the main buttons back.
 */
#include "frontend/main_menu_script.h"

#include "core/player_pref_tags.h"
#include "core/pref_keys.h"
#include "engine/audio/audio_source.h"
#include "engine/base/log.h"
#include "engine/native/edition.h"
#include "engine/platform/platform_services.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"
#include "engine/settings/settings_store.h"
#include "frontend/menu_sound.h"
#include "publisher/constant.h"

void MainMenuScript::awake() {
    engine::SettingsStore& prefs = world().prefs();
    // "Music" other than 0 or 1 (a damaged store) leaves the flag as it was; any non-zero
    // "Sound" means on.
    const int music = prefs.getInt(PrefKeys::Music, 1);
    if (music == 1) PlayerPrefTags::isMusicOn = true;
    else if (music == 0) PlayerPrefTags::isMusicOn = false;
    else engine::log::warn("MainMenuScript: stored \"Music\" is {}; music stays as it was", music);
    PlayerPrefTags::isSoundOn = prefs.getInt(PrefKeys::Sound, 1) != 0;
    // The faces are drawn from the flags, so both flags must be set before these calls.
    showMusicFaces();
    showSoundFaces();
    menu::setActive(Sound, PlayerPrefTags::isSoundOn);
    showAll(true);
    menu::setActive(RateDialog, false);
}

void MainMenuScript::start() {
    // Started here rather than on creation: the music's object wakes after the menu's.
    menu::music(MM);
    Constant::instance().changeState(1);
    engine::SettingsStore& prefs = world().prefs();
    prefs.addInt(PrefKeys::ShowRateDialog, 1, 1);
}

// One of the two faces shows at a time, so each toggle has to call this after it changes the flag;
// musicFunction() relies on showMusicFaces() in the same way.
void MainMenuScript::showSoundFaces() {
    menu::setActive(soundOn, PlayerPrefTags::isSoundOn);
    menu::setActive(soundOff, !PlayerPrefTags::isSoundOn);
}

void MainMenuScript::showMusicFaces() {
    menu::setActive(musicOn, PlayerPrefTags::isMusicOn);
    menu::setActive(musicOff, !PlayerPrefTags::isMusicOn);
}

void MainMenuScript::SoundFunction() {
    // The click is asked for before the flag flips, while the old setting still holds.
    menu::click(buttonClickSound);
    PlayerPrefTags::isSoundOn = !PlayerPrefTags::isSoundOn;
    showSoundFaces();
    // The Sound object is active just while the flag is on, as awake() sets it up.
    menu::setActive(Sound, PlayerPrefTags::isSoundOn);
    world().prefs().setInt(PrefKeys::Sound, PlayerPrefTags::isSoundOn ? 1 : 0);
}

void MainMenuScript::musicFunction() {
    menu::click(buttonClickSound);
    // Without a music object, or one that has no audio source, the flag, the stored value and the
    // face still change; only the playback is left out.
    auto* source = MM ? MM->getComponent<engine::AudioSource>() : nullptr;
    if (PlayerPrefTags::isMusicOn) {
        PlayerPrefTags::isMusicOn = false;
        if (source) source->stop();
        world().prefs().setInt(PrefKeys::Music, 0);
    } else {
        PlayerPrefTags::isMusicOn = true;
        if (source) {
            // Looping is set before playing, so music switched back on does not end after one
            // pass.
            source->setLoop(true);
            source->play();
        }
        world().prefs().setInt(PrefKeys::Music, 1);
    }
    showMusicFaces();
}

void MainMenuScript::SettingButtonClicked() {
    menu::click(buttonClickSound);
    Constant::instance().changeState(4);
    menu::setActive(SettingDialogue, true);
}

// A negative build index means that the scene is not in the build. The menu then stays up with a
// warning in the log, instead of asking for a scene that cannot be loaded.
void MainMenuScript::loadIfBuilt(const char* scene) {
    // The level and bus choices are panels of this scene in our build; a build that ships them
    // as scenes of their own loads those.
    if (world().buildIndexOf(scene) < 0) {
        engine::log::warn("MainMenuScript: the build has no scene '{}'; staying here", scene);
        return;
    }
    world().loadScene(scene);
}

void MainMenuScript::PlayButtonClicked() {
    menu::click(buttonClickSound);
    loadIfBuilt("LevelSelection");
}

void MainMenuScript::CarSelectionButtonClicked() {
    menu::click(buttonClickSound);
    loadIfBuilt("TaxiSelection");
}

void MainMenuScript::RatebuttonClicked() {
    menu::click(buttonClickSound);
    // Stored on the click itself: whether the player goes on to leave a rating is not known here.
    world().prefs().setInt(PrefKeys::AlreadyRated, 1);
    engine::platform::analyticsEvent("Rate us button clicked");
    // The desktop edition has no store to rate in: the project's own page takes the rating.
    if (auto url = engine::Editions::of(world()).link("rate"); !url.empty())
        menu::openLink(world(), url);
    // The dialog closes and the main buttons return even when the edition has no rating link.
    menu::setActive(RateDialog, false);
    showAll(true);
}

// Feedback sets the same mark as a rating. Unlike RatebuttonClicked(), it leaves the dialog and
// the main buttons as they are.
void MainMenuScript::SendFeedbackClicked() {
    menu::click(buttonClickSound);
    world().prefs().setInt(PrefKeys::AlreadyRated, 1);
    if (auto url = engine::Editions::of(world()).link("feedback"); !url.empty())
        menu::openLink(world(), url);
}

// Puts the rating off: the dialog closes as for the other answers, but the "already rated" mark is
// not touched.
void MainMenuScript::NotNowButtonClicked() {
    menu::click(buttonClickSound);
    menu::setActive(RateDialog, false);
    showAll(true);
}

void MainMenuScript::neverButtonClicked() {
    menu::click(buttonClickSound);
    menu::setActive(RateDialog, false);
    showAll(true);
    // A refusal is stored as the same 1 as a rating, so readers of this key cannot tell the two
    // apart.
    world().prefs().setInt(PrefKeys::AlreadyRated, 1);
}

// The dialog comes as an argument, so one method serves several buttons; with null only the click
// is left. The main buttons are not touched, which is the work of ShowAll() and HideAll().
void MainMenuScript::HideDialogue(engine::GameObject* dialogue) {
    menu::click(buttonClickSound);
    if (dialogue) dialogue->setActive(false);
}

void MainMenuScript::ShowDialogue(engine::GameObject* dialogue) {
    menu::click(buttonClickSound);
    if (dialogue) dialogue->setActive(true);
}

void MainMenuScript::MoreGameClicked() {
    menu::click(buttonClickSound);
    engine::platform::analyticsEvent("More Games Button clicked");
}

void MainMenuScript::PrivacyPolicyClicked() {
    menu::click(buttonClickSound);
    menu::openLink(world(), privacyPolicyUrl);
    // Sent whether or not the page could be opened, so the event counts presses and not visits.
    engine::platform::analyticsEvent("Privacy Policy Button clicked");
}

// The silent form, for awake() and for handlers that have already clicked. ShowAll() and HideAll()
// are the button versions with the click; the names differ only in the first letter, so take care
// which one is called.
void MainMenuScript::showAll(bool shown) {
    menu::setActive(PlayButton, shown);
    menu::setActive(SettingButton, shown);
    menu::setActive(aboutUsButton, shown);
}

void MainMenuScript::ShowAll() {
    menu::click(buttonClickSound);
    showAll(true);
}

void MainMenuScript::HideAll() {
    menu::click(buttonClickSound);
    showAll(false);
}

void MainMenuScript::describe(engine::TypeBuilder<MainMenuScript>& t) {
    // The quoted names are separate from the C++ members: renaming a member does not change them,
    // and changing a quoted name changes what users of the registry have to ask for.
    t.field("PlayButton", &MainMenuScript::PlayButton)
        .field("SettingButton", &MainMenuScript::SettingButton)
        .field("aboutUsButton", &MainMenuScript::aboutUsButton)
        .field("RateDialog", &MainMenuScript::RateDialog)
        .field("SettingDialogue", &MainMenuScript::SettingDialogue)
        .field("buttonClickSound", &MainMenuScript::buttonClickSound)
        .field("MM", &MainMenuScript::MM)
        .field("Sound", &MainMenuScript::Sound)
        .field("soundOn", &MainMenuScript::soundOn)
        .field("soundOff", &MainMenuScript::soundOff)
        .field("musicOn", &MainMenuScript::musicOn)
        .field("musicOff", &MainMenuScript::musicOff)
        .field("privacyPolicyUrl", &MainMenuScript::privacyPolicyUrl)
        .op("SoundFunction", &MainMenuScript::SoundFunction)
        .op("musicFunction", &MainMenuScript::musicFunction)
        .op("SettingButtonClicked", &MainMenuScript::SettingButtonClicked)
        .op("PlayButtonClicked", &MainMenuScript::PlayButtonClicked)
        .op("CarSelectionButtonClicked", &MainMenuScript::CarSelectionButtonClicked)
        .op("RatebuttonClicked", &MainMenuScript::RatebuttonClicked)
        .op("SendFeedbackClicked", &MainMenuScript::SendFeedbackClicked)
        .op("NotNowButtonClicked", &MainMenuScript::NotNowButtonClicked)
        .op("neverButtonClicked", &MainMenuScript::neverButtonClicked)
        .op("HideDialogue", &MainMenuScript::HideDialogue)
        .op("ShowDialogue", &MainMenuScript::ShowDialogue)
        .op("MoreGameClicked", &MainMenuScript::MoreGameClicked)
        .op("PrivacyPolicyClicked", &MainMenuScript::PrivacyPolicyClicked)
        .op("ShowAll", &MainMenuScript::ShowAll)
        .op("HideAll", &MainMenuScript::HideAll);
}

BUSLINE_COMPONENT(MainMenuScript);
