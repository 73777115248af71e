/*
 * Builds the camera list anew on each call: live references first, then a stable sort so equal
 * depths keep their order.
 */
#include "engine/render/render_scene.h"

#include "engine/render/camera.h"

#include <algorithm>

namespace engine {

std::vector<Camera*> RenderScene::cameras() const {
    std::vector<Camera*> out = live(cameras_);
    std::stable_sort(out.begin(), out.end(),
                     [](Camera* a, Camera* b) { return a->depth < b->depth; });
    return out;
}

}  // namespace engine
