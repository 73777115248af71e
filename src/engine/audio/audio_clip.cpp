/*
 * Gives each clip name in a world one shared AudioClip and works out its length from the WAV
 * header, without reading samples. A name from a scene goes through the codec to the world's
 * cache, which turns it into a path under assets/sounds/ on first use. The parser then walks the
 * file's chunks: the format chunk has to come before the data chunk, whose size gives the length.
 * Problems with the name or file are logged and still give a clip, so callers get a usable pointer
 * either way.
 */
#include "engine/audio/audio_clip.h"

#include "engine/app/resources.h"
#include "engine/base/log.h"
#include "engine/scene/world.h"

#include <cmath>
#include <fstream>
#include <map>

namespace engine {

namespace {

// Clips are shared by every source of a world that names them.
class ClipCache : public WorldSystem {
public:
    static constexpr int kOrder = system_order::kCache;
    explicit ClipCache(World& w) : world_(w) {}
    AudioClipPtr get(const std::string& name) {
        auto it = clips_.find(name);
        if (it != clips_.end()) return it->second;
        // A clip that failed to load is stored as well. Its warning therefore appears once per
        // name, and a file added later goes unnoticed for as long as this cache lives.
        AudioClipPtr clip = load(name);
        clips_[name] = clip;
        return clip;
    }

private:
    AudioClipPtr load(const std::string& name) {
        std::filesystem::path rel(name);
        bool escapes = rel.is_absolute();
        for (const auto& part : rel) escapes = escapes || part == "..";
        if (escapes || name.empty()) {
            log::warn("audio clip '{}': not a name under assets/sounds/; it stays silent", name);
            return AudioClip::fromFile(name, {});
        }
        std::filesystem::path file = world_.assets() / "sounds" / rel;
        // Appending keeps other dots in the name: "step.1" becomes "step.1.wav". The comparison is
        // case-sensitive.
        if (file.extension() != ".wav") file += ".wav";
        return AudioClip::fromFile(name, file);
    }
    World& world_;
    std::map<std::string, AudioClipPtr, std::less<>> clips_;
};

uint32_t le32(const unsigned char* p) {
    // The top byte is widened first, because shifting a promoted int by 24 could reach its sign
    // bit. The bytes 44 AC 00 00 give 0x44 + 0xAC × 256 = 44100.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24);
}
uint16_t le16(const unsigned char* p) {
    return uint16_t(p[0] | (p[1] << 8));
}

}  // namespace

AudioClipPtr AudioClip::find(World& world, const std::string& name) {
    return world.system<ClipCache>().get(name);
}

AudioClipPtr AudioClip::fromFile(std::string name, const std::filesystem::path& file) {
    auto clip = std::make_shared<AudioClip>();
    clip->name_ = std::move(name);
    clip->file_ = file;
    // An empty path is how the cache asks for a silent clip after it has logged a bad name, so
    // nothing more is logged.
    if (file.empty()) return clip;
    // A FIFO would hang the start and a device would never end: neither is opened.
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        log::warn("audio clip '{}': {} not found; it plays silently for no time", clip->name_,
                  file.string());
        return clip;
    }
    if (std::string problem = assetFileProblem(file, AssetKind::Sound); !problem.empty()) {
        log::warn("audio clip '{}': {}; it plays silently for no time", clip->name_, problem);
        return clip;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        log::warn("audio clip '{}': {} cannot be read; it plays silently for no time", clip->name_,
                  file.string());
        return clip;
    }
    // The clip's audio fields are set only once the data chunk is reached, so a clip returned from
    // here still has length 0 and loaded() false.
    auto bad = [&](const char* why) {
        log::warn(
            "audio clip '{}': {} is not a usable WAV file ({}); it plays silently for no time",
            clip->name_, file.string(), why);
        return clip;
    };
    unsigned char riff[12];
    if (!in.read(reinterpret_cast<char*>(riff), 12)) return bad("too short");
    if (std::string(reinterpret_cast<char*>(riff), 4) != "RIFF" ||
        std::string(reinterpret_cast<char*>(riff) + 8, 4) != "WAVE")
        return bad("no RIFF/WAVE header");

    int channels = 0, frequency = 0, blockAlign = 0;
    bool haveFormat = false;
    // Walk the chunks; only "fmt " and the size of "data" matter.
    for (;;) {
        unsigned char head[8];
        if (!in.read(reinterpret_cast<char*>(head), 8)) return bad("no data chunk");
        std::string id(reinterpret_cast<char*>(head), 4);
        uint32_t size = le32(head + 4);
        if (id == "fmt ") {
            if (size < 16) return bad("format chunk too short");
            unsigned char fmtChunk[16];
            if (!in.read(reinterpret_cast<char*>(fmtChunk), 16))
                return bad("format chunk cut short");
            uint16_t format = le16(fmtChunk);
            // In the WAV standard these are PCM, floating point and the extensible format.
            if (format != 1 && format != 3 && format != 0xFFFE)
                return bad("compressed sample format");
            channels = le16(fmtChunk + 2);
            frequency = int(le32(fmtChunk + 4));
            blockAlign = le16(fmtChunk + 12);
            // A rate with its top bit set turns negative as an int and is refused along with zero.
            // Past this point blockAlign and frequency can be used as divisors.
            if (channels <= 0 || frequency <= 0 || blockAlign <= 0) return bad("empty format");
            haveFormat = true;
            // 16 bytes of the chunk are already read, and chunks are padded to an even length:
            // size 18 skips 2 more bytes, size 17 skips 1 and the pad byte.
            in.seekg(std::streamoff(size - 16 + (size & 1)), std::ios::cur);
        } else if (id == "data") {
            if (!haveFormat) return bad("data before format");
            // Writers that stream leave the size open; the rest of the file is then the data.
            uint64_t bytes = size;
            auto here = in.tellg();
            in.seekg(0, std::ios::end);
            uint64_t rest = uint64_t(in.tellg() - here);
            if (size == 0xFFFFFFFFu || bytes > rest) bytes = rest;
            clip->channels_ = channels;
            clip->frequency_ = frequency;
            // blockAlign covers one sample of all channels, so the count does not grow with
            // channels, and an incomplete last block is dropped. For example, 176,400 bytes at
            // blockAlign 4 are 44,100 samples, which at 44,100 Hz last 1 s or 3,600,000 ticks.
            clip->samples_ = int64_t(bytes / uint64_t(blockAlign));
            clip->lengthTicks_ =
                int64_t(std::llround(double(clip->samples_) * Time::kTicksPerSecond / frequency));
            clip->loaded_ = true;
            return clip;
        } else {
            in.seekg(std::streamoff(size + (size & 1)), std::ios::cur);
        }
        if (!in) return bad("chunk runs past the end");
    }
}

// On false `out` keeps its old value. A name whose file is missing still succeeds, with a silent
// clip.
bool FieldCodec<AudioClipPtr>::fromJson(const nlohmann::json& j, AudioClipPtr& out,
                                        FieldContext& ctx) {
    if (j.is_null()) {
        out.reset();
        return true;
    }
    if (!j.is_string()) return ctx.error("expected a clip name, found " + jsonTypeName(j)), false;
    World* w = ctx.world() ? ctx.world() : World::current();
    if (!w) return ctx.error("clips can only be set inside a running world"), false;
    out = AudioClip::find(*w, j.get<std::string>());
    return true;
}

}  // namespace engine
