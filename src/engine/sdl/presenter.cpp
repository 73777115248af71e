#include "engine/sdl/presenter.h"

#include "engine/app/player.h"
#include "engine/base/log.h"
#include "engine/desktop/display_mode.h"
#include "engine/desktop/display_options.h"
#include "engine/gl/gpu_resources.h"
#include "engine/gl/scene_collector.h"
#include "engine/gl/scene_renderer.h"
#include "engine/gl/screenshot.h"
#include "engine/gl/text_renderer.h"
#include "engine/gl/texture.h"
#include "engine/gl/ui_renderer.h"
#include "engine/input/input.h"
#include "engine/render/quality_settings.h"
#include "engine/sdl/window.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

namespace engine::gl {

namespace {
// The anisotropy a quality level with anisotropic filtering asks for (less where the driver
// offers less): beyond 8 a road hardly sharpens further.
constexpr float kAnisotropy = 8;
}  // namespace

Presenter::Presenter(World& world) : world_(world) {}

Presenter::~Presenter() = default;

bool Presenter::attach(Window& window, bool feedInput) {
    resources_ = std::make_unique<GpuResources>();
    collector_ = std::make_unique<SceneCollector>(*resources_);
    scene_ = std::make_unique<SceneRenderer>();
    ui_ = std::make_unique<UiRenderer>();
    text_ = std::make_unique<TextRenderer>();
    desk_ = std::make_unique<DesktopInput>();
    if (!scene_->init() || !ui_->init()) {
        log::error("window: the renderer does not start on {}", window.renderer());
        detach();
        return false;
    }
    // Without a font the game still runs; its texts are missing (logged by the text renderer).
    text_->init();
    // Mipmaps are built as pictures load, so this is settled before the first one does.
    setTextureFiltering({!window.softwareRenderer(), 1});
    if (window.softwareRenderer())
        log::info("window: a software renderer: textures without mipmaps or anisotropic filtering");
    else
        log::info(
            "window: textures mipmapped; anisotropic filtering {}x where the quality level "
            "has it",
            std::min(kAnisotropy, maxAnisotropy()));
    window_ = &window;
    feedInput_ = feedInput;
    vsync_ = feedInput && world_.system<DisplayOptions>().vsync();
    SDL_GL_SetSwapInterval(vsync_ ? 1 : 0);
    glm::ivec2 size = window.drawableSize();
    world_.system<Input>().setScreenSize(size.x, size.y);
    return true;
}

void Presenter::detach() {
    for (void* f : inFlight_) glDeleteSync(static_cast<GLsync>(f));
    inFlight_.clear();
    resources_.reset();
    collector_.reset();
    scene_.reset();
    ui_.reset();
    text_.reset();
    desk_.reset();
    list_ = DrawList{};
    window_ = nullptr;
}

void Presenter::render() {
    glm::ivec2 size = window_->drawableSize();
    if (auto* q = world_.findSystem<QualitySettings>()) {
        // A software renderer pays for every shadow texel on the CPU; beyond 1024 the picture
        // hardly changes and the frame rate halves.
        int shadowSize = q->current().shadowResolution;
        if (window_->softwareRenderer()) shadowSize = std::min(shadowSize, 1024);
        scene_->setShadowMapSize(shadowSize);
        scene_->setShadowFilter(q->current().shadowFilter);
        TextureFiltering filtering = textureFiltering();
        filtering.anisotropy =
            filtering.mipmaps && q->current().anisotropicFiltering ? kAnisotropy : 1;
        setTextureFiltering(filtering);
        const int samples = q->current().antiAliasing;
        if (samples != askedSamples_) {
            askedSamples_ = samples;
            scene_->setMultisample(samples);
            if (samples > 1)
                log::info("window: {}x anti-aliasing ({} level)", scene_->multisample(),
                          q->current().name);
        }
        // A script runs frames as fast as they draw; a player's frames follow the screen unless
        // the player turned vertical sync off.
        bool vsync = feedInput_ && q->current().vSync && world_.system<DisplayOptions>().vsync();
        if (vsync != vsync_) {
            vsync_ = vsync;
            SDL_GL_SetSwapInterval(vsync ? 1 : 0);
        }
    }
    collector_->collect(world_, size, list_);
    if (auto* q = world_.findSystem<QualitySettings>()) {
        using Shading = QualityLevel::Shading;
        const QualityLevel& level = q->current();
        list_.cheapShading = level.shading == Shading::Cheap ||
                             (level.shading == Shading::Auto && window_->softwareRenderer());
        // A screenshot shows the level's own scale, whatever the frame times were lately.
        const float high = level.renderScale;
        const float low = level.minRenderScale < 0 ? high : std::min(level.minRenderScale, high);
        scale_.clamp(low, high);
        list_.renderScale = screenshotting_ ? high : scale_.scale();
    }
    // A screenshot draws the scene afresh; otherwise a 3D picture that has not changed (or only
    // by less than a pixel) is kept and only the UI is drawn over it again.
    // Nothing at all changed (the kept 3D picture still holds, the UI is the same): the window
    // keeps showing the last frame, and this one is neither drawn nor presented.
    const uint64_t ui = uiSignature(list_.ui);
    if (!screenshotting_ && !repaint_ && ui == lastUi_ && scene_->keeps(list_, size)) {
        unchanged_ = true;
        return;
    }
    unchanged_ = false;
    repaint_ = false;
    lastUi_ = ui;
    scene_->draw(list_, size, !screenshotting_);
    ui_->draw(list_.ui, size, text_.get());
    lastTriangles_ = scene_->stats().triangles;
    lastUiDrawCalls_ = ui_->drawCalls();
    lastDrawCalls_ = scene_->stats().drawCalls + lastUiDrawCalls_;
    if (!scene_->stats().kept) lastSamples_ = scene_->stats().samples;
}

void Presenter::draw() {
    if (!window_) return;
    render();
    if (screenshotRequested_) {
        screenshotRequested_ = false;
        if (unchanged_) {
            repaint_ = true;
            render();
        }
        writeScreenshot(newScreenshotPath(), window_->drawableSize());
    }
    if (unchanged_) {
        // The picture on screen is this frame's already.
        ++frames_;
        const double now =
            double(SDL_GetPerformanceCounter()) / double(SDL_GetPerformanceFrequency());
        stats_.frameShown(world_.activeSceneName(), now, 0, 0, true);
        lastShown_ = now;
        slept_ = 0;
        resources_->endFrame();
        pumpEvents();
        return;
    }
    window_->swap();
    ++frames_;
    const double now = double(SDL_GetPerformanceCounter()) / double(SDL_GetPerformanceFrequency());
    stats_.frameShown(world_.activeSceneName(), now, lastDrawCalls_, lastTriangles_,
                      scene_->stats().kept);
    stats_.sceneScale(list_.views.empty() ? 1.0f : list_.renderScale);
    stats_.uiDrawCalls(lastUiDrawCalls_);
    if (auto* q = world_.findSystem<QualitySettings>(); q && lastShown_ >= 0) {
        const QualityLevel& level = q->current();
        const float low = level.minRenderScale < 0 ? level.renderScale : level.minRenderScale;
        scale_.frame(now - lastShown_, slept_, low, level.renderScale);
    }
    lastShown_ = now;
    slept_ = 0;
    inFlight_.push_back(glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0));
    if (inFlight_.size() > 2) {
        auto oldest = static_cast<GLsync>(inFlight_.front());
        glClientWaitSync(oldest, GL_SYNC_FLUSH_COMMANDS_BIT, 1'000'000'000);
        glDeleteSync(oldest);
        inFlight_.erase(inFlight_.begin());
    }
    text_->endFrame();
    resources_->endFrame();
    pumpEvents();
}

bool Presenter::screenshot(const std::filesystem::path& file) {
    if (!window_) return false;
    screenshotting_ = true;
    render();
    screenshotting_ = false;
    return writeScreenshot(file, window_->drawableSize());
}

void Presenter::pumpEvents() {
    Input& input = world_.system<Input>();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // A window uncovered, resized or brought back is painted afresh.
        if (e.type == SDL_WINDOWEVENT && e.window.event != SDL_WINDOWEVENT_FOCUS_LOST &&
            e.window.event != SDL_WINDOWEVENT_FOCUS_GAINED)
            repaint_ = true;
        switch (desk_->handle(e, feedInput_ ? &input : nullptr, window_->windowSize(),
                              window_->drawableSize())) {
            case DesktopInput::Action::Quit:
                // A script stops at the end of this frame too.
                quit_ = true;
                requestStop();
                break;
            case DesktopInput::Action::ToggleFullscreen:
                window_->toggleFullscreen();
                break;
            case DesktopInput::Action::Screenshot:
                screenshotRequested_ = true;
                break;
            case DesktopInput::Action::None:
                break;
        }
    }
    // A knock in the game buzzes the player's controller.
    if (feedInput_) desk_->sendRumble(input);
    // The game's own requests (a settings dialog), then what the window is after them.
    DisplayMode& display = world_.system<DisplayMode>();
    if (auto r = display.takeRequest()) {
        // Fullscreen first: leaving it restores the old size, which the new one then replaces.
        window_->setFullscreen(r->fullscreen);
        window_->setWindowedSize(r->size.width, r->size.height);
    }
    const WindowGeometry g = window_->geometry();
    std::optional<WindowSize> screen;
    if (auto d = window_->displaySize()) screen = WindowSize{d->x, d->y};
    display.reportWindow({g.width, g.height}, g.fullscreen, screen);
    // A minimised window has no pixels; the canvases keep the last real size meanwhile.
    glm::ivec2 size = window_->drawableSize();
    if (size.x > 0 && size.y > 0 && size != glm::ivec2(input.screenWidth(), input.screenHeight()))
        input.setScreenSize(size.x, size.y);
}

}  // namespace engine::gl
