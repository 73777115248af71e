// Scenario probes on audio sources: `playing:REF` and `volume:REF`.
#include "engine/audio/audio_source.h"
#include "engine/object.h"
#include "engine/scenario/extensions.h"

#include <string>

namespace engine {
namespace {

AudioSource& sourceOn(scenario::Host& host, std::string_view ref) {
    GameObject& o = host.object(ref);
    auto* s = o.getComponent<AudioSource>();
    if (!s) throw scenario::ScriptError("'" + o.path() + "' has no AudioSource");
    return *s;
}

const bool registered = [] {
    scenario::registerProbe("playing", [](scenario::Host& host, std::string_view ref) {
        return nlohmann::json(sourceOn(host, ref).isPlaying());
    });
    scenario::registerProbe("volume", [](scenario::Host& host, std::string_view ref) {
        return nlohmann::json(double(sourceOn(host, ref).volume()));
    });
    return true;
}();

}  // namespace
}  // namespace engine
