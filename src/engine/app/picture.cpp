/*
 * Turns a PNG or JPEG file into RGBA pixels in three steps, each of which can end in an empty
 * result with `error` filled. The bytes are read under the size limit for picture files, the
 * dimensions are taken from the header alone, and only then are pixels decoded.
 */
#include "engine/app/picture.h"

#include "engine/app/resources.h"

#include <fmt/format.h>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_FAILURE_USERMSG
#include <stb/stb_image.h>

namespace engine {

std::optional<Picture> decodePicture(const std::filesystem::path& file, std::string& error) {
    auto bytes = readAssetFile(file, AssetKind::Picture, error);
    if (!bytes) return std::nullopt;
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes->data());
    const int size = int(bytes->size());
    int w = 0, h = 0, n = 0;
    if (!stbi_info_from_memory(data, size, &w, &h, &n)) {
        error =
            fmt::format("{}: not a PNG or JPEG picture ({})", file.string(), stbi_failure_reason());
        return std::nullopt;
    }
    if (w > kMaxPictureSide || h > kMaxPictureSide) {
        error = fmt::format(
            "{}: refused: the picture is {} × {} pixels, over the {} × {} a "
            "picture may have",
            file.string(), w, h, kMaxPictureSide, kMaxPictureSide);
        return std::nullopt;
    }
    // Bottom row first, as GL and texture coordinates count: v = 0 is the picture's bottom.
    stbi_set_flip_vertically_on_load(1);
    Picture p;
    // The 4 forces four bytes per pixel whatever the file holds, while n reports the file's own
    // channel count. At the largest size allowed that is 4096 × 4096 × 4 bytes, 64 MiB.
    p.rgba.reset(stbi_load_from_memory(data, size, &p.width, &p.height, &n, 4));
    if (!p.rgba) {
        error = fmt::format("{}: {}", file.string(), stbi_failure_reason());
        return std::nullopt;
    }
    return p;
}

}  // namespace engine
