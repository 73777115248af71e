/*
 * Holds the lists of components to advance. Animator adds itself in onEnable and removes itself in
 * onDisable through friend access, and animate walks the lists.
 */
#pragma once
// Steps every enabled Animation and Animator in the frame's animate phase.
#include "engine/scene/ref.h"
#include "engine/scene/world.h"

#include <vector>

namespace engine {

class Animation;
class Animator;

class AnimationSystem : public WorldSystem {
public:
    static constexpr int kOrder = system_order::kAnimation;
    explicit AnimationSystem(World& world) : world_(world) {}
    void animate(float dt) override;

private:
    friend class Animation;
    friend class Animator;
    template <typename T>
    static void add(std::vector<Ref<T>>& list, T& c) {
        // Keeps each component in the list once, so that it is not advanced twice in a frame.
        for (auto& r : list)
            if (r.get() == &c) return;
        list.emplace_back(&c);
    }
    template <typename T>
    static void remove(std::vector<Ref<T>>& list, T& c) {
        // Also sweeps out references whose object is gone.
        std::erase_if(list, [&c](const Ref<T>& r) { return !r || r.get() == &c; });
    }
    World& world_;
    std::vector<Ref<Animation>> animations_;
    std::vector<Ref<Animator>> animators_;
};

}  // namespace engine
