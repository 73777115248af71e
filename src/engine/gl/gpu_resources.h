#pragma once
// The GPU copies of what scenes name: meshes (one GL mesh per submesh), pictures by file and the
// render textures of cameras. Each is made on first use and dropped once its owner is gone and it
// has not been used for a while, so loading scene after scene does not pile up GPU memory.
#include "engine/gl/gpu_mesh.h"
#include "engine/gl/texture.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Mesh;
struct StaticBatch;
struct TextureImage;
}

namespace engine::gl {

class GpuResources {
public:
    // The submeshes of `mesh`; empty for a null or empty mesh.
    const std::vector<std::unique_ptr<GpuMesh>>& mesh(const std::shared_ptr<const Mesh>& mesh);
    // The GPU copy of a merged batch, uploaded the first time; the batch's own copy of the
    // triangles is released then.
    const GpuMesh& batch(StaticBatch& batch);
    // Frees the GPU copies of batches other than these (after the batches were rebuilt).
    void keepBatches(const std::vector<uint64_t>& serials);
    // Null when the file is missing or unreadable (logged once).
    const Texture* texture(const std::filesystem::path& file);
    // The GPU copy of a picture a model file carried (a glTF's embedded base colour); null for
    // none or an empty picture.
    const Texture* texture(const std::shared_ptr<const TextureImage>& image);
    // The render texture of that name (a camera's targetTexture), at `size`.
    RenderTarget& target(const std::string& name, glm::ivec2 size);
    // Null until a camera has drawn into it.
    const Texture* targetTexture(const std::string& name) const;
    // Frees what no frame has used for a few seconds; call once per frame.
    void endFrame();

private:
    struct MeshEntry {
        std::weak_ptr<const Mesh> owner;
        std::vector<std::unique_ptr<GpuMesh>> parts;
        uint64_t lastUsed = 0;
    };
    struct TextureEntry {
        std::unique_ptr<Texture> texture;  // null: failed to load
        uint64_t lastUsed = 0;
    };
    struct ImageEntry {
        std::weak_ptr<const TextureImage> owner;
        std::unique_ptr<Texture> texture;
        uint64_t lastUsed = 0;
    };
    struct TargetEntry {
        std::unique_ptr<RenderTarget> target;
        uint64_t lastUsed = 0;
    };
    struct BatchEntry {
        std::unique_ptr<GpuMesh> mesh;
        uint64_t lastUsed = 0;
    };
    std::map<const Mesh*, MeshEntry> meshes_;
    std::map<uint64_t, BatchEntry> batches_;  // by the batch's serial
    std::map<std::string, TextureEntry> textures_;
    std::map<const TextureImage*, ImageEntry> images_;
    std::map<std::string, TargetEntry, std::less<>> targets_;
    std::vector<std::unique_ptr<GpuMesh>> none_;
    uint64_t frame_ = 0;
};

}  // namespace engine::gl
