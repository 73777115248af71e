/*
 * Finds, checks and reads files of game data. A kind, given by the caller or worked out from the
 * path, selects a size limit; the path is checked, the file opened and checked again, then read
 * with the limit still enforced. Resources maps loose resource names to files under
 * assets/resources/ and reads text through the same route, and the last function picks the assets
 * folder itself. Problems travel as message strings in which empty means none, and the outermost
 * helpers log them.
 */
#include "engine/app/resources.h"

#include "engine/base/log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

namespace engine {

namespace {

constexpr std::uintmax_t kMiB = std::uintmax_t{1} << 20;

std::string errnoText(int err) {
    return std::error_code(err, std::generic_category()).message();
}

const char* fileKind(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    return "not a regular file";
}

// Integer division loses nothing here, because each limit in the table is a whole number of MiB.
std::string limitText(std::uintmax_t bytes) {
    return fmt::format("{} MiB", bytes / kMiB);
}

// The problem with what stat says of `file`, or "".
std::string statProblem(const std::filesystem::path& file, const struct stat& st,
                        const AssetLimit& limit) {
    if (!S_ISREG(st.st_mode))
        return fmt::format("{}: refused: it is {}, not a regular file", file.string(),
                           fileKind(st.st_mode));
    // The size is compared only once the file is known to be regular, since st_size does not tell
    // how much a FIFO or device would deliver. A file of exactly the limit passes.
    if (std::uintmax_t(st.st_size) > limit.maxBytes)
        return fmt::format("{}: refused: it is {} bytes, over the {} that {} may have",
                           file.string(), st.st_size, limitText(limit.maxBytes), limit.what);
    return {};
}

}  // namespace

// The rows are indexed by the enumerator's value, so they must stay in the order of AssetKind, and
// a new kind needs its row at the same place.
const AssetLimit& assetLimit(AssetKind kind) {
    static const AssetLimit limits[] = {
        {"a scene", 64 * kMiB},           {"a template", 64 * kMiB},
        {"a model", 64 * kMiB},           {"a material", 1 * kMiB},
        {"an animation", 16 * kMiB},      {"a sound", 256 * kMiB},
        {"a picture", 64 * kMiB},         {"a font", 128 * kMiB},
        {"a text resource", 16 * kMiB},   {"the build list", 1 * kMiB},
        {"the quality levels", 1 * kMiB}, {"the consent table", 1 * kMiB},
        {"a game data file", 64 * kMiB},
    };
    return limits[static_cast<std::size_t>(kind)];
}

// The two file names win over any folder. Otherwise the walk goes upwards, so
// templates/sprites/a.png is a Picture and not a Template. Font and ConsentTable are not among the
// results: a reader of those has to name the kind itself.
AssetKind assetKindOf(const std::filesystem::path& file) {
    const std::string name = file.filename().string();
    if (name == "build.json") return AssetKind::BuildList;
    if (name == "quality.json") return AssetKind::QualityLevels;
    static const std::pair<const char*, AssetKind> folders[] = {
        {"scenes", AssetKind::Scene},         {"templates", AssetKind::Template},
        {"models", AssetKind::Model},         {"materials", AssetKind::Material},
        {"animations", AssetKind::Animation}, {"sounds", AssetKind::Sound},
        {"sprites", AssetKind::Picture},      {"resources", AssetKind::Text},
    };
    // The nearest folder of a known name: templates may sit in folders of their own.
    for (auto dir = file.parent_path(); dir.has_filename(); dir = dir.parent_path()) {
        for (const auto& [folder, kind] : folders)
            if (dir.filename() == folder) return kind;
    }
    return AssetKind::Data;
}

std::string assetFileProblem(const std::filesystem::path& file, AssetKind kind) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) {
        // ENOTDIR means that something used as a folder in the path is a file, so the target
        // cannot exist either. As stat follows links, a dangling link is reported as missing too.
        if (errno == ENOENT || errno == ENOTDIR)
            return fmt::format("{}: cannot read the file: it does not exist", file.string());
        return fmt::format("{}: cannot read the file: {}", file.string(), errnoText(errno));
    }
    return statProblem(file, st, assetLimit(kind));
}

std::optional<std::string> readAssetFile(const std::filesystem::path& file, AssetKind kind,
                                         std::string& error) {
    const AssetLimit& limit = assetLimit(kind);
    // The assignment also clears any message the caller left in `error`, which the code below
    // relies on: there an empty `error` means that all is well so far.
    if (error = assetFileProblem(file, kind); !error.empty()) return std::nullopt;
    // Non-blocking, in case a FIFO was put in the file's place since.
    int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = fmt::format("{}: cannot read the file: {}", file.string(), errnoText(errno));
        return std::nullopt;
    }
    // The path may name another file by now, so the checks are repeated on the descriptor, which
    // stays with the file that was opened.
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        error = fmt::format("{}: cannot read the file: {}", file.string(), errnoText(errno));
    } else {
        error = statProblem(file, st, limit);
    }
    std::string text;
    if (error.empty()) text.reserve(std::size_t(st.st_size));
    char buf[65536];
    // Failures set `error` and do not return, so each way out of the loop reaches the one close
    // below. The size from fstat serves only to reserve memory; the end of the file is where read
    // gives 0, so a file that shrank simply yields less text.
    while (error.empty()) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        // A signal that arrives before any data was read is no failure; the read is tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = fmt::format("{}: cannot read the file: {}", file.string(), errnoText(errno));
        } else if (n == 0) {
            break;
        } else if (text.size() + std::size_t(n) > limit.maxBytes) {
            // It grew while it was read.
            error = fmt::format("{}: refused: it grew past the {} that {} may have", file.string(),
                                limitText(limit.maxBytes), limit.what);
        } else {
            text.append(buf, std::size_t(n));
        }
    }
    ::close(fd);
    if (!error.empty()) return std::nullopt;
    return text;
}

std::optional<std::string> readFile(const std::filesystem::path& file) {
    std::string error;
    auto text = readAssetFile(file, assetKindOf(file), error);
    if (!text) log::error("{}", error);
    return text;
}

std::optional<std::filesystem::path> Resources::locate(std::string_view path) const {
    // Resource paths never leave the resources folder.
    std::filesystem::path rel(path);
    if (rel.is_absolute()) return std::nullopt;
    // Only a whole component counts here: "a/../b" is refused, while "a..b" is an ordinary name.
    for (const auto& part : rel)
        if (part == "..") return std::nullopt;
    std::filesystem::path base = assets_ / "resources" / rel;
    std::error_code ec;
    // The bare name must be a regular file, so a folder "lang" does not hide "lang.txt".
    if (std::filesystem::is_regular_file(base, ec)) return base;
    for (const char* ext : {".txt", ".json", ".csv", ".png", ".jpg"}) {
        std::filesystem::path p = base;
        // The extension is appended, not exchanged: "v1.2" is tried as "v1.2.txt". The first hit
        // wins, so lang.txt hides lang.json.
        p += ext;
        if (std::filesystem::exists(p, ec)) return p;
    }
    return std::nullopt;
}

// Stricter than Resources::locate: ".." is refused anywhere, even inside "a..b". A NUL matters
// because C file functions stop at it and would open a shorter name than the one checked. An empty
// name gives no reason.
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
    std::string error;
    // Whatever extension locate settled on, the file is read under the text limit of 16 MiB.
    auto text = readAssetFile(*file, AssetKind::Text, error);
    if (!text) log::error("resource '{}': {}", path, error);
    return text;
}

std::filesystem::path defaultAssetsPath() {
    // A variable that is set but empty counts as unset. A value is taken as it stands, without a
    // look for build.json.
    if (const char* env = std::getenv("BUSLINE_ASSETS"); env && *env) return env;
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // Without the executable's path both searches around it are skipped and the fallback at the
    // end decides.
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
            // The parent of the root is the root itself, so without this the loop would not end.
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
