#pragma once
// Builds object trees from scene and template files (JSON under assets/). The whole tree is built
// first, then references are resolved; any malformed, unknown or dangling entry is reported with
// the file, the object and the field, and nothing of a failed file reaches the world.
//
// A scene file:  {"objects": [OBJECT, ...]}
// An OBJECT:     {"id": "bus", "name": "Bus", "tag": "Player", "active": true, "persistent": false,
//                 "position": [x, y, z], "rotation": [x, y, z], "scale": [x, y, z],
//                 "components": [{"type": "AudioSource", "enabled": true, "volume": 0.5, ...}],
//                 "children": [OBJECT, ...]}
// A template instance: {"template": "bus", "id": "bus1", ... same keys as an OBJECT ...,
//                 "overrides": {"Body/Wheel:WheelCollider.radius": 0.5, "Body/Lights.active": false}}
// References:    {"ref": "id"} (an id of this file; "bus1/wheel" inside a template instance) or
//                {"path": "Root/Child"}; components: {"ref": "id", "component": "Camera"}.
#include <nlohmann/json_fwd.hpp>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class GameObject;
class World;

class SceneBuilder {
public:
    SceneBuilder(World& world, std::string label);
    ~SceneBuilder();

    // Parses a JSON file of game data; on failure `error` names the file, and the line and column
    // of a syntax error. A file that is no regular file or is over the size limit of its kind
    // (engine/app/resources.h) is refused before it is read.
    static std::optional<nlohmann::json> parseFile(const std::filesystem::path& file, std::string& error);

    bool buildSceneFile(const std::filesystem::path& file);
    bool buildScene(const nlohmann::json& doc);
    // Builds one instance of assets/templates/<name>.json; returns its root.
    GameObject* buildTemplate(std::string_view name);

    const std::vector<std::string>& errors() const { return errors_; }
    // The built roots; the caller makes them live. Empty after a failed build.
    std::vector<std::unique_ptr<GameObject>> takeRoots();

private:
    struct Scope;
    struct PendingRef;
    class Context;
    GameObject* buildObject(const nlohmann::json& j, GameObject* parent, const Scope& scope,
                            const std::string& where, int depth);
    bool applyObjectKeys(GameObject& o, const nlohmann::json& j, const std::string& where, bool isTemplate);
    void applyComponents(GameObject& o, const nlohmann::json& list, const Scope& scope,
                         const std::string& where);
    void applyComponentFields(GameObject& o, class Component& c, const nlohmann::json& j,
                              const Scope& scope, const std::string& where, bool overriding);
    void applyOverrides(GameObject& root, const nlohmann::json& overrides, const Scope& scope,
                        const std::string& where);
    const nlohmann::json* loadTemplate(const std::string& name, const std::string& where);
    void resolveReferences();
    void fail(std::string message);
    GameObject* lookupId(const std::string& id, const std::string& prefix) const;
    GameObject* lookupPath(const std::string& path) const;

    World& world_;
    std::string label_;
    std::vector<std::unique_ptr<GameObject>> roots_;
    std::map<std::string, GameObject*> ids_;
    std::map<std::string, nlohmann::json> templates_;
    std::vector<std::unique_ptr<PendingRef>> pending_;
    std::vector<std::string> errors_;
};

}  // namespace engine
