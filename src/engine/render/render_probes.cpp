// Scenario probes on render data: `ambient` (the scene's ambient colour), `sky:REF` (the name
// of the sky material the camera on REF clears to) and `quality` (the quality level's name).
#include "engine/scene/object.h"
#include "engine/render/camera.h"
#include "engine/render/quality_settings.h"
#include "engine/render/render_settings.h"
#include "engine/scenario/extensions.h"

namespace engine {
namespace {

const bool registered = [] {
    scenario::registerProbe("ambient", [](scenario::Host& host, std::string_view) {
        Color c = host.world().system<RenderSettings>().ambientLight;
        return nlohmann::json{c.r, c.g, c.b, c.a};
    });
    scenario::registerProbe("sky", [](scenario::Host& host, std::string_view ref) {
        GameObject& o = host.object(ref);
        auto* camera = o.getComponent<Camera>();
        if (!camera) throw scenario::ScriptError("'" + o.path() + "' has no Camera");
        MaterialPtr sky = camera->skyMaterial();
        return sky ? nlohmann::json(sky->name) : nlohmann::json(nullptr);
    });
    scenario::registerProbe("quality", [](scenario::Host& host, std::string_view) {
        return nlohmann::json(host.world().system<QualitySettings>().current().name);
    });
    return true;
}();

}  // namespace
}  // namespace engine
