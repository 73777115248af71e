// Audio sources keep their state and playback clock headless: clip lengths from WAV headers,
// playing to the end or looping, volume and pitch limits, the enable switch, and what a sound
// backend is told.
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_output.h"
#include "engine/audio/audio_system.h"
#include "engine/input/input.h"
#include "engine/registry/json_io.h"
#include "engine/scene/object.h"
#include "engine/render/scratch_assets.h"
#include "engine/settings/settings_store.h"
#include "engine/scene/world.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace engine;
using namespace busline_test;

namespace {

// Builds WAV files in memory, plays them through AudioSource in a World and checks clocks, volumes
// and the calls an output gets. wav() turns a WavSpec into bytes, the Sounds fixture writes two
// such clips and makes sources for them, and runFrames moves time on by sixtieths of a second.
// Clip lengths thus become frame counts, and tests look at the frame before the end and the frame
// at it. A RecordingOutput is a local that the AudioSystem points to, so a test unplugs it before
// it goes out of scope.
std::string le(uint32_t v, int bytes) {
    std::string s;
    // Lowest byte first, as RIFF stores numbers: 8000, which is 0x1F40, gives 40 1F 00 00 in four
    // bytes. `bytes` must not pass 4, or the shift would reach the width of the value.
    for (int i = 0; i < bytes; ++i) s.push_back(char((v >> (8 * i)) & 0xff));
    return s;
}

// The defaults describe 4000 frames at 8000 a second, so 0.5 s of mono 8-bit PCM. Tests name only
// the fields they change, and must name them in the order declared here.
struct WavSpec {
    int rate = 8000, channels = 1, bits = 8, format = 1;
    uint32_t frames = 4000;
    bool extraChunkFirst = false;  // a LIST chunk (odd-sized, padded) before "fmt "
    bool openDataSize = false;     // a streaming writer's 0xFFFFFFFF data size
};

// The body is built first because the RIFF size at the front counts everything after itself,
// "WAVE" included.
std::string wav(const WavSpec& w) {
    // Bytes in one frame over all channels: 2 channels of 16 bits give 4.
    uint32_t block = uint32_t(w.channels * w.bits / 8);
    // Zero bytes will do, since these tests look at lengths and never at samples.
    std::string data(size_t(w.frames * block), '\0');
    std::string body = "WAVE";
    // The chunk says 3 bytes but takes 4, as RIFF pads odd chunks to an even length without
    // counting the pad. A reader that skips only 3 lands on the pad byte and misses "fmt ".
    if (w.extraChunkFirst) body += "LIST" + le(3, 4) + "abc" + std::string(1, '\0');
    // The fields after the size add up to the 16 it states: 2 + 2 + 4 + 4 + 2 + 2. Bytes per
    // second is rate times block, so 22050 * 4 = 88200 for 16-bit stereo.
    body += "fmt " + le(16, 4) + le(uint32_t(w.format), 2) + le(uint32_t(w.channels), 2) +
            le(uint32_t(w.rate), 4) + le(uint32_t(w.rate) * block, 4) + le(block, 2) +
            le(uint32_t(w.bits), 2);
    // With openDataSize the stated size is far beyond the file, so the length can come only from
    // the bytes that are there: 800 frames at 8000 a second are 0.1 s.
    body += "data" + le(w.openDataSize ? 0xFFFFFFFFu : uint32_t(data.size()), 4) + data;
    return "RIFF" + le(uint32_t(body.size()), 4) + body;
}

// A sound backend that writes down what it is told.
struct RecordingOutput : AudioOutput {
    // The calls go into one list as text, so a single comparison checks both which calls came and
    // their order.
    std::vector<std::string> calls;
    void started(const AudioSource& s) override {
        calls.push_back("started " + s.gameObject().name());
    }
    void paused(const AudioSource& s) override {
        calls.push_back("paused " + s.gameObject().name());
    }
    void stopped(const AudioSource& s) override {
        calls.push_back("stopped " + s.gameObject().name());
    }
    void changed(const AudioSource& s) override {
        calls.push_back("changed " + s.gameObject().name());
    }
    void oneShot(const AudioSource& s, const AudioClip& c, float v) override {
        // Notes the clip, not the source, since a one-shot may play another clip than the one the
        // source holds.
        calls.push_back("oneShot " + c.name());
    }
    void removed(const AudioSource& s) override {
        calls.push_back("removed " + s.gameObject().name());
    }
    void listenerVolumeChanged(float v) override { heard.push_back(v); }
    // Listener volumes are kept apart from `calls`, so they do not show up in the expected call
    // lists.
    std::vector<float> heard;
};

// Sources with sounds of exact lengths, in a world of their own.
struct Sounds : ::testing::Test {
    // Declared before `world` and therefore destroyed after it, so the assets are still there
    // while the world goes down.
    ScratchAssets assets;
    std::unique_ptr<World> world;
    void SetUp() override {
        assets.write("sounds/half.wav", wav({}));                                  // 0.5 s
        assets.write("sounds/quarter.wav", wav({.rate = 16000, .frames = 4000}));  // 0.25 s
        world = std::make_unique<World>(WorldOptions{assets.root});
        // Forgets what making the world logged, so that problems() and logged() speak only of the
        // test itself.
        log::clearCaptured();
    }
    // Makes a source that stays quiet until the test calls play(). The object belongs to the
    // world, so the reference is good only until that object is destroyed.
    AudioSource& source(const std::string& clip, bool loop = false) {
        GameObject* o = world->createObject("Src");
        auto* s = o->addComponent<AudioSource>();
        s->playOnAwake = false;
        s->setClip(AudioClip::find(*world, clip));
        s->setLoop(loop);
        return *s;
    }
    // Sets the value as JSON through the type's field table instead of the C++ setter. `name` must
    // be a field of the component, since the lookup is dereferenced at once.
    void setField(Component& c, const std::string& name, const nlohmann::json& v) {
        NullFieldContext ctx;
        ASSERT_TRUE(c.typeInfo().field(name)->set(c, v, ctx)) << ctx.message;
    }
};

}  // namespace

TEST_F(Sounds, ClipLengthsComeFromTheWavHeader) {
    // The seconds are frames divided by rate, whatever the sample size: 33075 / 22050 = 1.5 and
    // 12000 / 48000 = 0.25.
    struct Case {
        const char* name;
        WavSpec spec;
        float seconds;
    } cases[] = {
        {"mono8", {}, 0.5f},
        {"stereo16", {.rate = 22050, .channels = 2, .bits = 16, .frames = 22050 * 3 / 2}, 1.5f},
        {"float32", {.rate = 48000, .bits = 32, .format = 3, .frames = 12000}, 0.25f},
        {"listFirst", {.frames = 2000, .extraChunkFirst = true}, 0.25f},
        {"streamed", {.frames = 800, .openDataSize = true}, 0.1f},
    };
    for (const auto& c : cases) {
        assets.write(std::string("sounds/") + c.name + ".wav", wav(c.spec));
        auto clip = AudioClip::find(*world, c.name);
        EXPECT_TRUE(clip->loaded()) << c.name;
        EXPECT_NEAR(clip->length(), c.seconds, 1e-6) << c.name;
        EXPECT_EQ(clip->channels(), c.spec.channels) << c.name;
    }
    // A skipped chunk or an open data size is no reason to complain, so the log must hold no
    // problems.
    EXPECT_TRUE(problems().empty());
}

TEST_F(Sounds, UnusableFilesGiveSilentClipsOfNoLength) {
    assets.write("sounds/short.wav", "RIFF");
    assets.write("sounds/mp3ish.wav", wav({.format = 85}));
    // A data chunk with no "fmt " before it. The size 12 is 4 bytes for "WAVE" and 8 for the empty
    // chunk's header.
    assets.write("sounds/noformat.wav", "RIFF" + le(12, 4) + "WAVE" + "data" + le(0, 4));
    // Two of the names have no file written here: "absent", and "../escape", which would lead out
    // of the sounds folder. Both must fail in the same quiet way as the damaged files.
    for (const char* name : {"absent", "short", "mp3ish", "noformat", "../escape"}) {
        auto clip = AudioClip::find(*world, name);
        EXPECT_FALSE(clip->loaded()) << name;
        EXPECT_EQ(clip->lengthTicks(), 0) << name;
        EXPECT_TRUE(logged({"audio clip", name})) << name;
    }
    // Such a clip "plays" for no time: playing until the next frame's clock step.
    AudioSource& s = source("absent");
    s.play();
    EXPECT_TRUE(s.isPlaying());
    runFrames(*world, 1);
    EXPECT_FALSE(s.isPlaying());
}

// The 0.5 s clip lasts 30 frames, so the sources must still play after 29 and part ways on the
// 30th.
TEST_F(Sounds, ANonLoopingSourceStopsAtTheClipsEndAndALoopingOneWraps) {
    AudioSource& once = source("half");
    AudioSource& looping = source("half", true);
    once.play();
    looping.play();
    runFrames(*world, 29);  // 0.483 s
    EXPECT_TRUE(once.isPlaying());
    EXPECT_NEAR(once.time(), 29.0 / 60.0, 1e-6);
    runFrames(*world, 1);  // 0.5 s
    EXPECT_FALSE(once.isPlaying());
    // Reaching the end also rewinds: the time reads 0, not the length of the clip.
    EXPECT_EQ(once.time(), 0.0f);
    runFrames(*world, 10);
    EXPECT_TRUE(looping.isPlaying());
    // After 40 frames in all, 40/60 s less one clip length of 30/60 s leaves 10/60 s.
    EXPECT_NEAR(looping.time(), 10.0 / 60.0, 1e-6);
}

TEST_F(Sounds, VolumeClampsAndPitchRunsTheClock) {
    AudioSource& s = source("half");
    for (auto [set, want] :
         std::vector<std::pair<double, float>>{{-0.5, 0.0f}, {0.3, 0.3f}, {1.7, 1.0f}}) {
        setField(s, "volume", set);
        EXPECT_FLOAT_EQ(s.volume(), want) << set;
        // The field must read back the clamped value and not the one that was set, so 1.7 reads as
        // 1.
        EXPECT_EQ(s.typeInfo().field("volume")->get(s), engine::jsonFloat(want));
    }
    setField(s, "pitch", 2.0);
    s.play();
    // At double pitch 14 frames play 28/60 s of the clip, just short of its 30/60 s.
    runFrames(*world, 14);
    EXPECT_TRUE(s.isPlaying());
    runFrames(*world, 1);  // 0.25 s of game time is 0.5 s of clip at double pitch
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(Sounds, PauseHoldsThePositionAndTimeScaleHoldsTheClock) {
    AudioSource& s = source("half");
    s.play();
    // Six frames bring the clip to 0.1 s, the position both holds below must keep.
    runFrames(*world, 6);
    s.pause();
    EXPECT_FALSE(s.isPlaying());
    // Sixty frames are twice the length of the clip, so a clock that ran on while paused would
    // show.
    runFrames(*world, 60);
    EXPECT_NEAR(s.time(), 0.1, 1e-6);
    s.unPause();
    world->time().setTimeScale(0);
    // The source is playing again here, but at time scale 0 the frames bring no game time, so the
    // clip does not move.
    runFrames(*world, 60);
    EXPECT_NEAR(s.time(), 0.1, 1e-6);
    world->time().setTimeScale(1);
    // 6 + 23 = 29 frames have now counted, and the next one ends the clip; the 120 frames held in
    // between count for nothing.
    runFrames(*world, 23);
    EXPECT_TRUE(s.isPlaying());
    runFrames(*world, 1);
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(Sounds, TheEnableSwitchGatesPlaying) {
    AudioSource& s = source("half");
    s.playOnAwake = true;
    s.setEnabled(false);
    s.play();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_TRUE(logged({"AudioSource", "Src", "cannot play"}));
    s.setEnabled(true);  // play on awake plays whenever it becomes enabled
    EXPECT_TRUE(s.isPlaying());
    runFrames(*world, 3);
    // Deactivating the object stops the source and rewinds it, where pause() would keep the
    // position.
    s.gameObject().setActive(false);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(s.time(), 0.0f);
}

TEST_F(Sounds, TheBackendFollowsEveryChange) {
    RecordingOutput out;
    AudioSource& s = source("quarter");
    s.play();  // before the output is plugged in: told on setOutput
    world->system<AudioSystem>().setOutput(&out);
    s.setVolume(0.5f);
    s.setVolume(0.5f);  // no change, no call
    // Reported by itself: the source goes on with its own clip, so no "stopped" or "started" comes
    // with it.
    s.playOneShot(AudioClip::find(*world, "half"));
    s.pause();
    // An output has no call for resuming, so going on after a pause is told as "started" again.
    s.unPause();
    // 15 frames are the whole 0.25 s, as no frame has run before this one.
    runFrames(*world, 15);  // the clip ends
    world->destroy(&s.gameObject());
    // The removal is looked for only after a frame has followed destroy().
    runFrames(*world, 1);
    // `out` is a local and dies before the fixture's world, so the world must let go of it here.
    world->system<AudioSystem>().setOutput(nullptr);
    EXPECT_EQ(out.calls,
              (std::vector<std::string>{"started Src", "changed Src", "oneShot half", "paused Src",
                                        "started Src", "stopped Src", "removed Src"}));
}

// Runs on a World with default options and relies on the DataTest scene holding the objects Chime
// and Engine, each with an AudioSource.
TEST(AudioInScene, DataTestSourcesPlayTheirGameClips) {
    World w;
    ASSERT_TRUE(w.loadSceneNow("DataTest"));
    auto* chime = w.find("Chime")->getComponent<AudioSource>();
    auto* engineHum = w.find("Engine")->getComponent<AudioSource>();
    ASSERT_TRUE(chime && engineHum);
    EXPECT_FALSE(chime->isPlaying());  // playOnAwake off
    EXPECT_TRUE(engineHum->isPlaying());
    EXPECT_TRUE(engineHum->loop());
    EXPECT_FLOAT_EQ(engineHum->volume(), 0.6f);
    ASSERT_TRUE(chime->clip()->loaded());
    double length = chime->clip()->length();
    chime->play();
    // Rounded up to the first frame at or past the end: a clip of 0.51 s would be 30.6 frames, so
    // it still plays after 30 and has stopped after 31.
    int frames = int(std::ceil(length * 60));
    runFrames(w, frames - 1);
    EXPECT_TRUE(chime->isPlaying());
    runFrames(w, 1);
    EXPECT_FALSE(chime->isPlaying());
    runFrames(w, 120);
    EXPECT_TRUE(engineHum->isPlaying());
}

TEST_F(Sounds, AWindowInTheBackgroundIsSilentAndComesBackAtItsVolume) {
    RecordingOutput out;
    AudioSystem& audio = world->system<AudioSystem>();
    audio.setOutput(&out);
    audio.setListenerVolume(0.8f);
    Input& input = world->system<Input>();
    input.focusEvent(false);
    runFrames(*world, 1);
    EXPECT_EQ(audio.heardVolume(), 0.0f);
    audio.setListenerVolume(0.6f);  // a volume change in the background stays silent
    input.focusEvent(true);
    runFrames(*world, 1);
    audio.setOutput(nullptr);
    // In order: the volume told on plugging in, the 0.8 set, silence as the focus goes, silence
    // again for the change made in the background, and 0.6 once the focus is back.
    EXPECT_EQ(out.heard, (std::vector<float>{1.0f, 0.8f, 0.0f, 0.0f, 0.6f}));
    // The volume that was set is kept apart from the one heard, which is how it can come back
    // after the silence.
    EXPECT_EQ(audio.listenerVolume(), 0.6f);
}

TEST(AudioVolumes, MusicAndSoundFollowTheirOwnStoredVolumes) {
    struct Case {
        const char* what;
        std::optional<float> music, sound;
        float heardMusic, heardSound;
    };
    // A stored volume outside 0 to 1 is passed over rather than clamped: -0.5 is heard as 1, not
    // as 0. One bad value leaves the other group alone.
    const Case cases[] = {
        {"nothing stored", std::nullopt, std::nullopt, 1.0f, 1.0f},
        {"both set", 0.25f, 0.5f, 0.25f, 0.5f},
        {"silent music", 0.0f, 1.0f, 0.0f, 1.0f},
        {"out of range", 1.5f, -0.5f, 1.0f, 1.0f},
        {"not a number", std::nanf(""), 0.75f, 1.0f, 0.75f},
    };
    for (const Case& c : cases) {
        SettingsStore store("");
        // NaN cannot be stored as a float; a hand-edited file could hold a string instead.
        if (c.music) {
            if (std::isnan(*c.music)) store.setString("MusicVolume", "loud");
            else store.setFloat("MusicVolume", *c.music);
        }
        if (c.sound) store.setFloat("SoundVolume", *c.sound);
        // The store is filled before the World is made, so the volumes must be picked up from it
        // without a call to setGroupVolume.
        World w(WorldOptions{.prefs = &store});
        GameObject* o = w.createObject("Jingle");
        auto* music = o->addComponent<AudioSource>();
        music->setGroup(AudioGroup::Music);
        music->setVolume(1.0f);
        // Left in the group it starts with, which must follow SoundVolume.
        auto* click = w.createObject("Click")->addComponent<AudioSource>();
        EXPECT_FLOAT_EQ(music->heardVolume(), c.heardMusic) << c.what;
        EXPECT_FLOAT_EQ(click->heardVolume(), c.heardSound) << c.what;
    }
    SettingsStore store("");
    World w(WorldOptions{.prefs = &store});
    RecordingOutput out;
    AudioSystem& audio = w.system<AudioSystem>();
    auto* jingle = w.createObject("Jingle")->addComponent<AudioSource>();
    jingle->playOnAwake = false;
    jingle->setGroup(AudioGroup::Music);
    jingle->setVolume(0.8f);
    audio.setOutput(&out);
    // Drops whatever plugging in the output reported, so the list below holds only the effect of
    // the group volume.
    out.calls.clear();
    audio.setGroupVolume(AudioGroup::Music, 0.5f);
    // Heard volume is the source's own times its group's: 0.8 * 0.5 = 0.4.
    EXPECT_FLOAT_EQ(jingle->heardVolume(), 0.4f);
    EXPECT_EQ(out.calls, (std::vector<std::string>{"changed Jingle"})) << "the speakers hear the change at once";
    // The change is also written to the store, under the same key the cases above read from.
    EXPECT_FLOAT_EQ(store.getFloat("MusicVolume"), 0.5f);
    audio.setGroupVolume(AudioGroup::Sound, 0.3f);
    EXPECT_EQ(out.calls.size(), 1u) << "a sound volume leaves the music alone";
    audio.setOutput(nullptr);
}
