// The checks every reader of game data makes before it reads a byte, and the picture reader's
// refusal of pictures too large to decode. The readers themselves, each with a FIFO, a link to
// /dev/zero, a folder and an oversized file in its place, run through the real game in
// tests/smoke/odd_asset_files.sh; a real 16384 x 16384 picture in tests/smoke/picture_bomb.sh.
#include "engine/app/picture.h"
#include "engine/app/resources.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Makes odd files on the spot and checks what readAssetFile, assetFileProblem, assetKindOf and
// decodePicture make of them. The fixture gives each of its tests a fresh temporary folder; a test
// puts one file per case in it, then compares the result and the error text. The PNG helpers build
// just enough of a picture for its size to be read, so the side limit is tested without large
// pixel data. File names need to differ only within one test, since the folder goes away after it.
class AssetFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp replaces the six X characters in place, so the template must be a writable
        // string and is copied to `dir` only after the call.
        std::string tmpl = (fs::temp_directory_path() / "busline-assets-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
    }
    void TearDown() override { fs::remove_all(dir); }
    // The stream is a temporary that closes at the end of the statement, so the bytes are in the
    // file before a reader opens it. Empty `bytes` still creates the file.
    static void write(const fs::path& p, const std::string& bytes) {
        std::ofstream(p, std::ios::binary) << bytes;
    }
    fs::path dir;
};

// The CRC-32 that PNG chunks carry, worked out bit by bit, lowest bit first, without a table.
uint32_t crc32(const std::string& bytes) {
    uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : bytes) {
        c ^= b;
        // 0u - (c & 1u) is all ones when the lowest bit is set and zero otherwise, so the
        // polynomial is mixed in only when a 1 is shifted out.
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

// PNG stores numbers highest byte first: 4096, which is 0x00001000, becomes 00 00 10 00.
std::string bigEndian(uint32_t v) {
    return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

// A PNG signature and header saying `w` x `h` (8-bit RGBA), and no pixels.
std::string pngHeader(uint32_t w, uint32_t h) {
    // The length 5 has to be given because the literal holds zero bytes; read as a C string it
    // would end after two.
    const std::string ihdr =
        "IHDR" + bigEndian(w) + bigEndian(h) + std::string("\x08\x06\0\0\0", 5);
    // The chunk length counts the data alone, 4 + 4 + 5 = 13, while the checksum also covers the
    // type, so it is taken over the whole of `ihdr`.
    return std::string("\x89PNG\r\n\x1a\n", 8) + bigEndian(13) + ihdr + bigEndian(crc32(ihdr));
}

}  // namespace

TEST_F(AssetFiles, WhatIsNoPlainFileOrTooLargeIsRefusedWithItsName) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        AssetKind kind;
        const char* says;  // "" when it reads
    };
    // The two size cases use the comma operator to create an empty file first, since resize_file
    // needs one that exists. They sit on either side of the limit: 1 << 20 bytes reads, one byte
    // more is refused.
    const Case cases[] = {
        {"plain", [](const fs::path& p) { write(p, R"({"objects": []})"); }, AssetKind::Scene, ""},
        {"fifo", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
         AssetKind::Scene, "refused: it is a FIFO"},
        {"device", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, AssetKind::Scene,
         "refused: it is a device"},
        {"folder", [](const fs::path& p) { fs::create_directory(p); }, AssetKind::Template,
         "refused: it is a folder"},
        {"missing", [](const fs::path&) {}, AssetKind::Model, "it does not exist"},
        {"over-limit", [](const fs::path& p) { fs::resize_file((write(p, ""), p), (1 << 20) + 1); },
         AssetKind::Material,
         "refused: it is 1048577 bytes, over the 1 MiB that a material may have"},
        {"at-limit", [](const fs::path& p) { fs::resize_file((write(p, ""), p), 1 << 20); },
         AssetKind::Material, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = dir / c.name;
        c.make(file);
        std::string error;
        auto text = readAssetFile(file, c.kind, error);
        // The check alone must give the same text as the reader, including the empty text for a
        // file that reads.
        EXPECT_EQ(assetFileProblem(file, c.kind), error);
        if (*c.says == 0) {
            EXPECT_TRUE(text.has_value()) << error;
            EXPECT_EQ(error, "");
        } else {
            EXPECT_FALSE(text.has_value());
            // rfind from position 0 can match only at the start, so this requires the message to
            // begin with the path.
            EXPECT_EQ(error.rfind(file.string() + ": ", 0), 0u) << error;
            EXPECT_NE(error.find(c.says), std::string::npos) << error;
        }
    }
}

// The paths are plain text and nothing here creates them. The two lists are told by file name, the
// others by folder, also when the file lies deeper, as in templates/bus.
TEST(AssetKinds, FollowTheFolderAndTheName) {
    const std::pair<const char*, AssetKind> cases[] = {
        {"/a/scenes/MainMenu.json", AssetKind::Scene},
        {"/a/templates/bus/cab.json", AssetKind::Template},
        {"/a/models/fleet_body1.json", AssetKind::Model},
        {"/a/materials/SkyRain.json", AssetKind::Material},
        {"/a/animations/menu_pop.controller.json", AssetKind::Animation},
        {"/a/build.json", AssetKind::BuildList},
        {"/a/quality.json", AssetKind::QualityLevels},
        {"/a/data/levels.json", AssetKind::Data},
    };
    for (const auto& [path, kind] : cases) EXPECT_EQ(assetKindOf(path), kind) << path;
}

TEST_F(AssetFiles, PicturesOverTheSideLimitAreRefusedFromTheirHeader) {
    struct Case {
        uint32_t w, h;
        bool refused;
    };
    // The limit holds for each side, not for the area: 4097 x 16 is only 65552 pixels and is
    // refused, while 4096 x 4096 is not.
    const Case cases[] = {
        {4096, 4096, false}, {4097, 16, true}, {16, 4097, true}, {16384, 16384, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("{} x {}", c.w, c.h));
        const fs::path file = dir / fmt::format("p{}x{}.png", c.w, c.h);
        write(file, pngHeader(c.w, c.h));
        std::string error;
        // No case decodes, as the files have no pixels; `refused` only tells which of the two
        // reasons the error must give.
        EXPECT_FALSE(decodePicture(file, error).has_value());
        // Within the limit the decoder gets as far as the missing pixels.
        const std::string size = fmt::format("{} × {} pixels, over the 4096 × 4096", c.w, c.h);
        EXPECT_EQ(error.find(size) != std::string::npos, c.refused) << error;
        EXPECT_NE(error.find(file.string()), std::string::npos) << error;
    }

    std::string error;
    // A real picture must still decode, or a decoder that refuses everything would pass the cases
    // above.
    auto button = decodePicture(fs::path(BUSLINE_SOURCE_ASSETS) / "sprites/ui/button.png", error);
    ASSERT_TRUE(button.has_value()) << error;
    EXPECT_EQ(button->width, 64);
    EXPECT_EQ(button->height, 32);
    EXPECT_NE(button->rgba, nullptr);
}
