#include "objectives/distance_of_objects.h"

#include "engine/audio/audio_source.h"
#include "engine/base/log.h"
#include "engine/scene/object.h"

#include <glm/geometric.hpp>

namespace {
constexpr float kSilentAt = 150;
}  // namespace

void DistanceOfObjects::describe(engine::TypeBuilder<DistanceOfObjects>& t) {
    t.field("target1", &DistanceOfObjects::target1).field("target2", &DistanceOfObjects::target2);
}
BUSLINE_COMPONENT(DistanceOfObjects);

void DistanceOfObjects::start() {
    if (!getComponent<engine::AudioSource>())
        engine::log::error("DistanceOfObjects on '{}': no AudioSource on the object to fade",
                           gameObject().path());
}

void DistanceOfObjects::update() {
    auto* sound = getComponent<engine::AudioSource>();
    if (!sound) return;
    if (!target1 || !target2) {
        // A target that is gone (or never set) leaves the volume where it was; said once.
        if (!reported_)
            engine::log::error("DistanceOfObjects on '{}': field '{}' is not set; the volume stays",
                               gameObject().path(), target1 ? "target2" : "target1");
        reported_ = true;
        return;
    }
    const float d = glm::distance(target1->transform().position(), target2->transform().position());
    sound->setVolume(d > kSilentAt ? 0.0f : 1.0f - d / kSilentAt);
}
