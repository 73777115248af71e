/*
 * Resolves a picture path to a file and its pixel size, and hands both out through a shared,
 * immutable record. load and loadResource differ only in the folder and the wording of warnings;
 * both go through make, which checks the path, looks for the file and reads the header. A failure
 * on the way is logged and still yields a sprite with its name and path, so only an empty path or
 * a null field gives an empty sprite.
 */
#include "engine/ui/sprite.h"

#include "engine/base/log.h"
#include "engine/app/resources.h"
#include "engine/scene/world.h"

#include <fstream>

namespace engine {

namespace {

// The accessors return references, so an empty sprite needs objects that outlive the call.
const std::string kEmpty;
const std::filesystem::path kNoFile;

std::filesystem::path assetsOf(World* world) {
    if (!world) world = World::current();
    return world ? world->assets() : defaultAssetsPath();
}

// Paths stay inside their folder.
bool safeRelative(const std::filesystem::path& rel) {
    // Purely a test of the path's parts: "a/../b" is refused although it would end up inside the
    // folder.
    if (rel.empty() || rel.is_absolute()) return false;
    for (const auto& part : rel)
        if (part == "..") return false;
    return true;
}

// Most significant byte first: 01 02 with n = 2 gives 258. n may be at most 4, or the top bytes
// are shifted out.
uint32_t bigEndian(const unsigned char* p, int n) {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i) v = (v << 8) | p[i];
    return v;
}

}  // namespace

// width and height may already be overwritten when this returns false, so use them only on
// success.
bool readPictureSize(const std::filesystem::path& file, int& width, int& height) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    unsigned char head[24] = {};
    in.read(reinterpret_cast<char*>(head), sizeof head);
    // PNG keeps its size at fixed offsets, width at 16 and height at 20, so the first 24 bytes are
    // enough.
    if (in.gcount() >= 24 && head[0] == 0x89 && head[1] == 'P' && head[2] == 'N' &&
        head[3] == 'G') {
        width = int(bigEndian(head + 16, 4));
        height = int(bigEndian(head + 20, 4));
        return width > 0 && height > 0;
    }
    if (in.gcount() < 4 || head[0] != 0xFF || head[1] != 0xD8) return false;
    // JPEG: walk the segments to the first start-of-frame marker, which holds the size.
    in.clear();
    // Restart just past the two-byte start marker. The state is cleared first because a file
    // shorter than 24 bytes leaves the stream failed, and the seek would not work.
    in.seekg(2);
    for (int guard = 0; guard < 1000 && in; ++guard) {
        unsigned char m[4];
        if (!in.read(reinterpret_cast<char*>(m), 2) || m[0] != 0xFF) return false;
        unsigned char marker = m[1];
        // These markers stand alone; reading a length after them would take the next marker's
        // bytes for it.
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;
        if (!in.read(reinterpret_cast<char*>(m), 2)) return false;
        uint32_t length = bigEndian(m, 2);
        if (length < 2) return false;
        // C4, C8 and CC lie within the frame range but start no frame, so they carry no size.
        bool sof =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (sof) {
            // One byte of sample precision, then height before width, two bytes each.
            unsigned char f[5];
            if (!in.read(reinterpret_cast<char*>(f), 5)) return false;
            height = int(bigEndian(f + 1, 2));
            width = int(bigEndian(f + 3, 2));
            return width > 0 && height > 0;
        }
        // The length counts its own two bytes, already read: a length of 16 leaves 14 to skip.
        in.seekg(std::streamoff(length - 2), std::ios::cur);
    }
    return false;
}

Sprite Sprite::make(std::string_view path, const std::filesystem::path& folder, const char* what) {
    auto d = std::make_shared<Data>();
    d->path = std::string(path);
    std::filesystem::path rel(d->path);
    d->name = rel.has_stem() ? rel.stem().string() : d->path;
    if (!safeRelative(rel)) {
        log::warn("{} '{}': a picture path must stay inside {}", what, path, folder.string());
    } else {
        // The error code overload keeps a file system error from throwing; it counts as not found.
        std::error_code ec;
        std::filesystem::path base = folder / rel;
        if (std::filesystem::is_regular_file(base, ec) && rel.has_extension()) {
            d->file = base;
        } else {
            // The extension is appended, not replaced, so "icon.v2" is tried as "icon.v2.png". The
            // order decides when several files share a name.
            for (const char* ext : {".png", ".jpg", ".jpeg"}) {
                std::filesystem::path p = base;
                p += ext;
                if (std::filesystem::is_regular_file(p, ec)) {
                    d->file = p;
                    break;
                }
            }
        }
        if (d->file.empty()) {
            log::warn("{} '{}': no picture file under {}", what, path, folder.string());
        } else {
            int w = 0, h = 0;
            if (readPictureSize(d->file, w, h))
                d->size = Vec2(float(w), float(h));
            else
                log::warn("{} '{}': {} is not a PNG or JPEG picture", what, path, d->file.string());
        }
    }
    Sprite s;
    s.data_ = std::move(d);
    return s;
}

Sprite Sprite::load(std::string_view path, World* world) {
    if (path.empty()) return {};
    return make(path, assetsOf(world) / "sprites", "sprite");
}

Sprite Sprite::loadResource(std::string_view path, World* world) {
    if (path.empty()) return {};
    return make(path, assetsOf(world) / "resources", "picture resource");
}

// Looks for no file and so logs nothing; size() stays (0, 0).
Sprite Sprite::renderTarget(std::string_view name) {
    if (name.empty()) return {};
    auto d = std::make_shared<Data>();
    d->path = std::string(name);
    d->name = d->path;
    Sprite s;
    s.data_ = std::move(d);
    return s;
}

const std::string& Sprite::name() const {
    return data_ ? data_->name : kEmpty;
}
const std::string& Sprite::path() const {
    return data_ ? data_->path : kEmpty;
}
const std::filesystem::path& Sprite::file() const {
    return data_ ? data_->file : kNoFile;
}
Vec2 Sprite::size() const {
    return data_ ? data_->size : Vec2(0);
}

bool FieldCodec<Sprite>::fromJson(const nlohmann::json& j, Sprite& out, FieldContext& ctx) {
    if (j.is_null()) {
        out = {};
        return true;
    }
    // A wrong type leaves out untouched, while a missing picture file below still counts as
    // success.
    if (!j.is_string())
        return ctx.error("expected a sprite path such as \"ui/button\", found " + jsonTypeName(j)),
               false;
    out = Sprite::load(j.get<std::string>(), ctx.world());
    return true;
}

}  // namespace engine
