/*
 * Runs one level from its set-up to its result. Start-up reads the stored mode and either begins
 * free drive at once or prepares a career level (scenery, time, vehicle, weather) and waits behind
 * the objective dialog. The frame update then counts time and fuel down while the level is started
 * and not complete. Finishing, failing and running out of fuel all pass through endLevel(), which
 * latches levelEnded so that one result is shown; the button handlers test that latch where a late
 * press could disturb the result. Settings, cash, progress and the next scene's name travel
 * through the stored preferences.
 */
#include "level/gameplay_script.h"

#include "level/desktop_manners.h"

#include "core/cash.h"
#include "core/player_pref_tags.h"
#include "core/pref_keys.h"
#include "engine/audio/audio_source.h"
#include "engine/base/log.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/rigidbody_pause.h"
#include "engine/physics/vehicle_controller.h"
#include "engine/render/render_settings.h"
#include "engine/render/skybox.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"
#include "engine/settings/settings_store.h"
#include "level/desktop_manners.h"
#include "level/snow_weather.h"
#include "publisher/constant.h"
#include "publisher/localization_text.h"
#include "vehicle/all_engine_sounds.h"
#include "vehicle/bus_engine_sound_handler.h"
#include "vehicle/bus_standard_input.h"
#include "vehicle/vehicle_handover.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace {

// 94, 109, 167 out of 255: the dim blue of night and rain.
constexpr engine::Color kWeatherAmbient{0.36862746f, 0.42745098f, 0.654902f, 1.0f};
// Distance fog of each weather (exp2(-(density * distance)^2)): clear days see the far hills fade
// into the horizon at about a kilometre, rain and snow close in to a few hundred metres.
constexpr float kFogSunny = 0.0011f;
constexpr float kFogSnowy = 0.0032f;
constexpr float kFogNight = 0.0026f;
constexpr float kFogRainyDay = 0.0042f;
// The product density * distance reaches 1 at 200 units here, against about 909 units for
// kFogSunny.
constexpr float kFogRainyNight = 0.0050f;
// Rain greys the day's horizon.
constexpr engine::Color kRainHaze{0.62f, 0.66f, 0.70f, 1.0f};
// Added to the fill amount of the gas bar, so a fill of 1 lasts 500 seconds of counting.
constexpr float kFuelPerSecond = -0.002f;
// About 55 hours: free drive uses the same countdown as a career level, only too long to run out
// in play.
constexpr float kFreeDriveSeconds = 200000;

// An empty slot is skipped, so a scene may leave any object passed here unset.
void setActive(const engine::Ref<engine::GameObject>& o, bool active) {
    if (o) o->setActive(active);
}

// Null when the object is unset or carries no source; callers test the result before they use it.
engine::AudioSource* audioOf(const engine::Ref<engine::GameObject>& o) {
    return o ? o->getComponent<engine::AudioSource>() : nullptr;
}

// The analytics hook reports nowhere; the line keeps the event visible when debugging.
void report(std::string_view event, std::string_view value = {}) {
    engine::log::debug("analytics: {} {}", event, value);
}

}  // namespace

void GameplayScript::awake() {
    gsh = this;
}

void GameplayScript::onDestroy() {
    // Cleared only while it still points here, so a script that has registered itself since keeps
    // its place.
    if (gsh == this) gsh.reset();
    // A level destroyed while frozen would otherwise leave the world's time scale at 0.
    releaseDesktopManners(world());
}

void GameplayScript::describe(engine::TypeBuilder<GameplayScript>& t) {
    t.field("DashBoard", &GameplayScript::DashBoard)
        .field("remainingControls", &GameplayScript::remainingControls)
        .field("ObjectiveDialog", &GameplayScript::ObjectiveDialog)
        .field("pauseDialog", &GameplayScript::pauseDialog)
        .field("LevelFailDialog", &GameplayScript::LevelFailDialog)
        .field("FreeModeBusDrop", &GameplayScript::FreeModeBusDrop)
        .field("LevelFailFuelDialog", &GameplayScript::LevelFailFuelDialog)
        .field("LevelCompleteDialog", &GameplayScript::LevelCompleteDialog)
        .field("loading", &GameplayScript::loading)
        .field("controls", &GameplayScript::controls)
        .field("objectiveText", &GameplayScript::objectiveText)
        .field("Arrow", &GameplayScript::Arrow)
        .field("SpawnPointsFreeMode", &GameplayScript::SpawnPointsFreeMode)
        .field("isGameComplete", &GameplayScript::isGameComplete)
        .field("selectedControls", &GameplayScript::selectedControls)
        .field("controlsArr", &GameplayScript::controlsArr)
        .field("ControlsButton", &GameplayScript::ControlsButton)
        .field("control1", &GameplayScript::control1)
        .field("control2", &GameplayScript::control2)
        .field("nightSkyBox", &GameplayScript::nightSkyBox)
        .field("DaySkyBox", &GameplayScript::DaySkyBox)
        .field("Rain", &GameplayScript::Rain)
        .field("SnowFall", &GameplayScript::SnowFall)
        .field("main_cam", &GameplayScript::main_cam)
        .field("animatedCam", &GameplayScript::animatedCam)
        .field("directionalLight", &GameplayScript::directionalLight)
        .field("TimeBar", &GameplayScript::TimeBar)
        .field("WatchVideoDialogue", &GameplayScript::WatchVideoDialogue)
        .field("TimeText", &GameplayScript::TimeText)
        .field("GasBar", &GameplayScript::GasBar)
        .field("GasFiller", &GameplayScript::GasFiller)
        .field("GameOverText", &GameplayScript::GameOverText)
        .field("totalTime", &GameplayScript::totalTime)
        .field("advertSeconds", &GameplayScript::advertSeconds)
        .field("levelTime", &GameplayScript::levelTime)
        .field("levels", &GameplayScript::levels)
        .field("SpownPoint", &GameplayScript::SpownPoint)
        .field("BUS", &GameplayScript::BUS)
        .field("IsGameStarted", &GameplayScript::IsGameStarted)
        .field("PauseButton", &GameplayScript::PauseButton)
        .field("isTrailerAttached", &GameplayScript::isTrailerAttached)
        .field("GearButton", &GameplayScript::GearButton)
        .field("gearF", &GameplayScript::gearF)
        .field("gearR", &GameplayScript::gearR)
        .field("ReverseSound", &GameplayScript::ReverseSound)
        .field("buttonClickSound", &GameplayScript::buttonClickSound)
        .field("brakeSound", &GameplayScript::brakeSound)
        .field("Sound", &GameplayScript::Sound)
        .field("LevelCompelete", &GameplayScript::LevelCompelete)
        .field("LevelFail", &GameplayScript::LevelFail)
        .field("ThunderStorm", &GameplayScript::ThunderStorm)
        .field("isRaining", &GameplayScript::isRaining)
        .field("levelNumber", &GameplayScript::levelNumber)
        .field("isForward", &GameplayScript::isForward)
        .field("xpEachLevel", &GameplayScript::xpEachLevel)
        .field("levelCopmText", &GameplayScript::levelCopmText);
    t.field("levelWeather", &GameplayScript::levelWeather);
    t.field("levelVehicle", &GameplayScript::levelVehicle);
    t.field("levelObjective", &GameplayScript::levelObjective);
    t.field("failReasonText", &GameplayScript::failReasonText);
    // The string "setVolume" below must match the one in playFailJingleAndFade(), which asks for
    // that call by name.
    t.op("SetControls", &GameplayScript::SetControls)
        .op("FreeMode", &GameplayScript::FreeMode)
        .op("ShowObjectiveDialog", &GameplayScript::ShowObjectiveDialog)
        .op("HideObjectiveDialog", &GameplayScript::HideObjectiveDialog)
        .op("okButtonClicked", &GameplayScript::okButtonClicked)
        .op("ShowControls", &GameplayScript::ShowControls)
        .op("HideControls", &GameplayScript::HideControls)
        .op("ControlSelectedButtonClicked", &GameplayScript::ControlSelectedButtonClicked)
        .op("GearButtonClicked", &GameplayScript::GearButtonClicked)
        .op("pauseButtonClicked", &GameplayScript::pauseButtonClicked)
        .op("ShowPauseDialog", &GameplayScript::ShowPauseDialog)
        .op("resumeButtonClicked", &GameplayScript::resumeButtonClicked)
        .op("HidePauseDialog", &GameplayScript::HidePauseDialog)
        .op("restartButtonClicked", &GameplayScript::restartButtonClicked)
        .op("homeButtonClicked", &GameplayScript::homeButtonClicked)
        .op("ShowEvadeUI", &GameplayScript::ShowEvadeUI)
        .op("StartEvading", &GameplayScript::StartEvading)
        .op("HideTimeBar", &GameplayScript::HideTimeBar)
        .op("HideEvadeUI", &GameplayScript::HideEvadeUI)
        .op("StartFromCheckPoint", &GameplayScript::StartFromCheckPoint)
        .op("GameComplete", &GameplayScript::GameComplete)
        .op("ShowLevelCompleteDialog", &GameplayScript::ShowLevelCompleteDialog)
        .op("GameOver", &GameplayScript::GameOver)
        .op("ShowGameOverDialog", &GameplayScript::ShowGameOverDialog)
        .op("ShowRanOutFuelDialog", &GameplayScript::ShowRanOutFuelDialog)
        .op("TimeOver", &GameplayScript::TimeOver)
        .op("WatchvideoOnTimeOver", &GameplayScript::WatchvideoOnTimeOver)
        .op("watchvideoClicked", &GameplayScript::watchvideoClicked)
        .op("HasWatchedVideo", &GameplayScript::HasWatchedVideo)
        .op("NoWatchVideoClicked", &GameplayScript::NoWatchVideoClicked)
        .op("setVolume", &GameplayScript::setVolume)
        .op("NextButtonClicked", &GameplayScript::NextButtonClicked)
        .op("Sunny", &GameplayScript::Sunny)
        .op("RainyDay", &GameplayScript::RainyDay)
        .op("Night", &GameplayScript::Night)
        .op("RainyNight", &GameplayScript::RainyNight)
        .op("SnowFallStart", &GameplayScript::SnowFallStart)
        .op("SnowFallStop", &GameplayScript::SnowFallStop);
}
BUSLINE_COMPONENT(GameplayScript);

// Levels count from 1 and the vectors from 0, so level 3 reads index 2. A number outside the
// vector is logged and gives null, and the caller then leaves that one step out instead of
// stopping the set-up. The steering schemes, 1 and 2, are looked up the same way. The pointer
// leads into the vector itself and must not be kept across a change to it.
template <typename V>
const V* GameplayScript::levelEntry(const std::vector<V>& arr, const char* name, int level) const {
    if (level >= 1 && size_t(level) <= arr.size()) return &arr[size_t(level - 1)];
    engine::log::error("GameplayScript on '{}': {} has no entry for level {} ({} entries)",
                       gameObject().path(), name, level, arr.size());
    return nullptr;
}

void GameplayScript::start() {
    auto& prefs = world().prefs();
    setActive(Sound, prefs.getInt(PrefKeys::Sound, 1) != 0);
    isForward = true;
    // The vehicle's engine sound follows the music setting, while the brake sound below follows
    // the sound setting.
    if (!PlayerPrefTags::isMusicOn && BUS)
        if (auto* engineSound = BUS->getComponent<BusEngineSoundHandler>())
            engineSound->setEnabled(false);
    if (!PlayerPrefTags::isSoundOn)
        if (auto* brake = audioOf(brakeSound)) brake->setVolume(0);
    isTrailerAttached = false;
    setActive(ThunderStorm, false);
    IsGameStarted = false;
    // The stored scheme may be out of range; SetControls() corrects it and writes the corrected
    // value back, so ShowControls() later reads a usable one.
    selectedControls = prefs.getInt(PrefKeys::SelectedControls, 1);
    SetControls();
    isGameComplete = false;

    const int mode = prefs.getInt(PrefKeys::FreeMode, 0);
    if (mode == 1) {
        applyFreeDriveWeather();
        FreeMode();
        return;
    }
    // With an unknown mode IsGameStarted stays false, so update() counts neither time nor fuel.
    if (mode != 0) {
        engine::log::warn(
            "GameplayScript: stored FreeMode {} is neither career nor free drive; "
            "no level is set up",
            mode);
        return;
    }

    levelNumber = prefs.getInt(PrefKeys::CurrentLevel, 1);
    report("Level Number", std::to_string(levelNumber));
    if (auto* group = levelEntry(levels, "levels", levelNumber)) setActive(*group, true);
    // Without an entry for the level, totalTime keeps the value the scene gave it.
    if (auto* seconds = levelEntry(levelTime, "levelTime", levelNumber)) totalTime = *seconds;
    if (auto* spawn = levelEntry(SpownPoint, "SpownPoint", levelNumber)) {
        // The bus is placed first even if the level has a vehicle of its own: should the handover
        // be impossible, the bus already stands at the spawn point and the level can be driven in
        // it.
        placeBus(spawn->get());
        startInLevelVehicle(spawn->get());
    }
    applyCareerWeather();
    if (auto* key = levelEntry(levelObjective, "levelObjective", levelNumber))
        LocalizationText::show(objectiveText.get(), *key);
    // IsGameStarted is still false here, so the countdown and the fuel stand still until
    // okButtonClicked() accepts the objective.
    ShowObjectiveDialog();
}

void GameplayScript::update() {
    // Comes before the levelEnded test because an ended level must still give the pointer back and
    // freeze with the window.
    keepDesktopManners(*this);
    // An ended level counts and tests nothing more, even once the way out has cleared
    // isGameComplete: no second ending, no offer over the result, nothing logged every frame.
    if (levelEnded) return;
    if (!isGameComplete && IsGameStarted) {
        // The last tick takes totalTime below zero and the offer of more time follows on the next
        // frame. For example, 0.01 left and a frame of 0.016 give -0.006, shown as "0 : 00"; the
        // next update() finds it negative and takes the other branch.
        if (totalTime >= 0) {
            const float dt = world().time().deltaTime();
            totalTime -= dt;
            if (TimeText) TimeText->text = ToMinuteSeconds(totalTime);
            if (GasFiller && !freeDrive)
                GasFiller->setFillAmount(GasFiller->fillAmount() + dt * kFuelPerSecond);
        } else {
            WatchvideoOnTimeOver();
        }
    }
    // Stands outside the countdown's condition, so an empty gas bar ends the level even while the
    // countdown is halted. Once that has happened, the levelEnded test above keeps this line from
    // being reached again.
    if (GasFiller && GasFiller->fillAmount() == 0.0f) ShowRanOutFuelDialog();
}

// Sets position and rotation only. When something is missing nothing moves, and the log names BUS
// first if both are absent.
void GameplayScript::placeBus(engine::GameObject* spawn) {
    if (!spawn || !BUS) {
        engine::log::error("GameplayScript on '{}': no {} to place the bus", gameObject().path(),
                           BUS ? "spawn point" : "BUS");
        return;
    }
    BUS->transform().setPosition(spawn->transform().position());
    BUS->transform().setEulerAngles(spawn->transform().eulerAngles());
}

void GameplayScript::startInLevelVehicle(engine::GameObject* spawn) {
    // A list too short for the level, or an empty entry, simply means the level is driven in the
    // bus. That is why this does not go through levelEntry(), which would log an error.
    if (levelNumber < 1 || size_t(levelNumber) > levelVehicle.size()) return;
    engine::GameObject* vehicle = levelVehicle[size_t(levelNumber - 1)].get();
    if (!vehicle || !spawn || vehicle == BUS.get()) return;
    auto* handover = world().findObjectOfType<VehicleHandover>();
    // Looked up before anything is switched, so that without a handover the bus stays active where
    // placeBus() put it.
    if (!handover) {
        engine::log::error(
            "GameplayScript on '{}': no VehicleHandover to hand '{}' to; "
            "level {} is driven in the bus",
            gameObject().path(), vehicle->path(), levelNumber);
        return;
    }
    setActive(BUS, false);
    // The vehicle is active and standing at the spawn point by the time it is handed over.
    vehicle->setActive(true);
    vehicle->transform().setPosition(spawn->transform().position());
    vehicle->transform().setEulerAngles(spawn->transform().eulerAngles());
    handover->takeOver(*vehicle);
}

// A null sky is still written to the two cameras' skyboxes, whereas the scene's own skybox is then
// left as it was.
void GameplayScript::setSkies(const engine::MaterialPtr& sky) {
    for (engine::Camera* cam : {main_cam.get(), animatedCam.get()}) {
        if (!cam) continue;
        if (auto* box = cam->gameObject().getComponent<engine::Skybox>()) box->material = sky;
    }
    // The cut-scene cameras of the objectives (fuel stop, bus stops, police) have no sky of their
    // own and show the scene's: it follows the weather too, so a night level stays night in them.
    if (sky) world().system<engine::RenderSettings>().skybox = sky;
}

// Fog fades into the sky's horizon, so the far edge of the map meets the sky without a seam;
// without a sky it keeps the scene's colour.
void GameplayScript::setFog(const engine::MaterialPtr& sky, float density, float haze) {
    auto& env = world().system<engine::RenderSettings>();
    env.fog = true;
    env.fogDensity = density;
    if (sky) {
        // The haze moves the horizon colour towards kRainHaze: 0 keeps the horizon and 1 gives
        // pure haze. With a horizon red of 0.40 and a haze of 0.7, the fog's red is 0.40 + (0.62 -
        // 0.40) * 0.7 = 0.554.
        const engine::Color& h = sky->skyHorizon;
        env.fogColor =
            engine::Color{h.r + (kRainHaze.r - h.r) * haze, h.g + (kRainHaze.g - h.g) * haze,
                          h.b + (kRainHaze.b - h.b) * haze, 1.0f};
    }
}

// Each case changes only what it names and nothing is reset beforehand, so presets can be laid
// over each other and their order matters. Snowy and then RainyDay leaves SnowFall on, turns Rain
// on and ends with the rain's fog; the other way round, Snowy would switch the rain off again.
void GameplayScript::applyWeather(Weather w) {
    // Used by the night and rain cases; the sunny and snowy ones leave the ambient light as they
    // find it.
    auto ambient = [this] {
        world().system<engine::RenderSettings>().ambientLight = kWeatherAmbient;
    };
    switch (w) {
        case Weather::Sunny:
            PlayerPrefTags::isNightScene = false;
            setActive(Rain, false);
            setSkies(DaySkyBox);
            setFog(DaySkyBox, kFogSunny);
            break;
        case Weather::Snowy:
            PlayerPrefTags::isNightScene = false;
            setActive(Rain, false);
            setActive(SnowFall, true);
            setSkies(DaySkyBox);
            setFog(DaySkyBox, kFogSnowy, 0.3f);
            break;
        case Weather::Night:
            PlayerPrefTags::isNightScene = true;
            setActive(Rain, false);
            // No case switches this light back on, so in a combined entry a day preset placed
            // after a night one is still without it.
            setActive(directionalLight, false);
            setSkies(nightSkyBox);
            setFog(nightSkyBox, kFogNight);
            ambient();
            break;
        case Weather::RainyDay:
            setActive(Rain, true);
            setSkies(DaySkyBox);
            setFog(DaySkyBox, kFogRainyDay, 0.7f);
            ambient();
            break;
        case Weather::RainyNight:
            PlayerPrefTags::isNightScene = true;
            setActive(Rain, true);
            setActive(directionalLight, false);
            setActive(ThunderStorm, true);
            setSkies(nightSkyBox);
            setFog(nightSkyBox, kFogRainyNight);
            ambient();
            break;
    }
}

void GameplayScript::applyCareerWeather() {
    // The level's entry names its presets in the order they apply ("snowy + rainy day": snow,
    // then rain over it); "scene light" applies none and keeps the scene's own light.
    const std::string* entry = levelEntry(levelWeather, "levelWeather", levelNumber);
    if (!entry) return;
    static constexpr std::pair<std::string_view, Weather> kPresets[] = {
        {"sunny", Weather::Sunny},
        {"snowy", Weather::Snowy},
        {"night", Weather::Night},
        {"rainy day", Weather::RainyDay},
        {"rainy night", Weather::RainyNight},
    };
    std::string_view rest = *entry;
    while (!rest.empty()) {
        // For "snowy + rainy day" the plus is found at 6: the name is "snowy " and the rest "
        // rainy day", and the spaces are trimmed below. The second pass finds no plus, takes the
        // whole remainder as the name and empties `rest`, which ends the loop.
        const size_t plus = rest.find('+');
        std::string_view name = rest.substr(0, plus);
        // `rest` moves on before either `continue` below can be reached; otherwise a skipped name
        // would be read again for ever.
        rest = plus == std::string_view::npos ? std::string_view() : rest.substr(plus + 1);
        while (name.starts_with(' ')) name.remove_prefix(1);
        while (name.ends_with(' ')) name.remove_suffix(1);
        if (name == "scene light") continue;
        // The comparison is exact, including capitals and the single space inside "rainy day".
        auto preset = std::find_if(std::begin(kPresets), std::end(kPresets),
                                   [&](const auto& p) { return p.first == name; });
        if (preset == std::end(kPresets)) {
            engine::log::error(
                "GameplayScript on '{}': levelWeather of level {} names no weather '{}' "
                "(sunny, snowy, night, rainy day, rainy night or scene light)",
                gameObject().path(), levelNumber, name);
            // An unknown name costs only itself; the other names of the entry still apply.
            continue;
        }
        applyWeather(preset->second);
    }
}

void GameplayScript::applyFreeDriveWeather() {
    // The numbers are those the weather buttons store through chooseWeather(), so the two must
    // change together. With nothing stored the weather is sunny, and any other number leaves the
    // scene's own light and sky.
    switch (world().prefs().getInt(PrefKeys::Weather, 0)) {
        case 0:
            applyWeather(Weather::Sunny);
            break;
        case 1:
            applyWeather(Weather::RainyDay);
            break;
        case 2:
            applyWeather(Weather::Night);
            break;
        case 3:
            applyWeather(Weather::RainyNight);
            break;
        default:
            break;
    }
}

void GameplayScript::FreeMode() {
    // Keeps update() from draining the gas bar.
    freeDrive = true;
    totalTime = kFreeDriveSeconds;
    // Free drive has no objective to accept, so the clock starts here instead of in
    // okButtonClicked().
    IsGameStarted = true;
    if (SpawnPointsFreeMode.empty()) {
        engine::log::error(
            "GameplayScript on '{}': SpawnPointsFreeMode is empty; the bus stays "
            "where the scene put it",
            gameObject().path());
    } else {
        // The index stays valid only because the upper bound is taken as exclusive: four spawn
        // points must give 0 to 3.
        const int i = world().random().range(0, int(SpawnPointsFreeMode.size()));
        placeBus(SpawnPointsFreeMode[size_t(i)].get());
    }
    ShowControls();
    setActive(Arrow, false);
}

void GameplayScript::ShowControls() {
    // An ended level keeps its result up: no stale dialog's button gives the driving HUD back.
    if (levelEnded) return;
    auto& prefs = world().prefs();
    const int mode = prefs.getInt(PrefKeys::FreeMode, 0);
    if (mode == 0 || mode == 1) {
        // Career shows the time and gas bars and free drive hides them, which makes this call
        // enough to set the bars right for both modes. A mode that is neither leaves them
        // untouched.
        setActive(TimeBar, mode == 0);
        setActive(GasBar, mode == 0);
    }
    // Read from the preferences, not from selectedControls; SetControls() stores each change,
    // which keeps the two in step.
    const int scheme = usableScheme(prefs.getInt(PrefKeys::SelectedControls, 1));
    if (auto* group = levelEntry(controls, "controls", scheme)) setActive(*group, true);
    for (auto& o : remainingControls) setActive(o, true);
}

// Hides the group of every scheme, not just the selected one, so it works whichever scheme was in
// use when the controls were shown.
void GameplayScript::HideControls() {
    if (GearButton) GearButton->gameObject().setActive(false);
    setActive(TimeBar, false);
    setActive(GasBar, false);
    for (auto& o : controls) setActive(o, false);
    for (auto& o : remainingControls) setActive(o, false);
}

void GameplayScript::ShowObjectiveDialog() {
    if (levelEnded) return;
    HideControls();
    // Time ran out meanwhile (a boarding outlasted the countdown): the offer of more time is up,
    // and the objective waits for the advert's reward rather than cover the offer.
    if (timeOverOfferOpen()) {
        objectiveWaiting = true;
        return;
    }
    // Cleared as the dialog opens, so a later advert reward does not bring the same objective up
    // again.
    objectiveWaiting = false;
    setActive(ObjectiveDialog, true);
}

bool GameplayScript::timeOverOfferOpen() const {
    // Mirrors the condition under which update() makes the offer, including the strict test: at
    // exactly 0 update() still counts, so no offer is open yet. A change to either condition has
    // to be made in both.
    return !levelEnded && !isGameComplete && IsGameStarted && totalTime < 0;
}

void GameplayScript::HideObjectiveDialog() {
    ShowControls();
    setActive(ObjectiveDialog, false);
}

void GameplayScript::okButtonClicked() {
    if (levelEnded) return;
    playClick();
    HideObjectiveDialog();
    // From here update() counts time and fuel; ShowEvadeUI() stops it by clearing the same flag.
    IsGameStarted = true;
}

int GameplayScript::usableScheme(int scheme) const {
    if (scheme == 1 || scheme == 2) return scheme;
    // The scene has controls for these two only; any other would leave the player with none.
    engine::log::warn(
        "GameplayScript on '{}': SelectedControls {} is not a steering scheme (1 or 2); "
        "using the turn buttons (1)",
        gameObject().path(), scheme);
    return 1;
}

void GameplayScript::SetControls() {
    selectedControls = usableScheme(selectedControls);
    // Stored after the correction, so an invalid number in the preferences is replaced and its
    // warning does not return at each ShowControls().
    world().prefs().setInt(PrefKeys::SelectedControls, selectedControls);
    if (auto* widget = levelEntry(controlsArr, "controlsArr", selectedControls))
        setActive(*widget, true);
    auto* input = BUS ? BUS->getComponent<BusStandardInput>() : nullptr;
    auto* picture = ControlsButton ? ControlsButton->getComponent<engine::Image>() : nullptr;
    if (selectedControls == 1) {
        // The button gets the sprite numbered for the scheme a press would switch to: control2
        // under scheme 1, control1 under scheme 2.
        if (picture) picture->sprite = control2;
        if (input) input->wheelMode = false;
    } else if (selectedControls == 2) {
        if (picture) picture->sprite = control1;
        if (input) input->wheelMode = true;
    }
}

void GameplayScript::ControlSelectedButtonClicked() {
    playClick();
    // The old widget has to go before the number changes, because SetControls() only switches the
    // new one on. The scheme alternates 1, 2, 1.
    if (auto* widget = levelEntry(controlsArr, "controlsArr", selectedControls))
        setActive(*widget, false);
    selectedControls = selectedControls == 2 ? 1 : selectedControls + 1;
    SetControls();
}

void GameplayScript::GearButtonClicked() {
    auto* input = BUS ? BUS->getComponent<BusStandardInput>() : nullptr;
    auto* reverse = audioOf(ReverseSound);
    if (isForward) {
        // The sound setting is asked only for starting the beeper. Stopping it below is
        // unconditional, so a beeper that is already running goes quiet whatever the setting says
        // by then.
        if (PlayerPrefTags::isSoundOn && reverse) reverse->play();
        if (input) input->gearFactor = -1;
        isForward = false;
        if (GearButton) GearButton->sprite = gearR;
    } else {
        if (input) input->gearFactor = 1;
        if (reverse) reverse->stop();
        isForward = true;
        if (GearButton) GearButton->sprite = gearF;
    }
}

void GameplayScript::pauseButtonClicked() {
    report("Pause Button Clicked");
    Constant::instance().changeState(4);
    // This hold lasts until resumeButtonClicked() lifts it. A BUS without a RigidbodyPause is not
    // held, but the dialog opens all the same.
    if (auto* hold = BUS ? BUS->getComponent<engine::RigidbodyPause>() : nullptr)
        hold->setPause(true);
    playClick();
    ShowPauseDialog();
    // A natural point to keep what the frames have written: the player may well quit from here.
    world().prefs().save();
}

void GameplayScript::ShowPauseDialog() {
    ShowControls();
    setActive(pauseDialog, true);
}

void GameplayScript::resumeButtonClicked() {
    // The ending closed the pause dialog and holds the vehicle; nothing is left to resume.
    if (levelEnded) return;
    Constant::instance().changeState(5);
    if (auto* hold = BUS ? BUS->getComponent<engine::RigidbodyPause>() : nullptr)
        hold->setPause(false);
    playClick();
    world().time().setTimeScale(1);
    HidePauseDialog();
}

void GameplayScript::HidePauseDialog() {
    // Must come before the hiding below: ShowControls() turns all of remainingControls on, the
    // second one included.
    ShowControls();
    setActive(pauseDialog, false);
    // The second of the shared widgets stays hidden after a resume.
    if (remainingControls.size() > 1) setActive(remainingControls[1], false);
}

void GameplayScript::restartButtonClicked() {
    report("Restart Button clicked");
    // levelEnded is not cleared along with it, so an ended level stays ended while the loading
    // overlay is up.
    isGameComplete = false;
    world().time().setTimeScale(1);
    playClick();
    // Written before the overlay is activated, so the name is already stored for whatever reads it
    // on activation.
    world().prefs().setString(PrefKeys::NextScene, world().activeSceneName());
    setActive(loading, true);
}

// The in-level weather buttons: the choice is stored for free drive and the scene starts again,
// so a career level comes back with its own preset.
void GameplayScript::chooseWeather(int weather, std::string_view event) {
    report(event);
    world().prefs().setInt(PrefKeys::Weather, weather);
    restartButtonClicked();
}

void GameplayScript::Sunny() {
    chooseWeather(0, "Sunny Weather");
}
void GameplayScript::RainyDay() {
    chooseWeather(1, "Rainy Day ");
}
void GameplayScript::Night() {
    chooseWeather(2, "Night Scene");
}
void GameplayScript::RainyNight() {
    chooseWeather(3, "Rainy Night ");
}
void GameplayScript::SnowFallStart() {
    snowFallStart(*this);
}
void GameplayScript::SnowFallStop() {
    snowFallStop(*this);
}

void GameplayScript::homeButtonClicked() {
    report("Back to main  menu");
    // Leaving for the menu gives up the checkpoint; restartButtonClicked() does not touch it, so
    // it is still stored after a restart.
    world().prefs().setInt(PrefKeys::CheckPointStatus, 0);
    isGameComplete = false;
    world().time().setTimeScale(1);
    playClick();
    world().prefs().setString(PrefKeys::NextScene, "MainMenu");
    setActive(loading, true);
}

void GameplayScript::ShowEvadeUI() {
    setActive(TimeBar, false);
    setActive(GasBar, false);
    // Halts the countdown and the fuel in update().
    IsGameStarted = false;
    setActive(PauseButton, false);
}

void GameplayScript::StartEvading() {
    // Stops the countdown without ending the level: levelEnded stays false, so endLevel() still
    // accepts a completion or a failure afterwards.
    isGameComplete = true;
    HideControls();
}

void GameplayScript::HideTimeBar() {
    setActive(TimeBar, false);
    setActive(GasBar, false);
}

std::string GameplayScript::ToMinuteSeconds(float seconds) {
    // Infinity and NaN cannot be converted to int, so they are shown as zero time.
    if (!std::isfinite(seconds)) return "0 : 00";
    // For example, 125.7 gives 2 minutes and 5 seconds, "2 : 05"; -65 gives -1 and -5, written "-1
    // : 05" with one sign in front; the 200000 of free drive starts at "3333 : 20".
    const int minutes = int(std::trunc(seconds / 60));
    const int secs = int(std::trunc(std::fmod(seconds, 60.0f)));
    // Just below zero both parts truncate to 0; a further negative value shows its sign once.
    const std::string sign = (seconds < 0 && (minutes != 0 || secs != 0)) ? "-" : "";
    const int m = std::abs(minutes), s = std::abs(secs);
    return fmt::format("{}{}{}{}", sign, m, s < 10 ? " : 0" : " : ", s);
}

void GameplayScript::playClick() {
    if (!PlayerPrefTags::isSoundOn) return;
    if (auto* click = audioOf(buttonClickSound)) click->play();
}

// ---- Results ----

bool GameplayScript::endLevel() {
    // Just the first ending gets true; a caller that gets false must return at once, or the reward
    // would be paid or a result shown a second time. The test is on levelEnded and not on
    // isGameComplete, which GameOver(), TimeOver() and StartEvading() may have set already.
    if (levelEnded) return false;
    levelEnded = true;
    isGameComplete = true;
    // This closes the result dialogs too, so each ending must open its own after endLevel() has
    // returned.
    closeLevelDialogs();
    holdVehicle();
    silenceVehicles();
    return true;
}

// The result is up: whatever was held down before (a key whose control the result hid, a pedal)
// lets go, the driving input stops writing, and the vehicle stands on its brakes where it is.
void GameplayScript::holdVehicle() {
    engine::GameObject* vehicle = BUS.get();
    if (!vehicle) return;
    engine::VehicleController* controller = vehicle->getComponent<engine::VehicleController>();
    if (auto* input = vehicle->getComponent<BusStandardInput>()) {
        // The held controls are released while the input is still enabled, and it is then disabled
        // so that it cannot overwrite the brake values set at the end.
        input->AcceleratorReleased();
        input->BrakeReleased();
        input->LeftReleased();
        input->RightReleased();
        input->setEnabled(false);
        // The controller the input was driving takes precedence over one found on the vehicle
        // itself.
        if (input->vehicleController) controller = input->vehicleController.get();
    }
    if (!controller) return;
    // Comes after the releases above, so these values are the last ones written.
    controller->setThrottleInput(0);
    controller->setSteerInput(0);
    controller->setBrakeInput(1);
    controller->setHandbrakeInput(1);
}

void GameplayScript::closeLevelDialogs() {
    for (const ObjectRef* dialog :
         {&pauseDialog, &ObjectiveDialog, &WatchVideoDialogue, &LevelCompleteDialog,
          &LevelFailDialog, &FreeModeBusDrop, &LevelFailFuelDialog})
        setActive(*dialog, false);
}

void GameplayScript::GameComplete() {
    if (!endLevel()) return;
    auto& prefs = world().prefs();
    // Read from the preferences because start() fills levelNumber in career mode only.
    const int level = prefs.getInt(PrefKeys::CurrentLevel, 1);
    const int* entry = levelEntry(xpEachLevel, "xpEachLevel", level);
    // A level without an entry is still completed, with a reward of 0.
    const int reward = entry ? *entry : 0;
    if (levelCopmText) {
        levelCopmText->text =
            prefs.getString(PrefKeys::Lang) == "zh"
                ? fmt::format("恭喜你!你获得 $  {} 奖励", reward)
                : fmt::format("Congratulations! You have got $  {} Reward", reward);
    }
    changeCash(prefs, reward);
    // A finished level leaves nothing to resume: a checkpoint kept past here would start the
    // next level (or a replay) in the second half of a military level.
    prefs.setInt(PrefKeys::CheckPointStatus, 0);
    // Only the newest level unlocks another: with 4 unlocked, finishing level 4 makes it 5, while
    // replaying level 2 leaves it at 4.
    if (level == prefs.getInt(PrefKeys::TotalLevelsUnlocked, 1))
        prefs.addInt(PrefKeys::TotalLevelsUnlocked, 1, 1);
    report("Level Number", std::to_string(level));
    // Forces no longer move a kinematic body, so the bus cannot slide on behind the result.
    if (auto* body = BUS ? BUS->getComponent<engine::Rigidbody>() : nullptr)
        body->setIsKinematic(true);
    // Played after endLevel(), whose silenceVehicles() would stop a jingle placed under the bus or
    // the dashboard.
    if (PlayerPrefTags::isMusicOn)
        if (auto* jingle = audioOf(LevelCompelete)) jingle->play();
    ShowLevelCompleteDialog();
}

void GameplayScript::ShowLevelCompleteDialog() {
    Constant::instance().changeState(3);
    HideControls();
    setActive(LevelCompleteDialog, true);
}

void GameplayScript::GameOver() {
    if (levelEnded) return;
    isGameComplete = true;
    ShowGameOverDialog();
}

void GameplayScript::silenceVehicles() {
    if (auto* sounds = world().findObjectOfType<AllEngineSounds>()) sounds->DisableAllSounds();
    // The reverse beeper, the vehicle's own sounds and the cockpit's (siren, indicators, chime)
    // stop too, whichever vehicle is driven now.
    if (auto* reverse = audioOf(ReverseSound)) reverse->stop();
    for (const ObjectRef* root : {&BUS, &DashBoard})
        if (*root)
            for (auto* source : (*root)->getComponentsInChildren<engine::AudioSource>(true))
                source->stop();
}

void GameplayScript::playFailJingleAndFade() {
    if (!PlayerPrefTags::isMusicOn) return;
    if (auto* jingle = audioOf(LevelFail)) jingle->play();
    invoke("setVolume", 1.0f);
}

void GameplayScript::ShowGameOverDialog() {
    // Has to come first: it closes the dialogs, among them the one opened below, and turns away a
    // second ending.
    if (!endLevel()) return;
    Constant::instance().changeState(3);
    silenceVehicles();
    playFailJingleAndFade();
    HideControls();
    report("Level Number", std::to_string(levelNumber));
    const int mode = world().prefs().getInt(PrefKeys::FreeMode, 0);
    // Career and free drive have separate failure dialogs, and only career hides the dashboard.
    if (mode == 0) {
        setActive(LevelFailDialog, true);
        setActive(DashBoard, false);
    } else if (mode == 1) {
        setActive(FreeModeBusDrop, true);
    }
}

void GameplayScript::failBecause(const std::string& reasonKey) {
    // Tested twice for different reasons: here, so that the reason of an earlier ending is not
    // overwritten; below, so that a reason is written only if the level really ended.
    if (levelEnded) return;
    ShowGameOverDialog();
    if (levelEnded) showFailReason(reasonKey);
}

void GameplayScript::showFailReason(const std::string& reasonKey) {
    LocalizationText::show(failReasonText.get(), reasonKey);
}

void GameplayScript::ShowRanOutFuelDialog() {
    // The reason is written after this gate, so an empty gas bar cannot replace the text of a
    // result that is already up.
    if (!endLevel()) return;
    showFailReason("level.failed.fuel");
    silenceVehicles();
    playFailJingleAndFade();
    HideControls();
    report("ran out of fuel");
    report("Level Number", std::to_string(levelNumber));
    const int mode = world().prefs().getInt(PrefKeys::FreeMode, 0);
    if (mode == 0 || mode == 1) setActive(LevelFailFuelDialog, true);
    if (mode == 0) setActive(DashBoard, false);
}

// The fade is a single step: the volume drops to 0 and the source itself is not stopped.
void GameplayScript::setVolume() {
    if (auto* jingle = audioOf(LevelFail)) jingle->setVolume(0);
}

void GameplayScript::WatchvideoOnTimeOver() {
    // Called on each frame while the time is below zero, so it must stay harmless when repeated.
    setActive(WatchVideoDialogue, true);
}

void GameplayScript::watchvideoClicked() {
    setActive(WatchVideoDialogue, false);
    Constant::instance().openVideo(
        [this] {
            engine::log::debug("watchvideoClicked");
            HasWatchedVideo();
        },
        this);
}

void GameplayScript::HasWatchedVideo() {
    // The reward arrives through a callback, by which time the level may have ended; its result
    // then stays as it is.
    if (levelEnded) return;
    // Must precede the waiting objective: with totalTime still below zero timeOverOfferOpen()
    // would be true, and ShowObjectiveDialog() would put the objective off once more.
    totalTime = advertSeconds;
    world().time().setTimeScale(1);
    setActive(WatchVideoDialogue, false);
    if (objectiveWaiting) ShowObjectiveDialog();
}

void GameplayScript::NoWatchVideoClicked() {
    world().time().setTimeScale(1);
    setActive(WatchVideoDialogue, false);
    TimeOver();
}

void GameplayScript::TimeOver() {
    if (levelEnded) return;
    if (PlayerPrefTags::isMusicOn)
        if (auto* jingle = audioOf(LevelFail)) jingle->play();
    isGameComplete = true;
    report("level Failed Because of Time Over");
    // ShowGameOverDialog(), reached from here, writes no reason of its own, so the two texts below
    // supply it. The test at the top keeps them from replacing those of an earlier ending.
    GameOver();
    LocalizationText::show(GameOverText.get(), "level.timeOver");
    showFailReason("level.failed.time");
}

void GameplayScript::NextButtonClicked() {
    isGameComplete = false;
    world().time().setTimeScale(1);
    world().prefs().setInt(PrefKeys::LevelSelection, 1);
    // Loads the menu directly, without the NextScene entry and the loading overlay that
    // homeButtonClicked() uses. LevelSelection is stored first, so it is in place when the menu
    // scene starts.
    world().loadScene("MainMenu");
}
