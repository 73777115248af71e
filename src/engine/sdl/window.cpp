/*
 * Opens an OpenGL 3.3 window through SDL and answers for its size, place and fullscreen state.
 * open() goes step by step through video driver, window, context and version check; a step that
 * fails undoes the earlier ones, fills in error and returns null. Once the Window object exists,
 * its destructor owns that cleanup. windowed_ holds the size and place to report while the window
 * is fullscreen; otherwise geometry() asks SDL afresh.
 */
#include "engine/sdl/window.h"

#include "engine/base/log.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace engine::gl {

std::unique_ptr<Window> Window::open(const WindowConfig& config, std::string& error) {
    // This only picks the wording of the errors; whether an off-screen driver is accepted hangs on
    // driverChosen.
    const bool noDisplay = !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY");
    const bool driverChosen = std::getenv("SDL_VIDEODRIVER") != nullptr;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = noDisplay ? fmt::format("no display was found ({}); run busline with --headless "
                                        "to play without a window",
                                        SDL_GetError())
                          : fmt::format("cannot open a window: {}", SDL_GetError());
        return nullptr;
    }
    // Without a display SDL quietly falls back to drawing off screen, which nobody sees and which
    // costs every core the software renderer can take. Only a driver asked for by name may do that.
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string_view drv = driver ? driver : "";
    if (!driverChosen && (drv == "offscreen" || drv == "dummy")) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        error = noDisplay ? "no display was found (neither DISPLAY nor WAYLAND_DISPLAY is set); "
                            "run busline with --headless to play without a window"
                          : fmt::format("no display was found (only SDL's '{}' video driver "
                                        "started); run busline with --headless to play without "
                                        "a window",
                                        drv);
        return nullptr;
    }
    // SDL reads these attributes when it creates the window and the context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_FRAMEBUFFER_SRGB_CAPABLE, 0);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (config.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (config.hidden) flags |= SDL_WINDOW_HIDDEN;
    // A place counts only when both coordinates are given; with just one of them the window is
    // centred on both axes.
    const int x = config.x && config.y ? *config.x : int(SDL_WINDOWPOS_CENTERED);
    const int y = config.x && config.y ? *config.y : int(SDL_WINDOWPOS_CENTERED);
    SDL_Window* w = SDL_CreateWindow(config.title.c_str(), x, y, config.width, config.height, flags);
    if (!w) {
        error = fmt::format("cannot open a {}x{} OpenGL window: {}", config.width, config.height,
                            SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_GLContext ctx = SDL_GL_CreateContext(w);
    if (!ctx) {
        // The message is put together before the cleanup, whose own SDL calls could replace the
        // error text.
        error = fmt::format(
            "this system offers no OpenGL 3.3 core profile ({}); busline needs it to draw. "
            "Update the graphics driver, or run with LIBGL_ALWAYS_SOFTWARE=1 to use Mesa's "
            "software renderer",
            SDL_GetError());
        SDL_DestroyWindow(w);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    // Some drivers hand out a lower version than asked for instead of failing.
    if (epoxy_gl_version() < 33) {
        // The version is one number, major times ten plus minor: 31 is reported as 3.1. Reading it
        // needs a current context, which creating the context has provided.
        error = fmt::format("the OpenGL context is version {}.{}; busline needs 3.3",
                            epoxy_gl_version() / 10, epoxy_gl_version() % 10);
        SDL_GL_DeleteContext(ctx);
        SDL_DestroyWindow(w);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    // From here on the destructor releases the window, the context and the video subsystem, so no
    // later step may also do it by hand.
    std::unique_ptr<Window> out(new Window());
    out->window_ = w;
    out->context_ = ctx;
    out->fullscreen_ = config.fullscreen;
    // Kept even when the window starts fullscreen, so that geometry() has a windowed size and
    // place to report.
    out->windowed_ = {config.width, config.height, config.x, config.y, false};
    auto str = [](GLenum e) {
        const GLubyte* s = glGetString(e);
        // glGetString can return null, which std::string must not be built from.
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
    };
    out->renderer_ = str(GL_RENDERER);
    // A refused swap interval is no reason to fail; it is logged only when vertical sync was
    // wanted.
    if (SDL_GL_SetSwapInterval(config.vsync ? 1 : 0) != 0 && config.vsync)
        log::debug("window: no vertical sync ({})", SDL_GetError());
    log::info("window: OpenGL {} on {} ({})", str(GL_VERSION), out->renderer_, str(GL_VENDOR));
    return out;
}

// The context goes before the window it was made for, and the quit pairs with the subsystem init
// in open().
Window::~Window() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

WindowGeometry Window::geometry() const {
    WindowGeometry g = windowed_;
    g.fullscreen = fullscreen_;
    if (!fullscreen_) {
        SDL_GetWindowSize(window_, &g.width, &g.height);
        // SDL reports where the picture is, inside the window manager's frame, but a new window
        // is placed by its frame's corner: keeping the picture's place would move the window
        // down by its title bar at every start. So the frame's corner is kept.
        int x = 0, y = 0;
        SDL_GetWindowPosition(window_, &x, &y);
        int top = 0, left = 0, bottom = 0, right = 0;
        // When the borders are not known, the picture's own place is used.
        if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0) top = left = 0;
        g.x = x - std::max(left, 0);
        // With the picture at y 137 under a title bar of 37, the kept y is 100.
        g.y = y - std::max(top, 0);
    }
    return g;
}

void Window::toggleFullscreen() {
    // The windowed size and place must be taken before the flag flips, because geometry() stops
    // asking SDL once fullscreen_ is set.
    if (!fullscreen_) windowed_ = geometry();
    fullscreen_ = !fullscreen_;
    if (SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        log::warn("window: cannot switch fullscreen: {}", SDL_GetError());
        // The window stayed as it was, so the flag goes back to match it.
        fullscreen_ = !fullscreen_;
    }
}

void Window::setFullscreen(bool on) {
    if (on != fullscreen_) toggleFullscreen();
}

// Drops the remembered place, since one chosen for the old size may not suit the new. In
// fullscreen the size is only remembered; in a window it takes effect at once.
void Window::setWindowedSize(int width, int height) {
    windowed_.width = width;
    windowed_.height = height;
    windowed_.x.reset();
    windowed_.y.reset();
    if (fullscreen_) return;
    SDL_SetWindowSize(window_, width, height);
    // Centred on the display the window is on now, which need not be the first one.
    SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED_DISPLAY(SDL_GetWindowDisplayIndex(window_)),
                          SDL_WINDOWPOS_CENTERED_DISPLAY(SDL_GetWindowDisplayIndex(window_)));
}

// Gives the desktop's mode on the window's display, whatever size the window has. A failed query
// or an empty mode gives nullopt, so callers never see a zero size.
std::optional<glm::ivec2> Window::displaySize() const {
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(window_);
    if (display < 0 || SDL_GetDesktopDisplayMode(display, &mode) != 0 || mode.w <= 0 || mode.h <= 0)
        return std::nullopt;
    return glm::ivec2(mode.w, mode.h);
}

// In pixels, unlike windowSize(), which is in the desktop's units. On a display scaled by two, a
// 1280x720 window can have 2560x1440 pixels to draw.
glm::ivec2 Window::drawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return {w, h};
}

glm::ivec2 Window::windowSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {w, h};
}

// With vertical sync on, this can wait for the display.
void Window::swap() { SDL_GL_SwapWindow(window_); }

// Goes by the renderer name read once in open(), so it needs no GL call. The first two names are
// Mesa's software rasterizers; the match is case-sensitive.
bool Window::softwareRenderer() const {
    return renderer_.find("llvmpipe") != std::string::npos ||
           renderer_.find("softpipe") != std::string::npos ||
           renderer_.find("Software") != std::string::npos;
}

}  // namespace engine::gl
