#pragma once
// Numbers as the game shows them to the player.
#include <string>

// The "n0" format: comma group separators, no decimals, a leading minus for negatives
// ("12,500", "-1,500").
std::string formatN0(long long value);
