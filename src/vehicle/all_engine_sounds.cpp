/*
 * Switches off a list of sound objects in one operation; an empty reference is skipped, so the
 * list may have gaps.
 */
#include "vehicle/all_engine_sounds.h"

#include "engine/scene/object.h"

void AllEngineSounds::describe(engine::TypeBuilder<AllEngineSounds>& t) {
    t.field("engineSounds", &AllEngineSounds::engineSounds)
        .op("DisableAllSounds", &AllEngineSounds::DisableAllSounds);
}
BUSLINE_COMPONENT(AllEngineSounds);

void AllEngineSounds::DisableAllSounds() {
    for (auto& sound : engineSounds)
        if (sound) sound->setActive(false);
}
