#pragma once
// The main panel of the menu scene: play, settings and about, the music and sound switches with
// their stored state, and the settings and rate dialogs. Opening the menu derives the shared
// music and sound flags from the store, so every later scene plays or keeps quiet as the player
// chose.
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/registry/registry.h"

#include <string>

class MainMenuScript : public engine::Component {
  public:
    using ObjectRef = engine::Ref<engine::GameObject>;

    ObjectRef PlayButton;
    ObjectRef SettingButton;
    ObjectRef aboutUsButton;
    ObjectRef RateDialog;
    ObjectRef SettingDialogue;
    ObjectRef buttonClickSound;
    ObjectRef MM;     // the menu music
    ObjectRef Sound;  // active only while sound is on
    ObjectRef soundOn;
    ObjectRef soundOff;
    ObjectRef musicOn;
    ObjectRef musicOff;
    std::string privacyPolicyUrl;

    void awake() override;
    void start() override;

    void SoundFunction();
    void musicFunction();
    void SettingButtonClicked();
    void PlayButtonClicked();
    void CarSelectionButtonClicked();
    void RatebuttonClicked();
    void SendFeedbackClicked();
    void NotNowButtonClicked();
    void neverButtonClicked();
    void HideDialogue(engine::GameObject* dialogue);
    void ShowDialogue(engine::GameObject* dialogue);
    void MoreGameClicked();
    void PrivacyPolicyClicked();
    void ShowAll();
    void HideAll();

    static void describe(engine::TypeBuilder<MainMenuScript>& t);

  private:
    void showAll(bool shown);
    void showSoundFaces();
    void showMusicFaces();
    void loadIfBuilt(const char* scene);
};
