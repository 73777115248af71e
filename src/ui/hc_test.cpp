#include "ui/hc_test.h"

#include "engine/base/log.h"
#include "engine/desktop/display_options.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>

void HCTest::start() {
    engine::GameObject* root = &gameObject();
    while (root->parent()) root = root->parent();
    for (HCTest* other : world().findObjectsOfType<HCTest>(true)) {
        if (other == this) continue;
        engine::GameObject* r = &other->gameObject();
        while (r->parent()) r = r->parent();
        if (r != root && r->isPersistent()) {
            world().destroy(root);
            return;
        }
    }
    world().dontDestroyOnLoad(root);
}

void HCTest::update() {
    if (text) {
        const std::string& scene = world().activeSceneName();
        const bool shown = world().system<engine::DisplayOptions>().showFrameRate() &&
                           std::find(hiddenIn.begin(), hiddenIn.end(), scene) == hiddenIn.end();
        if (text->enabled() != shown) text->setEnabled(shown);
    }
    ++count;
    deltaTime += world().time().deltaTime();
    if (count < kWindow) return;
    // A paused game adds no time: the readout then keeps what it showed.
    if (text && deltaTime > 0)
        // The float sum of 60 frame times drifts a hair below the true total (60 frames of 1/30 s
        // add up to 1.9999998), which would round a steady 30 up to 31.
        text->text = fmt::format("FPS: {}", int(std::ceil(float(kWindow) / deltaTime - 1e-3f)));
    count = 0;
    deltaTime = 0;
}

void HCTest::describe(engine::TypeBuilder<HCTest>& t) {
    t.field("text", &HCTest::text)
        .field("hiddenIn", &HCTest::hiddenIn)
        .field("count", &HCTest::count)
        .field("deltaTime", &HCTest::deltaTime);
}
BUSLINE_COMPONENT(HCTest);
