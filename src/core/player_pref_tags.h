#pragma once
// Flags shared between scenes for the life of the process; never stored.
class PlayerPrefTags {
public:
    static inline bool isNightScene = false;
    static inline bool isMusicOn = true;
    static inline bool isSoundOn = true;
};
