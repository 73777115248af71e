// Merging the still world into batches: members are drawn through their batch's runs, and an
// object's own switches (deactivating it, moving it, switching its renderer off, giving it a
// material of its own) still show, while things that move as a whole (a bus) keep one batch that
// moves with them.
#include "engine/render/static_batcher.h"

#include "engine/scene/object.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_scene.h"
#include "engine/render/scratch_assets.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace engine;
using namespace busline_test;

namespace {

struct Town {
    World w;
    StaticBatcher batcher;
    std::vector<MeshRenderer*> kerbs;

    explicit Town(int n) {
        MaterialPtr stone = Material::find(w, "world_concrete");
        for (int i = 0; i < n; ++i) {
            GameObject* o = w.createObject("Kerb" + std::to_string(i));
            o->transform().setPosition({float(i) * 2, 0, 0});
            auto* r = o->addComponent<MeshRenderer>();
            r->setMesh("box");
            r->setSharedMaterial(stone);
            kerbs.push_back(r);
        }
    }
    // One drawn frame: the world steps, then the batcher looks at what is to be drawn.
    const StaticBatcher::Frame& frame() {
        runFrames(w, 1);
        return batcher.update(w.system<RenderScene>().renderers());
    }
    void settle() {
        for (int i = 0; i <= StaticBatcher::kSettleFrames + 1; ++i) frame();
    }
    // The vertices the batches draw this frame.
    uint32_t batchedVertices() const {
        uint32_t n = 0;
        for (const auto& runs : batcher.frame().runs)
            for (const BatchRun& r : runs) n += r.count;
        return n;
    }
    bool alone(const MeshRenderer* r) const {
        const auto& a = batcher.frame().alone;
        return std::find(a.begin(), a.end(), r) != a.end();
    }
};

constexpr uint32_t kBoxVertices = 36;

}  // namespace

TEST(StaticBatcher, StillMeshesOfOneMaterialAndAreaDrawInOneBatch) {
    Town town(20);
    town.frame();
    EXPECT_EQ(town.batcher.frame().alone.size(), 20u);  // not settled yet
    town.settle();
    ASSERT_EQ(town.batcher.batches().size(), 1u);
    EXPECT_TRUE(town.batcher.frame().alone.empty());
    ASSERT_EQ(town.batcher.frame().runs[0].size(), 1u);  // one run: one draw call
    EXPECT_EQ(town.batchedVertices(), 20 * kBoxVertices);
    const StaticBatch& b = *town.batcher.batches()[0];
    EXPECT_FALSE(b.anchored);
    EXPECT_NEAR(b.bounds.min().x, -0.5f, 1e-4f);
    EXPECT_NEAR(b.bounds.max().x, 38.5f, 1e-4f);
    // The merged triangles are in world space: the last kerb's box ends at x = 38.5.
    float maxX = -1e9f;
    for (Vec3 p : b.positions) maxX = std::max(maxX, p.x);
    EXPECT_NEAR(maxX, 38.5f, 1e-4f);
}

TEST(StaticBatcher, AnObjectsOwnSwitchesStillShow) {
    Town town(20);
    town.settle();
    ASSERT_EQ(town.batcher.batches().size(), 1u);
    MeshRenderer* off = town.kerbs[3];
    MeshRenderer* disabled = town.kerbs[10];
    MeshRenderer* moved = town.kerbs[15];
    MeshRenderer* recoloured = town.kerbs[19];

    off->gameObject().setActive(false);
    disabled->setEnabled(false);
    moved->transform().setPosition({0, 5, 30});
    recoloured->material()->color = Color{1, 0, 0, 1};
    town.frame();
    // Deactivated and switched off: drawn neither in the batch nor alone.
    EXPECT_FALSE(town.alone(off));
    EXPECT_FALSE(town.alone(disabled));
    EXPECT_FALSE(town.batcher.batched(off));
    EXPECT_FALSE(town.batcher.batched(disabled));
    // Moved and given its own material: out of the batch, drawn alone where it is now.
    EXPECT_TRUE(town.alone(moved));
    EXPECT_TRUE(town.alone(recoloured));
    EXPECT_FALSE(town.batcher.batched(moved));
    EXPECT_EQ(town.batchedVertices(), 16 * kBoxVertices);
    EXPECT_EQ(town.batcher.frame().runs[0].size(), 4u);  // the holes split the runs

    // Back on: in the batch again at once.
    off->gameObject().setActive(true);
    disabled->setEnabled(true);
    town.frame();
    EXPECT_TRUE(town.batcher.batched(off));
    EXPECT_TRUE(town.batcher.batched(disabled));
    EXPECT_EQ(town.batchedVertices(), 18 * kBoxVertices);

    // Once they have stood still again, the moved and recoloured ones join batches of their
    // own material; one that keeps moving never does.
    MeshRenderer* restless = town.kerbs[0];
    for (int i = 0; i <= 3 * StaticBatcher::kSettleFrames; ++i) {
        restless->transform().setPosition({0, 0, float(i)});
        town.frame();
    }
    EXPECT_TRUE(town.batcher.batched(moved));
    EXPECT_TRUE(town.batcher.batched(recoloured));
    EXPECT_TRUE(town.alone(restless));
    EXPECT_GE(town.batcher.rebuilds(), 2);
    EXPECT_EQ(town.batcher.batches().size(), 2u);  // stone, and the red copy
}

TEST(StaticBatcher, ABusIsOneBatchThatMovesWithItAndItsTurningWheelsDrawAlone) {
    Town town(0);
    World& w = town.w;
    GameObject* bus = w.createObject("Bus");
    auto* body = bus->addComponent<Rigidbody>();
    body->setIsKinematic(true);
    MaterialPtr paint = Material::find(w, "BusPaint");
    std::vector<MeshRenderer*> parts;
    for (int i = 0; i < 6; ++i) {
        GameObject* p = w.createObject("Panel" + std::to_string(i), bus);
        p->transform().setLocalPosition({0, 1, float(i)});
        auto* r = p->addComponent<MeshRenderer>();
        r->setMesh("box");
        r->setSharedMaterial(paint);
        parts.push_back(r);
    }
    GameObject* wheel = w.createObject("Wheel", bus);
    auto* wheelRenderer = wheel->addComponent<MeshRenderer>();
    wheelRenderer->setMesh("cylinder");
    wheelRenderer->setSharedMaterial(paint);
    for (int i = 0; i <= 2 * StaticBatcher::kSettleFrames; ++i) {
        bus->transform().setPosition({float(i) * 0.3f, 0, 0});  // the bus drives on
        wheel->transform().setLocalEulerAngles({float(i) * 10, 0, 0});
        town.frame();
    }
    ASSERT_EQ(town.batcher.batches().size(), 1u);
    const StaticBatch& b = *town.batcher.batches()[0];
    EXPECT_TRUE(b.anchored);
    EXPECT_EQ(b.anchor.get(), bus);
    for (MeshRenderer* r : parts) EXPECT_TRUE(town.batcher.batched(r));
    EXPECT_TRUE(town.alone(wheelRenderer));
    EXPECT_EQ(town.batchedVertices(), 6 * kBoxVertices);
    // The batch is in the bus's own space: a panel's box spans z -0.5 .. 5.5 however far it went.
    EXPECT_NEAR(b.bounds.min().z, -0.5f, 1e-4f);
    EXPECT_NEAR(b.bounds.max().z, 5.5f, 1e-4f);

    // A door swung open on the bus leaves the batch.
    parts[2]->transform().setLocalEulerAngles({0, 80, 0});
    town.frame();
    EXPECT_FALSE(town.batcher.batched(parts[2]));
    EXPECT_TRUE(town.alone(parts[2]));
    EXPECT_EQ(town.batchedVertices(), 5 * kBoxVertices);
}
