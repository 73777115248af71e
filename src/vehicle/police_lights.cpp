#include "vehicle/police_lights.h"

#include "engine/audio/audio_source.h"
#include "engine/base/math.h"
#include "engine/scene/world.h"

#include <algorithm>

void PoliceLights::describe(engine::TypeBuilder<PoliceLights>& t) {
    t.field("RedLights", &PoliceLights::RedLights)
        .field("BlueLights", &PoliceLights::BlueLights)
        .field("RedGlows", &PoliceLights::RedGlows)
        .field("BlueGlows", &PoliceLights::BlueGlows)
        .field("time", &PoliceLights::time)
        .field("timer", &PoliceLights::timer)
        .field("lightNum", &PoliceLights::lightNum)
        .field("lightsMode", &PoliceLights::lightsMode);
}
BUSLINE_COMPONENT(PoliceLights);

void PoliceLights::setRed(bool on) {
    for (auto& l : RedLights)
        if (l) l->setEnabled(on);
    for (auto& g : RedGlows)
        if (g) g->setEnabled(on);
}

void PoliceLights::setBlue(bool on) {
    for (auto& l : BlueLights)
        if (l) l->setEnabled(on);
    for (auto& g : BlueGlows)
        if (g) g->setEnabled(on);
}

void PoliceLights::update() {
    auto* sound = getComponent<engine::AudioSource>();
    if (lightsMode != LightsMode::Active) {
        if (sound) sound->setEnabled(false);
        setBlue(false);
        setRed(false);
        return;
    }
    // time is a rate: at 20, the timer falls from 1 to 0 in 0.05 s. Clamping makes the test for
    // exactly 0 below reliable and drops any overshoot, so a long frame advances one step, not
    // several.
    timer = std::max(0.0f, timer - world().time().deltaTime() * time);
    if (sound) sound->setEnabled(true);
    if (timer == 0) {
        // Steps run 1 to 12 and wrap to 1; the initial 0 becomes 1 on the first active update.
        lightNum = lightNum >= kSteps ? 1 : lightNum + 1;
        timer = 1;
    }
    switch (lightNum) {
    case 1:
    case 3:
        setRed(true);
        setBlue(false);
        break;
    case 5:
    case 7:
        setBlue(true);
        setRed(false);
        break;
    case 2:
    case 4:
    case 6:
    case 8:
        setBlue(false);
        setRed(false);
        break;
    default: break;  // 9 to 12: dark since step 8
    }
}
