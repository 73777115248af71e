#pragma once
// What a desktop player expects of a level on top of the phone's rules: while the window has lost
// the focus the level is frozen, countdown, fuel, physics, animations and sound, and it goes on
// where it was when the focus comes back (a level being driven reports the pause and the resume
// to the publisher, state codes 4 and 5, as the pause button does); and the mouse cursor hides
// while the level is driven with no dialog up. The pause button keeps its own rules: its dialog
// holds the bus, and the countdown runs on while it is open.
#include "engine/scene/world.h"

class GameplayScript;

// Called by the level controller every frame, ended or not.
void keepDesktopManners(GameplayScript& level);
// The level's scene is going: a frozen level thaws, and the pointer is wanted again.
void releaseDesktopManners(engine::World& world);
