#pragma once
// Merges the meshes of the world that stand still into a few large ones, so a town of a thousand
// kerbs, lamp posts and walls draws in a few dozen calls instead of one each.
//
// A renderer is merged once it has stood still for a while (kSettleFrames frames): no scene data
// has to say what is static. "Still" is counted against its anchor: the nearest object at or
// above it that moves as a whole (a rigid body or a path follower: the bus, a car), else the
// world. Its submeshes join the batch of their anchor, material and shadow switches, and for the
// world's meshes also their area of the map (a kCell-metre square, so the renderer can still
// cull by view). A bus is drawn as one mesh per material that moves with the bus, its turning
// wheels on their own. The batch keeps every member's slice of its triangles; each frame,
// update() hands back, per batch, the runs of slices whose renderers are to be drawn, and the
// renderers to draw on their own. An object's own switches keep working:
//
// - deactivated, or its renderer disabled: it is no longer in the render list, so its slice is
//   left out of its batch until it comes back;
// - moved, or given another mesh, material or shadow switch: it leaves its batch and draws on
//   its own; once it has settled again it joins a batch at the next rebuild. A renderer that
//   moved twice stays on its own: it is something that moves.
//
// Rebuilds happen when enough settled renderers are waiting (a level's objects switched on,
// say); between them a frame costs one lookup per renderer. Nothing here talks to a GPU: the
// window's renderer uploads each batch's triangles once (then releaseGeometry()) and draws the
// runs. Headless, tests read the same lists.
#include "engine/base/math.h"
#include "engine/scene/ref.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

class MeshRenderer;
class GameObject;

struct StaticBatch {
    // What it moves with: null for the world (vertices in world space), else the anchor object's
    // transform (vertices in its space; draw with its localToWorld()).
    Ref<GameObject> anchor;
    bool anchored = false;
    MaterialPtr material;
    bool castShadows = true;
    bool receiveShadows = true;
    Bounds bounds;  // world space, or the anchor's
    // Flat triangles in world space, three vertices each, with the face's normal.
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Vec2> uvs;
    uint32_t vertexCount = 0;  // kept after releaseGeometry()
    uint64_t serial = 0;       // new for every build: the GPU copy follows it
    void releaseGeometry();
};

// Vertices [first, first + count) of a batch.
struct BatchRun {
    uint32_t first = 0;
    uint32_t count = 0;
};

class StaticBatcher {
public:
    static constexpr int kSettleFrames = 30;
    static constexpr float kCell = 250.0f;
    // Larger renderers (the ground) stay on their own: merged, they would defeat culling and
    // the shadow map's choice of casters.
    static constexpr float kMaxRadius = 40.0f;
    // Settled renderers waiting before a rebuild; fewer wait for a quiet spell of kSettleFrames.
    static constexpr size_t kRebuildBatch = 16;

    struct Frame {
        std::vector<MeshRenderer*> alone;       // draw these one by one
        std::vector<std::vector<BatchRun>> runs;  // per batch (same order as batches())
    };

    // Call once per drawn frame with the renderers to draw (RenderScene::renderers()).
    const Frame& update(const std::vector<MeshRenderer*>& renderers);
    const Frame& frame() const { return frame_; }
    std::vector<std::unique_ptr<StaticBatch>>& batches() { return batches_; }
    const std::vector<std::unique_ptr<StaticBatch>>& batches() const { return batches_; }
    int rebuilds() const { return rebuilds_; }
    // Whether the renderer is drawn as part of a batch at present.
    bool batched(const MeshRenderer* r) const;
    // Drops every batch and what it knows (a new scene).
    void clear();

private:
    struct Signature {
        const Mesh* mesh = nullptr;
        std::vector<const Material*> materials;  // per submesh
        bool cast = true, receive = true;
        const GameObject* anchor = nullptr;
        uint64_t version = 0;  // of the transform, for the world's meshes
        Mat4 pose{1};          // in the anchor's space, for anchored ones
        bool operator==(const Signature&) const = default;
    };
    struct Member {
        Ref<MeshRenderer> renderer;
        Signature signature;
        uint64_t seen = 0;  // the frame it was last drawn in
        bool gone = false;  // changed since it joined: drawn on its own
    };
    struct Slot {
        int member = 0;
        BatchRun run;
    };
    struct Watch {
        Ref<MeshRenderer> renderer;
        uint64_t version = 0;
        Mat4 pose{1};
        uint64_t since = 0;  // frame the pose was first seen
        int moves = 0;
        bool candidate = false;
    };
    static Signature signatureOf(const MeshRenderer& r);
    static GameObject* anchorOf(const MeshRenderer& r);
    static Mat4 poseIn(const MeshRenderer& r, const GameObject* anchor);
    static bool candidate(const MeshRenderer& r);
    bool settled(const Watch& w) const;
    void watch(MeshRenderer& r, bool moved);
    void rebuild(const std::vector<MeshRenderer*>& renderers);

    std::vector<std::unique_ptr<StaticBatch>> batches_;
    std::vector<std::vector<Slot>> slots_;  // per batch
    std::vector<Member> members_;
    std::unordered_map<const MeshRenderer*, int> memberIndex_;
    std::unordered_map<const MeshRenderer*, Watch> watch_;
    Frame frame_;
    uint64_t frameNo_ = 0;
    uint64_t serial_ = 0;
    size_t lastWaiting_ = 0;
    uint64_t waitingSince_ = 0;
    int rebuilds_ = 0;
};

}  // namespace engine
