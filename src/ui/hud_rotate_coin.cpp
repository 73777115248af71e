/*
 * Spins its object about the y axis, scaled by deltaTime so frame rate doesn't matter.
 */
#include "ui/hud_rotate_coin.h"

#include "engine/scene/object.h"
#include "engine/scene/world.h"

void HudRotateCoin::update() {
    transform().rotate({0, world().time().deltaTime() * -300.0f, 0});
}

void HudRotateCoin::describe(engine::TypeBuilder<HudRotateCoin>&) {}
BUSLINE_COMPONENT(HudRotateCoin);
