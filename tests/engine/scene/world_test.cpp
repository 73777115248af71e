// Lifecycle, frame order, delayed calls, routines and destruction, stepped through real frames.
#include "engine/anim/animation_system.h"
#include "engine/audio/audio_system.h"
#include "engine/input/input.h"
#include "engine/scene/object.h"
#include "engine/physics/physics_world.h"
#include "engine/registry/registry.h"
#include "engine/render/particle_simulation.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/event_system.h"
#include "engine/scene/world.h"

#include <algorithm>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

// Components and routines have no access to the fixture, so they log through this pointer. It is
// null outside a test, and trace() then drops the line.
std::vector<std::string>* gTrace = nullptr;
void trace(const std::string& s) {
    if (gTrace) gTrace->push_back(s);
}

// Each hook logs the label and a suffix, such as "r.awake". addComponent runs awake and enable at
// once on an active object, so those two lines carry the default label unless the label was filled
// in earlier, as instantiate does. Ping and Tell are registered so that invoke and sendMessage can
// call them by name.
struct Recorder : Component {
    std::string label = "r";
    void awake() override { trace(label + ".awake"); }
    void onEnable() override { trace(label + ".enable"); }
    void start() override { trace(label + ".start"); }
    void update() override { trace(label + ".update"); }
    void lateUpdate() override { trace(label + ".late"); }
    void fixedUpdate() override { trace(label + ".fixed"); }
    void onDisable() override { trace(label + ".disable"); }
    void onDestroy() override { trace(label + ".destroy"); }
    void Ping() { trace(label + ".Ping"); }
    void Tell(int n) { trace(label + ".Tell" + std::to_string(n)); }
    static void describe(TypeBuilder<Recorder>& t) {
        t.field("label", &Recorder::label).op("Ping", &Recorder::Ping).op("Tell", &Recorder::Tell);
    }
};
BUSLINE_COMPONENT(Recorder);

struct Quiet : Component {};  // no steps: never in a step list

// A World local to a test body is destroyed before TearDown clears the pointer, so hooks that run
// during its destruction still write to a live log.
struct Traced : ::testing::Test {
    std::vector<std::string> log;
    void SetUp() override { gTrace = &log; }
    void TearDown() override { gTrace = nullptr; }
    // Matches whole entries, not parts: "r.Tell" would not count "r.Tell7".
    size_t count(const std::string& s) const { return size_t(std::count(log.begin(), log.end(), s)); }
    bool has(const std::string& s) const { return count(s) > 0; }
};

// Integer ticks for one frame at 60 per second. Sixty of them add up to exactly one second only if
// kTicksPerSecond divides by 60, which PhysicsStepsFollowGameTime checks.
constexpr int64_t k60 = Time::kTicksPerSecond / 60;

}  // namespace

TEST_F(Traced, LifecycleOrderAndActivation) {
    World w;
    GameObject* o = w.createObject("A");
    auto* r = o->addComponent<Recorder>();
    // Awake and enable at once for an active object; start waits for the first frame.
    EXPECT_EQ(log, (std::vector<std::string>{"r.awake", "r.enable"}));
    w.frame(k60);
    // Entries 0 and 1 are awake and enable, so start must be the very next thing logged, ahead of
    // the first update.
    EXPECT_EQ(log[2], "r.start");
    EXPECT_TRUE(has("r.update"));
    EXPECT_TRUE(has("r.late"));

    log.clear();
    o->setActive(false);
    EXPECT_EQ(log, (std::vector<std::string>{"r.disable"}));
    w.frame(k60);
    EXPECT_FALSE(has("r.update"));
    // Disabling the component while its object is inactive separates the two switches: enable is
    // logged only once both are on, whichever is turned on last.
    r->setEnabled(false);
    o->setActive(true);
    EXPECT_FALSE(has("r.enable"));  // disabled components stay quiet
    r->setEnabled(true);
    EXPECT_TRUE(has("r.enable"));
    EXPECT_FALSE(has("r.start"));  // start runs once only

    log.clear();
    w.destroy(o);
    EXPECT_EQ(w.find("A"), o);  // still findable until the end of the frame
    w.frame(k60);
    EXPECT_EQ(w.find("A"), nullptr);
    EXPECT_TRUE(has("r.disable"));
    EXPECT_TRUE(has("r.destroy"));
}

TEST_F(Traced, InactiveParentDefersAwakeUntilActivated) {
    World w;
    GameObject* parent = w.createObject("P");
    // Deactivated before the child exists, so the child's component is never active when it is
    // added.
    parent->setActive(false);
    GameObject* child = w.createObject("C", parent);
    child->addComponent<Recorder>();
    w.frame(k60);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(w.find("C"), nullptr);
    EXPECT_EQ(w.findIncludingInactive("P/C"), child);
    parent->setActive(true);
    w.frame(k60);
    // A fixed step is 1/50 s. The first frame brings 1/60 s, too little for one; the second makes
    // 2/60 s, about 0.033 s, so one runs. It is removed because this test is about the other
    // hooks.
    std::erase(log, "r.fixed");
    EXPECT_EQ(log, (std::vector<std::string>{"r.awake", "r.enable", "r.start", "r.update", "r.late"}));
    EXPECT_EQ(w.find("P/C"), child);
}

// The frame order written in docs/engine.md.
TEST_F(Traced, FrameOrder) {
    World w;
    std::vector<std::string> phases;
    // Phase marks go into the same log as the component's lines, so each call can be seen to fall
    // between the right two marks.
    w.phaseObserver = [&](const char* p) { log.push_back(std::string("@") + p); };
    GameObject* o = w.createObject("A");
    auto* r = o->addComponent<Recorder>();
    // A delay of zero still waits for the invoke phase of the next frame; nothing is called here.
    r->invoke("Ping", 0.0f);
    // The component is passed as a parameter, not captured. A coroutine copies its parameters into
    // its own frame, while captures stay in the lambda object, which is a temporary gone by the
    // time the routine resumes.
    r->startRoutine([](Recorder* self) -> Routine {
        co_await nextFrame();
        trace("routine");
    }(r));
    // Drops awake and enable, which were logged when the component was added.
    log.clear();
    w.frame(Time::kFixedStepTicks);  // exactly one physics step
    // The whole list is compared, so an added, missing or moved phase fails the test, not just a
    // misplaced call.
    std::vector<std::string> want = {"@start", "r.start", "@physics", "r.fixed", "@input", "@update",
                                     "r.update", "@invoke", "r.Ping", "@routines", "routine",
                                     "@animate", "@late", "r.late", "@draw", "@destroy", "@scene"};
    EXPECT_EQ(log, want);
}

// Two systems that share every phase, made in the opposite order of their places.
template <int Order, char Name>
struct PhaseProbe : WorldSystem {
    // Each pair of template arguments makes a separate type, so one template gives two distinct
    // systems, each with its own place.
    static constexpr int kOrder = Order;
    explicit PhaseProbe(World&) {}
    // Builds a one-letter prefix, so Name 'a' in the physics phase logs "a.physics".
    void say(const char* phase) { trace(std::string(1, Name) + "." + phase); }
    void physicsStep(float) override { say("physics"); }
    void input() override { say("input"); }
    void animate(float) override { say("animate"); }
    void draw() override { say("draw"); }
};

TEST_F(Traced, SystemsStepInTheirWrittenOrderNotTheOrderOfFirstUse) {
    World w;
    // The later place is created first, so stepping in order of creation would put b ahead of a in
    // each phase.
    w.system<PhaseProbe<system_order::kAudio, 'b'>>();
    w.system<PhaseProbe<system_order::kInput, 'a'>>();
    log.clear();
    w.frame(Time::kFixedStepTicks);
    std::vector<std::string> want = {"a.physics", "b.physics", "a.input", "b.input",
                                     "a.animate", "b.animate", "a.draw",  "b.draw"};
    std::vector<std::string> got;
    for (auto& l : log)
        if (l[0] == 'a' || l[0] == 'b') got.push_back(l);
    EXPECT_EQ(got, want);

    // The engine's own systems, first used last to first, still line up as written.
    World e;
    e.system<AudioSystem>();
    e.system<ParticleSimulation>();
    e.system<TweenSystem>();
    e.system<AnimationSystem>();
    e.system<PhysicsWorld>();
    e.system<EventSystem>();
    e.system<Input>();
    std::vector<const WorldSystem*> order = e.systemsInOrder();
    // Lists the expected order by looking each system up. A lookup that returned null would also
    // fail the comparison, since null is not matched by a real system below.
    std::vector<const WorldSystem*> written = {e.findSystem<Input>(), e.findSystem<EventSystem>(),
                                               e.findSystem<PhysicsWorld>(),
                                               e.findSystem<AnimationSystem>(),
                                               e.findSystem<TweenSystem>(),
                                               e.findSystem<ParticleSimulation>(),
                                               e.findSystem<AudioSystem>()};
    // Keeps only the seven systems named above, so any others the world holds do not affect the
    // comparison.
    std::vector<const WorldSystem*> ours;
    for (auto* s : order)
        if (std::find(written.begin(), written.end(), s) != written.end()) ours.push_back(s);
    EXPECT_EQ(ours, written);
}

TEST_F(Traced, PhysicsStepsFollowGameTime) {
    World w;
    w.createObject("A")->addComponent<Recorder>();
    for (int i = 0; i < 60; ++i) w.frame(k60);
    EXPECT_EQ(count("r.fixed"), 50u);  // one second at 60 frames gives 50 fixed steps
    EXPECT_EQ(w.time().gameTicks(), Time::kTicksPerSecond);
    // A frame longer than 1/3 s counts as 1/3 s.
    w.frame(Time::kTicksPerSecond * 2);
    EXPECT_EQ(w.time().deltaTicks(), Time::kMaxFrameTicks);
}

TEST_F(Traced, DelayedCallsOnceRepeatingAndCancelled) {
    World w;
    auto* r = w.createObject("A")->addComponent<Recorder>();
    r->invoke("Ping", 0.1f);
    for (int i = 0; i < 5; ++i) w.frame(k60);  // 0.083 s
    EXPECT_EQ(count("r.Ping"), 0u);
    EXPECT_TRUE(r->isInvoking("Ping"));
    w.frame(k60);  // 0.1 s
    EXPECT_EQ(count("r.Ping"), 1u);
    EXPECT_FALSE(r->isInvoking("Ping"));

    log.clear();
    // With a first delay of 0.5 s and a period of 0.25 s, the calls fall on frames 30, 45 and 60.
    // The next is due at 1.25 s, which is what the 15 further frames below reach.
    r->invokeRepeating("Ping", 0.5f, 0.25f);
    for (int i = 0; i < 60; ++i) w.frame(k60);  // calls at 0.5, 0.75, 1.0
    EXPECT_EQ(count("r.Ping"), 3u);
    r->setEnabled(false);  // still runs while disabled
    for (int i = 0; i < 15; ++i) w.frame(k60);
    EXPECT_EQ(count("r.Ping"), 4u);
    r->cancelInvoke("Ping");
    // One second would have brought four more calls at this period, so an unchanged count shows
    // that the repetition has ended.
    for (int i = 0; i < 60; ++i) w.frame(k60);
    EXPECT_EQ(count("r.Ping"), 4u);
}

TEST_F(Traced, RoutinesWaitNestAndStopWithTheirObject) {
    World w;
    GameObject* o = w.createObject("A");
    auto* r = o->addComponent<Recorder>();
    bool flag = false;
    auto inner = []() -> Routine {
        trace("inner.begin");
        co_await waitSeconds(0.5f);
        trace("inner.end");
    };
    // The flag's address and the inner lambda are parameters for the sake of lifetime: both are
    // copied into the coroutine's frame, which outlives this temporary lambda. The waitUntil
    // condition then copies the pointer and sees the later change to flag.
    r->startRoutine([](bool* flag, decltype(inner) inner) -> Routine {
        trace("outer.begin");
        co_await inner();
        trace("outer.after-inner");
        co_await waitUntil([flag] { return *flag; });
        trace("outer.flag");
        co_await waitSeconds(10.0f);
        trace("outer.never");
    }(&flag, inner));
    EXPECT_EQ(log[log.size() - 2], "outer.begin");  // runs at once to its first wait
    EXPECT_EQ(log.back(), "inner.begin");
    // 29 frames are about 0.483 s, short of the 0.5 s wait; the 30th reaches it. The outer routine
    // must then continue in that same frame, without losing one to the nesting.
    for (int i = 0; i < 29; ++i) w.frame(k60);
    EXPECT_FALSE(has("inner.end"));
    w.frame(k60);
    EXPECT_TRUE(has("inner.end"));
    EXPECT_TRUE(has("outer.after-inner"));
    w.frame(k60);
    EXPECT_FALSE(has("outer.flag"));
    flag = true;
    w.frame(k60);
    EXPECT_TRUE(has("outer.flag"));
    // Disabling the component does not stop it; deactivating the object does.
    r->setEnabled(false);
    o->setActive(false);
    // 700 frames are about 11.7 s, longer than the 10 s wait, so a routine that was still alive
    // would have logged "outer.never" by now.
    for (int i = 0; i < 700; ++i) w.frame(k60);
    EXPECT_FALSE(has("outer.never"));
}

TEST_F(Traced, MessagesReachEveryComponentWithTheOperation) {
    World w;
    GameObject* o = w.createObject("A");
    auto* a = o->addComponent<Recorder>();
    auto* b = o->addComponent<Recorder>();
    // Labels are set after awake and enable have been logged, so entries starting with "a." or
    // "b." can come only from later calls.
    a->label = "a";
    b->label = "b";
    b->setEnabled(false);  // messages reach disabled components too
    // Has no operations, so the message has to pass over it and still report success for the
    // others.
    o->addComponent<Quiet>();
    EXPECT_TRUE(o->sendMessage("Tell", 7));
    EXPECT_TRUE(has("a.Tell7"));
    EXPECT_TRUE(has("b.Tell7"));
    EXPECT_FALSE(o->sendMessage("NoSuchThing"));
}

TEST_F(Traced, RefsGoNullWhenTheTargetIsDestroyed) {
    World w;
    GameObject* o = w.createObject("A");
    Ref<GameObject> ref(o);
    Ref<Recorder> cref(o->addComponent<Recorder>());
    w.destroy(o);
    // destroy() only marks the object: references to it stay valid until the end of the frame,
    // when both the object and the component reference turn null.
    EXPECT_TRUE(ref);
    w.frame(k60);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(cref);
}

TEST_F(Traced, InstantiateCopiesFieldsAndRemapsInnerReferences) {
    struct Pointer : Component {
        Ref<GameObject> target;
        static void describe(TypeBuilder<Pointer>& t) { t.field("target", &Pointer::target); }
    };
    // This type is local to the test, so it is registered by a call here, before the first
    // component of it is added.
    registerComponent<Pointer>("TestPointer");
    World w;
    GameObject* root = w.createObject("Root");
    GameObject* child = w.createObject("Child", root);
    GameObject* outside = w.createObject("Outside");
    auto* p = root->addComponent<Pointer>();
    // The two references cover both cases: this one points inside the copied tree and must lead to
    // the new child, while the child's points outside it and must stay on the original target.
    p->target = child;
    auto* q = child->addComponent<Pointer>();
    q->target = outside;
    root->addComponent<Recorder>()->label = "copied";
    GameObject* copy = w.instantiate(root, Vec3(5, 0, 0), math::fromEuler({0, 90, 0}));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getComponent<Recorder>()->label, "copied");
    // Three checks pin down the remapping: the target is not the original child, it has the
    // child's name, and its parent is the copy.
    EXPECT_NE(copy->getComponent<Pointer>()->target.get(), child);
    EXPECT_EQ(copy->getComponent<Pointer>()->target->name(), "Child");
    EXPECT_EQ(copy->getComponent<Pointer>()->target->parent(), copy);
    EXPECT_EQ(copy->transform().child(0)->getComponent<Pointer>()->target.get(), outside);
    EXPECT_NEAR(copy->transform().position().x, 5.0f, 1e-5f);
    // The source component logged "r.awake", since its label was set afterwards. "copied.awake"
    // can therefore come only from the new one, and shows that fields are copied before awake
    // runs.
    EXPECT_TRUE(has("copied.awake"));
}
