/*
 * Turns the calls of registered drawers into a list of clipped screen rectangles. draw() empties
 * the list, then sets drawing_ to each active drawer's index while its onOverlay() runs, and
 * clears the group stack between drawers. Pictures and plain rectangles both end in emit(), which
 * offsets by the innermost group, clips, and flips y. Outside that pass drawing_ is -1 and the
 * drawing calls are refused.
 */
#include "engine/ui/overlay.h"

#include "engine/input/input.h"
#include "engine/base/log.h"
#include "engine/scene/object.h"

#include <algorithm>

namespace engine {

namespace {

GuiRect intersect(const GuiRect& a, const GuiRect& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.width, b.x + b.width),
          y1 = std::min(a.y + a.height, b.y + b.height);
    // Rectangles that do not meet get size 0, never a negative one: x spans 0..10 and 20..30 give
    // x0 = 20, x1 = 10 and width 0.
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

}  // namespace

void Overlay::addDrawer(Component& owner, OverlayDrawer& drawer) {
    for (auto& e : drawers_)
        if (e.owner.get() == &owner && e.drawer == &drawer) return;
    drawers_.push_back({Ref<Component>(&owner), &drawer, false});
}

GuiRect Overlay::currentClip() const {
    if (!groups_.empty()) return groups_.back().clip;
    Vec2 screen = world_.system<Input>().screenSize();
    return {0, 0, screen.x, screen.y};
}

void Overlay::draw() {
    commands_.clear();
    // What the drawers make is pictures only; a world nobody draws skips them.
    if (!world_.drawn()) return;
    std::erase_if(drawers_, [](const Entry& e) { return !e.owner; });
    // Drawers registered while this runs draw from the next frame on.
    size_t n = drawers_.size();
    // Goes by index, because onOverlay() may register a drawer and the growing vector can move its
    // entries.
    for (size_t i = 0; i < n; ++i) {
        Component* owner = drawers_[i].owner.get();
        if (!owner || !owner->isActiveAndEnabled()) continue;
        drawing_ = int(i);
        groups_.clear();
        drawers_[i].drawer->onOverlay(*this);
        // The owner is asked for again: the callback may have destroyed it, and the message reads
        // it.
        if (!groups_.empty() && drawers_[i].owner)
            log::warn("overlay: {} on '{}' left {} group(s) open", owner->typeName(),
                      owner->gameObject().path(), groups_.size());
        groups_.clear();
    }
    drawing_ = -1;
}

void Overlay::beginGroup(GuiRect where) {
    if (drawing_ < 0) {
        log::warn("overlay: beginGroup outside an onOverlay pass was ignored");
        return;
    }
    Vec2 origin = groups_.empty() ? Vec2(0) : groups_.back().origin;
    GuiRect absolute{origin.x + where.x, origin.y + where.y, where.width, where.height};
    // The clip is cut by the enclosing group's, the origin is not, so the contents keep their
    // place when the group's top-left part is hidden.
    groups_.push_back({Vec2(absolute.x, absolute.y), intersect(absolute, currentClip())});
}

void Overlay::endGroup() {
    if (drawing_ < 0) {
        log::warn("overlay: endGroup outside an onOverlay pass was ignored");
        return;
    }
    if (groups_.empty()) {
        log::warn("overlay: endGroup without a matching beginGroup was ignored");
        return;
    }
    groups_.pop_back();
}

void Overlay::drawTexture(GuiRect where, const Sprite& texture, Color tint) {
    if (drawing_ < 0) {
        log::warn("overlay: drawTexture outside an onOverlay pass was ignored");
        return;
    }
    if (!texture) {
        Entry& e = drawers_[size_t(drawing_)];
        if (!e.warnedEmpty && e.owner) {
            e.warnedEmpty = true;
            log::warn("overlay: {} on '{}' draws a texture that is not set; nothing is drawn",
                      e.owner->typeName(), e.owner->gameObject().path());
        }
        return;
    }
    emit(where, texture, tint);
}

void Overlay::drawRect(GuiRect where, Color color) {
    if (drawing_ < 0) {
        log::warn("overlay: drawRect outside an onOverlay pass was ignored");
        return;
    }
    emit(where, Sprite(), color);
}

void Overlay::emit(GuiRect where, const Sprite& texture, Color color) {
    // Written as a negated test so that a not-a-number size is dropped too.
    if (!(where.width > 0 && where.height > 0)) return;
    Vec2 origin = groups_.empty() ? Vec2(0) : groups_.back().origin;
    GuiRect a{origin.x + where.x, origin.y + where.y, where.width, where.height};
    GuiRect c = intersect(a, currentClip());
    if (c.width <= 0 || c.height <= 0) return;
    OverlayCommand cmd;
    cmd.texture = texture;
    cmd.color = color;
    // Fractions of the uncut rectangle: 200 pixels wide at x 0, clipped to 50, gives uvMax.x =
    // 0.25.
    cmd.uvMin.x = (c.x - a.x) / a.width;
    cmd.uvMax.x = (c.x + c.width - a.x) / a.width;
    // GUI y runs down, texture v runs up from the picture's bottom edge.
    cmd.uvMax.y = 1 - (c.y - a.y) / a.height;
    cmd.uvMin.y = 1 - (c.y + c.height - a.y) / a.height;
    float screenHeight = world_.system<Input>().screenSize().y;
    // On a screen 600 high, c.y = 10 with height 50 becomes y = 540.
    cmd.screen = {c.x, screenHeight - (c.y + c.height), c.width, c.height};
    commands_.push_back(std::move(cmd));
}

}  // namespace engine
