#pragma once
// Gathers a frame's DrawList from the world: the render scene's cameras, lights, mesh renderers
// and particle systems with the scene's environment and the quality level, then the UI's draw
// list and the overlay's commands.
#include "engine/render/static_batcher.h"
#include "engine/gl/draw_list.h"

#include <glm/vec2.hpp>

#include <string>

namespace engine {
class World;
class MeshRenderer;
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
    void addRenderer(World& world, MeshRenderer& mr, DrawList& out);
    GpuResources& resources_;
    StaticBatcher batcher_;
    int batcherRebuilds_ = 0;
    std::string scene_;
};

}  // namespace engine::gl
