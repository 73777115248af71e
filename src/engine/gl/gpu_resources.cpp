/*
 * Caches GPU objects by what they were made from: mesh or picture address, file path, target name
 * or batch serial. A lookup creates the object if needed and stamps it with the current frame
 * number, which endFrame advances and uses to drop entries left unused. Batches are the exception
 * and go only through keepBatches. Returned pointers and references survive later insertions,
 * since the maps do not move their entries, but should not be held past endFrame.
 */
#include "engine/gl/gpu_resources.h"

#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/static_batcher.h"

#include <algorithm>

namespace engine::gl {

namespace {
// Five seconds at 60 frames a second.
constexpr uint64_t kKeepFrames = 300;
}

// The cache holds only a weak reference, so it does not keep the mesh alive. One part is made per
// submesh, even an empty one, so a part's index is also its submesh index.
const std::vector<std::unique_ptr<GpuMesh>>& GpuResources::mesh(const std::shared_ptr<const Mesh>& m) {
    if (!m) return none_;
    auto it = meshes_.find(m.get());
    // The same address may come back for a new mesh after the old one died.
    if (it != meshes_.end() && it->second.owner.expired()) {
        meshes_.erase(it);
        it = meshes_.end();
    }
    if (it == meshes_.end()) {
        MeshEntry e;
        e.owner = m;
        for (size_t i = 0; i < m->submeshes.size(); ++i)
            e.parts.push_back(std::make_unique<GpuMesh>(flatShaded(*m, i)));
        it = meshes_.emplace(m.get(), std::move(e)).first;
    }
    it->second.lastUsed = frame_;
    return it->second.parts;
}

// Upload has to come before releaseGeometry, which gives up the triangles it reads. After that the
// GPU copy cannot be rebuilt from the batch, which is why endFrame does not age batches out.
const GpuMesh& GpuResources::batch(StaticBatch& b) {
    BatchEntry& e = batches_[b.serial];
    if (!e.mesh) {
        e.mesh = std::make_unique<GpuMesh>();
        e.mesh->upload(b);
        b.releaseGeometry();
    }
    e.lastUsed = frame_;
    return *e.mesh;
}

void GpuResources::keepBatches(const std::vector<uint64_t>& serials) {
    std::erase_if(batches_, [&](const auto& kv) {
        return std::find(serials.begin(), serials.end(), kv.first) == serials.end();
    });
}

const Texture* GpuResources::texture(const std::filesystem::path& file) {
    if (file.empty()) return nullptr;
    // A failed load stays in the map as null, so a missing file is not read again on each frame,
    // only after its entry has aged out.
    auto [it, fresh] = textures_.try_emplace(file.string());
    if (fresh) it->second.texture = Texture::load(file);
    it->second.lastUsed = frame_;
    return it->second.texture.get();
}

const Texture* GpuResources::texture(const std::shared_ptr<const TextureImage>& image) {
    // Four bytes a pixel, so 2 by 2 needs exactly 16; a shorter buffer would be read past its end
    // during the upload.
    if (!image || image->width <= 0 || image->height <= 0 ||
        image->rgba.size() != size_t(image->width) * size_t(image->height) * 4)
        return nullptr;
    auto it = images_.find(image.get());
    // The same address may come back for a new picture after the old one died.
    if (it != images_.end() && it->second.owner.expired()) {
        images_.erase(it);
        it = images_.end();
    }
    if (it == images_.end()) {
        ImageEntry e;
        e.owner = image;
        e.texture = std::make_unique<Texture>();
        // Bottom row first, as setPixels wants the row at v = 0.
        e.texture->setPixels(image->width, image->height, image->rgba.data());
        it = images_.emplace(image.get(), std::move(e)).first;
    }
    it->second.lastUsed = frame_;
    return it->second.texture.get();
}

RenderTarget& GpuResources::target(const std::string& name, glm::ivec2 size) {
    TargetEntry& e = targets_[name];
    if (!e.target) e.target = std::make_unique<RenderTarget>();
    // Runs on each call, so a target follows its camera's size under the same name.
    e.target->resize(size);
    e.lastUsed = frame_;
    return *e.target;
}

// Does not stamp the target as used; only target() does.
const Texture* GpuResources::targetTexture(const std::string& name) const {
    auto it = targets_.find(name);
    return it == targets_.end() ? nullptr : &it->second.target->color();
}

void GpuResources::endFrame() {
    ++frame_;
    // Sweeping every 60th frame keeps the cost low, so an entry outlives the limit a little: last
    // used in frame 10, it survives the sweep at 300 (290 frames old) and goes at 360.
    if (frame_ % 60 != 0) return;
    auto stale = [&](uint64_t used) { return frame_ - used > kKeepFrames; };
    std::erase_if(meshes_, [&](const auto& kv) { return kv.second.owner.expired() || stale(kv.second.lastUsed); });
    std::erase_if(textures_, [&](const auto& kv) { return stale(kv.second.lastUsed); });
    std::erase_if(images_, [&](const auto& kv) {
        return kv.second.owner.expired() || stale(kv.second.lastUsed);
    });
    std::erase_if(targets_, [&](const auto& kv) { return stale(kv.second.lastUsed); });
}

}  // namespace engine::gl
