#pragma once
// The argument of a data-driven call: a named message, a button binding, a scenario `call`.
#include "engine/scene/ref.h"

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <variant>

namespace engine {

class GameObject;
class World;

using Value = std::variant<std::monostate, bool, int, float, std::string, Ref<GameObject>>;

bool isEmpty(const Value& v);
std::string describe(const Value& v);
// JSON as scripts and scenes write arguments: null, bool, integer, real, string. Object references
// (`{"ref": "Path"}` or `{"path": "Path"}`) are found by path in `world` when it is given.
Value valueFromJson(const nlohmann::json& j, World* world);

}  // namespace engine
