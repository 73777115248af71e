#pragma once
// How engine subsystems and the game add commands and probes to the scenario runner. Each
// registers from a static initialiser in its own .cpp, declaring the keys a command takes
// (scenario/command.h); the runner checks a line against them before the handler runs:
//
//   static const bool registered = engine::scenario::registerCommand(
//       {"screenshot", "write what the player would see",
//        {required("screenshot", textType("\"file.png\"", "a PNG file name"), "the file")}},
//       [](engine::scenario::Host& host, const engine::scenario::Args& args) { ... });
//   static const bool probed = engine::scenario::registerProbe("kinematic",
//       [](engine::scenario::Host& host, std::string_view ref) -> nlohmann::json { ... });
//
// A name is taken once: registering a command or probe whose name is built in or registered
// already logs an error and returns false, and the first one stays.
//
// A command or probe that finds the script wrong throws ScriptError (exit status 2); one that
// finds the game not as expected throws ExpectationFailed (exit status 1).
#include "engine/scenario/command.h"

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {
class Component;
class GameObject;
class World;
struct FieldInfo;
}  // namespace engine

namespace engine::scenario {

struct ScriptError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
struct ExpectationFailed : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// A well-formed REF that names nothing at the moment (an object not created yet, a component on an
// inactive object). `until` keeps waiting on it; anywhere else it is a ScriptError.
struct MissingTarget : ScriptError {
    using ScriptError::ScriptError;
};

// What the runner offers to commands and probes.
class Host {
public:
    virtual ~Host() = default;
    virtual World& world() = 0;
    // An object by REF ("Name", "A/B/C", "@Type", "@Type.field", "@Type.field[i]", "Path:Type",
    // "Path:Type.field"); throws ScriptError when there is none.
    virtual GameObject& object(std::string_view ref) = 0;
    // A component by REF ("@Type" or "Path:Type"); throws ScriptError when there is none.
    virtual Component& component(std::string_view ref) = 0;
    // Runs whole frames of the script's frame rate.
    virtual void runFrames(int n) = 0;
    virtual void runSeconds(double seconds) = 0;
    virtual int fps() const = 0;
    // Seconds of frames the script has run.
    virtual double scriptSeconds() const = 0;
    // The line of the script being run (from 1).
    virtual int line() const = 0;
    // The value of a probe ("scene", "pos:Bus"), as expect and print read it.
    virtual nlohmann::json probe(std::string_view name) = 0;
    // Writes one answer line on the script's output.
    virtual void answer(const nlohmann::ordered_json& line) = 0;
};

using CommandHandler = std::function<void(Host&, const Args&)>;
using ProbeHandler = std::function<nlohmann::json(Host&, std::string_view argument)>;

struct Command {
    CommandSpec spec;
    CommandHandler run;
};

// `spec.name` is the command object's first key ({"teleport": ...}).
bool registerCommand(CommandSpec spec, CommandHandler handler);
// `prefix` is the probe name before the colon ("kinematic" for "kinematic:Bus"); probes without
// an argument ("ambient") register their whole name.
bool registerProbe(std::string prefix, ProbeHandler handler);

const Command* findCommand(std::string_view name);
const ProbeHandler* findProbe(std::string_view prefix);

// The runner's own commands and probes, in the order the docs list them.
const std::vector<Command>& builtInCommands();
const std::vector<std::pair<std::string, ProbeHandler>>& builtInProbes();
// The commands the subsystems registered, by name.
std::vector<const Command*> registeredCommands();

}  // namespace engine::scenario
