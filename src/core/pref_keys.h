#pragma once
// The names of every key the game keeps in the settings store, with the default most readers
// pass. Each reader still passes its own default where it differs.
#include <string>

namespace PrefKeys {

inline constexpr const char* CurrentLevel = "CurrentLevel";
inline constexpr const char* TotalLevelsUnlocked = "TotalLevelsUnlocked";
inline constexpr const char* XP = "XP";
inline constexpr const char* SelectedBus = "Selected Bus";
inline constexpr const char* CheckPointStatus = "CheckPointStatus";
inline constexpr const char* FreeMode = "FreeMode";
inline constexpr const char* Weather = "Weather";
inline constexpr const char* SelectedControls = "SelectedControls";
inline constexpr const char* LevelSelection = "LevelSelection";
inline constexpr const char* Sound = "Sound";
inline constexpr const char* Music = "Music";
inline constexpr const char* Lang = "lang";
inline constexpr const char* NextScene = "NextScene";
inline constexpr const char* CarSpeed = "CarSpeed";
inline constexpr const char* ConsentValue = "ConsentValue";
inline constexpr const char* InAppCount = "inappcount";
inline constexpr const char* UnlockLevelsDialogue = "unlockLevelsDialogue";
inline constexpr const char* UnlockBusDialogue = "unlockBusDialogue";
inline constexpr const char* ShowRateDialog = "ShowRateDialog";
inline constexpr const char* AlreadyRated = "AlreadyRated";
inline constexpr const char* HitWithMan = "hitWithMan";
inline constexpr const char* LastReward = "LastReward";
inline constexpr const char* LastRewardTime = "LastRewardTime";
inline constexpr const char* DebugTime = "DebugTime";
inline constexpr const char* LevelsUnlocked = "Levels Unlocked";
inline constexpr const char* Stars = "Stars";
// The folder of the selected add-on bus (core/bus_model.h).
inline constexpr const char* SelectedAddon = "Selected Addon";

// Keys written every frame. The store keeps their changes in memory until its next save, so
// they never cost a disk write of their own.
inline constexpr const char* perFrame[] = {CarSpeed};

// "Bus1" .. "Bus6": bus n is owned.
inline std::string busOwned(int n) { return "Bus" + std::to_string(n); }
// "AddonBus.night_owl": the add-on bus in that folder is owned.
inline std::string addonOwned(const std::string& folder) {
    return "AddonBus." + folder;
}
// "scene3Stars": stars earned on level 3.
inline std::string levelStars(int level) { return "scene" + std::to_string(level) + "Stars"; }

}  // namespace PrefKeys
