#pragma once
// Text and picture resources by path, as components name them ("My/lang", "My/Textrues/12"):
// files under assets/resources/ with the path's own extension or one of the usual ones.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Resources {
public:
    explicit Resources(std::filesystem::path assets) : assets_(std::move(assets)) {}
    const std::filesystem::path& assets() const { return assets_; }
    // The file for a resource path; tries the path as given, then .txt, .json, .csv, .png, .jpg.
    // A name that exists but is no regular file is still found, so that the reader can say why
    // it refuses it.
    std::optional<std::filesystem::path> locate(std::string_view path) const;
    // The text of a resource; a missing or refused file is logged, naming it.
    std::optional<std::string> loadText(std::string_view path) const;

private:
    std::filesystem::path assets_;
};

// The assets folder: $BUSLINE_ASSETS, else share/games/busline/ of an installed executable's
// prefix, else assets/ beside the executable or its parents, else the source tree's.
std::filesystem::path defaultAssetsPath();

// What a file of game data holds, for the checks every reader makes before reading it.
enum class AssetKind {
    Scene,
    Template,
    Model,
    Material,
    Animation,
    Sound,
    Picture,
    Font,
    Text,
    BuildList,
    QualityLevels,
    ConsentTable,
    Data
};
struct AssetLimit {
    const char* what;  // "a scene"
    std::uintmax_t maxBytes;
};
// Far above what any file of the kind holds, low enough that no file can stall a start.
const AssetLimit& assetLimit(AssetKind kind);
// The kind of a file under the assets folder, by its folder (scenes/, templates/, models/, ...)
// and name (build.json, quality.json); Data for anything else.
AssetKind assetKindOf(const std::filesystem::path& file);

// Why `file` may not be read as a `kind`, or "" when it may: it is missing, cannot be reached,
// is not a regular file (a FIFO would hang the reader, a link to /dev/zero would never end, a
// folder or a device is no file of ours) or is larger than its kind may be. The message names
// the file. Follows links; never blocks.
std::string assetFileProblem(const std::filesystem::path& file, AssetKind kind);
// The whole file after those checks (made again on the open file); nothing, with `error` set to
// a message naming the file, when it may not be read or reading fails.
std::optional<std::string> readAssetFile(const std::filesystem::path& file, AssetKind kind,
                                         std::string& error);
// readAssetFile for the kind the path says (assetKindOf); a problem is logged as an error.
std::optional<std::string> readFile(const std::filesystem::path& file);
// Why a name that data or a script gives (a scene's) may not name a file under the assets
// folder: it is absolute, climbs out with "..", holds a backslash or a NUL. "" when it may.
std::string unsafeAssetName(std::string_view name);

}  // namespace engine
