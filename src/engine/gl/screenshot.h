#pragma once
// Pictures of what the window shows, written as PNG.
#include <glm/vec2.hpp>

#include <filesystem>

namespace engine::gl {

// Reads the default framebuffer's back buffer (call after drawing, before the swap) and writes
// it; false (logged) when the file cannot be written.
bool writeScreenshot(const std::filesystem::path& file, glm::ivec2 size);

// $XDG_DATA_HOME/busline/screenshots/ (else ~/.local/share/busline/screenshots/), created on
// demand, with a file name from the date and time that does not exist yet.
std::filesystem::path newScreenshotPath();

}  // namespace engine::gl
