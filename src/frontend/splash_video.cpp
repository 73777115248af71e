/*
 * Requests build index 1 from start() and keeps no state.
 */
#include "frontend/splash_video.h"

#include "engine/scene/world.h"

void SplashVideo::start() { world().loadScene(1); }

void SplashVideo::describe(engine::TypeBuilder<SplashVideo>&) {}

BUSLINE_COMPONENT(SplashVideo);
