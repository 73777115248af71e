#pragma once
// Required references, reported in one place. A component declares in its `describe` which
// references it cannot do its whole job without (`TypeBuilder::required`); the world looks at them
// right after the component's awake or start, and a component whose check belongs where it uses a
// field asks for it there. Every report has one shape, naming the component type, its object, the
// field and what is lost, and is written at most once per component and field:
//
//   StoneHit on 'Level3/Stone': field 'explosion' is not set; no explosion is shown
//   ArmySettingInTruck on 'Boarding': armyPerson entry 3 is not set
#include "engine/base/log.h"
#include "engine/registry/registry.h"

#include <string_view>

namespace engine {

class Component;

// Reports the requirements of `c` declared for `at` (Awake or Start) that it leaves unmet.
void checkRequired(Component& c, CheckAt at);

// Looks at the required reference `field` of `c` now, whatever its check point, and reports it when
// unset, at its declared level, with `consequence` in place of the declared one when given (for a
// loss the component words from its state).
void checkRequired(Component& c, std::string_view field, std::string_view consequence = {});

// The same words for what no declaration expresses (an entry picked by the level played):
// "<Type> on '<path>': <what> is not set[; <consequence>]". The caller says it once.
void reportNotSet(const Component& c, std::string_view what, std::string_view consequence,
                  LogLevel level);

}  // namespace engine
