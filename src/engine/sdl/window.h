#pragma once
// The desktop window and its OpenGL 3.3 core context. The drawable may be larger than the window
// on HiDPI screens: drawing uses drawableSize(), pointer input arrives in window coordinates.
#include "engine/desktop/window_geometry.h"

#include <glm/vec2.hpp>

#include <memory>
#include <optional>
#include <string>

struct SDL_Window;

namespace engine::gl {

struct WindowConfig {
    std::string title = "busline";
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    std::optional<int> x;  // the window's place on the desktop; none: centred
    std::optional<int> y;
    bool vsync = true;
    bool hidden = false;
};

class Window {
  public:
    // Null with `error` set when SDL has no video or the driver offers no OpenGL 3.3 core.
    static std::unique_ptr<Window> open(const WindowConfig& config, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Desktop fullscreen (the desktop's own resolution, no mode switch), and back.
    void toggleFullscreen();
    void setFullscreen(bool on);
    // The windowed size (applied now when windowed, else when fullscreen is left), kept centred on
    // its display.
    void setWindowedSize(int width, int height);
    // The size of the display the window is on, if SDL knows it.
    std::optional<glm::ivec2> displaySize() const;
    bool fullscreen() const { return fullscreen_; }
    // The windowed size and place (kept from before a switch to fullscreen) and the switch. The
    // place is the window manager's frame's top-left corner, where a window opened there puts it.
    WindowGeometry geometry() const;
    glm::ivec2 drawableSize() const;
    glm::ivec2 windowSize() const;
    void swap();
    SDL_Window* handle() const { return window_; }
    // The renderer string, for the log and for choosing settings that suit a software renderer.
    const std::string& renderer() const { return renderer_; }
    bool softwareRenderer() const;

private:
    Window() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool fullscreen_ = false;
    WindowGeometry windowed_;  // the size and place before the last switch to fullscreen
    std::string renderer_;
};

}  // namespace engine::gl
