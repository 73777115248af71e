#pragma once
// Pictures (PNG, JPEG) of game data decoded for the renderer. A picture is refused from its
// header, before a pixel is decoded, when a side is longer than kMaxPictureSide: a small
// compressed file can stand for gigabytes of pixels (16384 x 16384 in 261 KB).
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace engine {

inline constexpr int kMaxPictureSide = 4096;

struct Picture {
    int width = 0;
    int height = 0;
    // width * height RGBA pixels, bottom row first (as GL counts texture rows).
    std::unique_ptr<unsigned char, decltype(&std::free)> rgba{nullptr, &std::free};
};

// Reads `file` as a picture file of game data (see readAssetFile) and decodes it; nothing, with
// `error` naming the file and the reason, when it is refused or cannot be decoded.
std::optional<Picture> decodePicture(const std::filesystem::path& file, std::string& error);

}  // namespace engine
