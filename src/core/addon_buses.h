#pragma once
// Buses made by players: one folder per bus under $XDG_DATA_HOME/busline/addons/buses/ (else
// ~/.local/share/busline/addons/buses/, or the folder given with --addons), each holding a glTF
// body and a data file, bus.json:
//
//   {"name": {"en": "Night Owl", "zh": "夜猫巴士"}, "price": 4000, "topSpeed": 80,
//    "seats": 40, "handling": 3,                          (both optional)
//    "model": "body.glb",                                 (a file in the folder)
//    "seat": [-0.75, 2.1, 4.05],                          (the driver figure)
//    "cameras": {"cab": [-0.75, 2.75, 4.3],               (the mounted view's eye)
//                "chase": {"distance": 14, "height": 5.5}},  (optional)
//    "wheels": [[-1.1, 0.5, 3.5], [1.1, 0.5, 3.5], [-1.1, 0.5, -2.5], [1.1, 0.5, -2.5]],
//    "wheelRadius": 0.5,                                  (front left, front right, rear left, rear
//    right) "lamps": {"head": [-0.85, 0.9, 6.6], "tail": [-1.0, 1.1, -5.55],
//              "indicatorFront": [-1.15, 0.85, 6.53], "indicatorRear": [-1.15, 1.45, -5.53]}}
//
// Positions are metres in the bus's own frame (+Z forward, +Y up, the road at y = 0); lamps are
// the left one of each pair, the right one is its mirror image. The add-ons join the fleet after
// the six built-in buses in the order of their folder names, as buses 7, 8, ...
//
// Everything in the folder is outside input and is checked before use: the folder name (it names
// the bus's stored purchase), the data file's size and every number in it against a sane range,
// and the model's name (no absolute path, no "..", nothing that resolves, through symlinks,
// outside the bus's folder) before the glTF loader reads it with its own checks. A bus that fails
// any check is skipped whole, with one log line naming its folder and the reason; the showroom
// notes how many were skipped. Nothing stored changes for a skipped bus.
#include "engine/base/math.h"
#include "engine/gltf/gltf_model.h"

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace AddonBuses {

struct Bus {
    std::string folder;  // the folder's name, the bus's stable identity
    std::filesystem::path dir;
    std::string nameEn, nameZh;
    int price = 0;
    int topSpeed = 80;  // km/h
    int seats = 40;
    int handling = 3;  // 1 .. 5
    engine::Vec3 seat{0};
    engine::Vec3 cabCamera{0};
    float chaseDistance = 14, chaseHeight = 5.5f;
    bool hasChase = false;
    std::array<engine::Vec3, 4> wheels{};  // front left, front right, rear left, rear right
    float wheelRadius = 0.5f;
    engine::Vec3 headLamp{0}, tailLamp{0}, indicatorFront{0}, indicatorRear{0};
    engine::gltf::ModelPtr model;

    const std::string& name(std::string_view lang) const { return lang == "zh" ? nameZh : nameEn; }
};

struct Skipped {
    std::string folder;
    std::string reason;
};

struct Catalogue {
    std::filesystem::path root;
    std::vector<Bus> buses;  // by folder name
    std::vector<Skipped> skipped;

    // The bus in that folder, or null.
    const Bus* find(std::string_view folder) const;
};

inline constexpr size_t kMaxBuses = 64;
inline constexpr uintmax_t kMaxDataBytes = 64 * 1024;

// Reads every bus folder under `root` (a missing root is an empty catalogue, not an error). Each
// skipped bus is logged as "add-on bus 'NAME': REASON".
Catalogue scan(const std::filesystem::path& root);

// Checks one bus folder; on refusal returns false with the reason.
bool read(const std::filesystem::path& dir, Bus& out, std::string& reason);

// The folder the game reads: --addons DIR when given, else the XDG data folder's
// busline/addons/buses.
std::filesystem::path defaultRoot();

// The process's catalogue, scanned from defaultRoot() on first use.
const Catalogue& installed();
// Scans `root` again and makes it the process's catalogue (tests, and --addons).
const Catalogue& reload(const std::filesystem::path& root);

}  // namespace AddonBuses
