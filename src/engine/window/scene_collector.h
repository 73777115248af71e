#pragma once
// Gathers a frame's DrawList from the world: the render scene's cameras, lights, mesh renderers
// and particle systems with the scene's environment and the quality level, then the UI's draw
// list and the overlay's commands.
#include "engine/window/draw_list.h"

#include <glm/vec2.hpp>

namespace engine {
class World;
}

namespace engine::gl {

class GpuResources;

class SceneCollector {
public:
    explicit SceneCollector(GpuResources& resources) : resources_(resources) {}
    // `screen`: the drawable's size in pixels.
    void collect(World& world, glm::ivec2 screen, DrawList& out);

private:
    void collectScene(World& world, glm::ivec2 screen, DrawList& out);
    void collectUi(World& world, DrawList& out);
    GpuResources& resources_;
};

}  // namespace engine::gl
