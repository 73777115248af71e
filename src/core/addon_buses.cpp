/*
 * Turns a folder of player-made buses into the process's Catalogue, refusing a bus at its first
 * failed check. scan() sorts the subfolders and hands them to read(), which tests the folder name,
 * walks the folder for links leading out, reads bus.json through a Fields object and loads the
 * model last. Fields keeps the first bad value's reason and turns later reads into no-ops, so
 * read() can test for failure once after the whole data file. The catalogue sits behind current(),
 * filled by installed() on first use and replaced by reload().
 */
#include "core/addon_buses.h"

#include "engine/app/app_options.h"
#include "engine/base/log.h"
#include "engine/base/user_folders.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

namespace fs = std::filesystem;
using nlohmann::json;

namespace AddonBuses {

namespace {

// The constant is there for its initialiser, which declares the option during static
// initialisation so that defaultRoot() can ask for it later.
const bool kOptionDeclared = engine::declareOption(
    {.name = "addons",
     .value = "DIR",
     .help = "read add-on buses from DIR instead of $XDG_DATA_HOME/busline/addons/buses",
     .check = {}});

// A folder name becomes part of a stored key and of log lines: plain letters, digits, '_', '-'.
bool plainName(std::string_view s) {
    // A path that ends in a slash has an empty filename(), so it is refused here too.
    if (s.empty() || s.size() > 64) return false;
    return std::all_of(s.begin(), s.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '-';
    });
}

// True when `p`, with every symlink followed, lies inside `dir` (itself resolved).
bool inside(const fs::path& dir, const fs::path& p) {
    // weakly_canonical() accepts a path whose tail does not exist, so a missing file can pass here
    // and get its own reason in fileOf(). An error counts as outside.
    std::error_code ec;
    const fs::path d = fs::weakly_canonical(dir, ec);
    if (ec) return false;
    const fs::path f = fs::weakly_canonical(p, ec);
    if (ec) return false;
    // Compared by path component, not by character: /buses/owl2/x is not inside /buses/owl,
    // because "owl2" differs from "owl". The folder itself is not inside either, as no component
    // is left over.
    auto [a, b] = std::mismatch(d.begin(), d.end(), f.begin(), f.end());
    return a == d.end() && b != f.end();
}

// A file of the bus's folder named by the data file: relative, no "..", inside the folder after
// symlinks, a regular file of at most `cap` bytes.
bool fileOf(const fs::path& dir, const std::string& name, uintmax_t cap, fs::path& out,
            std::string& reason) {
    const fs::path rel(name);
    // Joining an absolute path to `dir` with the / operator would drop `dir` altogether, so rooted
    // names are turned away before the join.
    if (name.empty() || rel.is_absolute() || rel.has_root_name() || rel.has_root_directory()) {
        reason = fmt::format("\"{}\" is not a file name inside the folder", name);
        return false;
    }
    // Whole components are compared: "body..v2.glb" passes, while "a/../body.glb" is refused
    // although it would end up inside the folder.
    for (const fs::path& part : rel)
        if (part == "..") {
            reason = fmt::format("\"{}\" reaches out of the folder through \"..\"", name);
            return false;
        }
    const fs::path p = dir / rel;
    if (!inside(dir, p)) {
        reason = fmt::format("\"{}\" leads outside the folder", name);
        return false;
    }
    std::error_code ec;
    if (!fs::is_regular_file(p, ec)) {
        reason = fmt::format("\"{}\" is missing", name);
        return false;
    }
    const uintmax_t size = fs::file_size(p, ec);
    if (ec || size > cap) {
        reason = fmt::format("\"{}\" is larger than {} bytes", name, cap);
        return false;
    }
    // Written on success alone; after a refusal `out` is as the caller left it.
    out = p;
    return true;
}

// Reads members of the data file, each checked against its range; the first bad one is the reason.
class Fields {
  public:
    explicit Fields(const json& doc) : doc_(doc) {}

    // The reason doubles as the failure flag, so the text given to fail() must not be empty.
    bool ok() const { return reason_.empty(); }
    const std::string& reason() const { return reason_; }

    // The other readers come through here, so the null returned after a failure is what stops
    // them. The pointer leads into `obj` and lives no longer than it.
    const json* member(const json& obj, const char* key, const std::string& where) {
        if (!ok()) return nullptr;
        auto it = obj.find(key);
        if (it == obj.end()) {
            fail(fmt::format("{} is missing", where));
            return nullptr;
        }
        return &*it;
    }

    double number(const json& obj, const char* key, const std::string& where, double lo,
                  double hi) {
        const json* v = member(obj, key, where);
        if (!v) return lo;
        // The type is tested first because get<double>() throws on a string. On failure the result
        // is `lo`, so a caller can carry on with an in-range value until ok() is looked at.
        if (!v->is_number() || !std::isfinite(v->get<double>())) {
            fail(fmt::format("{} is not a number", where));
            return lo;
        }
        const double d = v->get<double>();
        if (d < lo || d > hi) {
            fail(fmt::format("{} is {}, outside {} .. {}", where, d, lo, hi));
            return lo;
        }
        return d;
    }

    // 40 and 40.0 pass, 40.5 does not. The cast cannot overflow, since number() returns a value
    // between two int bounds.
    int whole(const json& obj, const char* key, const std::string& where, int lo, int hi) {
        const double d = number(obj, key, where, lo, hi);
        if (ok() && d != std::floor(d)) fail(fmt::format("{} is not a whole number", where));
        return int(d);
    }

    engine::Vec3 point(const json& obj, const char* key, const std::string& where, engine::Vec3 lo,
                       engine::Vec3 hi) {
        const json* v = member(obj, key, where);
        if (!v) return lo;
        if (!v->is_array() || v->size() != 3) {
            fail(fmt::format("{} is not [x, y, z]", where));
            return lo;
        }
        engine::Vec3 out{0};
        static const char* axes[] = {"x", "y", "z"};
        for (int i = 0; i < 3 && ok(); ++i) {
            // number() looks its value up by key, so each coordinate is wrapped in a one-member
            // object. The axis joins the name, so the reason tells which of the three is bad.
            const json wrap = {{"v", (*v)[size_t(i)]}};
            out[i] = float(number(wrap, "v", fmt::format("{} {}", where, axes[i]), lo[i], hi[i]));
        }
        return out;
    }

    std::string text(const json& obj, const char* key, const std::string& where) {
        const json* v = member(obj, key, where);
        if (!v) return {};
        // The limit is in bytes of UTF-8, so a name in Chinese characters of three bytes each can
        // have 40 of them.
        if (!v->is_string() || v->get<std::string>().empty() ||
            v->get<std::string>().size() > 120) {
            fail(fmt::format("{} is not a text of 1 to 120 bytes", where));
            return {};
        }
        return v->get<std::string>();
    }

    const json& object(const json& obj, const char* key, const std::string& where) {
        // Static because a reference to it is returned. The caller can go on reading from the
        // empty object, as the failure is already recorded by then.
        static const json empty = json::object();
        const json* v = member(obj, key, where);
        if (!v) return empty;
        if (!v->is_object()) {
            fail(fmt::format("{} is not an object", where));
            return empty;
        }
        return *v;
    }

    void fail(std::string why) {
        if (ok()) reason_ = std::move(why);
    }

    const json& doc() const { return doc_; }

  private:
    // Held by reference, so the parsed document must outlive the reader.
    const json& doc_;
    std::string reason_;
};

// Where a part of a bus may be: a bus is at most 4 m wide, 5.5 m tall and 24 m long.
constexpr engine::Vec3 kLo{-2.0f, 0.0f, -12.0f};
constexpr engine::Vec3 kHi{2.0f, 5.5f, 12.0f};

std::unique_ptr<Catalogue>& current() {
    // Null until the first scan. Assigning a new catalogue destroys the old one, so references and
    // Bus pointers taken from it must not be kept across reload().
    static std::unique_ptr<Catalogue> c;
    return c;
}

}  // namespace

// Folders under one root have distinct names, so the first match is the only one after a scan. The
// pointer leads into `buses` and holds while that vector is unchanged.
const Bus* Catalogue::find(std::string_view folder) const {
    for (const Bus& b : buses)
        if (b.folder == folder) return &b;
    return nullptr;
}

bool read(const fs::path& dir, Bus& out, std::string& reason) {
    // Reset first and then filled while the checks run, so after a false return `out` may hold
    // part of a bus and must not be used.
    out = Bus{};
    out.folder = dir.filename().string();
    out.dir = dir;
    if (!plainName(out.folder)) {
        reason = "the folder's name must be 1 to 64 letters, digits, '_' or '-'";
        return false;
    }
    // A link anywhere in the folder that leads out of it (a .gltf's buffer or picture beside the
    // model, say) would let the add-on read another file; such a folder is refused whole.
    {
        std::error_code ec;
        // Subfolders count as well, and the 4097th entry refuses the bus. The iterator does not
        // enter linked folders by default; the link itself is tested instead.
        size_t seen = 0;
        for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end;
             it.increment(ec)) {
            if (++seen > 4096) {
                reason = "the folder holds more than 4096 files";
                return false;
            }
            std::error_code e2;
            if (it->is_symlink(e2) && !inside(dir, it->path())) {
                reason = fmt::format("\"{}\" leads outside the folder",
                                     it->path().lexically_relative(dir).string());
                return false;
            }
        }
    }
    fs::path dataFile;
    if (!fileOf(dir, "bus.json", kMaxDataBytes, dataFile, reason)) return false;
    std::ifstream in(dataFile, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions turned off, malformed text gives a discarded value rather than a throw.
    const json doc = json::parse(text.str(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        reason = "bus.json is not a JSON object";
        return false;
    }

    Fields f(doc);
    const json& name = f.object(doc, "name", "name");
    out.nameEn = f.text(name, "en", "name.en");
    out.nameZh = f.text(name, "zh", "name.zh");
    out.price = f.whole(doc, "price", "price", 0, 10'000'000);
    out.topSpeed = f.whole(doc, "topSpeed", "topSpeed (km/h)", 20, 200);
    // An absent optional member keeps the default from Bus, 40 seats or handling 3. One that is
    // present but out of range refuses the bus instead of falling back.
    if (doc.contains("seats")) out.seats = f.whole(doc, "seats", "seats", 1, 200);
    if (doc.contains("handling")) out.handling = f.whole(doc, "handling", "handling", 1, 5);
    out.seat = f.point(doc, "seat", "seat", kLo, kHi);
    const json& cams = f.object(doc, "cameras", "cameras");
    out.cabCamera = f.point(cams, "cab", "cameras.cab", kLo, kHi);
    // The chase camera may be left out, but once present it needs both distance and height.
    if (f.ok() && cams.contains("chase")) {
        const json& chase = f.object(cams, "chase", "cameras.chase");
        out.chaseDistance = float(f.number(chase, "distance", "cameras.chase.distance", 4, 40));
        out.chaseHeight = float(f.number(chase, "height", "cameras.chase.height", 1, 20));
        out.hasChase = true;
    }
    out.wheelRadius = float(f.number(doc, "wheelRadius", "wheelRadius", 0.25, 1.0));
    if (const json* wheels = f.member(doc, "wheels", "wheels")) {
        if (!wheels->is_array() || wheels->size() != 4) {
            f.fail("wheels must be four positions: front left, front right, rear left, rear right");
        } else {
            static const char* names[] = {"front left", "front right", "rear left", "rear right"};
            for (size_t i = 0; i < 4 && f.ok(); ++i) {
                const json wrap = {{"w", (*wheels)[i]}};
                // Wheels 0 and 2 are the left ones and need x in -2 .. -0.5, wheels 1 and 3 need
                // 0.5 .. 2, so a swapped pair is refused.
                const bool left = i % 2 == 0;
                // A wheel stands on its own side, 0.5 to 2 m out, its hub no higher than 2 m.
                out.wheels[i] = f.point(wrap, "w", fmt::format("wheels ({})", names[i]),
                                        {left ? -2.0f : 0.5f, 0.0f, -10.0f},
                                        {left ? -0.5f : 2.0f, 2.0f, 10.0f});
            }
            // Front wheels at z = 3.5 and rear ones at -2.5 are 6 m apart and pass; 1 and -0.5
            // give 1.5 m and fail. Axles listed in the wrong order give a negative distance and
            // fail too.
            if (f.ok()) {
                const float front = (out.wheels[0].z + out.wheels[1].z) / 2;
                const float rear = (out.wheels[2].z + out.wheels[3].z) / 2;
                if (front - rear < 2.0f)
                    f.fail(
                        fmt::format("the front wheels are {:.2f} m ahead of the rear ones, "
                                    "less than 2 m",
                                    front - rear));
            }
        }
    }
    const json& lamps = f.object(doc, "lamps", "lamps");
    out.headLamp = f.point(lamps, "head", "lamps.head", kLo, kHi);
    out.tailLamp = f.point(lamps, "tail", "lamps.tail", kLo, kHi);
    out.indicatorFront = f.point(lamps, "indicatorFront", "lamps.indicatorFront", kLo, kHi);
    out.indicatorRear = f.point(lamps, "indicatorRear", "lamps.indicatorRear", kLo, kHi);
    const std::string model = f.text(doc, "model", "model");
    // Tested before the model is touched, so a bad data file never costs a model load.
    if (!f.ok()) {
        reason = "bus.json: " + f.reason();
        return false;
    }

    const engine::gltf::Limits limits;
    fs::path modelFile;
    if (!fileOf(dir, model, limits.maxFileBytes, modelFile, reason)) {
        reason = "model " + reason;
        return false;
    }
    std::string error;
    // The label includes the folder, so two buses that both name "body.glb" pass different ones.
    out.model = engine::gltf::load(modelFile, error, limits, "addon:" + out.folder + "/" + model);
    if (!out.model) {
        reason = "model: " + error;
        return false;
    }
    if (out.model->meshes.empty()) {
        reason = fmt::format("model \"{}\" has no meshes", model);
        out.model.reset();
        return false;
    }
    return true;
}

Catalogue scan(const fs::path& root) {
    Catalogue c;
    c.root = root;
    std::error_code ec;
    if (!fs::is_directory(root, ec)) return c;
    std::vector<fs::path> dirs;
    for (const fs::directory_entry& e : fs::directory_iterator(root, ec)) {
        std::error_code e2;
        if (e.is_directory(e2)) dirs.push_back(e.path());
    }
    // Directory iteration has no specified order, and a bus's number follows from its place in the
    // list. Sorting gives the same folders the same numbers on each run.
    std::sort(dirs.begin(), dirs.end());
    for (const fs::path& dir : dirs) {
        const std::string folder = dir.filename().string();
        std::string reason;
        Bus bus;
        // Accepted buses alone count towards the limit. Once it is reached, the remaining folders
        // are not read, but they are still logged and listed as skipped.
        if (c.buses.size() >= kMaxBuses) {
            reason = fmt::format("more than {} add-on buses; the rest are left out", kMaxBuses);
        } else if (!read(dir, bus, reason)) {
            // reason set by read()
        } else {
            // Logged before the move below takes `bus` apart, and with the size before the push,
            // so the first one accepted is bus 7.
            engine::log::info("add-on bus '{}': \"{}\" joins the fleet as bus {}", folder,
                              bus.nameEn, 7 + c.buses.size());
            c.buses.push_back(std::move(bus));
            continue;
        }
        engine::log::warn("add-on bus '{}': skipped: {}", folder, reason);
        c.skipped.push_back({folder, reason});
    }
    return c;
}

fs::path defaultRoot() {
    if (auto given = engine::options().get("addons")) return fs::path(*given);
    return engine::userFolder("XDG_DATA_HOME", fs::path(".local") / "share") / "busline" /
           "addons" / "buses";
}

const Catalogue& installed() {
    if (!current()) {
        const fs::path root = defaultRoot();
        std::error_code ec;
        // scan() takes a missing root silently, which suits the default folder; a folder asked for
        // on the command line gets a warning.
        if (engine::options().has("addons") && !fs::is_directory(root, ec))
            engine::log::warn("add-on buses: --addons {} is not a folder; no add-on buses",
                              root.string());
        current() = std::make_unique<Catalogue>(scan(root));
    }
    return *current();
}

const Catalogue& reload(const fs::path& root) {
    // The scan finishes before the assignment, so the old catalogue stays in place until the new
    // one is complete.
    current() = std::make_unique<Catalogue>(scan(root));
    return *current();
}

}  // namespace AddonBuses
