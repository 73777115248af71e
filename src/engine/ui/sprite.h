#pragma once
// Pictures by path. Scene fields hold paths such as "ui/button", found under assets/sprites/ with
// the path's own extension or .png, .jpg or .jpeg; pictures that game code loads from the
// resources folder ("My/Textrues/12") come from assets/resources/ the same way. A sprite whose
// file is missing keeps its name and path (the probes and the game still see which picture was
// meant) and is drawn by the renderer as a plain white quad tinted by the widget's colour.
//
// The renderer reads file() and loads the pixels itself; the whole file is the sprite's picture.
#include "engine/registry/field_codec.h"
#include "engine/base/math.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class World;

class Sprite {
public:
    Sprite() = default;

    // A picture under assets/sprites/ of `world` (of the running world, or the default assets
    // folder, when null). A missing file is logged and gives a sprite without a file.
    static Sprite load(std::string_view path, World* world = nullptr);
    // A picture under assets/resources/, for pictures that game code loads by resource path.
    static Sprite loadResource(std::string_view path, World* world = nullptr);
    // The picture a camera renders into its `targetTexture` of that name (the mini-map): it has
    // no file, and the renderer draws the camera's texture.
    static Sprite renderTarget(std::string_view name);

    bool empty() const { return !data_; }
    explicit operator bool() const { return !empty(); }
    // The picture's own name: the last part of its path ("button" for "ui/button").
    const std::string& name() const;
    // The path as the scene or the game wrote it ("ui/button").
    const std::string& path() const;
    // The file on disk; empty when it was not found.
    const std::filesystem::path& file() const;
    // Pixel size read from the file's header (PNG or JPEG); (0, 0) when unknown.
    Vec2 size() const;

    bool operator==(const Sprite& o) const { return path() == o.path() && file() == o.file(); }

private:
    struct Data {
        std::string name, path;
        std::filesystem::path file;
        Vec2 size{0};
    };
    static Sprite make(std::string_view path, const std::filesystem::path& folder,
                       const char* what);
    std::shared_ptr<const Data> data_;
};

// Reads a picture file's pixel size from its header; false when the file is no PNG or JPEG.
bool readPictureSize(const std::filesystem::path& file, int& width, int& height);

// Scene fields: a path string, or null for none.
template <>
struct FieldCodec<Sprite> : PlainCodec<Sprite> {
    static nlohmann::json toJson(const Sprite& s) {
        return s.empty() ? nlohmann::json(nullptr) : nlohmann::json(s.path());
    }
    static bool fromJson(const nlohmann::json& j, Sprite& out, FieldContext& ctx);
};

}  // namespace engine
