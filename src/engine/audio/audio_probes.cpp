// Scenario probes on audio sources: `playing:REF`, `volume:REF` (the source's own) and
// `heard:REF` (times its group's volume and its mute), and `group_volume:music|sound`.
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/scene/object.h"
#include "engine/scenario/extensions.h"

#include <string>

namespace engine {
namespace {

// A missing component ends the probe with a ScriptError that names the object's path, so the
// probes can use the result without a test.
AudioSource& sourceOn(scenario::Host& host, std::string_view ref) {
    GameObject& o = host.object(ref);
    auto* s = o.getComponent<AudioSource>();
    if (!s) throw scenario::ScriptError("'" + o.path() + "' has no AudioSource");
    return *s;
}

// Initialising this constant is what registers the probes; its value has no other use.
const bool registered = [] {
    scenario::registerProbe("playing", [](scenario::Host& host, std::string_view ref) {
        return nlohmann::json(sourceOn(host, ref).isPlaying());
    });
    scenario::registerProbe("volume", [](scenario::Host& host, std::string_view ref) {
        // Widening to double keeps the float's rounding: a volume set to 0.8 is reported as about
        // 0.800000012.
        return nlohmann::json(double(sourceOn(host, ref).volume()));
    });
    scenario::registerProbe("heard", [](scenario::Host& host, std::string_view ref) {
        // The playing state plays no part: a stopped source with volume 0.5 in a group at 0.5
        // still reports 0.25.
        return nlohmann::json(double(sourceOn(host, ref).heardVolume()));
    });
    scenario::registerProbe("group_volume", [](scenario::Host& host, std::string_view group) {
        // Once other names are refused, the choice below need only test for "music".
        if (group != "music" && group != "sound")
            throw scenario::ScriptError("probe 'group_volume:" + std::string(group) +
                                        "': the groups are music and sound");
        auto& audio = host.world().system<AudioSystem>();
        return nlohmann::json(double(audio.groupVolume(group == "music" ? AudioGroup::Music : AudioGroup::Sound)));
    });
    return true;
}();

}  // namespace
}  // namespace engine
