#pragma once
// How the hazards fail the level. A hazard that meets the bus commits to failing the level, at
// once or after its delay; from that moment, and once the level has ended in any way, the other
// hazards stand down. So a level fails once, at the time and in the way of the first hazard that
// struck, and a hazard met after the level was completed changes nothing.
#include <string>

namespace engine {
class Component;
}
class GameplayScript;

namespace hazard {

// The level controller (`controller`, or the scene's own when null) while the level is open to a
// hazard: not ended, and no other hazard's failure pending. Null otherwise, and without one.
GameplayScript* openLevel(const engine::Component& hazard, GameplayScript* controller = nullptr);
// `hazard` will fail the level of `controller`; until it does (or is destroyed) the others wait.
void commit(GameplayScript& controller, const engine::Component& hazard);
// The hazard hit the bus (commit() says so itself): the player's controller rumbles.
void struck(const engine::Component& hazard);
// Reports, once per hazard at its start, a scene without a level controller to fail.
void requireController(const engine::Component& hazard, const char* type);
// The level controller's failure dialog, for a hazard whose delay has run out; `reasonKey` is the
// language table's sentence saying what happened.
void fail(const engine::Component& hazard, const char* type, const std::string& reasonKey);

}  // namespace hazard
