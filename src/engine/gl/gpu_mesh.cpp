/*
 * Builds triangle geometry on the CPU and puts it into OpenGL buffers that can be drawn. An engine
 * mesh goes through flatShaded, which gives each triangle three vertices of its own, and is then
 * uploaded with indices; a merged batch is uploaded as bare vertices and drawn whole or in runs.
 * Both uploads use the same attribute layout: position at 0, normal at 1, texture coordinates at
 * 2, with colours at 3 for indexed meshes that have them. The GL calls need a current context, the
 * destructor's included.
 */
#include "engine/gl/gpu_mesh.h"

#include <epoxy/gl.h>

#include "engine/render/mesh.h"
#include "engine/render/static_batcher.h"

#include <algorithm>
#include <cmath>

namespace engine::gl {

// The three corners are appended without sharing vertices with earlier triangles, because a shared
// vertex could hold just one normal. Colours are left alone, so a caller that wants them must add
// three per triangle itself.
void MeshData::triangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec2 ua, glm::vec2 ub,
                        glm::vec2 uc) {
    glm::vec3 n = glm::cross(b - a, c - a);
    float len = glm::length(n);
    // A triangle with no area has no direction to normalise; pointing it up avoids dividing by
    // zero and putting NaN into the buffer.
    n = len > 1e-12f ? n / len : glm::vec3(0, 1, 0);
    uint32_t base = uint32_t(vertices.size());
    vertices.push_back({a, n, ua});
    vertices.push_back({b, n, ub});
    vertices.push_back({c, n, uc});
    indices.insert(indices.end(), {base, base + 1, base + 2});
}

// A submesh index out of range gives empty data. Triangles are copied one by one through
// MeshData::triangle, and one or two indices left over at the end are ignored.
MeshData flatShaded(const Mesh& mesh, size_t submesh) {
    MeshData out;
    if (submesh >= mesh.submeshes.size()) return out;
    const auto& tris = mesh.submeshes[submesh];
    // Texture coordinates and colours are used only if there is one for each position, which makes
    // the position check below enough to index them too.
    const bool hasUv = mesh.uvs.size() == mesh.positions.size();
    const bool colored = mesh.colors.size() == mesh.positions.size();
    out.vertices.reserve(tris.size());
    out.indices.reserve(tris.size());
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
        uint32_t a = tris[i], b = tris[i + 1], c = tris[i + 2];
        // One bad index drops the whole triangle, before anything is appended, so vertices and
        // colours stay in step.
        if (a >= mesh.positions.size() || b >= mesh.positions.size() || c >= mesh.positions.size())
            continue;
        glm::vec2 ua = hasUv ? mesh.uvs[a] : glm::vec2(0), ub = hasUv ? mesh.uvs[b] : glm::vec2(0),
                  uc = hasUv ? mesh.uvs[c] : glm::vec2(0);
        out.triangle(mesh.positions[a], mesh.positions[b], mesh.positions[c], ua, ub, uc);
        // Added in the same a, b, c order as the vertices; upload later compares the two counts to
        // decide whether the mesh is coloured.
        if (colored)
            for (uint32_t v : {a, b, c}) {
                const Color& col = mesh.colors[v];
                out.colors.emplace_back(col.r, col.g, col.b, col.a);
            }
    }
    return out;
}

// Names still at 0 were never created, so a mesh that was never uploaded makes no GL call here.
GpuMesh::~GpuMesh() {
    if (ibo_) glDeleteBuffers(1, &ibo_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (colorVbo_) glDeleteBuffers(1, &colorVbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

// May be called again to replace the geometry: the buffer names are kept and their contents
// respecified.
void GpuMesh::upload(const MeshData& data) {
    if (!vao_) {
        glGenVertexArrays(1, &vao_);
        glGenBuffers(1, &vbo_);
        glGenBuffers(1, &ibo_);
    }
    // The vertex array must be bound first, as it records the index buffer binding and the
    // attribute setup that follow.
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.vertices.size() * sizeof(Vertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(data.indices.size() * sizeof(uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    // Each pointer call captures the buffer bound to GL_ARRAY_BUFFER at that moment, so these
    // three must come before the colour buffer is bound.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, uv)));
    // A colour count that differs from the vertex count is treated as no colours, so the attribute
    // cannot read past its buffer.
    colored_ = !data.colors.empty() && data.colors.size() == data.vertices.size();
    if (colored_) {
        if (!colorVbo_) glGenBuffers(1, &colorVbo_);
        glBindBuffer(GL_ARRAY_BUFFER, colorVbo_);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.colors.size() * sizeof(glm::vec4)),
                     data.colors.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(glm::vec4), nullptr);
    } else {
        // Attribute 3 may still be enabled from an earlier coloured upload; it is switched off
        // before its buffer is deleted.
        glDisableVertexAttribArray(3);
        if (colorVbo_) glDeleteBuffers(1, &colorVbo_);
        colorVbo_ = 0;
    }
    glBindVertexArray(0);
    count_ = uint32_t(data.indices.size());
    radius_ = 0;
    // Measured from the model's origin, not its centre: a cube with corners at ±0.5 gives about
    // 0.87, and the same cube moved far off gives far more.
    for (const Vertex& v : data.vertices) radius_ = std::max(radius_, glm::length(v.position));
}

// Interleaves the batch's separate arrays into Vertex order. Normals and uvs are read at each
// position's index, so they must be at least as long as positions.
void GpuMesh::upload(const StaticBatch& batch) {
    std::vector<Vertex> vertices(batch.positions.size());
    for (size_t i = 0; i < vertices.size(); ++i)
        vertices[i] = {batch.positions[i], batch.normals[i], batch.uvs[i]};
    if (!vao_) {
        glGenVertexArrays(1, &vao_);
        glGenBuffers(1, &vbo_);
    }
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(Vertex)), vertices.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, uv)));
    glDisableVertexAttribArray(3);  // a batch carries no vertex colours
    glBindVertexArray(0);
    // Without indices the count is in vertices; three per triangle either way, so triangles()
    // works for both kinds.
    count_ = uint32_t(vertices.size());
    indexed_ = false;
    radius_ = 0;
}

void GpuMesh::draw() const {
    if (!count_) return;
    glBindVertexArray(vao_);
    if (indexed_)
        glDrawElements(GL_TRIANGLES, GLsizei(count_), GL_UNSIGNED_INT, nullptr);
    else
        glDrawArrays(GL_TRIANGLES, 0, GLsizei(count_));
}

// Runs are ranges of vertices, not of indices, so this suits a mesh uploaded from a batch. Runs of
// 6 and 9 vertices return 15 / 3 = 5 triangles.
int GpuMesh::draw(const std::vector<BatchRun>& runs) const {
    if (!count_ || runs.empty()) return 0;
    glBindVertexArray(vao_);
    int vertices = 0;
    if (runs.size() == 1) {
        glDrawArrays(GL_TRIANGLES, GLint(runs[0].first), GLsizei(runs[0].count));
        return int(runs[0].count / 3);
    }
    // GL wants the starts and counts as two separate arrays; these members keep their storage
    // between calls, which saves allocating for each draw.
    firsts_.resize(runs.size());
    counts_.resize(runs.size());
    for (size_t i = 0; i < runs.size(); ++i) {
        firsts_[i] = int(runs[i].first);
        counts_[i] = int(runs[i].count);
        vertices += counts_[i];
    }
    glMultiDrawArrays(GL_TRIANGLES, firsts_.data(), counts_.data(), GLsizei(runs.size()));
    return vertices / 3;
}

}  // namespace engine::gl
