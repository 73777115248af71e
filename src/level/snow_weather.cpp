/*
 * Switches a level's snowfall and rain, and fades ground materials between their own colours and
 * snow. The two parts meet only through scene state: the free functions turn the effects on or
 * off, while SnowCover polls its snowFall object every frame, moves amount toward 1 or 0 and
 * repaints from the colours saved in start().
 */
#include "level/snow_weather.h"

#include "engine/base/log.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"
#include "level/gameplay_script.h"

#include <algorithm>
#include <filesystem>

void snowFallStart(GameplayScript& level) {
    if (level.SnowFall) level.SnowFall->setActive(true);
    // Rain that is already off leaves isRaining as it was, so a second start in a row does not
    // lose the memory of the first.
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

void SnowCover::describe(engine::TypeBuilder<SnowCover>& t) {
    t.field("snowFall", &SnowCover::snowFall)
        .required("the ground never takes the snow")
        .field("grounds", &SnowCover::grounds)
        .field("snowColor", &SnowCover::snowColor)
        .field("cover", &SnowCover::cover)
        .field("settleSeconds", &SnowCover::settleSeconds)
        .field("amount", &SnowCover::amount);
}
BUSLINE_COMPONENT(SnowCover);

void SnowCover::start() {
    cover = std::clamp(cover, 0.0f, 1.0f);
    amount = std::clamp(amount, 0.0f, 1.0f);
    for (const std::string& name : grounds) {
        if (std::any_of(grounds_.begin(), grounds_.end(),
                        [&](const Ground& g) { return g.material->name == name; }))
            continue;
        if (!std::filesystem::exists(world().assets() / "materials" / (name + ".json"))) {
            engine::log::warn(
                "SnowCover on '{}': no material '{}' under assets/materials; that "
                "ground does not take the snow",
                gameObject().path(), name);
            continue;
        }
        engine::MaterialPtr m = engine::Material::find(world(), name);
        // The bare colour must be read before the first paint(), since every later blend and the
        // final restore start from it.
        if (m) grounds_.push_back({m, m->color});
    }
    paint();
}

void SnowCover::update() {
    // A null snowFall counts as no snow, so the ground thaws to bare.
    const float want = snowFall && snowFall->activeInHierarchy() ? 1.0f : 0.0f;
    // A level that starts in snow (its weather is set as the scene starts) starts on snowy
    // ground; later snow settles.
    if (!begun_) {
        begun_ = true;
        if (want == 1) {
            amount = 1;
            paint();
        }
    }
    // The exact comparison works because the clamped step below lands on want itself.
    if (amount == want) return;
    const float dt = world().time().deltaTime();
    // With settleSeconds 4 and a 0.02 s frame the step is 0.005, so full cover takes about 200
    // frames; zero or less jumps at once.
    const float step = settleSeconds > 0 ? dt / settleSeconds : 1.0f;
    amount = want > amount ? std::min(want, amount + step) : std::max(want, amount - step);
    paint();
}

void SnowCover::onDestroy() {
    for (const Ground& g : grounds_) g.material->color = g.bare;
    grounds_.clear();
}

void SnowCover::paint() {
    // Blending from bare each time keeps repeated paints from adding up: cover 0.85 at amount 0.5
    // gives t = 0.425. Alpha stays the material's own.
    const float t = cover * amount;
    for (const Ground& g : grounds_) {
        const engine::Color& c = g.bare;
        g.material->color = {c.r + (snowColor.r - c.r) * t, c.g + (snowColor.g - c.g) * t,
                             c.b + (snowColor.b - c.b) * t, c.a};
    }
}
