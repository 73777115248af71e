#include "engine/app/resources.h"

#include "engine/base/log.h"

#include <unistd.h>

#include <fstream>
#include <sstream>

namespace engine {

std::optional<std::string> readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::optional<std::filesystem::path> Resources::locate(std::string_view path) const {
    // Resource paths never leave the resources folder.
    std::filesystem::path rel(path);
    if (rel.is_absolute()) return std::nullopt;
    for (const auto& part : rel)
        if (part == "..") return std::nullopt;
    std::filesystem::path base = assets_ / "resources" / rel;
    std::error_code ec;
    if (std::filesystem::is_regular_file(base, ec)) return base;
    for (const char* ext : {".txt", ".json", ".csv", ".png", ".jpg"}) {
        std::filesystem::path p = base;
        p += ext;
        if (std::filesystem::is_regular_file(p, ec)) return p;
    }
    return std::nullopt;
}

std::string unsafeAssetName(std::string_view name) {
    if (name.find('\0') != std::string_view::npos) return "it holds a NUL character";
    if (name.find('\\') != std::string_view::npos) return "it holds a backslash";
    if (!name.empty() && name.front() == '/') return "it is an absolute path";
    if (name.find("..") != std::string_view::npos)
        return "it holds \"..\", which could climb out of the assets folder";
    return {};
}

std::optional<std::string> Resources::loadText(std::string_view path) const {
    auto file = locate(path);
    if (!file) {
        log::warn("resource '{}' not found under {}", path, (assets_ / "resources").string());
        return std::nullopt;
    }
    return readFile(*file);
}

std::filesystem::path defaultAssetsPath() {
    if (const char* env = std::getenv("BUSLINE_ASSETS"); env && *env) return env;
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
#ifdef BUSLINE_DATA_FROM_EXE
        // Installed: PREFIX/games/busline reads PREFIX/share/games/busline (the path between the
        // two folders is the build's install layout).
        const auto installed = (exe.parent_path() / BUSLINE_DATA_FROM_EXE).lexically_normal();
        if (std::filesystem::is_regular_file(installed / "build.json", ec)) return installed;
#endif
        // A build: the nearest folder above the executable that holds assets/.
        for (auto dir = exe.parent_path(); !dir.empty(); dir = dir.parent_path()) {
            if (std::filesystem::is_regular_file(dir / "assets" / "build.json", ec))
                return dir / "assets";
            if (dir == dir.root_path()) break;
        }
    }
#ifdef BUSLINE_SOURCE_ASSETS
    return BUSLINE_SOURCE_ASSETS;
#else
    return "assets";
#endif
}

}  // namespace engine
