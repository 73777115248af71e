// glTF models: one written by another tool (tools/gltf/make_test_model.py) and our own art as the
// exporter writes it, read back; scenes naming them; and malformed files refused by name.
#include "engine/gltf/gltf_export.h"
#include "engine/gltf/gltf_instance.h"
#include "engine/gltf/gltf_model.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/scratch_assets.h"
#include "engine/scene/object.h"
#include "engine/scene/scene_builder.h"
#include "engine/scene/world.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <functional>

using namespace engine;
using namespace busline_test;
namespace fs = std::filesystem;

namespace {

const fs::path kMarker = fs::path(BUSLINE_TEST_DATA) / "gltf" / "marker.glb";

std::string fileBytes(const fs::path& f) {
    std::ifstream in(f, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Every triangle's cross(b - a, c - a) agrees with its vertex normals (this game's winding).
int wronglyWound(const Mesh& m) {
    int bad = 0;
    for (const auto& l : m.submeshes)
        for (size_t i = 0; i + 2 < l.size(); i += 3) {
            Vec3 a = m.positions[l[i]], b = m.positions[l[i + 1]], c = m.positions[l[i + 2]];
            Vec3 n = m.normals[l[i]] + m.normals[l[i + 1]] + m.normals[l[i + 2]];
            if (glm::dot(glm::cross(b - a, c - a), n) <= 0) ++bad;
        }
    return bad;
}

}  // namespace

TEST(GltfModels, AnotherToolsFileKeepsItsTreeColoursPicturesAndMaterials) {
    std::string error;
    gltf::ModelPtr m = gltf::load(kMarker, error);
    ASSERT_TRUE(m) << error;
    ASSERT_EQ(m->nodes.size(), 2u);
    ASSERT_EQ(m->roots, std::vector<int>{0});
    const gltf::Node& marker = m->nodes[0];
    EXPECT_EQ(marker.name, "Marker");
    EXPECT_EQ(marker.children, std::vector<int>{1});
    EXPECT_EQ(marker.position, Vec3(-1, 0, 2));  // X mirrored into the left-handed frame
    // A quarter turn about +Y takes glTF's +X to its -Z; mirrored, our -X goes to -Z, so our +X
    // goes to +Z.
    const gltf::Node& cap = m->nodes[1];
    EXPECT_NEAR(glm::distance(cap.rotation * Vec3(1, 0, 0), Vec3(0, 0, 1)), 0, 1e-5);
    EXPECT_EQ(cap.scale, Vec3(2));

    ASSERT_EQ(m->meshes.size(), 2u);
    const Mesh& pyramid = *m->meshes[0];
    EXPECT_EQ(pyramid.positions.size(), 16u);
    EXPECT_EQ(pyramid.triangleCount(), 6);
    EXPECT_EQ(wronglyWound(pyramid), 0);
    ASSERT_EQ(pyramid.colors.size(), 16u);
    EXPECT_NEAR(pyramid.colors[0].r, 1.0f, 1e-5);  // normalised bytes, linear 1 = sRGB 1
    EXPECT_EQ(pyramid.colors[0].g, 0.0f);
    EXPECT_NEAR(pyramid.colors[15].r, gltf::linearToSrgb(128.0f / 255.0f), 1e-5);
    EXPECT_EQ(pyramid.uvs[0], Vec2(0, 1));  // V counted from the picture's bottom
    EXPECT_EQ(pyramid.bounds.size(), Vec3(2, 1.5f, 2));
    // The cap has no normals in the file: they come from its face (+Z, mirrored or not).
    const Mesh& tri = *m->meshes[1];
    EXPECT_EQ(tri.triangleCount(), 1);
    EXPECT_EQ(wronglyWound(tri), 0);
    EXPECT_NEAR(glm::distance(tri.normals[0], Vec3(0, 0, 1)), 0, 1e-5);

    ASSERT_EQ(m->materials.size(), 2u);
    const Material& painted = *m->materials[0];
    EXPECT_EQ(painted.name, "marker.glb#Painted");
    EXPECT_EQ(painted.kind, MaterialKind::Lit);
    EXPECT_NEAR(painted.color.r, gltf::linearToSrgb(0.5f), 1e-5);
    EXPECT_NEAR(painted.color.b, 1.0f, 1e-6);
    ASSERT_TRUE(painted.image);
    EXPECT_EQ(painted.image->width, 4);
    EXPECT_EQ(painted.image->height, 2);
    // Bottom row first: the first pixel is the picture's bottom-left, blue.
    EXPECT_EQ(std::vector<uint8_t>(painted.image->rgba.begin(), painted.image->rgba.begin() + 4),
              (std::vector<uint8_t>{0, 0, 255, 255}));
    const Material& glow = *m->materials[1];
    EXPECT_EQ(glow.kind, MaterialKind::Unlit);  // emissive: shows its own colour
    EXPECT_NEAR(glow.color.g, gltf::linearToSrgb(0.5f), 1e-5);
    EXPECT_EQ(m->meshMaterials, (std::vector<std::vector<int>>{{0}, {1}}));
}

TEST(GltfModels, ScenesNameThemAsMeshesMaterialsAndNodeTrees) {
    ScratchAssets assets;
    assets.write("models/props/marker.glb", fileBytes(kMarker));
    assets.write("models/broken.glb", "glTF but not really");
    assets.write("scenes/Props.json", R"({"objects": [
        {"name": "Placed", "position": [0, 0, 10],
         "components": [{"type": "GltfModel", "model": "props/marker.glb"}]},
        {"name": "Whole", "components": [{"type": "MeshRenderer", "mesh": "props/marker.glb",
            "materials": ["props/marker.glb#Painted", "props/marker.glb#1"]}]},
        {"name": "CapOnly", "components": [{"type": "MeshRenderer", "mesh": "props/marker.glb#1"}]},
        {"name": "Broken", "components": [{"type": "GltfModel", "model": "broken.glb"},
            {"type": "MeshRenderer", "mesh": "broken.glb", "materials": ["broken.glb#0"]}]}]})");
    World w(WorldOptions{assets.root});
    log::clearCaptured();
    ASSERT_TRUE(w.loadSceneFile(assets.root / "scenes" / "Props.json", "Props"));
    runFrames(w, 1);

    GameObject* placed = w.find("Placed");
    ASSERT_TRUE(placed);
    GameObject* marker = placed->transform().find("Marker");
    ASSERT_TRUE(marker);
    GameObject* cap = marker->transform().find("Cap");
    ASSERT_TRUE(cap);
    EXPECT_EQ(marker->transform().position(), Vec3(-1, 0, 12));
    auto* r = cap->getComponent<MeshRenderer>();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->meshName(), "props/marker.glb#1");
    EXPECT_EQ(r->sharedMaterial()->name, "props/marker.glb#Glow");
    // The models's materials are shared like any others: by name, with the node tree's renderers.
    EXPECT_EQ(r->sharedMaterial(), Material::find(w, "props/marker.glb#Glow"));

    // A copy keeps the copied node tree and places no second one.
    GameObject* copy = w.instantiate(placed);
    runFrames(w, 1);
    EXPECT_EQ(copy->transform().childCount(), 1);
    EXPECT_TRUE(copy->transform().find("Marker/Cap"));

    auto* whole = w.find("Whole")->getComponent<MeshRenderer>();
    EXPECT_EQ(whole->mesh()->triangleCount(), 7);
    EXPECT_EQ(whole->mesh()->submeshes.size(), 2u);
    EXPECT_EQ(wronglyWound(*whole->mesh()), 0);
    EXPECT_EQ(whole->materialFor(1)->name, "props/marker.glb#Glow");
    EXPECT_EQ(w.find("CapOnly")->getComponent<MeshRenderer>()->mesh()->triangleCount(), 1);

    // A bad model draws nothing, says which file once, and the scene plays on.
    GameObject* broken = w.find("Broken");
    EXPECT_EQ(broken->transform().childCount(), 0);
    EXPECT_EQ(broken->getComponent<MeshRenderer>()->mesh()->triangleCount(), 0);
    EXPECT_EQ(broken->getComponent<MeshRenderer>()->sharedMaterial()->color, (Color{1, 0, 1, 1}));
    int reports = 0;
    for (const auto& line : problems())
        if (line.find("broken.glb") != std::string::npos &&
            line.find("glTF model") != std::string::npos)
            ++reports;
    EXPECT_EQ(reports, 1);
    runFrames(w, 3);
}

// Our own art, exported and read back: the same triangles in the same places, the same colours.
TEST(GltfExport, OurBusesLorryCarsAndBuildingsReadBackAsTheyWere) {
    ScratchAssets out;
    World w;
    for (const char* name :
         {"fleet_bus1", "fleet_bus6", "army_truck", "traffic_van_blue", "world_facade_trim.glb"}) {
        fs::path file = out.root / (std::string(name) + ".glb");
        std::string error;
        ASSERT_TRUE(gltf::exportModel(w.assets(), name, file, error)) << error;
        gltf::ModelPtr m = gltf::load(file, error);
        ASSERT_TRUE(m) << error;
        MeshPtr flat = m->flattened();

        // The original: the template's drawn renderers in world space, or the model itself.
        if (!fs::exists(w.assets() / "templates" / (std::string(name) + ".json"))) {
            MeshPtr mesh = Mesh::find(w, name);
            EXPECT_EQ(flat->triangleCount(), mesh->triangleCount()) << name;
            // Its submeshes share one vertex list in the file and again once read.
            EXPECT_EQ(flat->positions.size(), mesh->positions.size()) << name;
            EXPECT_EQ(wronglyWound(*flat), wronglyWound(*mesh)) << name;
            EXPECT_NEAR(glm::distance(flat->bounds.center, mesh->bounds.center), 0, 1e-3);
            EXPECT_NEAR(glm::distance(flat->bounds.extents, mesh->bounds.extents), 0, 1e-3);
            continue;
        }
        SceneBuilder b(w, name);
        ASSERT_TRUE(b.buildTemplate(name)) << name;
        std::vector<std::unique_ptr<GameObject>> roots = b.takeRoots();
        int triangles = 0, originalBad = 0;
        Vec3 lo(1e9f), hi(-1e9f);
        std::map<std::string, Color> colours;
        std::function<void(const GameObject&)> walk = [&](const GameObject& o) {
            if (!o.activeSelf()) return;
            if (auto* r = o.getComponent<MeshRenderer>(); r && r->enabled() && r->mesh()) {
                triangles += r->mesh()->triangleCount();
                originalBad += wronglyWound(*r->mesh());
                Mat4 toWorld = o.transform().localToWorld();
                for (Vec3 p : r->mesh()->positions) {
                    Vec3 q(toWorld * Vec4(p, 1));
                    lo = glm::min(lo, q);
                    hi = glm::max(hi, q);
                }
                for (size_t s = 0; s < r->mesh()->submeshes.size(); ++s)
                    if (const auto& mat = r->materialFor(s)) colours[mat->name] = mat->color;
            }
            for (const auto& c : o.children()) walk(*c);
        };
        walk(*roots.front());
        EXPECT_GT(triangles, 0) << name;
        EXPECT_EQ(flat->triangleCount(), triangles) << name;
        // The same triangles face the same way (a few of the wheels' smooth normals lean past
        // their faces in the original art already).
        EXPECT_EQ(wronglyWound(*flat), originalBad) << name;
        EXPECT_NEAR(glm::distance(flat->bounds.min(), lo), 0, 1e-3) << name;
        EXPECT_NEAR(glm::distance(flat->bounds.max(), hi), 0, 1e-3) << name;
        ASSERT_EQ(m->materials.size(), colours.size()) << name;
        for (const auto& mat : m->materials) {
            std::string own = mat->name.substr(mat->name.find('#') + 1);
            ASSERT_TRUE(colours.count(own)) << name << ": " << own;
            Color c = colours[own];
            EXPECT_NEAR(mat->color.r, c.r, 1e-3) << own;
            EXPECT_NEAR(mat->color.g, c.g, 1e-3) << own;
            EXPECT_NEAR(mat->color.b, c.b, 1e-3) << own;
        }
    }
}

// A small .gltf with its buffer beside it, spoilt one way per case.
TEST(GltfModels, MalformedFilesAreRefusedByName) {
    using nlohmann::json;
    const json base = json::parse(R"({
        "asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}],
        "nodes": [{"name": "Tri", "mesh": 0}],
        "meshes": [{"primitives": [{"attributes": {"POSITION": 0}, "indices": 1}]}],
        "buffers": [{"uri": "tri.bin", "byteLength": 44}],
        "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 36},
                        {"buffer": 0, "byteOffset": 36, "byteLength": 6}],
        "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3",
                       "min": [0, 0, 0], "max": [1, 1, 0]},
                      {"bufferView": 1, "componentType": 5123, "count": 3, "type": "SCALAR"}]})");
    auto bin = [](uint16_t last) {
        std::string b(44, '\0');
        const float p[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
        const uint16_t i[3] = {0, 1, last};
        std::memcpy(b.data(), p, 36);
        std::memcpy(b.data() + 36, i, 6);
        return b;
    };
    // A PNG header that claims 5000 x 5000 pixels.
    std::string bigPng("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x13\x88\0\0\x13\x88\x08\x06\0\0\0", 29);
    bigPng += std::string(4, '\0') + std::string(16, '\0');

    struct Case {
        const char* what;
        std::function<void(json&)> spoil;
        std::string expect;
        std::string binary;  // the file itself, for cases that are no JSON
    };
    std::string marker = fileBytes(kMarker);
    const Case cases[] = {
        {"fine", [](json&) {}, "", ""},
        {"truncated glb", nullptr, "model.gltf", marker.substr(0, marker.size() / 2)},
        {"not glTF at all", nullptr, "model.gltf", "hello"},
        {"index past the vertices", [](json&) {}, "index 2 is 7, and there are 3 vertices", ""},
        {"accessor past its view", [](json& j) { j["accessors"][0]["count"] = 100; },
         "run past the end of buffer view 0", ""},
        {"view past its buffer", [](json& j) { j["bufferViews"][0]["byteLength"] = 4000; },
         "runs past the end of buffer 0", ""},
        {"picture past its buffer",
         [](json& j) {
             j["bufferViews"][0]["byteLength"] = 4000;
             j["images"] = {{{"bufferView", 0}, {"mimeType", "image/png"}}};
         },
         "picture 0: buffer view 0 runs past the end of its buffer", ""},
        {"no such accessor", [](json& j) { j["meshes"][0]["primitives"][0]["indices"] = 9; },
         "accessor", ""},
        {"escaping URI", [](json& j) { j["buffers"][0]["uri"] = "../outside.bin"; },
         "reaches outside the model's folder", ""},
        {"absolute URI", [](json& j) { j["buffers"][0]["uri"] = "/etc/hostname"; }, "absolute path",
         ""},
        {"picture too large",
         [&](json& j) {
             j["images"] = {{{"uri", "big.png"}}};
         },
         "5000 x 5000", ""},
        {"node cycle",
         [](json& j) {
             j["nodes"] = {{{"children", {1}}}, {{"children", {0}}}};
         },
         "another node's child", ""},
        {"lines", [](json& j) { j["meshes"][0]["primitives"][0]["mode"] = 1; }, "only triangles",
         ""},
        {"required extension",
         [](json& j) {
             j["extensionsRequired"] = {"KHR_draco_mesh_compression"};
             j["extensionsUsed"] = {"KHR_draco_mesh_compression"};
         },
         "KHR_draco_mesh_compression", ""},
    };
    for (const Case& c : cases) {
        ScratchAssets dir;
        fs::path folder = dir.root / "model";
        dir.write("model/tri.bin", bin(std::string(c.what) == "index past the vertices" ? 7 : 2));
        dir.write("outside.bin", bin(2));
        dir.write("model/big.png", bigPng);
        if (c.binary.empty()) {
            json j = base;
            c.spoil(j);
            dir.write("model/model.gltf", j.dump());
        } else {
            dir.write("model/model.gltf", c.binary);
        }
        std::string error;
        gltf::ModelPtr m = gltf::load(folder / "model.gltf", error);
        if (c.expect.empty()) {
            EXPECT_TRUE(m) << c.what << ": " << error;
            continue;
        }
        EXPECT_FALSE(m) << c.what;
        EXPECT_NE(error.find((folder / "model.gltf").string()), std::string::npos)
            << c.what << ": " << error;
        EXPECT_NE(error.find(c.expect), std::string::npos) << c.what << ": " << error;
    }
    // Every cut of a good .glb short of its end is refused, none read past what is there.
    ScratchAssets cuts;
    for (size_t n = 0; n < marker.size(); ++n) {
        cuts.write("cut.glb", marker.substr(0, n));
        std::string why;
        EXPECT_FALSE(gltf::load(cuts.root / "cut.glb", why)) << n << " bytes";
        EXPECT_NE(why.find("cut.glb"), std::string::npos) << why;
    }
    // Over the size limit: refused before it is read.
    gltf::Limits small;
    small.maxFileBytes = 1000;
    std::string error;
    EXPECT_FALSE(gltf::load(kMarker, error, small));
    EXPECT_NE(error.find("larger than"), std::string::npos) << error;
}

// The command an artist runs: two values after the option, a file the loader reads back.
TEST(GltfExport, TheCommandWritesAFileAndRefusesBadRequests) {
    ScratchAssets out;
    fs::path file = out.root / "bus two.glb";
    auto run = [&](const std::string& args) {
        std::string cmd = std::string("'") + BUSLINE_EXE + "' " + args + " >/dev/null 2>&1";
        int status = std::system(cmd.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    EXPECT_EQ(run("--export-gltf fleet_bus2 '" + file.string() + "'"), 0);
    std::string error;
    gltf::ModelPtr m = gltf::load(file, error);
    ASSERT_TRUE(m) << error;
    EXPECT_GT(m->flattened()->triangleCount(), 100);
    EXPECT_EQ(m->nodes[size_t(m->roots.at(0))].name, "FleetBus2");
    EXPECT_EQ(run("--export-gltf fleet_bus2"), 2);  // OUT.glb missing
    EXPECT_EQ(run("--export-gltf no_such_thing '" + file.string() + "'"), 1);
    EXPECT_EQ(run("--export-gltf ../secrets '" + file.string() + "'"), 1);
}
