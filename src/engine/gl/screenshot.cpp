/*
 * Reads the finished frame from the window's back buffer into a PNG, and picks an unused file name
 * for such a picture. The two functions share no state: the path one may be passed to the other,
 * but any path will do. Reading needs a current GL context and must come before the swap, after
 * which the back buffer's contents are undefined.
 */
#include "engine/gl/screenshot.h"

#include "engine/base/log.h"
#include "engine/base/user_folders.h"

#include <epoxy/gl.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <cstdlib>
#include <ctime>
#include <system_error>
#include <vector>

namespace engine::gl {

bool writeScreenshot(const std::filesystem::path& file, glm::ivec2 size) {
    if (size.x <= 0 || size.y <= 0) {
        log::error("screenshot {}: nothing is drawn yet", file.string());
        return false;
    }
    std::vector<uint8_t> pixels(size_t(size.x) * size_t(size.y) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    // The buffer is sized for rows with no padding between them, so GL is told to pack them that
    // way.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL's rows run bottom to top; the picture's top to bottom. Alpha is whatever blending left.
    std::vector<uint8_t> flipped(pixels.size());
    size_t row = size_t(size.x) * 4;
    for (int y = 0; y < size.y; ++y) {
        // With a height of 3, row 0 of the picture comes from GL row 2, and row 2 from GL row 0.
        const uint8_t* src = pixels.data() + size_t(size.y - 1 - y) * row;
        uint8_t* dst = flipped.data() + size_t(y) * row;
        for (size_t i = 0; i < row; i += 4) {
            dst[i] = src[i], dst[i + 1] = src[i + 1], dst[i + 2] = src[i + 2], dst[i + 3] = 255;
        }
    }
    std::error_code ec;
    // An error here is not acted on: if the folder cannot be made, the write below fails and is
    // reported there.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    if (!stbi_write_png(file.string().c_str(), size.x, size.y, 4, flipped.data(), int(row))) {
        log::error("screenshot {}: cannot write the file", file.string());
        return false;
    }
    log::info("screenshot: {} ({}x{})", file.string(), size.x, size.y);
    return true;
}

std::filesystem::path newScreenshotPath() {
    const std::filesystem::path dir =
        userFolder("XDG_DATA_HOME", std::filesystem::path(".local") / "share") / "busline" /
        "screenshots";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::filesystem::path p = dir / fmt::format("busline-{}.png", stamp);
    // A second picture within the same second gets "-2" after the stamp, a third "-3". An error
    // from exists() counts as "not there" and ends the search.
    for (int n = 2; std::filesystem::exists(p, ec); ++n)
        p = dir / fmt::format("busline-{}-{}.png", stamp, n);
    return p;
}

}  // namespace engine::gl
