// Mesh geometry the renderer uploads: every primitive's size, winding and normals, and model files
// built from parts and raw triangles, good and bad.
#include "engine/render/mesh.h"
#include "engine/render/scratch_assets.h"
#include "engine/scene/world.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace busline_test;

namespace {

// Every triangle is wound clockwise seen from its front: cross(b - a, c - a) agrees with the
// vertex normals; for a convex closed shape it also points away from the centre.
void expectFrontFacesOutward(const Mesh& m, bool convexClosed, const std::string& what) {
    ASSERT_EQ(m.normals.size(), m.positions.size()) << what;
    ASSERT_EQ(m.uvs.size(), m.positions.size()) << what;
    // Inside a convex shape: the mean of its corners.
    Vec3 inside(0);
    for (Vec3 p : m.positions) inside += p / float(m.positions.size());
    int bad = 0;
    for (const auto& list : m.submeshes) {
        ASSERT_EQ(list.size() % 3, 0u) << what;
        for (size_t i = 0; i < list.size(); i += 3) {
            for (int k = 0; k < 3; ++k) ASSERT_LT(list[i + size_t(k)], m.positions.size()) << what;
            Vec3 a = m.positions[list[i]], b = m.positions[list[i + 1]],
                 c = m.positions[list[i + 2]];
            Vec3 face = glm::cross(b - a, c - a);
            Vec3 n = m.normals[list[i]] + m.normals[list[i + 1]] + m.normals[list[i + 2]];
            if (glm::dot(face, n) <= 0) ++bad;
            if (convexClosed && glm::dot(face, (a + b + c) / 3.0f - inside) <= 0) ++bad;
        }
    }
    EXPECT_EQ(bad, 0) << what;
    for (Vec3 n : m.normals) EXPECT_NEAR(glm::length(n), 1.0f, 1e-4) << what;
}

}  // namespace

TEST(Meshes, PrimitivesHaveTheirSizesAndFaceOutward) {
    struct Case {
        const char* name;
        Vec3 size;
        bool closed;
        int minTriangles;
    } cases[] = {
        {"box", {1, 1, 1}, true, 12},       {"sphere", {1, 1, 1}, true, 200},
        {"cylinder", {1, 2, 1}, true, 48},  {"cone", {1, 1, 1}, true, 24},
        {"plane", {10, 0, 10}, false, 200}, {"wedge", {1, 1, 1}, true, 8},
    };
    for (const auto& c : cases) {
        auto type = Mesh::primitiveNamed(c.name);
        ASSERT_TRUE(type) << c.name;
        Mesh m = Mesh::primitive(*type);
        EXPECT_GE(m.triangleCount(), c.minTriangles) << c.name;
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(m.bounds.size()[i], c.size[i], 1e-3) << c.name;
        EXPECT_NEAR(glm::length(m.bounds.center), 0.0f, 1e-3) << c.name;
        expectFrontFacesOutward(m, c.closed, c.name);
    }
    // The plane faces up; the wedge's slope faces up and back (toward -Z).
    Mesh plane = Mesh::primitive(PrimitiveType::Plane);
    EXPECT_EQ(plane.normals[0], Vec3(0, 1, 0));
    Mesh wedge = Mesh::primitive(PrimitiveType::Wedge);
    bool slope = false;
    for (Vec3 n : wedge.normals) slope = slope || (n.y > 0.5f && n.z < -0.5f);
    EXPECT_TRUE(slope);
}

TEST(Meshes, ModelsComeFromPartsAndRawTriangles) {
    ScratchAssets assets;
    // A mirrored part (negative scale) must still face outward.
    assets.write("models/kiosk.json", R"({
        "parts": [{"primitive": "box", "position": [0, 1, 0], "scale": [2, 2, 2]},
                  {"primitive": "cylinder", "position": [3, 0, 0], "scale": [-1, 1, 1],
                   "submesh": 1}],
        "positions": [[0, 5, 0], [0, 5, 1], [1, 5, 0]],
        "submeshes": [[0, 1, 2]]})");
    World w(WorldOptions{assets.root});
    log::clearCaptured();
    MeshPtr m = Mesh::find(w, "kiosk");
    ASSERT_EQ(m->submeshes.size(), 2u);
    EXPECT_EQ(m->triangleCount(),
              12 + 1 + Mesh::primitive(PrimitiveType::Cylinder).triangleCount());
    EXPECT_NEAR(m->bounds.min().y, -1.0f, 1e-4);
    EXPECT_NEAR(m->bounds.max().y, 5.0f, 1e-4);
    EXPECT_NEAR(m->bounds.max().x, 3.5f, 1e-4);
    expectFrontFacesOutward(*m, false, "kiosk");
    // Raw triangles without normals get them from their faces: this one faces +Y.
    EXPECT_NEAR(m->normals[m->positions.size() - 1].y, 1.0f, 1e-5);
    EXPECT_TRUE(problems().empty());
    EXPECT_EQ(Mesh::find(w, "kiosk"), m);  // shared
    EXPECT_EQ(Mesh::find(w, "box")->triangleCount(), 12);
}

TEST(Meshes, BadModelsAreReportedAndKeepTheirGoodParts) {
    ScratchAssets assets;
    assets.write("models/junk.json", R"({
        "parts": [{"primitive": "teapot"}, {"primitive": "box", "scale": [1, 2]},
                  {"primitive": "box", "position": [0, 0, 4]}],
        "positions": [[0, 0, 0], [1, 0, 0]], "triangles": [0, 1, 2], "colour": 1})");
    assets.write("models/notjson.json", "{parts: oops");
    World w(WorldOptions{assets.root});
    log::clearCaptured();
    MeshPtr m = Mesh::find(w, "junk");
    EXPECT_EQ(m->triangleCount(), 12);  // the one good box
    EXPECT_TRUE(logged({"junk.json: part 0", "primitive"}));
    EXPECT_TRUE(logged({"junk.json: part 1"}));
    EXPECT_TRUE(logged({"junk.json", "submesh 0", "below 2"}));
    EXPECT_TRUE(logged({"junk.json", "colour"}));
    EXPECT_EQ(Mesh::find(w, "notjson")->triangleCount(), 0);
    EXPECT_TRUE(logged({"notjson"}));
    EXPECT_EQ(Mesh::find(w, "absent")->triangleCount(), 0);
    EXPECT_TRUE(logged({"absent"}));
}

TEST(Meshes, ShippedModelsLoadCleanly) {
    World w;
    log::clearCaptured();
    for (const char* name : {"bus_shelter", "bus_body"}) {
        MeshPtr m = Mesh::find(w, name);
        EXPECT_GT(m->triangleCount(), 0) << name;
        expectFrontFacesOutward(*m, false, name);
    }
    EXPECT_TRUE(problems().empty());
}
