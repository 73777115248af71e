/*
 * Plays curve-driven scale, move and turn animations as coroutines. A public call binds the
 * widget, a copy of the curve and the callbacks into a routine, which is then resumed frame by
 * frame. The widget may be gone when a routine wakes from nextFrame(), so each wait is followed by
 * a check of its reference. One-shot animations are started and forgotten, while spins are also
 * recorded in spins_, because stopping one needs its routine id.
 */
#include "ui/ui_animator_system.h"

#include "engine/base/log.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"

#include <algorithm>
#include <cmath>
#include <memory>

engine::Ref<UIAnimatorSystem> UIAnimatorSystem::_instance;

namespace {

// Counts an animation as running for as long as its routine frame lives.
// The count is shared, so a routine frame freed after its runner (at shutdown) stays harmless.
struct RunningMark {
    // A routine creates its mark first, so one that returns at once for a missing widget still
    // leaves the count balanced. A copy would count down twice for one animation, hence the
    // deleted copying.
    explicit RunningMark(std::shared_ptr<int> count) : count_(std::move(count)) { ++*count_; }
    ~RunningMark() { --*count_; }
    RunningMark(const RunningMark&) = delete;
    RunningMark& operator=(const RunningMark&) = delete;
    std::shared_ptr<int> count_;
};

float realSeconds(engine::World& w) { return w.time().unscaledDeltaTime(); }
float gameSeconds(engine::World& w) { return w.time().deltaTime(); }

// Sets the whole rotation rather than adding to it, so a curve value is an absolute angle in
// turns: 0.25 gives 90 degrees about z, with x and y at 0.
void applyTurn(engine::GameObject& widget, float turns) {
    widget.transform().setRotation(engine::math::fromEuler({0, 0, turns * 360.0f}));
}

}  // namespace

UIAnimatorSystem& UIAnimatorSystem::instance() {
    if (_instance) return *_instance;
    engine::World* world = engine::World::current();
    engine::GameObject* o = world->createObject("UIAnimatorSystem");
    world->dontDestroyOnLoad(o);
    _instance = o->addComponent<UIAnimatorSystem>();
    return *_instance;
}

void UIAnimatorSystem::onDestroy() {
    // Only the registered runner clears the reference; destroying another instance leaves it in
    // place.
    if (_instance.get() == this) _instance = nullptr;
}

void UIAnimatorSystem::start(engine::Routine routine) { startRoutine(std::move(routine)); }

void UIAnimatorSystem::ToScale(engine::GameObject& gameObject, const Curve& Curve, float animTime,
                               float animationSpeed, ScaleMode scaleMode, Action action) {
    start(StartScale(&gameObject, Curve, animTime, animationSpeed, scaleMode, std::move(action)));
}

void UIAnimatorSystem::Move(engine::GameObject& gameObject, engine::GameObject& targetTransform,
                            const Curve& Curve, float animTime, float animationSpeed,
                            Action action) {
    start(StartMove(&gameObject, &targetTransform, Curve, animTime, animationSpeed,
                    std::move(action)));
}

void UIAnimatorSystem::Rotate(engine::GameObject& gamObject, const Curve& curve, float animTime,
                              float animationSpeed, Action action) {
    start(StartRotate(&gamObject, curve, animTime, animationSpeed, std::move(action)));
}

void UIAnimatorSystem::Rotate_Auto(engine::GameObject& gamObject, const Curve& curve,
                                   float animTime, float animationSpeed, Action CompeletAction,
                                   Action OnceAction) {
    // A spin whose widget is destroyed ends by itself but leaves its entry behind; dropping such
    // entries here keeps the list from piling up.
    std::erase_if(spins_, [](const Spin& s) { return !s.widget; });
    engine::Ref<engine::GameObject> widget(&gamObject);
    // Both callbacks have the same type, so the compiler would not notice them swapped.
    auto routine = StartRotate_Auto(widget, curve, animTime, animationSpeed,
                                    std::move(OnceAction), std::move(CompeletAction));
    spins_.push_back({widget, startRoutine(std::move(routine))});
}

void UIAnimatorSystem::StopRotate_Auto(const engine::GameObject& gamObject) {
    std::erase_if(spins_, [&](const Spin& s) {
        // Entries of other live widgets stay. An entry whose widget is destroyed is dropped
        // without a stop, as its routine ends at its own check.
        if (s.widget && s.widget.get() != &gamObject) return false;
        if (s.widget) stopRoutine(s.id);
        return true;
    });
}

engine::Routine UIAnimatorSystem::StartScale(engine::Ref<engine::GameObject> gameObject,
                                             Curve Curve, float animTime, float animationSpeed,
                                             ScaleMode scaleMode, Action action) {
    RunningMark mark(running_);
    if (!gameObject) co_return;
    engine::World& w = world();
    // Read once, before the first step, so the factors do not compound from frame to frame. With a
    // start of (2, 2, 2) and a curve value of 0.5, xyz ignores the start and gives (0.5, 0.5,
    // 0.5), while xy multiplies and gives (1, 1, 0).
    const engine::Vec3 s = gameObject->transform().localScale();
    const auto apply = [&](float t) {
        const float c = Curve.evaluate(t);
        engine::Vec3 v;
        switch (scaleMode) {
            case ScaleMode::xyz:
                v = {c, c, c};
                break;
            case ScaleMode::xy:
                v = {s.x * c, s.y * c, 0};
                break;
            case ScaleMode::xz:
                v = {s.x * c, 0, s.z * c};
                break;
            case ScaleMode::yz:
                v = {0, s.y * c, s.z * c};
                break;
            case ScaleMode::x:
                v = {s.x * c, 0, 0};
                break;
            case ScaleMode::y:
                v = {0, s.y * c, 0};
                break;
            case ScaleMode::z:
                v = {0, 0, s.z * c};
                break;
            default:
                return;
        }
        gameObject->transform().setLocalScale(v);
    };
    float t = 0;
    // With animTime 1, speed 1 and frames of 0.4 s, the steps fall at 0, 0.4 and 0.8; t then
    // reaches 1.2 and the loop ends. At speed 0 it would never end, nor call back.
    while (t <= animTime) {
        apply(t);
        t += realSeconds(w) * animationSpeed;
        co_await engine::nextFrame();
        if (!gameObject) co_return;
    }
    // However long the frames were, the pop ends at the curve's last value: a frame that steps
    // past the end must not leave the widget at the size of the frame before.
    if (animTime >= 0) apply(animTime);
    if (action) action();
}

engine::Routine UIAnimatorSystem::StartMove(engine::Ref<engine::GameObject> gameObject,
                                            engine::Ref<engine::GameObject> targetTransform,
                                            Curve Curve, float animTime, float animationSpeed,
                                            Action action) {
    RunningMark mark(running_);
    if (!gameObject || !targetTransform) {
        engine::log::warn("UIAnimatorSystem: a move needs a widget and a marker to go to");
        co_return;
    }
    engine::World& w = world();
    const engine::Vec3 a = gameObject->transform().position();
    // Both ends are read once, so the marker may move or be destroyed during the slide without
    // changing its course.
    const engine::Vec3 b = targetTransform->transform().position();
    for (float t = 0; t <= animTime;) {
        // The clamp keeps an overshooting curve from carrying the widget past either end: 1.2
        // counts as 1.
        const float k = std::clamp(Curve.evaluate(t), 0.0f, 1.0f);
        gameObject->transform().setPosition(a + (b - a) * k);
        t += gameSeconds(w) * animationSpeed;
        co_await engine::nextFrame();
        if (!gameObject) co_return;
    }
    // Lands exactly on the marker whatever the curve's last value; a negative animTime skips the
    // loop and jumps here at once.
    gameObject->transform().setPosition(b);
    if (action) action();
}

engine::Routine UIAnimatorSystem::StartRotate(engine::Ref<engine::GameObject> gamObject,
                                              Curve curve, float animTime, float animationSpeed,
                                              Action action) {
    RunningMark mark(running_);
    if (!gamObject) co_return;
    engine::World& w = world();
    for (float t = 0; t <= animTime;) {
        applyTurn(*gamObject, curve.evaluate(t));
        t += realSeconds(w) * animationSpeed;
        co_await engine::nextFrame();
        if (!gamObject) co_return;
    }
    if (animTime >= 0) applyTurn(*gamObject, curve.evaluate(animTime));  // the turn's end
    if (action) action();
}

engine::Routine UIAnimatorSystem::StartRotate_Auto(engine::Ref<engine::GameObject> gamObject,
                                                   Curve curve, float animTime,
                                                   float animationSpeed, Action OnceAction,
                                                   Action CompeletAction) {
    RunningMark mark(running_);
    if (!gamObject) co_return;
    engine::World& w = world();
    // Each lap restarts t at 0 and drops any overrun. With animTime 0 or more no wait separates
    // laps, so curve(0) is applied in the same frame as the previous lap's callbacks.
    for (;;) {
        // A lap that cannot advance (speed 0) or has no length still yields every frame.
        for (float t = 0; t <= animTime;) {
            applyTurn(*gamObject, curve.evaluate(t));
            t += realSeconds(w) * animationSpeed;
            co_await engine::nextFrame();
            if (!gamObject) co_return;
        }
        if (OnceAction) OnceAction();
        // The switch mutes only this callback; the spin itself goes on.
        if (rotateSwitch_Auto && CompeletAction) CompeletAction();
        // A callback may have destroyed the widget, which the next lap would use at once.
        if (!gamObject) co_return;
        if (animTime < 0) co_await engine::nextFrame();  // never a lap per call without end
        if (!gamObject) co_return;
    }
}

void UIAnimatorSystem::describe(engine::TypeBuilder<UIAnimatorSystem>& t) {
    // The count is exposed for reading only, since RunningMark alone keeps it balanced.
    t.field("rotateSwitch_Auto", &UIAnimatorSystem::rotateSwitch_Auto)
        .readOnly("running", &UIAnimatorSystem::running)
        .op("Switch_Rotate_Auto", &UIAnimatorSystem::Switch_Rotate_Auto);
}

BUSLINE_COMPONENT(UIAnimatorSystem);
