/*
 * Makes a trigger zone a snow switch: each entry by an object tagged "snow" stops or starts the
 * level's snow, then flips isSnow so the next entry does the opposite.
 */
#include "level/snowhandler.h"

#include "engine/base/log.h"
#include "engine/scene/object.h"
#include "engine/physics/collider.h"
#include "level/gameplay_script.h"
#include "level/snow_weather.h"

void snowhandler::describe(engine::TypeBuilder<snowhandler>& t) {
    t.field("isSnow", &snowhandler::isSnow).field("gameplay", &snowhandler::gameplay);
}
BUSLINE_COMPONENT(snowhandler);

void snowhandler::start() {
    if (!gameplay)
        engine::log::warn(
            "snowhandler on '{}': field 'gameplay' names no GameplayScript; the "
            "zone does not change the weather",
            gameObject().path());
}

void snowhandler::onTriggerEnter(engine::Collider& other) {
    if (!other.gameObject().compareTag("snow") || !gameplay) return;
    // The choice rests on this flag, not on the level's current weather: a zone set to true stops
    // the snow on its first entry and starts it on its second.
    if (isSnow) {
        engine::log::debug("Stop Snow");
        snowFallStop(*gameplay);
    } else {
        engine::log::debug("Start Snow");
        snowFallStart(*gameplay);
    }
    isSnow = !isSnow;
}
