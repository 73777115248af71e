// Settings store costs: a durable save (what tick() pays at most once a second) and a read (what
// components pay many times per frame). The save is dominated by fsync, so the figure depends on
// the disk under $TMPDIR; point TMPDIR at the real data disk to measure what players see.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/base/log.h"
#include "engine/settings/settings_store.h"

namespace {

namespace fs = std::filesystem;

struct TempDir {
    fs::path path;
    TempDir() {
        std::string tmpl = (fs::temp_directory_path() / "busline-settings-bench-XXXXXX").string();
        if (::mkdtemp(tmpl.data())) path = tmpl;
    }
    ~TempDir() {
        std::error_code ec;
        if (!path.empty()) fs::remove_all(path, ec);
    }
};

// About what the game keeps: progress counters, option sliders, a few names.
void fillLikeTheGame(engine::SettingsStore& s) {
    for (int i = 0; i < 12; ++i) s.setInt(fmt::format("Level{}Stars", i), i % 4);
    s.setInt("XP", 1700);
    s.setInt("Coins", 25500);
    s.setInt("SelectedBus", 3);
    s.setInt("Graphics", 2);
    for (const char* k : {"MusicVolume", "SfxVolume", "Sensitivity", "CarSpeed", "CameraZoom",
                          "BestLapSeconds", "Odometer", "Brightness"}) {
        s.setFloat(k, 0.75f);
    }
    for (const char* k : {"lang", "PlayerName", "LastRoute", "Controls", "Region", "Livery"}) {
        s.setString(k, "Straße 中文 value");
    }
}

void BM_SettingsStoreSave(benchmark::State& state) {
    engine::log::setEcho(false);
    TempDir dir;
    engine::SettingsStore store(dir.path / "busline" / "prefs.json");
    fillLikeTheGame(store);
    for (auto _ : state) {
        if (!store.saveNow()) {
            state.SkipWithError("save failed");
            break;
        }
    }
    state.counters["keys"] = static_cast<double>(store.keys().size());
}
BENCHMARK(BM_SettingsStoreSave)->Unit(benchmark::kMicrosecond);

void BM_SettingsStoreGetInt(benchmark::State& state) {
    engine::log::setEcho(false);
    TempDir dir;
    engine::SettingsStore store(dir.path / "prefs.json");
    fillLikeTheGame(store);
    for (auto _ : state) {
        benchmark::DoNotOptimize(store.getInt("SelectedBus", -1));
        benchmark::DoNotOptimize(store.getInt("NotThere", -1));
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_SettingsStoreGetInt);

}  // namespace
