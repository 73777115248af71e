#pragma once
// What the renderer draws, gathered as components become enabled and active (and dropped when
// they stop being so), so a frame never walks the whole object tree. The windowed renderer reads:
//
//   auto* scene = world.findSystem<RenderScene>();   // null: nothing has registered yet
//   for (Camera* c : scene->cameras()) ...           // lowest depth first; each draws in turn
//   scene->lights(), scene->renderers(), scene->particleSystems()
//
// together with RenderSettings (ambient colour, sky, fog) and QualitySettings (shadows,
// anti-aliasing). Nothing here talks to a GPU; headless, these lists are what tests read.
#include "engine/scene/ref.h"
#include "engine/scene/world.h"

#include <vector>

namespace engine {

class Camera;
class Light;
class MeshRenderer;
class ParticleSystem;

class RenderScene : public WorldSystem {
public:
    static constexpr int kOrder = system_order::kRenderScene;
    explicit RenderScene(World&) {}

    // Enabled cameras, by depth (ties in the order they became enabled).
    std::vector<Camera*> cameras() const;
    std::vector<Light*> lights() const { return live(lights_); }
    std::vector<MeshRenderer*> renderers() const { return live(renderers_); }
    std::vector<ParticleSystem*> particleSystems() const { return live(particles_); }

private:
    friend class Camera;
    friend class Light;
    friend class MeshRenderer;
    friend class ParticleSystem;
    template <typename T>
    static std::vector<T*> live(const std::vector<Ref<T>>& list) {
        std::vector<T*> out;
        out.reserve(list.size());
        for (const auto& r : list)
            if (r) out.push_back(r.get());
        return out;
    }
    template <typename T>
    static void add(std::vector<Ref<T>>& list, T& c) {
        for (const auto& r : list)
            if (r.get() == &c) return;
        list.emplace_back(&c);
    }
    template <typename T>
    static void remove(std::vector<Ref<T>>& list, T& c) {
        std::erase_if(list, [&c](const Ref<T>& r) { return !r || r.get() == &c; });
    }
    std::vector<Ref<Camera>> cameras_;
    std::vector<Ref<Light>> lights_;
    std::vector<Ref<MeshRenderer>> renderers_;
    std::vector<Ref<ParticleSystem>> particles_;
};

}  // namespace engine
