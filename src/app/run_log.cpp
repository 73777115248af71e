/*
 * Declares the two logging options during static initialisation, then lets startRunLog turn their
 * values into a level, an open log and a crash report folder. The crash report is installed last
 * because its folder depends on whether the log file really opened.
 */
#include "app/run_log.h"

#include "app/crash_report.h"
#include "engine/base/log.h"
#include "engine/base/user_folders.h"

#include <fmt/format.h>
#include <unistd.h>

#include <cstdlib>

namespace app {
namespace {

const bool kDeclared = [] {
    engine::declareOption(
        {"log-level", "LEVEL",
         "which log lines the terminal and the log file show: error, warn, info (the default) or "
         "debug",
         [](std::string_view v) -> std::string {
             if (engine::log::parseLevel(v)) return {};
             return fmt::format("'{}' is not a level (error, warn, info or debug)", v);
         }});
    engine::declareOption(
        {"log-file",
         "PATH",
         "write the log to PATH, the five before it kept as PATH.1 to PATH.5 (by default a run "
         "with a window writes $XDG_STATE_HOME/busline/busline.log and a headless run none)",
         {}});
    return true;
}();

}  // namespace

std::filesystem::path stateFolder() {
    return engine::userFolder("XDG_STATE_HOME", std::filesystem::path(".local") / "state") /
           "busline";
}

void startRunLog(const engine::AppOptions& opts, bool windowed) {
    // The dereference relies on the check declared with the option, which answers an unknown level
    // name with an error text.
    if (auto level = opts.get("log-level"))
        engine::log::setMinimumLevel(*engine::log::parseLevel(*level));
    std::filesystem::path file;
    if (auto given = opts.get("log-file"))
        file = *given;
    else if (windowed)
        file = stateFolder() / "busline.log";
    if (!file.empty()) {
        std::string why;
        if (engine::log::openFile(file, why)) {
            engine::log::info("busline {}: log in {}", BUSLINE_VERSION, file.string());
        } else {
            fmt::print(stderr, "busline: no log file: {}\n", why);
            // An empty path from here on means no log, so the crash report falls back to the state
            // folder.
            file.clear();
        }
    }
    std::error_code ec;
    // A bare name such as run.log has an empty parent path; made absolute, it yields the working
    // folder.
    if (!file.empty()) file = std::filesystem::absolute(file, ec);
    installCrashReport(file.empty() ? stateFolder() : file.parent_path(), file);
}

}  // namespace app
