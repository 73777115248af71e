/*
 * Carries the engine's source events to mixer channels and lets the mixer's thread read the
 * samples. Starting a source frees its old channel, takes the decoded sound from chunks_, fills
 * the new channel's Voice under the audio lock and plays it; readVoice then moves the cursor on
 * its own. owners_ ties a channel to its source, so pausing, stopping or changing a source without
 * a channel does nothing. One-shots skip the Voice and play straight from the mixer. Until open()
 * succeeds, starts and one-shots are dropped.
 */
#include "engine/sdl/sound_output.h"

#include "engine/audio/audio_source.h"
#include "engine/base/log.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cmath>

namespace engine::gl {

// What the channel effect reads; written on the main thread only while the audio is locked.
struct SoundOutput::Voice {
    // Borrowed from chunks_; while it is null, readVoice writes silence.
    const Mix_Chunk* chunk = nullptr;
    double cursor = 0;  // in frames of the device's format
    double step = 1;    // frames per output frame: the pitch
    bool loop = false;
    int channels = 2;
};

namespace {

// Replaces the channel's samples with the clip read from the voice's cursor at its pitch. The
// channel plays its chunk looped forever underneath; only the engine's clock ends a source.
void readVoice(int, void* stream, int len, void* udata) {
    auto* v = static_cast<SoundOutput::Voice*>(udata);
    auto* out = static_cast<Sint16*>(stream);
    const int ch = v->channels;
    // len counts bytes: 4096 of them in stereo are 4096 / 2 / 2 = 1024 frames.
    const int frames = len / int(sizeof(Sint16)) / ch;
    const auto* src = reinterpret_cast<const Sint16*>(v->chunk ? v->chunk->abuf : nullptr);
    const size_t total = v->chunk ? v->chunk->alen / sizeof(Sint16) / size_t(ch) : 0;
    for (int f = 0; f < frames; ++f) {
        // Testing for an empty clip first keeps total - 1 from wrapping around. A clip that does
        // not loop falls silent at its last frame, and its channel stays busy until the source is
        // halted.
        if (total == 0 || (!v->loop && v->cursor >= double(total - 1))) {
            std::fill(out + f * ch, out + (f + 1) * ch, Sint16(0));
            continue;
        }
        // A step can carry the cursor past the end; fmod keeps the overshoot, so 1000.5 in a clip
        // of 1000 frames goes on at 0.5.
        if (v->loop && v->cursor >= double(total)) v->cursor = std::fmod(v->cursor, double(total));
        size_t i0 = size_t(v->cursor);
        // The last frame of a loop blends into the first, so the seam is interpolated like the
        // rest.
        size_t i1 = i0 + 1 < total ? i0 + 1 : (v->loop ? 0 : i0);
        // At cursor 11.5, t is 0.5 and the output is the mean of frames 11 and 12.
        float t = float(v->cursor - double(i0));
        for (int c = 0; c < ch; ++c) {
            float a = src[i0 * size_t(ch) + size_t(c)], b = src[i1 * size_t(ch) + size_t(c)];
            out[f * ch + c] = Sint16(std::clamp(a + (b - a) * t, -32768.0f, 32767.0f));
        }
        v->cursor += v->step;
    }
}

}  // namespace

SoundOutput::SoundOutput() = default;

// The channels stop before their chunks are freed, and the chunks go while the mixer is still
// open.
SoundOutput::~SoundOutput() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    for (int ch = 0; ch < kSourceChannels; ++ch) Mix_UnregisterAllEffects(ch);
    for (auto& [file, held] : chunks_)
        if (held.chunk) Mix_FreeChunk(held.chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SoundOutput::open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log::warn("sound: no audio: {}; the game runs silent", SDL_GetError());
        return false;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        log::warn("sound: cannot open the sound device: {}; the game runs silent", Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Uint16 format = 0;
    // The device may settle on another rate or channel count than asked for; cursors and frame
    // sizes follow what it reports.
    Mix_QuerySpec(&frequency_, &format, &deviceChannels_);
    Mix_AllocateChannels(kSourceChannels + kOneShotChannels);
    // Sources pick their own channels; one-shots take any of the others.
    Mix_ReserveChannels(kSourceChannels);
    for (auto& v : voices_) v = std::make_unique<Voice>();
    open_ = true;
    log::info("sound: {} Hz, {} channels ({})", frequency_, deviceChannels_,
              SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?");
    return true;
}

// A source's channel counts until it is halted, even when its clip has run out and readVoice gives
// silence.
int SoundOutput::voicesPlaying() const {
    return open_ ? Mix_Playing(-1) : 0;
}

size_t SoundOutput::soundsHeld() const {
    size_t n = 0;
    for (const auto& [file, held] : chunks_) n += held.chunk != nullptr;
    return n;
}

size_t SoundOutput::bytesHeld() const {
    size_t n = 0;
    for (const auto& [file, held] : chunks_)
        if (held.chunk) n += held.chunk->alen;
    return n;
}

// Decodes a file once and shares it between the sources that play it. A failed load stays in the
// map as null, so the file is neither tried nor logged again.
Mix_Chunk* SoundOutput::chunk(const AudioClip& clip, const AudioSource& user) {
    if (!clip.loaded() || clip.file().empty()) return nullptr;
    auto [it, fresh] = chunks_.try_emplace(clip.file().string());
    if (fresh) {
        // Loading converts the sound to the device's format, which lets readVoice step through
        // abuf in output frames.
        it->second.chunk = Mix_LoadWAV(it->first.c_str());
        if (!it->second.chunk) log::warn("sound {}: {}", it->first, Mix_GetError());
    }
    if (it->second.chunk) it->second.users.insert(&user);
    return it->second.chunk;
}

// The mixer still names a channel's last chunk after it has ended, so Mix_Playing is asked as
// well.
bool SoundOutput::sounding(const Mix_Chunk* c) const {
    for (int ch = 0; ch < kSourceChannels + kOneShotChannels; ++ch)
        if (Mix_Playing(ch) && Mix_GetChunk(ch) == c) return true;
    return false;
}

int SoundOutput::channelOf(const AudioSource& source) const {
    for (int ch = 0; ch < kSourceChannels; ++ch)
        if (owners_[size_t(ch)] == &source) return ch;
    return -1;
}

// Accepts the -1 of channelOf, so callers need not check for it.
void SoundOutput::halt(int ch) {
    if (ch < 0) return;
    Mix_HaltChannel(ch);
    Mix_UnregisterAllEffects(ch);
    owners_[size_t(ch)] = nullptr;
}

// The volumes multiply and then scale to the mixer's 0 to 128: 0.5 heard at a listener volume of
// 0.5 gives 32.
void SoundOutput::applyVolume(int ch, const AudioSource& s) {
    float v = std::clamp(s.heardVolume() * listenerVolume_, 0.0f, 1.0f);
    Mix_Volume(ch, int(std::lround(v * MIX_MAX_VOLUME)));
}

void SoundOutput::started(const AudioSource& source) {
    if (!open_ || !source.clip()) return;
    // A source that is started again gives up its channel first, so it never holds two.
    halt(channelOf(source));
    Mix_Chunk* c = chunk(*source.clip(), source);
    if (!c) return;
    int ch = -1;
    for (int i = 0; i < kSourceChannels && ch < 0; ++i)
        if (!owners_[size_t(i)] && !Mix_Playing(i)) ch = i;
    if (ch < 0) {
        log::debug("sound: every channel is busy; {} is not heard", source.clip()->name());
        return;
    }
    Voice& v = *voices_[size_t(ch)];
    SDL_LockAudio();
    v.chunk = c;
    v.channels = deviceChannels_;
    // Seconds become device frames: 2.5 s at 44100 Hz starts at frame 110250.
    v.cursor = double(source.time()) * frequency_;
    v.step = source.pitch();
    v.loop = source.loop();
    SDL_UnlockAudio();
    owners_[size_t(ch)] = &source;
    applyVolume(ch, source);
    // The effect is in place before the channel plays, so its first samples already come from the
    // cursor.
    Mix_RegisterEffect(ch, readVoice, nullptr, &v);
    if (Mix_PlayChannel(ch, c, -1) < 0) {
        log::warn("sound {}: {}", source.clip()->name(), Mix_GetError());
        halt(ch);
    }
}

// The position is not kept here; started() takes it from source.time() when the source plays
// again.
void SoundOutput::paused(const AudioSource& source) {
    halt(channelOf(source));
}
void SoundOutput::stopped(const AudioSource& source) {
    halt(channelOf(source));
}
void SoundOutput::removed(const AudioSource& source) {
    halt(channelOf(source));
    size_t freed = 0, bytes = 0;
    for (auto it = chunks_.begin(); it != chunks_.end();) {
        Held& held = it->second;
        // The erase comes first, so the source leaves the users even when the sound must stay.
        // With two users, the first removal keeps the chunk and the second can free it.
        if (!held.users.erase(&source) || !held.users.empty() || !held.chunk ||
            sounding(held.chunk)) {
            ++it;
            continue;
        }
        // No voice may still point at it when the mixer's thread next reads.
        SDL_LockAudio();
        for (auto& v : voices_)
            if (v->chunk == held.chunk) v->chunk = nullptr;
        SDL_UnlockAudio();
        bytes += held.chunk->alen;
        ++freed;
        Mix_FreeChunk(held.chunk);
        it = chunks_.erase(it);
    }
    if (freed)
        log::debug("sound: let go of {} decoded sound(s), {:.1f} MiB, no longer played ({} held)",
                   freed, double(bytes) / (1 << 20), soundsHeld());
}

// The cursor is left alone, so a new pitch carries on from the same place in the clip.
void SoundOutput::changed(const AudioSource& source) {
    int ch = channelOf(source);
    if (ch < 0) return;
    Voice& v = *voices_[size_t(ch)];
    SDL_LockAudio();
    v.step = source.pitch();
    v.loop = source.loop();
    SDL_UnlockAudio();
    applyVolume(ch, source);
}

// No owner is recorded, so pausing or stopping the source does not cut the sound short. It plays
// once at the clip's own pitch.
void SoundOutput::oneShot(const AudioSource& source, const AudioClip& clip, float volume) {
    if (!open_) return;
    Mix_Chunk* c = chunk(clip, source);
    if (!c) return;
    int ch = -1;
    for (int i = kSourceChannels; i < kSourceChannels + kOneShotChannels && ch < 0; ++i)
        if (!Mix_Playing(i)) ch = i;
    if (ch < 0) {
        log::debug("sound: no free channel for the one-shot {}", clip.name());
        return;
    }
    // The volume first, so the sound's first samples are not heard at the last one's.
    float v = source.mute()
                  ? 0.0f
                  : std::clamp(volume * source.groupVolume() * listenerVolume_, 0.0f, 1.0f);
    Mix_Volume(ch, int(std::lround(v * MIX_MAX_VOLUME)));
    if (Mix_PlayChannel(ch, c, 0) < 0) log::warn("sound {}: {}", clip.name(), Mix_GetError());
}

// One-shots already sounding keep the volume they started with.
void SoundOutput::listenerVolumeChanged(float volume) {
    listenerVolume_ = std::clamp(volume, 0.0f, 1.0f);
    for (int ch = 0; ch < kSourceChannels; ++ch)
        if (const AudioSource* s = owners_[size_t(ch)]) applyVolume(ch, *s);
}

}  // namespace engine::gl
