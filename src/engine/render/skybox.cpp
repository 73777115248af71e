/*
 * Registers the Skybox component with its one scene field, the material.
 */
#include "engine/render/skybox.h"

namespace engine {

void Skybox::describe(TypeBuilder<Skybox>& t) {
    t.field("material", &Skybox::material);
}
BUSLINE_COMPONENT(Skybox);

}  // namespace engine
