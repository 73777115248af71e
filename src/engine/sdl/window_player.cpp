// The windowed player: opens the window, plugs the renderer, the sound output and the desktop's
// input into the world, then either plays the game in real time or runs a script
// (`--scenario`) with every frame shown. Registers itself with main through registerPlayer.
#include "engine/app/app_options.h"
#include "engine/app/out_of_memory.h"
#include "engine/app/player.h"
#include "engine/audio/audio_system.h"
#include "engine/base/log.h"
#include "engine/desktop/display_options.h"
#include "engine/gl/texture.h"
#include "engine/input/input.h"
#include "engine/render/quality_settings.h"
#include "engine/scenario/extensions.h"
#include "engine/scenario/runner.h"
#include "engine/scene/world.h"
#include "engine/sdl/presenter.h"
#include "engine/sdl/sound_output.h"
#include "engine/sdl/window.h"
#include "engine/settings/settings_store.h"
#include "engine/ui/event_system.h"
#include "engine/ui/overlay.h"

#include <SDL2/SDL.h>
#include <fmt/format.h>

#include <malloc.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string_view>
#include <thread>

namespace engine::gl {

namespace {

// Saves the settings when the window loses focus: a player who switches away may log out or
// kill the game from there without it ever seeing a quit. Step after the presenter, which pumps
// the window's events, so the save comes in the frame the focus went.
class FocusLossSave : public WorldSystem {
  public:
    static constexpr int kOrder = system_order::kFocusSave;
    explicit FocusLossSave(World& world) : world_(world) {}
    void draw() override {
        if (lost_.exchange(false)) world_.prefs().save();
        // The mouse cursor hides while the game does not need it (see Input::pointerWanted).
        const bool hide = world_.system<Input>().pointerHidden();
        if (hide != cursorHidden_) {
            SDL_ShowCursor(hide ? SDL_DISABLE : SDL_ENABLE);
            cursorHidden_ = hide;
        }
    }
    // An SDL event watch; it only raises a flag, as SDL may call it off the main thread.
    static int watch(void* self, SDL_Event* e) {
        if (e->type == SDL_WINDOWEVENT && e->window.event == SDL_WINDOWEVENT_FOCUS_LOST)
            static_cast<FocusLossSave*>(self)->lost_ = true;
        return 0;
    }

  private:
    World& world_;
    std::atomic<bool> lost_{false};
    bool cursorHidden_ = false;
};

// Holds a script to the clock when asked (`--realtime`): one frame every 1/fps seconds, so the
// sound the mixer plays in real time keeps step with what the script plays, as a recording of it
// needs. Unasked, a script runs as fast as it draws.
class ScriptPace : public WorldSystem {
  public:
    static constexpr int kOrder = system_order::kFocusSave;
    explicit ScriptPace(World& world) : world_(world) {}
    void hold(int fps) {
        period_ =
            std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
        due_ = Clock::now();
        held_ = true;
    }
    void draw() override {
        if (!held_) return;
        due_ += period_;
        const auto before = Clock::now();
        std::this_thread::sleep_until(due_);
        if (auto* presenter = world_.findSystem<Presenter>())
            presenter->slept(std::chrono::duration<double>(Clock::now() - before).count());
    }

  private:
    World& world_;
    using Clock = std::chrono::steady_clock;
    Clock::duration period_{};
    Clock::time_point due_{};
    bool held_ = false;
};

// How the heap is held while a window is open (see holdHeap): blocks under 32 MiB come from the
// heap, up to 64 MiB of free space stays at its top, and it grows 8 MiB at a time.
constexpr int kHeldMmapThreshold = 32 << 20;
constexpr int kHeldTrimThreshold = 64 << 20;
constexpr int kHeldTopPad = 8 << 20;

// The display's refresh rate, or 60 when it does not say.
int displayRate(const Window& window) {
    SDL_DisplayMode mode{};
    int display = SDL_GetWindowDisplayIndex(window.handle());
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate >= 20 &&
        mode.refresh_rate <= 500)
        return mode.refresh_rate;
    return 60;
}

// A software renderer allocates the triangles it bins for its raster threads, and much else, in
// the game's own heap, and frees them every frame. Left to itself the C library hands the top
// of the heap back to the system when a frame frees it and asks for it again in the next, and
// every page comes back as a fault inside a draw call. Held, the heap stays at its high mark:
// large blocks come from it instead of maps of their own, and neither is given back between
// frames. BUSLINE_HEAP=free leaves the C library's own policy, for measuring the difference.
void holdHeap() {
    if (const char* h = std::getenv("BUSLINE_HEAP"); h && std::string_view(h) == "free") return;
    // Only if the environment has not set them (MALLOC_*_ variables win, for experiments).
    if (!std::getenv("MALLOC_MMAP_THRESHOLD_")) mallopt(M_MMAP_THRESHOLD, kHeldMmapThreshold);
    if (!std::getenv("MALLOC_TRIM_THRESHOLD_")) mallopt(M_TRIM_THRESHOLD, kHeldTrimThreshold);
    if (!std::getenv("MALLOC_TOP_PAD_")) mallopt(M_TOP_PAD, kHeldTopPad);
}

int playInWindow(World& world) {
    holdHeap();
    const AppOptions& opts = options();
    WindowConfig config;
    const bool scripted = opts.has("scenario");
    // A played game opens as it was left; a script always gets the size it asks for.
    const bool remembered = !scripted && !opts.has("frames");
    if (remembered) {
        std::vector<DisplayRect> displays;
        if (SDL_WasInit(SDL_INIT_VIDEO) || SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
            for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
                SDL_Rect r;
                if (SDL_GetDisplayBounds(i, &r) == 0) displays.push_back({r.x, r.y, r.w, r.h});
            }
        }
        WindowGeometry g =
            restoreWindowGeometry(world.prefs(), displays, {config.width, config.height});
        config.width = g.width;
        config.height = g.height;
        config.x = g.x;
        config.y = g.y;
        config.fullscreen = g.fullscreen;
    }
    if (opts.has("width") || opts.has("height")) {
        config.width = int(opts.getInt("width", config.width));
        config.height = int(opts.getInt("height", config.height));
        config.x.reset();
        config.y.reset();
    }
    if (opts.has("fullscreen")) config.fullscreen = true;
    DisplayOptions& displayOptions = world.system<DisplayOptions>();
    config.vsync = !scripted && displayOptions.vsync();

    std::string error;
    std::unique_ptr<Window> window = Window::open(config, error);
    if (!window) {
        fmt::print(stderr, "busline: {}\n", error);
        return 1;
    }

    // The systems the presenter reads are made first, so they step before it in every frame.
    world.system<Input>();
    world.system<EventSystem>();
    world.system<Overlay>();
    QualitySettings& quality = world.system<QualitySettings>();
    quality.choose(world.prefs(), opts.get("quality"), window->softwareRenderer());
    Presenter& presenter = world.system<Presenter>();
    // The dynamic resolution keeps the scene within a display refresh.
    displayOptions.reportDisplayRate(displayRate(*window));
    presenter.setFrameTarget(1.0 / double(displayOptions.displayRate()));
    if (!presenter.attach(*window, !scripted)) {
        fmt::print(stderr, "busline: the renderer does not start on this system ({})\n",
                   window->renderer());
        return 1;
    }
    SoundOutput sound;
    AudioSystem& audio = world.system<AudioSystem>();
    // Opening the sound device can take a tenth of a second (a sound server that does not
    // answer, a missing card); the played game opens it once its menu is on screen, and the
    // sources already playing then are heard from there on.
    bool soundOpened = false;
    auto openSound = [&] {
        soundOpened = true;
        if (sound.open()) audio.setOutput(&sound);
    };
    if (scripted) openSound();
    FocusLossSave& focus = world.system<FocusLossSave>();
    SDL_AddEventWatch(&FocusLossSave::watch, &focus);

    int status = 0;
    const Uint64 start = SDL_GetPerformanceCounter();
    try {
        if (scripted) {
            int fps = int(opts.getInt("fps", 60));
            if (opts.has("realtime")) world.system<ScriptPace>().hold(fps);
            status = scenario::runScenario(world, *opts.get("scenario"), fps, std::cout);
        } else {
            const int64_t maxFrames = opts.getInt("frames", 0);
            world.boot();
            const double freq = double(SDL_GetPerformanceFrequency());
            Uint64 last = SDL_GetPerformanceCounter();
            // Frames follow the frame cap: a frame that finished early sleeps out the rest of its
            // turn, so a menu does not burn every core drawing pictures nobody sees. With
            // vertical sync the cap is the display's rate at most, and the sleep stands in where
            // the driver ignores the sync (as a software renderer does). The options are read
            // every frame: the settings dialog changes them while the game runs.
            using Clock = std::chrono::steady_clock;
            Clock::duration period{};
            int heldRate = -1;
            auto due = Clock::now();
            for (int64_t n = 0; (maxFrames == 0 || n < maxFrames) && !stopRequested(); ++n) {
                // The window may have moved to another display.
                if (n % 60 == 0) displayOptions.reportDisplayRate(displayRate(*window));
                const int rate =
                    DisplayOptions::heldRate(displayOptions.frameCap(), displayOptions.vsync(),
                                             displayOptions.displayRate());
                if (rate != heldRate) {
                    heldRate = rate;
                    period = rate > 0 ? std::chrono::duration_cast<Clock::duration>(
                                            std::chrono::duration<double>(1.0 / double(rate)))
                                      : Clock::duration::zero();
                    // The dynamic resolution aims at the frames the cap lets through.
                    presenter.setFrameTarget(
                        1.0 / double(rate > 0 ? rate : displayOptions.displayRate()));
                    log::info("window: frames held to {}", rate > 0
                                                               ? fmt::format("{} per second", rate)
                                                               : std::string("no limit"));
                    due = Clock::now();
                }
                Uint64 now = SDL_GetPerformanceCounter();
                // The first frame has no predecessor; give it a 60th of a second rather than zero.
                int64_t ticks = n == 0 ? Time::kTicksPerSecond / 60
                                       : Time::fromSeconds(double(now - last) / freq);
                last = now;
                const bool chain = world.inBootChain();
                const std::string scene = chain ? world.activeSceneName() : std::string();
                world.frame(ticks);
                if (world.bootError()) {
                    status = 1;
                    break;
                }
                if (presenter.quitRequested()) break;
                if (!soundOpened && !chain && !world.inBootChain()) openSound();
                if (period == Clock::duration::zero()) continue;  // unlimited
                due += period;
                auto after = Clock::now();
                // A link of the start-up chain that only hands on to the next scene is not worth a
                // display refresh of waiting: the menu comes up as soon as it is built.
                if (chain && world.activeSceneName() != scene) {
                    due = after;
                    continue;
                }
                if (due > after) {
                    std::this_thread::sleep_until(due);
                    presenter.slept(std::chrono::duration<double>(Clock::now() - after).count());
                } else if (after - due > period)
                    due = after;  // a slow frame: start counting again, not racing to catch up
            }
        }
    } catch (const std::exception& e) {
        // Out of memory ends the game: the window closes as after a quit, and main says why.
        if (!isOutOfMemory(e)) throw;
        noteOutOfMemory();
        status = 1;
    }
    double seconds =
        double(SDL_GetPerformanceCounter() - start) / double(SDL_GetPerformanceFrequency());
    if (presenter.framesDrawn() > 0 && seconds > 0)
        log::info(
            "window: {} frames in {:.2f} s ({:.1f} frames per second); the last drew {} "
            "triangles in {} draw calls",
            presenter.framesDrawn(), seconds, presenter.framesDrawn() / seconds,
            presenter.lastTriangles(), presenter.lastDrawCalls());
    if (opts.has("stats")) presenter.stats().report(std::cout, int(opts.getInt("stats-skip", 30)));

    SDL_DelEventWatch(&FocusLossSave::watch, &focus);
    if (remembered) {
        storeWindowGeometry(world.prefs(), window->geometry());
        world.prefs().save();
    }
    audio.setOutput(nullptr);
    presenter.detach();
    // The window is going: save now rather than wait for main to unwind the world.
    world.prefs().save();
    return status;
}

const bool registered = registerPlayer(playInWindow);

const bool declared =
    declareOption({"width", "N", "window width in pixels (default 1280)", intRange(320, 16384)}) &&
    declareOption({"height", "N", "window height in pixels (default 720)", intRange(240, 16384)}) &&
    declareOption(
        {"fullscreen", "", "start in desktop fullscreen (F11 or Alt+Enter switch)", {}}) &&
    declareOption({"stats",
                   "",
                   "on exit, print a frame-time report (frames, median and 99th "
                   "percentile frame time, draw calls and triangles per frame)",
                   {}}) &&
    declareOption({"stats-skip", "N", "frames left out of the --stats frame times (default 30)",
                   intRange(0, 1000000)}) &&
    declareOption(
        {"quality", "NAME", "the quality level (Low, Medium, High), kept for later runs", {}}) &&
    declareOption({"realtime",
                   "",
                   "with --scenario in a window, play the script's frames in real time (for "
                   "recording its sound)",
                   {}});

// What the window draws with: `window:samples` (per pixel of the last 3D picture, 0 without
// anti-aliasing), `window:vsync` (whether its swaps wait for the display), `window:mipmaps`,
// `window:anisotropy` (what the 3D scene's textures are sampled with) and `window:scale` (drawable
// pixels per window unit, 2 on a HiDPI screen at a scale of 2). Null in a headless run.
const bool windowProbe =
    scenario::registerProbe("window", [](scenario::Host& host, std::string_view what) {
        auto* presenter = host.world().findSystem<Presenter>();
        if (what != "samples" && what != "vsync" && what != "mipmaps" && what != "anisotropy" &&
            what != "scale")
            throw scenario::ScriptError(fmt::format(
                "probe 'window:{}': the window probes are samples, vsync, mipmaps, anisotropy "
                "and scale",
                what));
        if (!presenter || !presenter->attached() || !presenter->window()) return nlohmann::json();
        if (what == "samples") return nlohmann::json(presenter->lastSamples());
        if (what == "vsync") return nlohmann::json(presenter->vsync());
        if (what == "mipmaps") return nlohmann::json(textureFiltering().mipmaps);
        if (what == "anisotropy") return nlohmann::json(textureFiltering().anisotropy);
        const glm::ivec2 w = presenter->window()->windowSize();
        const glm::ivec2 d = presenter->window()->drawableSize();
        return nlohmann::json(w.x > 0 ? double(d.x) / double(w.x) : 1.0);
    });

const bool screenshotCommand = scenario::registerCommand(
    {"screenshot",
     "write what the player would see, when drawing is available",
     {scenario::required("screenshot", scenario::textType("\"file.png\"", "a PNG file name"),
                         "the file to write")}},
    [](scenario::Host& host, const scenario::Args& args) {
        const std::string file = args.text("screenshot");
        auto* presenter = host.world().findSystem<Presenter>();
        if (!presenter || !presenter->attached()) {
            log::warn("screenshot {}: drawing is unavailable in a headless run; nothing is written",
                      file);
            return;
        }
        if (!presenter->screenshot(file))
            throw scenario::ExpectationFailed(fmt::format("screenshot: cannot write {}", file));
    });

}  // namespace

}  // namespace engine::gl
