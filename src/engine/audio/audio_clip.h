#pragma once
// Sound clips by name: "engine_idle" is assets/sounds/engine_idle.wav. Only the WAV header is read
// here (the length is what the game logic needs); the sound backend streams or decodes `file`
// itself. A missing or malformed file is logged and gives a clip of length 0, which "plays" for no
// time, so a scene with a missing sound still runs.
#include "engine/registry/field_codec.h"
#include "engine/base/time.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace engine {

class World;

class AudioClip {
public:
    // The world's clip of that name, loaded on first use and shared after.
    static std::shared_ptr<const AudioClip> find(World& world, const std::string& name);
    // Reads the header of a WAV file; `name` is what the clip is called in scenes and logs.
    static std::shared_ptr<const AudioClip> fromFile(std::string name,
                                                     const std::filesystem::path& file);

    const std::string& name() const { return name_; }
    const std::filesystem::path& file() const { return file_; }
    // False when the file was missing or unreadable: the clip is silent and has length 0.
    bool loaded() const { return loaded_; }
    float length() const { return float(Time::toSeconds(lengthTicks_)); }
    int64_t lengthTicks() const { return lengthTicks_; }
    int frequency() const { return frequency_; }
    int channels() const { return channels_; }
    int64_t samples() const { return samples_; }

private:
    std::string name_;
    std::filesystem::path file_;
    bool loaded_ = false;
    int64_t lengthTicks_ = 0;
    int frequency_ = 0;
    int channels_ = 0;
    int64_t samples_ = 0;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

// Clips are written by name in scene files ("clip": "engine_idle"), or null.
template <>
struct FieldCodec<AudioClipPtr> : PlainCodec<AudioClipPtr> {
    static nlohmann::json toJson(const AudioClipPtr& c) {
        return c ? nlohmann::json(c->name()) : nlohmann::json(nullptr);
    }
    static bool fromJson(const nlohmann::json& j, AudioClipPtr& out, FieldContext& ctx);
};

}  // namespace engine
