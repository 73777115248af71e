/*
 * Writes the stored XP number, formatted and prefixed, into the Text beside it, touching the text
 * only when the number differs from shown_.
 */
#include "frontend/cash_text.h"

#include "core/number_format.h"
#include "core/pref_keys.h"
#include "engine/base/log.h"
#include "engine/scene/object.h"
#include "engine/settings/settings_store.h"
#include "engine/ui/text.h"
#include "engine/scene/world.h"

void CashText::onEnable() {
    // Forgetting the last number forces a rewrite, which also applies a changed prefix.
    shown_.reset();
    update();
}

void CashText::update() {
    const int cash = world().prefs().getInt(PrefKeys::XP, 0);
    if (shown_ == cash) return;
    auto* text = getComponent<engine::Text>();
    if (!text) {
        // shown_ is empty only on the first pass after enabling, so this warns once, not at every
        // change.
        if (!shown_) engine::log::warn("CashText on '{}': no Text to write", gameObject().path());
        shown_ = cash;
        return;
    }
    text->text = prefix + formatN0(cash);
    shown_ = cash;
}

void CashText::describe(engine::TypeBuilder<CashText>& t) { t.field("prefix", &CashText::prefix); }

BUSLINE_COMPONENT(CashText);
