#pragma once
// The REF grammar of scenario scripts: how a script names an object, a component or a field.
//
//   "Name", "Root/Child"             an object (active ones first, then inactive ones)
//   "@Type", "Path:Type"             the first component of that type (on an active object for @)
//   "@Type.field", "Path:Type.field" a field; as an object, the object it refers to
//   "@Type.field[i]"                 entry i (from 0) of an array field
//
// Malformed or unknown names throw ScriptError; well-formed ones that name nothing at the moment
// throw MissingTarget.
#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace engine {
class Component;
class GameObject;
class World;
struct FieldInfo;
}  // namespace engine

namespace engine::scenario {

struct Reference {
    std::string text;    // as written, for messages
    std::string object;  // name or path; empty for "@Type"
    std::string type;    // empty when the reference is to the object itself
    std::string field;   // empty unless a field is named
    std::optional<int> index;

    static Reference parse(std::string_view text);
    bool namesComponent() const { return !type.empty(); }
    bool namesField() const { return !field.empty(); }
};

// The object named; for a component, its object; for a reference field, the object referred to.
GameObject& findObject(World& world, const Reference& ref);
// The component "@Type" or "Path:Type" names; a field in the reference is ignored.
Component& findComponent(World& world, const Reference& ref);
// As findComponent, but through a field that refers to a component ("@Hud.speedo").
Component& findTargetComponent(World& world, const Reference& ref);
const FieldInfo& findField(const Component& component, const Reference& ref);
// The field's value (entry `index` when given), as the field's codec writes it.
nlohmann::json readField(World& world, const Reference& ref);

}  // namespace engine::scenario
