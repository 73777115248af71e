#pragma once
// Snowfall switched on and off by the snow zones of a level. Rain and snow never fall together
// while snow is on: starting the snow suspends the rain and remembers that it was on, stopping the
// snow brings the rain back if it was ever suspended.
class GameplayScript;

void snowFallStart(GameplayScript& level);
void snowFallStop(GameplayScript& level);
