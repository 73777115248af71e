#pragma once
// The scenario runner: plays a JSON Lines script against a world, one command a line, so a level,
// a menu flow or a whole career can be played and checked without a window (docs/scenario.md).
// Frames last exactly 1/fps game seconds on a schedule that never drifts; `expect` and `print`
// answer with one JSON object a line on `out`; messages "FILE:LINE: reason" go to `err`.
// Commands and probes beyond the core ones come from the subsystems (scenario/extensions.h).
#include <filesystem>
#include <iosfwd>
#include <string>

namespace engine {
class World;
}

namespace engine::scenario {

// Exit statuses: every line ran and every expectation held; an expectation failed (the run stops
// there); the script itself is wrong (malformed line, unknown command, object, field, ...).
constexpr int kPassed = 0;
constexpr int kFailed = 1;
constexpr int kScriptWrong = 2;

int runScenario(World& world, const std::filesystem::path& file, int fps, std::ostream& out);
int runScenario(World& world, const std::filesystem::path& file, int fps, std::ostream& out,
                std::ostream& err);

// The command tables of docs/scenario.md, printed from the commands' own declarations (built-in
// ones first, then those of every subsystem linked in); `busline --dump-scenario-commands`.
std::string commandReference();

}  // namespace engine::scenario
