/*
 * Publishes the three process-wide flags to the engine's registry under their own names.
 */
#include "core/player_pref_tags.h"

#include "engine/registry/registry.h"

BUSLINE_STATICS(PlayerPrefTags) {
    s.field("isNightScene", &PlayerPrefTags::isNightScene)
        .field("isMusicOn", &PlayerPrefTags::isMusicOn)
        .field("isSoundOn", &PlayerPrefTags::isSoundOn);
}
