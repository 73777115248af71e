#pragma once
// What a desktop player expects of a level on top of the phone's rules: a level being driven
// pauses (the pause button's own pause, state code and all) when the window loses the focus, and
// the mouse cursor hides while the level is driven with no dialog up. The window's sound is muted
// in the background by the engine itself.
#include "engine/scene/world.h"

class GameplayScript;

// Called by the level controller every frame, ended or not.
void keepDesktopManners(GameplayScript& level);
// The level's scene is going: the pointer is wanted again.
void releaseDesktopManners(engine::World& world);
