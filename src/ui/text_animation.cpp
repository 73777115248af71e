#include "ui/text_animation.h"

#include "core/player_pref_tags.h"
#include "engine/audio/audio_source.h"
#include "engine/scene/object.h"

namespace {

// The length in bytes of the UTF-8 sequence that starts with `lead` (1 for a stray byte, so a
// damaged text still types out instead of stopping).
size_t sequenceLength(unsigned char lead) {
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC2 && lead < 0xE0) return 2;
    return 1;
}

}  // namespace

void TextAnimation::start() {
    startRoutine(type());
    if (auto* click = getComponent<engine::AudioSource>()) click->setVolume(0.1f);
}

engine::Routine TextAnimation::type() {
    // A letter is one character as the player sees it: a Chinese character is one step, as it
    // is one 16-bit unit on the phones the typing speed was tuned on.
    size_t at = 0;
    while (at < arr.size()) {
        const size_t n = std::min(sequenceLength(static_cast<unsigned char>(arr[at])), arr.size() - at);
        if (MyText) MyText->text += arr.substr(at, n);
        at += n;
        auto* click = getComponent<engine::AudioSource>();
        if (click && PlayerPrefTags::isSoundOn) click->play();
        co_await engine::waitSeconds(0.1f);
    }
}

void TextAnimation::describe(engine::TypeBuilder<TextAnimation>& t) {
    t.field("arr", &TextAnimation::arr)
        .field("MyText", &TextAnimation::MyText)
        .required("nothing is typed");
}
BUSLINE_COMPONENT(TextAnimation);
