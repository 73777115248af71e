// Add-on buses: the sample add-on reads whole; each kind of bad add-on is skipped with its
// folder and reason in the log while the good ones beside it join the fleet; and the stored
// selection and purchases follow an add-on by its folder when others come and go.
#include "core/addon_buses.h"
#include "core/bus_model.h"
#include "engine/base/log.h"
#include "engine/settings/settings_store.h"

#include "engine/render/scratch_assets.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>

namespace fs = std::filesystem;
using busline_test::ScratchAssets;
using nlohmann::json;

namespace {

// The one add-on kept on disk. The first test scans its parent folder, and the other tests build
// their add-ons from its two files, so a change to its data shifts the starting point of each
// spoilt case below.
const fs::path kSample = fs::path(BUSLINE_TEST_DATA) / "addons" / "buses" / "sample_bus";

// Binary mode keeps the model's bytes as they are. A file that cannot be opened gives an empty
// string, not an error.
std::string bytesOf(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Looks for `part` anywhere in a captured line. Nothing in these tests clears the captured lines,
// so the text searched for should carry the folder's name.
bool logged(const std::string& part) {
    const auto& lines = engine::log::captured();
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

// The sample add-on copied into `root`/`name`, its data file spoilt by `spoil`.
void addBus(const ScratchAssets& dir, const std::string& name,
            const std::function<void(json&)>& spoil = {}) {
    // Each call parses the sample afresh, so one case's spoiling cannot reach another. Without
    // `spoil` the std::function is empty and tests false, and the data is written with the same
    // content.
    json data = json::parse(bytesOf(kSample / "bus.json"));
    if (spoil) spoil(data);
    dir.write(name + "/bus.json", data.dump());
    dir.write(name + "/body.glb", bytesOf(kSample / "body.glb"));
}

// Puts the process's catalogue back to no add-ons when a test ends.
struct CatalogueReset {
    ~CatalogueReset() { AddonBuses::reload(fs::path()); }
};

}  // namespace

TEST(AddonBuses, TheSampleBusReadsWithItsNumbersAndModel) {
    const AddonBuses::Catalogue c = AddonBuses::scan(kSample.parent_path());
    // ASSERT leaves the test here on a wrong count, so buses[0] is not read from an empty list.
    ASSERT_EQ(c.buses.size(), 1u);
    EXPECT_TRUE(c.skipped.empty());
    const AddonBuses::Bus& b = c.buses[0];
    EXPECT_EQ(b.folder, "sample_bus");
    EXPECT_EQ(b.nameEn, "Sample Line");
    EXPECT_EQ(b.name("zh"), "示例巴士");
    EXPECT_EQ(b.price, 4000);
    EXPECT_EQ(b.topSpeed, 80);
    EXPECT_EQ(b.seats, 38);
    // Index 1 is on the right, where x is positive, and index 2 is at the back, where z is
    // negative; index 0 is the front left wheel, as the crossed-wheels case below shows.
    EXPECT_FLOAT_EQ(b.wheels[1].x, 1.1f);
    EXPECT_FLOAT_EQ(b.wheels[2].z, -2.7f);
    EXPECT_FLOAT_EQ(b.cabCamera.y, 2.65f);
    EXPECT_TRUE(b.hasChase);
    EXPECT_FLOAT_EQ(b.chaseDistance, 15.0f);
    ASSERT_TRUE(b.model);
    // Its paint is vertex colours and its sign an embedded picture: what the renderer must draw.
    EXPECT_TRUE(std::any_of(b.model->meshes.begin(), b.model->meshes.end(),
                            [](const auto& m) { return !m->colors.empty(); }));
    EXPECT_TRUE(std::any_of(b.model->materials.begin(), b.model->materials.end(),
                            [](const auto& m) { return m->image != nullptr; }));
}

TEST(AddonBuses, EveryKindOfBadAddonIsSkippedWithItsReason) {
    struct Case {
        const char* folder;
        // Fills the folder it is given by name; `reason` is only a part of the message expected
        // for it.
        std::function<void(const ScratchAssets&, const std::string&)> make;
        std::string reason;
    };
    // Turns an edit of the JSON into a `make`. The edit is captured by value because the returned
    // lambda outlives this call's parameter.
    auto spoilt = [](std::function<void(json&)> spoil) {
        return [spoil](const ScratchAssets& d, const std::string& n) { addBus(d, n, spoil); };
    };
    const Case cases[] = {
        {"no_data",
         [](const ScratchAssets& d, const std::string& n) {
             d.write(n + "/body.glb", bytesOf(kSample / "body.glb"));
         },
         "\"bus.json\" is missing"},
        {"no_model",
         [](const ScratchAssets& d, const std::string& n) {
             d.write(n + "/bus.json", bytesOf(kSample / "bus.json"));
         },
         "model \"body.glb\" is missing"},
        {"broken_glb",
         [](const ScratchAssets& d, const std::string& n) {
             addBus(d, n);
             const std::string glb = bytesOf(kSample / "body.glb");
             // Replaces the whole model with its first third, so the file starts correctly and
             // then breaks off.
             d.write(n + "/body.glb", glb.substr(0, glb.size() / 3));
         },
         "model: glTF model"},
        {"not_json",
         [](const ScratchAssets& d, const std::string& n) {
             addBus(d, n);
             d.write(n + "/bus.json", "{\"name\": ");
         },
         "bus.json is not a JSON object"},
        {"huge_data",
         [](const ScratchAssets& d, const std::string& n) {
             addBus(d, n);
             // One byte over the limit. Blanks are not a JSON object either, so the expected
             // reason also shows that size is judged before content.
             d.write(n + "/bus.json", std::string(AddonBuses::kMaxDataBytes + 1, ' '));
         },
         "is larger than"},
        {"negative_price", spoilt([](json& j) { j["price"] = -5; }), "price is -5, outside"},
        {"rocket", spoilt([](json& j) { j["topSpeed"] = 5000; }), "topSpeed (km/h) is 5000"},
        {"giant_wheels", spoilt([](json& j) { j["wheelRadius"] = 3; }), "wheelRadius is 3"},
        {"three_wheels", spoilt([](json& j) { j["wheels"].erase(0); }), "wheels must be four"},
        {"wheels_crossed", spoilt([](json& j) { j["wheels"][0][0] = 1.1; }),
         "wheels (front left) x is 1.1"},
        {"short_wheelbase", spoilt([](json& j) {
             // Both front wheels move together, so they stay level with each other. The back ones
             // are at z -2.7, which leaves -1.0 - (-2.7) = 1.7 m between the axles.
             j["wheels"][0][2] = -1.0;
             j["wheels"][1][2] = -1.0;
         }),
         "less than 2 m"},
        {"seat_in_the_sky", spoilt([](json& j) { j["seat"][1] = 40; }), "seat y is 40"},
        {"no_lamps", spoilt([](json& j) { j.erase("lamps"); }), "lamps is missing"},
        {"nameless", spoilt([](json& j) { j["name"]["en"] = 7; }), "name.en is not a text"},
        {"up_and_out", spoilt([](json& j) { j["model"] = "../other/body.glb"; }),
         "reaches out of the folder"},
        {"absolute", spoilt([](json& j) { j["model"] = "/etc/hostname"; }),
         "is not a file name inside the folder"},
        {"linked_out",
         [](const ScratchAssets& d, const std::string& n) {
             // The name itself is a plain file name inside the folder; only following the link
             // shows where it leads. The target is a whole model, so nothing else is wrong with
             // it.
             addBus(d, n, [](json& j) { j["model"] = "link.glb"; });
             d.write("elsewhere/body.glb", bytesOf(kSample / "body.glb"));
             fs::create_symlink(d.root / "elsewhere" / "body.glb", d.root / n / "link.glb");
         },
         "\"link.glb\" leads outside the folder"},
        {"buffer_linked_out",
         [](const ScratchAssets& d, const std::string& n) {
             // Data and model are the same as in the good add-ons, so the link in the subfolder is
             // alone enough for a skip.
             addBus(d, n);
             fs::create_directories(d.root / n / "parts");
             fs::create_symlink("/etc/hostname", d.root / n / "parts" / "paint.bin");
         },
         "\"parts/paint.bin\" leads outside the folder"},
        {"bad name!", [](const ScratchAssets& d, const std::string& n) { addBus(d, n); },
         "the folder's name must be"},
    };
    ScratchAssets dir;
    // The good add-ons' names sort before and after the bad ones', and they are expected back in
    // that order.
    addBus(dir, "a_good_one");
    addBus(dir, "z_good_one");
    for (const Case& c : cases) c.make(dir, c.folder);
    // "elsewhere" holds no data file of its own: it is skipped too, and named.
    const AddonBuses::Catalogue cat = AddonBuses::scan(dir.root);

    ASSERT_EQ(cat.buses.size(), 2u);
    EXPECT_EQ(cat.buses[0].folder, "a_good_one");
    EXPECT_EQ(cat.buses[1].folder, "z_good_one");
    for (const Case& c : cases) {
        auto it = std::find_if(cat.skipped.begin(), cat.skipped.end(),
                               [&](const AddonBuses::Skipped& s) { return s.folder == c.folder; });
        ASSERT_NE(it, cat.skipped.end()) << c.folder << " was not skipped";
        EXPECT_NE(it->reason.find(c.reason), std::string::npos) << c.folder << ": " << it->reason;
        // The log must carry the whole recorded reason, not just the part that the case lists.
        EXPECT_TRUE(logged(fmt::format("add-on bus '{}': skipped: {}", c.folder, it->reason)))
            << c.folder;
    }
    // 19 cases and "elsewhere" make 20. The exact count also catches a folder listed twice.
    EXPECT_EQ(cat.skipped.size(), std::size(cases) + 1);
}

TEST(AddonBuses, SelectionAndPurchasesFollowTheFolderWhenAddonsComeAndGo) {
    // Declared first, so destroyed last, and it runs even when an ASSERT leaves the test early.
    CatalogueReset reset;
    ScratchAssets dir;
    addBus(dir, "m_bus");
    addBus(dir, "t_bus");
    AddonBuses::reload(dir.root);
    // Six built-in buses come first, then the add-ons by folder name: "m_bus" is 7 and "t_bus" is
    // 8.
    ASSERT_EQ(BusModel::count(), 8);
    engine::SettingsStore prefs{""};
    // Selecting an add-on stores its number and its folder. The folder is what finds it again once
    // the numbers move.
    BusModel::select(prefs, 8);
    // For an add-on the key is made from the folder, not the number, as the "AddonBus.t_bus" check
    // below shows.
    prefs.setInt(BusModel::ownedKey(8), 1);
    EXPECT_EQ(prefs.getInt("Selected Bus"), 8);
    EXPECT_EQ(prefs.getString("Selected Addon"), "t_bus");
    EXPECT_EQ(prefs.getInt("AddonBus.t_bus"), 1);
    EXPECT_TRUE(BusModel::firstCab(8));

    // Another add-on sorts in front: "t_bus" is bus 9 now, still selected and still owned; the
    // newcomer, now bus 8, is not owned.
    addBus(dir, "b_bus");
    AddonBuses::reload(dir.root);
    EXPECT_EQ(BusModel::selected(prefs), 9);
    EXPECT_EQ(prefs.getInt(BusModel::ownedKey(9), 0), 1);
    EXPECT_EQ(prefs.getInt(BusModel::ownedKey(8), 0), 0);

    // The selected add-on is removed: bus 1, and nothing stored is touched.
    fs::remove_all(dir.root / "t_bus");
    AddonBuses::reload(dir.root);
    // The fleet is again eight buses, so the stored 8 is a valid number, but it now means "m_bus".
    // The stored folder no longer matches any add-on, so the answer is bus 1 and not the wrong
    // add-on.
    EXPECT_EQ(BusModel::selected(prefs), 1);
    EXPECT_EQ(prefs.getInt("Selected Bus"), 8);
    EXPECT_EQ(prefs.getInt("AddonBus.t_bus"), 1);

    // Built-in numbers never look at the add-ons; numbers outside the fleet are bus 1.
    const std::pair<int, int> stored[] = {{3, 3}, {6, 6}, {0, 1}, {-2, 1}, {40, 1}};
    // "Selected Addon" still holds "t_bus" throughout, which is why 3 and 6 prove that built-in
    // numbers ignore it.
    for (auto [n, want] : stored) {
        prefs.setInt("Selected Bus", n);
        EXPECT_EQ(BusModel::selected(prefs), want) << n;
    }
}
