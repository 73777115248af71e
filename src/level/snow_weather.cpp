#include "level/snow_weather.h"

#include "engine/scene/object.h"
#include "level/gameplay_script.h"

void snowFallStart(GameplayScript& level) {
    if (level.SnowFall) level.SnowFall->setActive(true);
    if (level.Rain && level.Rain->activeSelf()) {
        level.isRaining = true;
        level.Rain->setActive(false);
    }
}

void snowFallStop(GameplayScript& level) {
    if (level.SnowFall) level.SnowFall->setActive(false);
    // isRaining is never cleared: once the rain has been suspended, every stop brings it back.
    if (level.isRaining && level.Rain) level.Rain->setActive(true);
}
