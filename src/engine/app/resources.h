#pragma once
// Text and picture resources by path, as components name them ("My/lang", "My/Textrues/12"):
// files under assets/resources/ with the path's own extension or one of the usual ones.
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
    std::optional<std::filesystem::path> locate(std::string_view path) const;
    std::optional<std::string> loadText(std::string_view path) const;

private:
    std::filesystem::path assets_;
};

// The assets folder: $BUSLINE_ASSETS, else share/games/busline/ of an installed executable's
// prefix, else assets/ beside the executable or its parents, else the source tree's.
std::filesystem::path defaultAssetsPath();
std::optional<std::string> readFile(const std::filesystem::path& file);
// Why a name that data or a script gives (a scene's) may not name a file under the assets
// folder: it is absolute, climbs out with "..", holds a backslash or a NUL. "" when it may.
std::string unsafeAssetName(std::string_view name);

}  // namespace engine
