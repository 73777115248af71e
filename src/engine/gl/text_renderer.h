#pragma once
// Texts drawn with SDL_ttf in one font that covers Latin and Chinese, found through fontconfig.
// A rendered string stays cached while it is on screen, so a static label costs one quad per
// frame; lines wrap at spaces, and between any two Chinese characters. The strings share two
// atlas pages, so a screenful of texts is drawn with one texture: when the page being filled is
// full, the other (older) one is emptied at the end of the frame and filled next, and the texts
// it held still on screen are made again there.
#include "engine/gl/texture.h"
#include "engine/gl/ui_atlas.h"

#include <glm/vec2.hpp>

#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace engine::gl {

// Breaks `text` into lines no wider than `maxWidth` by `measure` (a width in pixels of a piece of
// text). Newlines always break; a word longer than the line is broken where it must.
std::vector<std::string> wrapText(std::string_view text, float maxWidth,
                                  const std::function<float(std::string_view)>& measure);

struct TextImage {
    const Texture* texture = nullptr;  // an atlas page, or `own`
    glm::vec4 uv{0, 0, 1, 1};  // where the block sits in it: its first row's left, last row's right
    glm::ivec2 size{0};        // pixels of the whole block
    std::unique_ptr<Texture> own;  // a block too large for a page
    int page = -1;
};

class TextRenderer {
  public:
    TextRenderer() = default;
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    // Finds the font; false (logged) when SDL_ttf cannot start or no font is found.
    bool init();
    const std::string& fontFile() const { return fontFile_; }

    // The block for `text` at `pixelSize`, wrapped to `wrapWidth` (0: no wrapping), lines aligned
    // 0 left, 1 centre, 2 right. Null for an empty text or when the font is missing.
    const TextImage* render(std::string_view text, int pixelSize, int wrapWidth, int alignH,
                            bool bold, float lineSpacing);
    // Off: every string gets a texture of its own (for comparing with the pages).
    void usePages(bool on) { usePages_ = on; }
    // Drops strings not drawn for a while; call once per frame.
    void endFrame();
    size_t cachedCount() const { return cache_.size(); }

  private:
    struct Entry {
        std::unique_ptr<TextImage> image;
        uint64_t lastUsed = 0;
    };
    TTF_Font* font(int pixelSize, bool bold);
    void place(TextImage& image, const uint8_t* rgba);

    std::string fontFile_;
    long fontIndex_ = 0;
    std::map<std::pair<int, bool>, TTF_Font*> fonts_;
    std::unordered_map<std::string, Entry> cache_;
    uint64_t frame_ = 0;
    bool ready_ = false;
    std::unique_ptr<AtlasPage> pages_[2];
    int current_ = 0;    // the page being filled
    bool full_ = false;  // it was full this frame
    bool usePages_ = true;
};

}  // namespace engine::gl
