/*
 * Turns strings into textures: finds a font, breaks the text into lines, draws each with SDL_ttf,
 * joins them into one RGBA block and puts that in a shared atlas page or a texture of its own.
 * After init(), render() drives this path and caches each result by its text and settings.
 * endFrame() is where cached blocks are dropped and the two pages change roles, so a pointer from
 * render() holds until then. GL work happens throughout, so a context must be current.
 */
#include "engine/gl/text_renderer.h"

#include "engine/app/resources.h"
#include "engine/base/log.h"

#include <SDL2/SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine::gl {

namespace {

// Decodes one UTF-8 code point at `i`, advancing it; bad bytes read as U+FFFD.
char32_t nextCodePoint(std::string_view s, size_t& i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte's high bits give the length. For E4 B8 AD, E4 >> 4 is 14, so 3 bytes; the mask
    // 0x7F >> 3 keeps 4, and the two following bytes add 0x38 and 0x2D, giving U+4E2D.
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    // A stray byte, or a sequence cut short by the end of the text, uses up one byte only, so
    // decoding resumes at the next and `i` still moves on.
    if (len == 0 || i + size_t(len) > s.size()) {
        ++i;
        return 0xFFFD;
    }
    char32_t cp = len == 1 ? c : c & (0x7F >> len);
    for (int k = 1; k < len; ++k)
        cp = (cp << 6) | (static_cast<unsigned char>(s[i + size_t(k)]) & 0x3F);
    i += size_t(len);
    return cp;
}

// Characters a line may break beside without a space: ideographs, kana and full-width forms.
// Hangul syllables, from 0xAC00, are not among them.
bool isWide(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x3000 && c <= 0x303F) ||
           (c >= 0x20000 && c <= 0x2FFFF);
}

// Chinese punctuation that must not start a line.
bool noBreakBefore(char32_t c) {
    // The ASCII marks are listed too, so a plain comma after a Chinese character stays on that
    // character's line.
    static const char32_t kClosing[] = {0xFF0C, 0x3002, 0xFF01, 0xFF1F, 0x3001, 0xFF1B, 0xFF1A,
                                        0xFF09, 0x300D, 0x300F, 0x3011, 0x201D, 0x2019, 0x2026,
                                        ',',    '.',    '!',    '?',    ';',    ':',    ')'};
    return std::find(std::begin(kClosing), std::end(kClosing), c) != std::end(kClosing);
}

// Finds the font file (and face within a collection) fontconfig prefers for Chinese text.
bool findChineseFont(std::string& file, long& index) {
    if (!FcInit()) return false;
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif:lang=zh-cn"));
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result = FcResultNoMatch;
    // The set comes sorted by closeness to the pattern, so the first font that passes the tests
    // below is the preferred one. Trimming leaves out fonts that add no characters to those before
    // them.
    FcFontSet* set = FcFontSort(nullptr, pat, FcTrue, nullptr, &result);
    FcPatternDestroy(pat);
    if (!set) return false;
    bool found = false;
    std::string fallbackFile;
    long fallbackIndex = 0;
    for (int i = 0; i < set->nfont && !found; ++i) {
        FcPattern* f = set->fonts[i];
        FcChar8* path = nullptr;
        int idx = 0;
        if (FcPatternGetString(f, FC_FILE, 0, &path) != FcResultMatch) continue;
        FcPatternGetInteger(f, FC_INDEX, 0, &idx);
        // A copy, because `path` points into the font set, which is destroyed after the loop.
        std::string p(reinterpret_cast<const char*>(path));
        if (p.size() < 4) continue;
        std::string ext = p.substr(p.size() - 4);
        std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
        if (ext != ".ttf" && ext != ".ttc" && ext != ".otf" && ext != ".otc") continue;
        // The first file with a usable extension is remembered before its characters are checked,
        // so Latin text can still be drawn when no font passes the Chinese tests.
        if (fallbackFile.empty()) {
            fallbackFile = p;
            fallbackIndex = idx;
        }
        FcCharSet* cs = nullptr;
        // One common character, U+4E2D, stands for Chinese coverage as a whole.
        if (FcPatternGetCharSet(f, FC_CHARSET, 0, &cs) != FcResultMatch ||
            !FcCharSetHasChar(cs, 0x4E2D))
            continue;
        // Pan-CJK collections put the Japanese face first; Chinese needs its own face, whose
        // family name carries "SC".
        FcChar8* family = nullptr;
        FcPatternGetString(f, FC_FAMILY, 0, &family);
        std::string fam = family ? reinterpret_cast<const char*>(family) : "";
        if (p.find("CJK") != std::string::npos && fam.find(" SC") == std::string::npos &&
            fam.find("SC ") == std::string::npos)
            continue;
        file = p;
        index = idx;
        found = true;
    }
    FcFontSetDestroy(set);
    if (!found && !fallbackFile.empty()) {
        log::warn("text: no font with Chinese characters found; Chinese texts will show boxes");
        file = fallbackFile;
        index = fallbackIndex;
        found = true;
    }
    return found;
}

}  // namespace

namespace {

// Fills one line of `para` from `from`; returns where the next line starts.
size_t fillLine(std::string_view para, size_t from, float maxWidth,
                const std::function<float(std::string_view)>& measure, std::string& out) {
    constexpr size_t npos = std::string_view::npos;
    // Two places to cut: `lastBreak` is the latest allowed break, `lastFit` the end of the latest
    // character that fitted. At one pixel a letter and a width of 8, "hello world" overflows at
    // "hello wor" and is cut at 6, before "world". A word of 12 letters has no break and is cut at
    // 8.
    size_t i = from, lastBreak = npos, lastFit = from;
    char32_t prev = 0;
    while (i < para.size()) {
        size_t at = i;
        char32_t c = nextCodePoint(para, i);
        // Recorded before the width test, so the character that overflows can itself begin the
        // next line.
        if (at > from && !noBreakBefore(c) && (prev == ' ' || isWide(c) || isWide(prev)))
            lastBreak = at;
        // The first character always stays, however narrow the line: no line is ever empty.
        if (at > from && measure(para.substr(from, i - from)) > maxWidth) {
            // Both candidates lie past `from` by now, since the first character has been accepted;
            // the caller's loop relies on this progress to end.
            size_t cut = lastBreak != npos ? lastBreak : lastFit;
            // Spaces at the cut belong to neither line: those before it are trimmed here, and
            // those after it are skipped below.
            std::string_view line = para.substr(from, cut - from);
            while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
            out.assign(line);
            while (cut < para.size() && para[cut] == ' ') ++cut;
            return cut;
        }
        lastFit = i;
        prev = c;
    }
    out.assign(para.substr(from));
    return para.size();
}

}  // namespace

std::vector<std::string> wrapText(std::string_view text, float maxWidth,
                                  const std::function<float(std::string_view)>& measure) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (true) {
        // Each newline ends a paragraph, even an empty one: "a\n" gives "a" and an empty line, and
        // an empty text gives one empty line. The result therefore has at least one line, which
        // render() needs for its height.
        size_t nl = text.find('\n', start);
        std::string_view para = text.substr(start, nl == text.npos ? text.npos : nl - start);
        if (!para.empty() && para.back() == '\r') para.remove_suffix(1);
        // Measuring the whole paragraph first spares short texts the measuring of every prefix in
        // fillLine().
        if (maxWidth <= 0 || para.empty() || measure(para) <= maxWidth) {
            lines.emplace_back(para);
        } else {
            for (size_t from = 0; from < para.size();) {
                std::string line;
                from = fillLine(para, from, maxWidth, measure, line);
                lines.push_back(std::move(line));
            }
        }
        if (nl == text.npos) break;
        start = nl + 1;
    }
    return lines;
}

TextRenderer::~TextRenderer() {
    // Order matters: the fonts must be closed while SDL_ttf is still running. Textures are deleted
    // here too, so the GL context must outlive this object.
    cache_.clear();
    for (auto& [key, f] : fonts_) TTF_CloseFont(f);
    if (ready_) TTF_Quit();
}

bool TextRenderer::init() {
    if (TTF_Init() != 0) {
        log::error("text: SDL_ttf does not start: {}", TTF_GetError());
        return false;
    }
    // Set as soon as SDL_ttf runs, so the destructor shuts it down even if a later step fails.
    ready_ = true;
    if (!findChineseFont(fontFile_, fontIndex_)) {
        log::error(
            "text: fontconfig finds no font; texts will not be drawn "
            "(install fonts-wqy-microhei)");
        return false;
    }
    // SDL_ttf reads the file itself, at every size: a FIFO or a device there would hang it.
    if (std::string problem = assetFileProblem(fontFile_, AssetKind::Font); !problem.empty()) {
        log::error("text: font {}; texts will not be drawn", problem);
        // An empty name makes render() return null at once, without trying the file again.
        fontFile_.clear();
        return false;
    }
    log::info("text: font {} (face {})", fontFile_, fontIndex_);
    // A trial opening shows that SDL_ttf accepts the file; the font stays in `fonts_` for later
    // use.
    return font(24, false) != nullptr;
}

// Returns the font owned by `fonts_`, opened on first request, or null if that fails. The size is
// clamped before the lookup, so requests for 2 and 3 share the 4 px font. Bold is a style set on
// the font object, so each weight needs its own.
TTF_Font* TextRenderer::font(int pixelSize, bool bold) {
    pixelSize = std::clamp(pixelSize, 4, 400);
    auto key = std::make_pair(pixelSize, bold);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    TTF_Font* f = TTF_OpenFontIndex(fontFile_.c_str(), pixelSize, fontIndex_);
    if (!f) {
        log::error("text: cannot open {} at {} px: {}", fontFile_, pixelSize, TTF_GetError());
        return nullptr;
    }
    if (bold) TTF_SetFontStyle(f, TTF_STYLE_BOLD);
    fonts_[key] = f;
    return f;
}

const TextImage* TextRenderer::render(std::string_view text, int pixelSize, int wrapWidth,
                                      int alignH, bool bold, float lineSpacing) {
    if (!ready_ || fontFile_.empty() || text.empty()) return nullptr;
    // The text comes last, so a "|" inside it cannot be mistaken for a separator between the
    // settings.
    std::string key =
        fmt::format("{}|{}|{}|{}|{}|", pixelSize, wrapWidth, alignH, bold ? 1 : 0, lineSpacing);
    key.append(text);
    auto it = cache_.find(key);
    if (it != cache_.end()) {
        it->second.lastUsed = frame_;
        return it->second.image.get();
    }
    TTF_Font* f = font(pixelSize, bold);
    if (!f) return nullptr;
    std::string scratch;
    // SDL_ttf wants a null-terminated string, which a piece of a longer text is not; `scratch` is
    // reused to save allocations.
    auto measure = [&](std::string_view s) {
        scratch.assign(s);
        int w = 0, h = 0;
        TTF_SizeUTF8(f, scratch.c_str(), &w, &h);
        return float(w);
    };
    std::vector<std::string> lines = wrapText(text, float(wrapWidth), measure);
    int lineHeight = std::max(1, int(std::lround(float(TTF_FontLineSkip(f)) * lineSpacing)));
    // The last line takes the font's full height, the others one line step each: with a height of
    // 28, a skip of 30 and a spacing of 1.5, three lines need 28 + 2 * 45 = 118 pixels.
    int height = TTF_FontHeight(f) + lineHeight * int(lines.size() - 1);
    std::vector<SDL_Surface*> surfaces;
    int width = 1;
    for (const std::string& line : lines) {
        // Drawn in white with the glyph's coverage in alpha; the cache key holds no colour. An
        // empty line stores null, which keeps each index equal to its line number.
        SDL_Surface* s =
            line.empty() ? nullptr
                         : TTF_RenderUTF8_Blended(f, line.c_str(), SDL_Color{255, 255, 255, 255});
        if (s) width = std::max(width, s->w);
        surfaces.push_back(s);
    }
    // Centred and right-aligned lines need the full wrap width to be placed in; a left-aligned
    // block stays as narrow as its longest line.
    if (wrapWidth > 0 && alignH != 0) width = std::max(width, wrapWidth);
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4, 0);
    for (size_t li = 0; li < surfaces.size(); ++li) {
        SDL_Surface* s = surfaces[li];
        if (!s) continue;
        // On a little-endian machine this format's bytes lie in the order R, G, B, A, as the
        // texture upload expects.
        SDL_Surface* conv = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
        SDL_FreeSurface(s);
        if (!conv) continue;
        // In a block 200 wide, a line of 120 starts at 40 when centred and at 80 when
        // right-aligned.
        int x0 = alignH == 1 ? (width - conv->w) / 2 : alignH == 2 ? width - conv->w : 0;
        int y0 = int(li) * lineHeight;
        for (int y = 0; y < conv->h && y0 + y < height; ++y) {
            // Copied row by row, since a surface's pitch may exceed its width in bytes.
            const uint8_t* src = static_cast<const uint8_t*>(conv->pixels) + y * conv->pitch;
            uint8_t* dst =
                pixels.data() + (size_t(y0 + y) * size_t(width) + size_t(std::max(0, x0))) * 4;
            std::memcpy(dst, src, size_t(std::min(conv->w, width - std::max(0, x0))) * 4);
        }
        SDL_FreeSurface(conv);
    }
    auto image = std::make_unique<TextImage>();
    image->size = {width, height};
    place(*image, pixels.data());
    Entry& e = cache_[key];
    e.image = std::move(image);
    e.lastUsed = frame_;
    return e.image.get();
}

namespace {
// A page of texts, and the largest block that goes into one (a longer paragraph keeps a texture
// of its own).
constexpr glm::ivec2 kTextPage{1024, 256};
// The area limit is an eighth of a page, 32768 pixels: a block 96 high may be 341 wide, and one
// 1022 wide may be 32 high.
bool fitsPage(glm::ivec2 size) {
    return size.x + 2 <= kTextPage.x && size.y <= 96 &&
           size.x * size.y <= kTextPage.x * kTextPage.y / 8;
}
}  // namespace

void TextRenderer::place(TextImage& image, const uint8_t* rgba) {
    if (usePages_ && fitsPage(image.size)) {
        std::unique_ptr<AtlasPage>& page = pages_[current_];
        if (!page) page = std::make_unique<AtlasPage>(kTextPage);
        if (std::optional<glm::vec4> uv = page->add(image.size, rgba)) {
            image.texture = &page->texture();
            image.uv = *uv;
            image.page = current_;
            return;
        }
        // No room left: this block gets its own texture for now, and endFrame() switches pages.
        // The flag waits until then because blocks already handed out this frame still point into
        // the pages.
        full_ = true;
    }
    image.own = std::make_unique<Texture>();
    image.own->setPixels(image.size.x, image.size.y, rgba);
    image.texture = image.own.get();
}

void TextRenderer::endFrame() {
    ++frame_;
    if (full_) {
        // The older page is emptied and filled next; the texts in it (and those that found no
        // room this frame) are made again when next drawn.
        full_ = false;
        const int older = 1 - current_;
        // Entries go before the page is cleared, so none is left pointing at emptied texels. The
        // size test tells a small block that merely found no room from one too large for a page,
        // which keeps its texture.
        std::erase_if(cache_, [&](const auto& kv) {
            const TextImage& i = *kv.second.image;
            return i.page == older || (i.own && fitsPage(i.size));
        });
        if (pages_[older]) pages_[older]->clear();
        current_ = older;
    }
    // A counter or timer makes a new string every frame; old ones go after about two seconds.
    if (frame_ % 60 != 0) return;
    // This sweep runs every 60 frames and drops what has gone unused for more than 120, so an
    // entry goes 121 to 180 frames after its last use. Its space in a page returns only when that
    // page is cleared.
    for (auto it = cache_.begin(); it != cache_.end();) {
        if (frame_ - it->second.lastUsed > 120)
            it = cache_.erase(it);
        else
            ++it;
    }
}

}  // namespace engine::gl
