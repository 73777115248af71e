/*
 * Merges small opaque meshes that keep still into shared batches, so they need not be drawn one by
 * one. update() runs once a frame: it checks that batch members are unchanged, watches the other
 * renderers until they settle, calls rebuild() when enough of them wait, and returns the vertex
 * runs to draw along with the renderers to draw alone. Parts of a moving object are merged in the
 * space of that object, their anchor, so its motion does not break the batch. batches_, slots_ and
 * the frame's runs share one index, and memberIndex_ leads from a renderer to its entry in
 * members_.
 */
#include "engine/render/static_batcher.h"

#include "engine/base/log.h"
#include "engine/path/path_follower.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/object.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace engine {

// Touches only the merged arrays; vertexCount, bounds and the runs are left as they were.
void StaticBatch::releaseGeometry() {
    positions = {};
    normals = {};
    uvs = {};
}

// Finds the nearest object, starting with the renderer's own, that has a Rigidbody or a
// PathFollower. Null means the renderer is batched in world space.
GameObject* StaticBatcher::anchorOf(const MeshRenderer& r) {
    for (GameObject* o = &r.gameObject(); o; o = o->parent())
        if (o->getComponent<Rigidbody>() || o->getComponent<PathFollower>()) return o;
    return nullptr;
}

// The renderer's transform in its anchor's space, from the local transforms in between, so a
// bus part that keeps its place on the bus keeps exactly the same matrix however the bus moves.
Mat4 StaticBatcher::poseIn(const MeshRenderer& r, const GameObject* anchor) {
    Mat4 m(1);
    for (const GameObject* o = &r.gameObject(); o && o != anchor; o = o->parent()) {
        const Transform& t = o->transform();
        Mat4 local = glm::translate(Mat4(1), t.localPosition()) *
                     glm::mat4_cast(t.localRotation()) * glm::scale(Mat4(1), t.localScale());
        // Each parent multiplies from the left: a part under a door under the anchor gives door *
        // part. The anchor's own transform is left out, so a renderer on the anchor itself gets
        // the identity.
        m = local * m;
    }
    return m;
}

// Gathers what the merged geometry was built from. A member whose signature no longer equals the
// stored one has to leave its batch.
StaticBatcher::Signature StaticBatcher::signatureOf(const MeshRenderer& r) {
    Signature s;
    s.anchor = anchorOf(r);
    s.mesh = r.mesh().get();
    size_t n = r.mesh() ? r.mesh()->submeshes.size() : 0;
    s.materials.reserve(n);
    for (size_t i = 0; i < n; ++i) s.materials.push_back(r.materialFor(i).get());
    s.cast = r.castShadows;
    s.receive = r.receiveShadows;
    // Only one of the two is filled in. An anchored renderer is compared by its pose on the
    // anchor, since its world transform changes whenever the anchor moves; a free one by its
    // transform's version.
    if (s.anchor)
        s.pose = poseIn(r, s.anchor);
    else
        s.version = r.transform().version();
    return s;
}

bool StaticBatcher::candidate(const MeshRenderer& r) {
    const MeshPtr& mesh = r.mesh();
    if (!mesh || mesh->submeshes.empty() || mesh->positions.empty()) return false;
    // A batch carries no vertex colours: a mesh with its own is drawn alone.
    if (!mesh->colors.empty()) return false;
    // Half the diagonal of the box after scaling: extents (3, 4, 0) at scale 2 give a radius of
    // 10. Larger meshes are drawn alone.
    if (glm::length(r.localBounds().extents * r.transform().lossyScale()) > kMaxRadius)
        return false;
    // One transparent or sky submesh keeps the whole renderer out; a submesh without a material
    // does not.
    for (size_t i = 0; i < mesh->submeshes.size(); ++i) {
        const MaterialPtr& m = r.materialFor(i);
        if (m && (m->kind == MaterialKind::Transparent || m->kind == MaterialKind::Sky))
            return false;
    }
    return true;
}

// Settled means a suitable mesh that has moved at most once while watched and has been still for
// kSettleFrames frames since.
bool StaticBatcher::settled(const Watch& w) const {
    return w.candidate && w.moves < 2 && frameNo_ - w.since >= uint64_t(kSettleFrames);
}

void StaticBatcher::watch(MeshRenderer& r, bool moved) {
    auto [it, fresh] = watch_.try_emplace(&r);
    Watch& w = it->second;
    // The map is keyed by address, so a new renderer may find the record of a dead one; the Ref
    // tells them apart and the record starts afresh.
    if (fresh || w.renderer.get() != &r) {
        w = Watch{Ref<MeshRenderer>(&r), 0, Mat4(1), frameNo_, moved ? 1 : 0, candidate(r)};
        if (!w.candidate) return;
        if (GameObject* a = anchorOf(r))
            w.pose = poseIn(r, a);
        else
            w.version = r.transform().version();
        return;
    }
    if (!w.candidate || w.moves >= 2) return;  // nothing more to learn about it
    bool changed;
    // Compares the pose on the anchor, so a part of a driving bus counts as still.
    if (GameObject* a = anchorOf(r)) {
        Mat4 pose = poseIn(r, a);
        changed = pose != w.pose;
        w.pose = pose;
    } else {
        uint64_t v = r.transform().version();
        changed = v != w.version;
        w.version = v;
    }
    if (changed) {
        // Every move restarts the wait, and the second one rules the renderer out for as long as
        // this record lasts.
        w.since = frameNo_;
        ++w.moves;
    }
}

// True only for members that update() has met in the current frame; one that was switched off or
// has left its batch gives false.
bool StaticBatcher::batched(const MeshRenderer* r) const {
    auto it = memberIndex_.find(r);
    if (it == memberIndex_.end()) return false;
    const Member& m = members_[size_t(it->second)];
    return !m.gone && m.seen == frameNo_ && m.renderer.get() == r;
}

// serial_ is not reset, so later batches do not repeat the serial of an earlier one.
void StaticBatcher::clear() {
    batches_.clear();
    slots_.clear();
    members_.clear();
    memberIndex_.clear();
    watch_.clear();
    frame_ = {};
    lastWaiting_ = 0;
}

// The returned frame is a member that the next call overwrites. A batched renderer missing from
// the list keeps its place but drops out of the runs, because its `seen` stays at an older frame.
const StaticBatcher::Frame& StaticBatcher::update(const std::vector<MeshRenderer*>& renderers) {
    ++frameNo_;
    frame_.alone.clear();
    size_t waiting = 0;
    for (MeshRenderer* r : renderers) {
        auto it = memberIndex_.find(r);
        if (it != memberIndex_.end()) {
            Member& m = members_[size_t(it->second)];
            if (m.renderer.get() == r && !m.gone) {
                Signature s = signatureOf(*r);
                if (s == m.signature) {
                    m.seen = frameNo_;
                    continue;
                }
                // Moved or switched to something else: it leaves its batch.
                m.gone = true;
                // Its triangles stay in the merged arrays until the next rebuild; `gone` keeps
                // them out of the runs.
                memberIndex_.erase(it);
                // Joining erased the watch record, so a new one starts here: with one move already
                // counted if the transform's version changed, with none if, say, only a material
                // was swapped.
                watch(*r, s.version != m.signature.version);
                frame_.alone.push_back(r);
                continue;
            }
            memberIndex_.erase(it);  // a renderer that died and left its address to this one
        }
        frame_.alone.push_back(r);
        watch(*r, false);
        if (settled(watch_[r])) ++waiting;
    }

    // Settled renderers join at a rebuild: at once when many wait (a scene or a level has just
    // come in), else after a quiet spell, so a few stragglers do not rebuild every frame.
    if (waiting != lastWaiting_) {
        // Any change in the number restarts the quiet spell: when three wait and a fourth settles,
        // the count of frames begins again.
        lastWaiting_ = waiting;
        waitingSince_ = frameNo_;
    }
    if (waiting >= kRebuildBatch ||
        (waiting > 0 && frameNo_ - waitingSince_ >= uint64_t(kSettleFrames))) {
        rebuild(renderers);
        lastWaiting_ = 0;
        // The renderers that joined are drawn by their batches from this frame on.
        std::erase_if(frame_.alone, [&](MeshRenderer* r) {
            auto it = memberIndex_.find(r);
            if (it == memberIndex_.end()) return false;
            members_[size_t(it->second)].seen = frameNo_;
            return true;
        });
    }

    frame_.runs.resize(batches_.size());
    for (size_t b = 0; b < batches_.size(); ++b) {
        std::vector<BatchRun>& runs = frame_.runs[b];
        runs.clear();
        for (const Slot& s : slots_[b]) {
            const Member& m = members_[size_t(s.member)];
            if (m.gone || m.seen != frameNo_) continue;
            // Neighbouring runs become one: {0, 36} and {36, 24} give {0, 60}. If a member between
            // two others is absent, its gap keeps them apart.
            if (!runs.empty() && runs.back().first + runs.back().count == s.run.first)
                runs.back().count += s.run.count;
            else
                runs.push_back(s.run);
        }
    }
    // Records of dead renderers may linger until this sweep; watch() replaces one sooner if its
    // address is used again.
    if (frameNo_ % 600 == 0)
        std::erase_if(watch_, [](const auto& kv) { return !kv.second.renderer; });
    return frame_;
}

// Builds all batches anew from the members that still hold and the newcomers. The list of who
// joins must be complete before members_ is cleared, as it is read from there.
void StaticBatcher::rebuild(const std::vector<MeshRenderer*>& renderers) {
    // Who joins: the members that are still what they were (drawn this frame or switched off for
    // now), and the settled renderers that wait.
    std::vector<MeshRenderer*> join;
    for (const Member& m : members_)
        if (!m.gone && m.renderer && signatureOf(*m.renderer) == m.signature)
            join.push_back(m.renderer.get());
    for (MeshRenderer* r : renderers) {
        auto w = watch_.find(r);
        if (w != watch_.end() && w->second.renderer.get() == r && settled(w->second))
            join.push_back(r);
    }
    // In the order the objects were made, not by address: the merged triangles, the runs and so
    // the pictures are then the same from one run of the game to the next.
    auto key = [](const MeshRenderer* r) {
        // Sorts by the object's serial, then by the component's place on the object, which
        // separates two renderers on one object.
        const auto& cs = r->gameObject().components();
        auto at = std::find_if(cs.begin(), cs.end(), [r](const auto& c) { return c.get() == r; });
        return std::pair(r->gameObject().serial(), at - cs.begin());
    };
    std::sort(join.begin(), join.end(),
              [&](const MeshRenderer* a, const MeshRenderer* b) { return key(a) < key(b); });
    // Equal pointers have equal keys and so lie side by side after the sort, as unique() needs.
    join.erase(std::unique(join.begin(), join.end()), join.end());

    batches_.clear();
    slots_.clear();
    members_.clear();
    memberIndex_.clear();
    // Maps what a batch has in common to its index. It is only looked up, not walked, so the order
    // of the addresses in the key does not reach the output.
    std::map<std::tuple<const GameObject*, const Material*, bool, bool, int, int>, int> index;
    for (MeshRenderer* r : join) {
        const Mesh& mesh = *r->mesh();
        GameObject* anchor = anchorOf(*r);
        const Mat4 model = anchor ? poseIn(*r, anchor) : r->transform().localToWorld();
        // The inverse transpose keeps normals perpendicular to their faces under uneven scaling: a
        // scale of (2, 1, 1) scales normals by (0.5, 1, 1).
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(model)));
        const Bounds b = anchor ? mesh.bounds.transformed(model) : r->bounds();
        // Free renderers are also split by a grid on the ground plane, which limits how far a
        // batch spreads. floor() puts a centre just below zero in cell -1, where a plain cast
        // would give 0. All parts of an anchor share cell 0.
        const int cx = anchor ? 0 : int(std::floor(b.center.x / kCell)),
                  cz = anchor ? 0 : int(std::floor(b.center.z / kCell));
        const bool hasUv = mesh.uvs.size() == mesh.positions.size();
        int id = int(members_.size());
        members_.push_back(Member{Ref<MeshRenderer>(r), signatureOf(*r), frameNo_, false});
        memberIndex_[r] = id;
        watch_.erase(r);
        for (size_t i = 0; i < mesh.submeshes.size(); ++i) {
            const MaterialPtr& mat = r->materialFor(i);
            auto key =
                std::make_tuple(anchor, mat.get(), r->castShadows, r->receiveShadows, cx, cz);
            // The index offered is the one the next batch will get. batches_ and slots_ grow
            // together below, which keeps their indices equal.
            auto [it, fresh] = index.try_emplace(key, int(batches_.size()));
            if (fresh) {
                auto batch = std::make_unique<StaticBatch>();
                batch->anchor = Ref<GameObject>(anchor);
                batch->anchored = anchor != nullptr;
                batch->material = mat;
                batch->castShadows = r->castShadows;
                batch->receiveShadows = r->receiveShadows;
                batch->bounds = b;
                batch->serial = ++serial_;
                batches_.push_back(std::move(batch));
                slots_.emplace_back();
            }
            StaticBatch& batch = *batches_[size_t(it->second)];
            Vec3 lo = glm::min(batch.bounds.min(), b.min()),
                 hi = glm::max(batch.bounds.max(), b.max());
            batch.bounds = Bounds::fromMinMax(lo, hi);
            // The length is only known after the loop, as triangles can be skipped: 12 triangles
            // with one bad index give 33 vertices, not 36.
            BatchRun run{uint32_t(batch.positions.size()), 0};
            const auto& tris = mesh.submeshes[i];
            for (size_t t = 0; t + 2 < tris.size(); t += 3) {
                uint32_t a = tris[t], c1 = tris[t + 1], c2 = tris[t + 2];
                if (a >= mesh.positions.size() || c1 >= mesh.positions.size() ||
                    c2 >= mesh.positions.size())
                    continue;
                // The face's own normal, carried to the world as the renderer's normal matrix
                // would carry it: the same light as the object drawn alone.
                Vec3 pa = mesh.positions[a], pb = mesh.positions[c1], pc = mesh.positions[c2];
                Vec3 n = glm::cross(pb - pa, pc - pa);
                float len = glm::length(n);
                // A triangle without area has no direction to normalise; it gets an upward normal
                // instead of a division by zero.
                n = len > 1e-12f ? n / len : Vec3(0, 1, 0);
                n = normalMatrix * n;
                // The normal matrix can change the length, so the normal is made a unit vector
                // again.
                len = glm::length(n);
                n = len > 1e-12f ? n / len : Vec3(0, 1, 0);
                // Corners are written out one by one and not shared, because each face brings its
                // own normal.
                for (uint32_t v : {a, c1, c2}) {
                    batch.positions.push_back(Vec3(model * Vec4(mesh.positions[v], 1)));
                    batch.normals.push_back(n);
                    batch.uvs.push_back(hasUv ? mesh.uvs[v] : Vec2(0));
                }
            }
            run.count = uint32_t(batch.positions.size()) - run.first;
            batch.vertexCount = uint32_t(batch.positions.size());
            if (run.count) slots_[size_t(it->second)].push_back(Slot{id, run});
        }
    }
    ++rebuilds_;
    size_t anchored = 0;
    std::map<const Material*, int> mats;
    std::map<const GameObject*, int> anchors;
    for (auto& b : batches_) {
        anchored += b->anchored;
        mats[b->material.get()]++;
        // Batches without an anchor share the null key and together add one to the logged number
        // of anchors.
        anchors[b->anchor.get()]++;
    }
    log::info("static batching: {} renderers in {} batches ({} anchored, {} materials, {} anchors)",
              members_.size(), batches_.size(), anchored, mats.size(), anchors.size());
}

}  // namespace engine
