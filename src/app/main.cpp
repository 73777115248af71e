// busline: parses the command line, opens the settings store, creates the world and hands it to a
// script, the headless loop or the windowed player. Whatever ends the run (the end of a script,
// --frames, SIGINT or SIGTERM, running out of memory), the settings are saved before the process
// exits; a crash leaves a report beside the log (run_log.h).
#include "app/run_log.h"
#include "engine/app/app_options.h"
#include "engine/app/out_of_memory.h"
#include "engine/app/player.h"
#include "engine/app/resources.h"
#include "engine/base/log.h"
#include "engine/gltf/gltf_export.h"
#include "engine/native/desktop_native.h"
#include "engine/platform/desktop_notifier.h"
#include "engine/platform/platform_services.h"
#include "engine/registry/registry.h"
#include "engine/registry/registry_dump.h"
#include "engine/scenario/runner.h"
#include "engine/scene/world.h"
#include "engine/settings/settings_store.h"

#include <fmt/format.h>

#include <csignal>
#include <cstdio>
#include <iostream>
#include <memory>

namespace {

// The build writes the manual page's OPTIONS section with this (packaging/busline.6.in).
const bool kManDeclared = engine::declareOption(
    {"dump-man-options", "", "print the manual page's OPTIONS section (troff) and exit", {}});

void onStopSignal(int) {
    engine::requestStop();
}

void installStopHandlers() {
    struct sigaction sa {};
    sa.sa_handler = onStopSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
}

// A second played copy on the same settings would only lose one copy's progress to the other's
// saves: it says that the game is already running and leaves. Scripts and headless runs go on
// with their settings in memory only (the store says so).
bool alreadyRunning(const engine::SettingsStore& store, const engine::AppOptions& opts) {
    const bool played = !opts.has("headless") && engine::windowedPlayer() &&
                        !opts.has("scenario") && !opts.has("frames");
    if (!played || !store.heldElsewhere()) return false;
    const std::string who =
        store.holderPid() > 0 ? fmt::format(" (process {})", store.holderPid()) : std::string();
    fmt::print(stderr, "busline: the game is already running{} on the settings {}\n", who,
               store.heldPath().string());
    engine::platform::Notification note;
    note.title = "busline";
    note.body = "The game is already running.";
    note.sound = false;
    engine::platform::DesktopNotifier().notify(note, 500);
    return true;
}

int play(const engine::AppOptions& opts, const std::filesystem::path& assets,
         engine::SettingsStore& store) {
    engine::WorldOptions wo;
    wo.assets = assets;
    wo.prefs = &store;
    wo.seed = uint64_t(opts.getInt("seed", int64_t(wo.seed)));
    const engine::Player* window = engine::windowedPlayer();
    wo.drawn = !opts.has("headless") && window;
    engine::World world(wo);
    // The desktop has no phone layer: the stand-in answers the publisher bridge from the start,
    // for scripts that load a scene directly as much as for a boot.
    engine::DesktopNative::install(world);
    // Reminders kept from the last run come back, and those due show on the desktop.
    engine::platform::attach(world);
    int fps = int(opts.getInt("fps", 60));
    int status = 0;
    if (!opts.has("headless") && window) {
        status = (*window)(world);
    } else if (opts.has("scenario")) {
        if (!opts.has("headless")) {
            fmt::print(stderr,
                       "busline: this build has no window; add --headless to run the script\n");
            return 2;
        }
        status = engine::scenario::runScenario(world, *opts.get("scenario"), fps, std::cout);
    } else if (opts.has("headless")) {
        status = engine::runHeadless(world, fps, opts.getInt("frames", 0));
    } else {
        fmt::print(stderr, "busline: this build has no window backend; run with --headless\n");
        status = 1;
    }
    if (world.bootError()) {
        fmt::print(stderr, "busline: the game cannot start: {}\n", *world.bootError());
        if (status == 0) status = 1;
    }
    return status;
}

int run(const engine::AppOptions& opts) {
    std::filesystem::path assets = opts.has("assets") ? std::filesystem::path(*opts.get("assets"))
                                                      : engine::defaultAssetsPath();
    std::error_code ec;
    if (!std::filesystem::is_directory(assets, ec)) {
        fmt::print(stderr, "busline: the assets folder {} does not exist\n", assets.string());
        return 2;
    }
    engine::log::info("game data from {}", assets.string());
    // The player's options and progress in their own files; --prefs keeps everything in the one
    // file it names, as scripts and the tests have it.
    std::unique_ptr<engine::SettingsStore> prefs =
        opts.has("prefs")
            ? std::make_unique<engine::SettingsStore>(std::filesystem::path(*opts.get("prefs")))
            : std::make_unique<engine::SettingsStore>(engine::SettingsStore::defaultFiles());
    engine::SettingsStore& store = *prefs;
    if (alreadyRunning(store, opts)) return 0;
    engine::setOutOfMemorySettings(&store);
    int status = 0;
    try {
        status = play(opts, assets, store);
    } catch (const std::exception& e) {
        // What the players did not catch; the world has unwound, the store is as it was.
        if (!engine::isOutOfMemory(e)) throw;
        engine::noteOutOfMemory();
    }
    if (engine::outOfMemory()) {
        engine::reportOutOfMemory();
        status = 1;
    }
    if (!store.save()) {
        std::string where;
        for (const std::filesystem::path& f : store.files())
            where += (where.empty() ? "" : " and ") + f.string();
        fmt::print(stderr, "busline: the settings could not be saved to {}\n", where);
        if (status == 0) status = 1;
    }
    engine::setOutOfMemorySettings(nullptr);
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    engine::AppOptions& opts = engine::options();
    std::string error;
    if (!opts.parse(argc, argv, error)) {
        fmt::print(stderr, "busline: {}\n", error);
        return 2;
    }
    if (opts.has("help")) {
        fmt::print("{}", opts.helpText());
        return 0;
    }
    if (opts.has("version")) {
        fmt::print("busline {}\n", BUSLINE_VERSION);
        return 0;
    }
    if (opts.has("dump-man-options")) {
        fmt::print("{}", opts.manualText());
        return 0;
    }
    if (opts.has("dump-scenario-commands")) {
        fmt::print("{}", engine::scenario::commandReference());
        return 0;
    }
    // Needs no world, window or settings: the generators run it on any machine.
    if (opts.has("dump-registry")) {
        fmt::print("{}", engine::registryDumpText(engine::Registry::instance()));
        return 0;
    }
    if (opts.has("export-gltf")) {
        std::vector<std::string> v = opts.getValues("export-gltf");
        std::filesystem::path assets = opts.has("assets")
                                           ? std::filesystem::path(*opts.get("assets"))
                                           : engine::defaultAssetsPath();
        std::string why;
        if (!engine::gltf::exportModel(assets, v.at(0), v.at(1), why)) {
            fmt::print(stderr, "busline: --export-gltf: {}\n", why);
            return 1;
        }
        return 0;
    }
    app::startRunLog(opts, !opts.has("headless") && engine::windowedPlayer());
    installStopHandlers();
    engine::installOutOfMemoryHandling();
    try {
        return run(opts);
    } catch (const std::exception& e) {
        // Out of memory before the settings were loaded: the files are left as they are.
        if (!engine::isOutOfMemory(e)) throw;
        engine::reportOutOfMemory();
        return 1;
    }
}
