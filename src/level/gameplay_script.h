#pragma once
// The one controller of the gameplay scene. The same scene serves every career level and free
// drive: at start it reads the stored mode, level, weather and steering scheme, wakes the chosen
// level's object group, puts the bus on its spawn point, applies the weather and shows the
// objective; once the player confirms, it runs the countdown and the fuel gauge every frame. The
// level's endings (completion, failure, time over with its advert offer, out of fuel) are
// operations here too, called by the objective and hazard triggers.
#include "engine/registry/registry.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"

#include <string>
#include <string_view>
#include <vector>

class GameplayScript : public engine::Component {
  public:
    using ObjectRef = engine::Ref<engine::GameObject>;

    // The newest live instance: taken when it wakes, let go when it is destroyed. A controller
    // whose scene failed to build never wakes, so it is never left here.
    static inline engine::Ref<GameplayScript> gsh;

    ObjectRef DashBoard;
    std::vector<ObjectRef> remainingControls;
    ObjectRef ObjectiveDialog;
    ObjectRef pauseDialog;
    ObjectRef LevelFailDialog;
    ObjectRef FreeModeBusDrop;
    ObjectRef LevelFailFuelDialog;
    ObjectRef LevelCompleteDialog;
    ObjectRef loading;
    std::vector<ObjectRef> controls;
    engine::Ref<engine::Text> objectiveText;
    ObjectRef Arrow;
    std::vector<ObjectRef> SpawnPointsFreeMode;
    bool isGameComplete = false;
    int selectedControls = 1;
    std::vector<ObjectRef> controlsArr;
    ObjectRef ControlsButton;
    engine::Sprite control1;
    engine::Sprite control2;
    engine::MaterialPtr nightSkyBox;
    engine::MaterialPtr DaySkyBox;
    ObjectRef Rain;
    ObjectRef SnowFall;
    engine::Ref<engine::Camera> main_cam;
    engine::Ref<engine::Camera> animatedCam;
    ObjectRef directionalLight;
    ObjectRef TimeBar;
    ObjectRef WatchVideoDialogue;
    engine::Ref<engine::Text> TimeText;
    ObjectRef GasBar;
    engine::Ref<engine::Image> GasFiller;
    engine::Ref<engine::Text> GameOverText;
    float totalTime = 0;
    float advertSeconds = 60;  // the countdown a watched advert gives after the time is over
    std::vector<float> levelTime;
    std::vector<ObjectRef> levels;
    std::vector<ObjectRef> SpownPoint;
    ObjectRef BUS;
    bool IsGameStarted = false;
    ObjectRef PauseButton;
    bool isTrailerAttached = false;
    engine::Ref<engine::Image> GearButton;
    engine::Sprite gearF;
    engine::Sprite gearR;
    ObjectRef ReverseSound;
    ObjectRef buttonClickSound;
    ObjectRef brakeSound;
    ObjectRef Sound;
    ObjectRef LevelCompelete;
    ObjectRef LevelFail;
    ObjectRef ThunderStorm;
    bool isRaining = false;
    int levelNumber = 1;
    bool isForward = true;
    std::vector<int> xpEachLevel;
    engine::Ref<engine::Text> levelCopmText;
    // Each career level's weather, index level - 1: presets joined by " + ", or "scene light".
    std::vector<std::string> levelWeather;
    // The vehicle a career level is driven in from its spawn instead of the bus, index level - 1;
    // a missing or empty entry keeps the bus. It is handed over through the scene's
    // VehicleHandover.
    std::vector<ObjectRef> levelVehicle;
    // The language-table key of each level's objective sentence, index level - 1.
    std::vector<std::string> levelObjective;
    // The failure dialog's line under its title that says what happened.
    engine::Ref<engine::Text> failReasonText;

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

    // Level play.
    void SetControls();
    void FreeMode();
    void ShowObjectiveDialog();
    void HideObjectiveDialog();
    void okButtonClicked();
    void ShowControls();
    void HideControls();
    void ControlSelectedButtonClicked();
    void GearButtonClicked();
    void pauseButtonClicked();
    void ShowPauseDialog();
    void resumeButtonClicked();
    void HidePauseDialog();
    void restartButtonClicked();
    void homeButtonClicked();
    void ShowEvadeUI();
    void StartEvading();
    void HideTimeBar();
    void HideEvadeUI() {}
    void StartFromCheckPoint() {}
    static std::string ToMinuteSeconds(float seconds);

    // Results.
    void GameComplete();
    void ShowLevelCompleteDialog();
    void GameOver();
    void ShowGameOverDialog();
    // Fails the level as ShowGameOverDialog does, saying why: `reasonKey` is the language
    // table's sentence under the dialog's title ("level.failed.water"...). Nothing when the
    // level has ended already.
    void failBecause(const std::string& reasonKey);
    void ShowRanOutFuelDialog();
    void TimeOver();
    void WatchvideoOnTimeOver();
    void watchvideoClicked();
    void HasWatchedVideo();
    void NoWatchVideoClicked();
    void setVolume();
    void NextButtonClicked();

    // Weather.
    void Sunny();
    void RainyDay();
    void Night();
    void RainyNight();
    // Snow zones: snow on with the rain suspended, and off with the rain back.
    void SnowFallStart();
    void SnowFallStop();

    static void describe(engine::TypeBuilder<GameplayScript>& t);
    // The level has ended (completed or failed) since its scene was loaded.
    bool hasEnded() const { return levelEnded; }

  private:
    // Set by the first ending (completion or failure) and kept until the scene is loaded anew;
    // isGameComplete is cleared on the way out (restart, Home, Next) while the scene still runs.
    bool levelEnded = false;
    // Free drive hides the fuel gauge, so its tank never runs dry.
    bool freeDrive = false;
    // An objective that came while the time-over offer was up, shown once the advert has paid.
    bool objectiveWaiting = false;
    bool timeOverOfferOpen() const;
    // Ends the level unless it has ended already; false when it had.
    bool endLevel();
    void closeLevelDialogs();
    int usableScheme(int scheme) const;

    enum class Weather { Sunny, Snowy, Night, RainyDay, RainyNight };
    void applyWeather(Weather w);
    void chooseWeather(int weather, std::string_view event);
    void applyCareerWeather();
    void applyFreeDriveWeather();
    void setSkies(const engine::MaterialPtr& sky);
    void setFog(const engine::MaterialPtr& sky, float density, float haze = 0.0f);
    void placeBus(engine::GameObject* spawn);
    void startInLevelVehicle(engine::GameObject* spawn);
    void playClick();
    void silenceVehicles();
    void showFailReason(const std::string& reasonKey);
    void holdVehicle();
    void playFailJingleAndFade();
    // Entry `index` of a per-level array, or null with a logged error naming the array.
    template <typename V>
    const V* levelEntry(const std::vector<V>& arr, const char* name, int level) const;
};
