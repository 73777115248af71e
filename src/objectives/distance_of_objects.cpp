#include "objectives/distance_of_objects.h"

#include "engine/audio/audio_source.h"
#include "engine/base/log.h"
#include "engine/registry/required.h"
#include "engine/scene/object.h"

#include <glm/geometric.hpp>

namespace {
constexpr float kSilentAt = 150;
}  // namespace

void DistanceOfObjects::describe(engine::TypeBuilder<DistanceOfObjects>& t) {
    // Looked at as the volume is set, each frame: a target destroyed in play is a loss as well.
    const engine::RequiredOptions onUse{.level = engine::LogLevel::Error,
                                        .at = engine::CheckAt::Use};
    t.field("target1", &DistanceOfObjects::target1)
        .required("the volume stays", onUse)
        .field("target2", &DistanceOfObjects::target2)
        .required("the volume stays", onUse);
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
        // A target that is gone (or never set) leaves the volume where it was.
        engine::checkRequired(*this, target1 ? "target2" : "target1");
        return;
    }
    const float d = glm::distance(target1->transform().position(), target2->transform().position());
    sound->setVolume(d > kSilentAt ? 0.0f : 1.0f - d / kSilentAt);
}
