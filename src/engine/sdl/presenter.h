#pragma once
// Shows the world in the window. At the frame's draw point it gathers what the scene holds,
// draws it, presents it, and then takes the desktop's events, which feed the next frame's input.
// The player creates it after the UI's systems, so the overlay has drawn when it gathers.
#include "engine/gl/draw_list.h"
#include "engine/gl/dynamic_scale.h"
#include "engine/gl/frame_stats.h"
#include "engine/scene/world.h"
#include "engine/sdl/desktop_input.h"

#include <filesystem>
#include <memory>
#include <vector>

namespace engine::gl {

class Window;
class SceneRenderer;
class UiRenderer;
class TextRenderer;
class GpuResources;
class SceneCollector;

class Presenter : public WorldSystem {
  public:
    static constexpr int kOrder = system_order::kPresenter;
    explicit Presenter(World& world);
    ~Presenter() override;

    // Starts drawing into `window`. With `feedInput` false (a scripted run) the desk's keys and
    // pointers are not passed on; the window's own keys still work. False (logged) when the
    // renderers do not start.
    bool attach(Window& window, bool feedInput);
    // Frees every GL object; call while the window's context still exists (before the window
    // closes, and before the presenter is destroyed).
    void detach();
    bool attached() const { return window_ != nullptr; }
    Window* window() const { return window_; }

    // Draws the current state again and writes it as a PNG (no frame runs).
    bool screenshot(const std::filesystem::path& file);
    bool quitRequested() const { return quit_; }
    int framesDrawn() const { return frames_; }
    // What the last frame drew: triangles and draw calls of the cameras.
    int lastTriangles() const { return lastTriangles_; }
    int lastDrawCalls() const { return lastDrawCalls_; }
    // Samples per pixel of the last 3D picture drawn (0: not multisampled).
    int lastSamples() const { return lastSamples_; }
    // Whether the window's swaps wait for the display.
    bool vsync() const { return vsync_; }

    // Every frame shown so far, for `--stats`.
    const FrameStats& stats() const { return stats_; }

    void draw() override;

    // The frame time the dynamic resolution aims at (a display refresh); 0 leaves it off.
    void setFrameTarget(double seconds) { scale_.setTarget(seconds); }
    // The share of the window's pixels the 3D scene was last drawn at.
    float sceneScale() const { return scale_.scale(); }
    // The frame loop slept this long after the frame (a frame cap waiting for its turn): time
    // the dynamic resolution does not count as the frame's work.
    void slept(double seconds) { slept_ += seconds; }

  private:
    void render();
    void pumpEvents();

    World& world_;
    Window* window_ = nullptr;
    bool feedInput_ = true;
    bool quit_ = false;
    bool screenshotRequested_ = false;
    bool vsync_ = true;
    int askedSamples_ = 0;  // the anti-aliasing the quality level last asked for
    int frames_ = 0;
    int lastTriangles_ = 0;
    int lastDrawCalls_ = 0;
    int lastSamples_ = 0;
    int lastUiDrawCalls_ = 0;
    std::unique_ptr<GpuResources> resources_;
    std::unique_ptr<SceneCollector> collector_;
    std::unique_ptr<SceneRenderer> scene_;
    std::unique_ptr<UiRenderer> ui_;
    std::unique_ptr<TextRenderer> text_;
    std::unique_ptr<DesktopInput> desk_;
    DrawList list_;
    FrameStats stats_;
    DynamicScale scale_;
    double lastShown_ = -1;
    double slept_ = 0;  // since the last picture shown
    bool screenshotting_ = false;
    // The UI of the last frame presented, and whether this frame changed nothing on screen.
    uint64_t lastUi_ = 0;
    bool unchanged_ = false;
    bool repaint_ = true;  // the next frame is drawn and presented whatever changed
    // Fences of the frames handed to the driver and not yet known to be done; at most two are
    // in flight, so the CPU never runs further ahead of the picture than that.
    std::vector<void*> inFlight_;
};

}  // namespace engine::gl
