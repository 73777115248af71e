#include "engine/anim/animation_system.h"

#include "engine/anim/animation.h"
#include "engine/anim/animator.h"

namespace engine {

void AnimationSystem::animate(float) {
    int64_t now = world_.time().gameTicks();
    // Poses may (de)activate objects, which adds or removes entries; index, don't iterate.
    for (size_t i = 0; i < animations_.size(); ++i)
        if (Animation* a = animations_[i].get()) a->advance(now);
    for (size_t i = 0; i < animators_.size(); ++i)
        if (Animator* a = animators_[i].get()) a->advance(now);
    std::erase_if(animations_, [](const Ref<Animation>& r) { return !r; });
    std::erase_if(animators_, [](const Ref<Animator>& r) { return !r; });
}

}  // namespace engine
