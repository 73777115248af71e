/*
 * Picks a base folder from an environment variable, then HOME, then the password entry, and
 * finally the current folder; it only builds the path and creates nothing.
 */
#include "engine/base/user_folders.h"

#include "engine/base/log.h"

#include <pwd.h>
#include <unistd.h>

#include <fmt/format.h>

#include <cstdlib>
#include <mutex>
#include <set>
#include <string>

namespace engine {

std::filesystem::path userFolder(const char* variable, const std::filesystem::path& underHome) {
    static std::mutex lock;
    // Shared by all calls and keyed by variable, so only the first problem with a variable is
    // logged, even if a later one differs.
    static std::set<std::string> said;
    auto once = [&](const std::string& message) {
        std::lock_guard g(lock);
        if (said.insert(variable).second) log::warn("{}", message);
    };
    // An empty value counts as unset and gives no warning.
    if (const char* v = std::getenv(variable); v && *v) {
        if (std::filesystem::path(v).is_absolute()) return v;
        once(fmt::format("{} is '{}', not an absolute path; it is ignored", variable, v));
    }
    std::filesystem::path home;
    if (const char* h = std::getenv("HOME"); h && *h) {
        home = h;
    } else if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && *pw->pw_dir) {
        home = pw->pw_dir;
    } else {
        once(fmt::format("neither {} nor HOME is set; using the current folder", variable));
        home = ".";
    }
    return home / underHome;
}

}  // namespace engine
