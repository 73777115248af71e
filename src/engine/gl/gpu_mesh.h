#pragma once
// Geometry on the GPU.
#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace engine {
class Mesh;
struct StaticBatch;
struct BatchRun;
}  // namespace engine

namespace engine::gl {

struct Vertex {
    glm::vec3 position;
    glm::vec3 normal;
    glm::vec2 uv;
};

struct MeshData {
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;
    // A model's own vertex colours, one per vertex (they multiply the material's colour), or
    // empty: kept apart so that the vertices of every other mesh stay small.
    std::vector<glm::vec4> colors;
    // Adds one flat triangle; its normal is cross(b - a, c - a), out of the front face.
    void triangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec2 ua = {0, 0},
                  glm::vec2 ub = {1, 0}, glm::vec2 uc = {1, 1});
};

// One submesh of an engine mesh with every triangle given its own face normal, so every shape
// reads as facets under the light, whatever normals the model carries: the game's look.
MeshData flatShaded(const Mesh& mesh, size_t submesh);

class GpuMesh {
  public:
    GpuMesh() = default;
    explicit GpuMesh(const MeshData& data) { upload(data); }
    ~GpuMesh();
    GpuMesh(const GpuMesh&) = delete;
    GpuMesh& operator=(const GpuMesh&) = delete;

    void upload(const MeshData& data);
    // A merged batch: three vertices a triangle, drawn in runs of vertices.
    void upload(const StaticBatch& batch);
    void draw() const;
    // Draws the runs (of a batch) in one call; the triangles drawn.
    int draw(const std::vector<BatchRun>& runs) const;
    int triangles() const { return int(count_ / 3); }
    float radius() const { return radius_; }  // of the vertices around the origin
    bool empty() const { return count_ == 0; }
    // True when its vertices carry colours (drawn with the shader that reads them).
    bool colored() const { return colored_; }

  private:
    unsigned vao_ = 0, vbo_ = 0, ibo_ = 0, colorVbo_ = 0;
    uint32_t count_ = 0;
    float radius_ = 0;
    bool indexed_ = true;
    bool colored_ = false;
    mutable std::vector<int> firsts_, counts_;
};

}  // namespace engine::gl
