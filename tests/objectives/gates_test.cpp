// The road furniture of the levels with real trigger volumes, real clips and state machines from
// assets/animations and real (headless) audio sources: the army gate's cycle, the checkpost
// barrier, the warning sign, and the checkpoint resume of a military level.
//
// Frames here last one physics step (50 per second), so a body moved between frames is seen
// entering or leaving in the very next frame and times are exact multiples of 0.02 s.
#include "level/level_fixture.h"
#include "objectives/check_point_at_entrance.h"
#include "objectives/check_point_script.h"
#include "objectives/checkpost_trigger.h"
#include "objectives/remove_warning.h"

#include <algorithm>

namespace {

constexpr int64_t kStep = engine::Time::kTicksPerSecond / 50;

// Both fragments must sit in the same captured line, in either order. Callers pass one that names
// the object and one that names the problem, so comparing the count with 1 fails when a report is
// missing and also when it is repeated.
int loggedCount(const std::string& a, const std::string& b) {
    const auto& lines = engine::log::captured();
    return int(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
        return l.find(a) != std::string::npos && l.find(b) != std::string::npos;
    }));
}

// Angles compared along the shorter way round, so 359.99 matches 0.
float angleGap(float got, float want) {
    // The leaf that turns to -100 may be read back as 260. The gap from -100 to 260 is a whole
    // turn, so it counts as 0, where a plain subtraction would give 360. Taking the absolute value
    // makes the direction of the error irrelevant.
    return std::abs(engine::math::deltaAngle(want, got));
}

// Common ground for all the tests below. They share one rhythm: place a body with moveTo(), let
// step(1) deliver the entry or exit, call mark(), then check the state at chosen times with
// until().
struct Furniture : level_test::LevelScene {
    engine::Vec3 away{0, 0, -200};
    // Game seconds at the last mark().
    double markedAt = 0;

    // The order matters. The base class has to build the scene first, and the bus can be parked
    // only after one frame, because a position set earlier would be overwritten by the spawn
    // placement.
    void SetUp() override {
        LevelScene::SetUp();
        // Gates pick their spoken line at random, so a fixed seed keeps the choice the same from
        // run to run.
        world.random().setSeed(7);
        // The level controller puts the bus on its spawn point in the first frame.
        step(1);
        moveTo(bus, away);
    }
    void step(int n) {
        for (int i = 0; i < n; ++i) world.frame(kStep);
    }
    // Call this after the step in which the entry or exit is noticed, because the scripts' delays
    // run from that frame and not from the moment the body was moved.
    void mark() { markedAt = world.time().time(); }
    // Steps until `seconds` of game time have passed since the last mark().
    void until(double seconds) {
        // The target counts from the mark, not from the current time, so until(1.9) followed by
        // until(2.0) advances only the last 0.1 s, which is five frames. A time already past runs
        // no frame at all. The comparison is in whole ticks, which keeps rounding in seconds from
        // building up over many frames.
        const int64_t end = engine::Time::fromSeconds(markedAt + seconds);
        while (world.time().gameTicks() < end) world.frame(kStep);
    }
    // Only changes the position. No trigger sees the body until the caller steps the world.
    void moveTo(engine::GameObject* o, engine::Vec3 at) { o->transform().setPosition(at); }
    // Makes a trigger box without any script; the caller adds the component under test. The box
    // reaches 4 units to either side and 7 along z, so volumes placed 100 apart along x in one
    // test never share a visitor.
    engine::GameObject* volume(const std::string& name, engine::Vec3 at) {
        engine::GameObject* o = obj(name);
        o->transform().setPosition(at);
        auto* box = o->addComponent<engine::BoxCollider>();
        box->setSize({8, 4, 14});
        box->setIsTrigger(true);
        return o;
    }
    // A small body that is not the bus.
    engine::GameObject* crate(const std::string& name, const std::string& tag = "Untagged") {
        engine::GameObject* o = obj(name);
        o->setTag(tag);
        o->addComponent<engine::BoxCollider>()->setSize({1, 1, 1});
        // Without gravity the body stays at the height where it was put, however long a test runs.
        o->addComponent<engine::Rigidbody>()->setUseGravity(false);
        // Parked 40 units beside the bus's parking place, clear of the trigger volumes. A test
        // moves it in only when it wants an entry.
        moveTo(o, away + engine::Vec3(40, 0, 0));
        return o;
    }
    engine::GameObject* child(const std::string& name, engine::GameObject* parent) {
        return world.createObject(name, parent);
    }
};

// A complete gate: a guard with two clips, a barrier and two doors driven by state machines, and
// three voice lines. The barrier's machine runs from the start, while both door machines begin
// disabled and wait for the gate script to switch them on.
struct ArmyGate : Furniture {
    engine::Vec3 gateAt{300, 0, 0};
    CheckPointAtEntrance* entrance = nullptr;
    engine::Animation* guard = nullptr;
    engine::Animator *barrier = nullptr, *doorA = nullptr, *doorB = nullptr;
    engine::GameObject *boom = nullptr, *leafA = nullptr, *leafB = nullptr;
    std::vector<engine::AudioSource*> lines;

    // The state machine sits on the outer object and turns the child named `part`. That child is
    // handed back through `partOut`, since its angle is what the tests measure.
    engine::Animator* machine(const std::string& name, const char* controller, const char* part,
                              engine::GameObject** partOut, bool enabled) {
        engine::GameObject* o = obj(name);
        *partOut = child(part, o);
        auto* a = o->addComponent<engine::Animator>();
        a->setController(controller);
        a->setEnabled(enabled);
        return a;
    }

    void SetUp() override {
        Furniture::SetUp();
        entrance = volume("ArmyGate", gateAt)->addComponent<CheckPointAtEntrance>();
        engine::GameObject* soldier = obj("Guard");
        child("RightArm", soldier);
        child("Body", soldier);
        guard = soldier->addComponent<engine::Animation>();
        // Clips are set by their path, but isPlaying() is asked for the last part only:
        // "guard/gate_pass" is checked as "gate_pass". The idle clip is started here so that the
        // salute has something to replace and the exit something to return to.
        guard->clip = "guard/Take 001";
        guard->clips = {"guard/gate_pass"};
        guard->play();
        barrier = machine("GateBarrier", "gate_barrier", "Arm", &boom, true);
        doorA = machine("DoorA", "gate_door_a", "Leaf", &leafA, false);
        doorB = machine("DoorB", "gate_door_b", "Leaf", &leafB, false);
        entrance->ArmyPerson = soldier;
        entrance->gate = &barrier->gameObject();
        entrance->DoorA = &doorA->gameObject();
        entrance->DoorB = &doorB->gameObject();
        for (int i = 0; i < 3; ++i) {
            auto* line = obj("GateLine" + std::to_string(i))->addComponent<engine::AudioSource>();
            // A line that started by itself would be counted by linesPlaying() and break the
            // checks for silence before the gate speaks.
            line->playOnAwake = false;
            // Long enough that a line started again would show in its playback position.
            line->setClip(engine::AudioClip::find(world, "menu_music"));
            lines.push_back(line);
            entrance->GateOpeneingVoiceOver.push_back(line);
        }
        // Runs after every reference is set, so the gate script's first frame finds a complete
        // gate.
        step(1);
    }
    int linesPlaying() const {
        return int(std::count_if(lines.begin(), lines.end(),
                                 [](engine::AudioSource* s) { return s->isPlaying(); }));
    }
    float boomAngle() const { return boom->transform().localEulerAngles().z; }
    float leafAngle(engine::GameObject* leaf) const {
        return leaf->transform().localEulerAngles().y;
    }
};

// One kind of body driven through the gate. The cycle test runs once for each and expects the same
// result, because this gate does not look at tags.
struct GateVisitor {
    const char* name;
    const char* tag;  // "" for the bus itself
};
void PrintTo(const GateVisitor& v, std::ostream* os) { *os << v.name; }

struct GateCycle : ArmyGate, ::testing::WithParamInterface<GateVisitor> {
    // The crate is made on the first call and reused afterwards, so asking again never adds a
    // second body to the volume.
    engine::GameObject* visitor() {
        if (!*GetParam().tag) return bus;
        if (!visitor_) visitor_ = crate("Visitor", GetParam().tag);
        return visitor_;
    }
    engine::GameObject* visitor_ = nullptr;
};

}  // namespace

// Checks come in pairs around each due time, such as 1.9 and 2.0, to show that a step happens
// neither early nor late. From entry: salute at once, barrier and doors at 2 s, voice line at 3 s.
// From exit: closing at once, doors switched off and flags cleared at 2 s.
TEST_P(GateCycle, SalutesOpensSpeaksClosesAndResetsTheDoors) {
    engine::GameObject* v = visitor();
    step(1);
    moveTo(v, gateAt);
    step(1);
    mark();
    EXPECT_TRUE(entrance->once);
    EXPECT_TRUE(guard->isPlaying("gate_pass"));

    until(1.9);
    EXPECT_EQ(barrier->currentStateName(), "Closed");
    EXPECT_FALSE(doorA->enabled());
    until(2.0);
    EXPECT_TRUE(barrier->getBool("GateOpen"));
    EXPECT_EQ(barrier->currentStateName(), "Raising");
    EXPECT_TRUE(doorA->enabled() && doorB->enabled());
    EXPECT_EQ(doorA->currentStateName(), "Opening");

    until(2.9);
    EXPECT_EQ(linesPlaying(), 0);
    until(3.0);
    EXPECT_EQ(linesPlaying(), 1);
    EXPECT_TRUE(entrance->isPlayedVoiceOver);

    until(4.0);
    EXPECT_EQ(barrier->currentStateName(), "Raised");
    EXPECT_LT(angleGap(boomAngle(), 85), 0.01f);
    EXPECT_LT(angleGap(leafAngle(leafA), 100), 0.01f);
    EXPECT_LT(angleGap(leafAngle(leafB), -100), 0.01f);
    EXPECT_FALSE(guard->isPlaying("gate_pass"));

    moveTo(v, away);
    step(1);
    // From here the times count from the exit.
    mark();
    EXPECT_FALSE(entrance->once);
    EXPECT_TRUE(guard->isPlaying("Take 001"));
    EXPECT_EQ(barrier->currentStateName(), "Lowering");
    EXPECT_TRUE(doorA->getBool("Close"));
    // The doors use different parameter names for the same command, so each has to be checked and
    // cleared under its own.
    EXPECT_TRUE(doorB->getBool("DoorBClose"));
    EXPECT_EQ(doorA->currentStateName(), "Closing");

    until(1.9);
    EXPECT_TRUE(doorA->enabled());
    EXPECT_TRUE(entrance->isPlayedVoiceOver);
    until(2.0);
    // A disabled machine no longer turns its leaf, so the leaves must have finished closing within
    // these 2 s for the angles checked below to be 0.
    EXPECT_FALSE(doorA->enabled() || doorB->enabled());
    EXPECT_FALSE(doorA->getBool("Close") || doorB->getBool("DoorBClose"));
    EXPECT_FALSE(entrance->isPlayedVoiceOver);
    until(3.0);
    EXPECT_EQ(barrier->currentStateName(), "Closed");
    EXPECT_LT(angleGap(boomAngle(), 0), 0.01f);
    EXPECT_LT(angleGap(leafAngle(leafA), 0), 0.01f);
    EXPECT_LT(angleGap(leafAngle(leafB), 0), 0.01f);

    // The next visit goes round again: salute, opening, a line.
    moveTo(v, gateAt);
    step(1);
    mark();
    EXPECT_TRUE(guard->isPlaying("gate_pass"));
    until(3.0);
    // The raising began at 2 s and takes more than one second, so at 3 s the barrier is still on
    // its way; the first visit found it up at 4 s.
    EXPECT_EQ(barrier->currentStateName(), "Raising");
    // The flag was cleared after the exit, otherwise this opening would stay silent. It says more
    // than linesPlaying() here, because the long clip from the first visit may still be sounding.
    EXPECT_TRUE(entrance->isPlayedVoiceOver);
}

INSTANTIATE_TEST_SUITE_P(ArmyGate, GateCycle,
                         ::testing::Values(GateVisitor{"Bus", ""},
                                           GateVisitor{"UntaggedBody", "Untagged"},
                                           GateVisitor{"Car", "Car"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ArmyGate, TwoEntriesBeforeAnExitSaluteAndSpeakOnce) {
    engine::GameObject* second = crate("SecondTruck");
    moveTo(bus, gateAt);
    step(1);
    mark();
    until(1.0);
    // Three units along z from the bus is well within the volume's reach of 7, so this is a second
    // entry while the first body is still inside.
    moveTo(second, gateAt + engine::Vec3(0, 0, 3));
    step(1);
    // The salute runs on from the first entry instead of starting over.
    EXPECT_TRUE(guard->isPlaying("gate_pass"));
    // The salute started with the first entry and has run for about 1.02 s. Had the second entry
    // restarted it, the time would be close to 0.
    EXPECT_GT(guard->time(), 0.99f);

    until(3.0);
    ASSERT_EQ(linesPlaying(), 1);
    engine::AudioSource* spoken =
        *std::find_if(lines.begin(), lines.end(), [](auto* s) { return s->isPlaying(); });
    until(4.5);  // the second opening's line came due at 4 s
    EXPECT_EQ(linesPlaying(), 1);
    EXPECT_TRUE(spoken->isPlaying());
    // The line started at 3 s, so at 4.5 s it has played for 1.5 s. A restart by the second
    // opening would leave only about 0.5 s. The tolerance allows for one frame of 0.02 s.
    EXPECT_NEAR(spoken->time(), 1.5f, 0.03f);
}

// An exit does not cancel an opening that is already pending. The guard goes back to idle at once,
// yet the barrier still rises 2 s after the entry, about a second after the bus has gone, and the
// line is spoken too.
TEST_F(ArmyGate, LeavingWithinTwoSecondsStillOpensWhenTheOpeningComesDue) {
    moveTo(bus, gateAt);
    step(1);
    mark();
    until(1.0);
    moveTo(bus, away);
    step(1);
    EXPECT_TRUE(guard->isPlaying("Take 001"));
    EXPECT_FALSE(barrier->getBool("GateOpen"));
    until(1.9);
    EXPECT_EQ(barrier->currentStateName(), "Closed");
    until(2.0);
    EXPECT_EQ(barrier->currentStateName(), "Raising");
    until(4.0);
    EXPECT_EQ(barrier->currentStateName(), "Raised");
    EXPECT_EQ(linesPlaying(), 1);
}

TEST_F(ArmyGate, EveryLineGetsItsTurnAndAnOpeningSpeaksOnce) {
    std::vector<int> chosen;
    // Twelve fixed seeds give the same twelve picks on every run, so the check that all three
    // lines occur cannot fail by chance.
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        world.random().setSeed(seed);
        // While this flag is set, GateVoiceOvers() says nothing, so each round has to clear it.
        // The second call in the round leaves it set and shows exactly that silence.
        entrance->isPlayedVoiceOver = false;
        entrance->GateVoiceOvers();
        const auto it =
            std::find_if(lines.begin(), lines.end(), [](auto* s) { return s->isPlaying(); });
        ASSERT_NE(it, lines.end());
        chosen.push_back(int(it - lines.begin()));
        (*it)->stop();
        entrance->GateVoiceOvers();
        EXPECT_EQ(linesPlaying(), 0);
    }
    for (int i = 0; i < 3; ++i) EXPECT_NE(std::count(chosen.begin(), chosen.end(), i), 0) << i;
}

TEST_F(ArmyGate, WithTheSoundOffTheGuardStaysSilent) {
    PlayerPrefTags::isSoundOn = false;
    moveTo(bus, gateAt);
    step(1);
    mark();
    // Half a second past the time a line would be due. The raised barrier shows that the opening
    // did run, so the silence comes from the sound setting and not from a gate that never opened.
    until(3.5);
    EXPECT_EQ(linesPlaying(), 0);
    EXPECT_EQ(barrier->currentStateName(), "Raised");
}

TEST_F(Furniture, AGateWithBadReferencesReportsEachOnceAndStillCycles) {
    // One gate with nothing set, one whose objects lack the parts it drives.
    auto* bare = volume("BareGate", {300, 0, 0})->addComponent<CheckPointAtEntrance>();
    auto* hollow = volume("HollowGate", {400, 0, 0})->addComponent<CheckPointAtEntrance>();
    hollow->ArmyPerson = obj("StatueGuard");
    hollow->gate = obj("PaintedBarrier");
    hollow->DoorA = obj("NoDoorA");
    hollow->DoorB = obj("NoDoorB");
    // A list with one empty entry is a different case from the empty list of the bare gate: it is
    // reported by entry number, not as an unset field.
    hollow->GateOpeneingVoiceOver = {engine::Ref<engine::AudioSource>()};
    for (int visit = 0; visit < 2; ++visit)
        for (engine::Vec3 at : {engine::Vec3(300, 0, 0), engine::Vec3(400, 0, 0)}) {
            moveTo(bus, at);
            step(1);
            mark();
            EXPECT_TRUE(bare->once || hollow->once);
            // Staying 3.2 s passes the opening at 2 s and the voice line at 3 s, and the 2.2 s
            // outside pass the door reset. Each delayed step therefore comes due on both visits,
            // and a count of 1 below proves that the second visit reported nothing new.
            until(3.2);
            moveTo(bus, away);
            step(1);
            mark();
            until(2.2);
        }
    for (const char* field : {"ArmyPerson", "gate", "DoorA", "DoorB", "GateOpeneingVoiceOver"})
        EXPECT_EQ(loggedCount("CheckPointAtEntrance on 'BareGate'",
                              std::string("field '") + field + "' is not set"),
                  1)
            << field;
    EXPECT_EQ(loggedCount("'StatueGuard' (ArmyPerson)", "has no animation"), 1);
    EXPECT_EQ(loggedCount("'PaintedBarrier' (gate)", "has no state machine"), 1);
    EXPECT_EQ(loggedCount("'NoDoorB' (DoorB)", "has no state machine"), 1);
    EXPECT_EQ(loggedCount("CheckPointAtEntrance on 'HollowGate'",
                          "GateOpeneingVoiceOver entry 0 is not set; that line stays silent"),
              1);
    EXPECT_FALSE(bare->isPlayedVoiceOver);
}

namespace {

// A barrier with one clip for rising and one for coming down. Nothing plays by itself, so any
// playing clip was started by the trigger.
struct Checkpost : Furniture {
    engine::Vec3 postAt{300, 0, 0};
    CheckpostTrigger* trigger = nullptr;
    engine::Animation* anim = nullptr;
    engine::GameObject* arm = nullptr;
    void SetUp() override {
        Furniture::SetUp();
        trigger = volume("Checkpost", postAt)->addComponent<CheckpostTrigger>();
        engine::GameObject* barrierObject = obj("CheckpostBarrier");
        arm = child("Arm", barrierObject);
        anim = barrierObject->addComponent<engine::Animation>();
        anim->playAutomatically = false;
        anim->clips = {"checkpost/CheckpostAnim", "checkpost/ChekpostCloseAnim"};
        trigger->CheckpostTriger = barrierObject;
    }
    float armAngle() const { return arm->transform().localEulerAngles().z; }
};

}  // namespace

TEST_F(Checkpost, RisesWhileTheBusIsInsideAndComesDownWhenItLeaves) {
    engine::GameObject* other = crate("Tractor", "Car");
    step(1);
    // The test sets only the barrier object; the script finds the animation on it by its first
    // frame.
    EXPECT_EQ(trigger->Anim.get(), anim);

    // The tag "Car" is not enough here, unlike at the army gate, which opens for any body. Both
    // the entry and the exit of this crate must leave the barrier alone.
    moveTo(other, postAt);  // not the bus: nothing moves
    step(10);
    EXPECT_FALSE(anim->isPlaying());
    moveTo(other, away + engine::Vec3(60, 0, 0));
    step(10);
    EXPECT_FALSE(anim->isPlaying());

    moveTo(bus, postAt);
    step(1);
    mark();
    EXPECT_TRUE(anim->isPlaying("CheckpostAnim"));
    until(1.5);
    EXPECT_LT(angleGap(armAngle(), 80), 0.01f);
    until(4.0);  // staying inside keeps it up
    // The rising clip ended long before, so this also shows that the arm keeps its last pose and
    // does not fall back.
    EXPECT_LT(angleGap(armAngle(), 80), 0.01f);

    moveTo(bus, away);
    step(1);
    mark();
    EXPECT_TRUE(anim->isPlaying("ChekpostCloseAnim"));
    until(1.5);
    EXPECT_LT(angleGap(armAngle(), 0), 0.01f);
    EXPECT_FALSE(anim->isPlaying());
}

TEST_F(Furniture, ACheckpostWithoutItsBarrierIsReportedOnce) {
    auto* unset = volume("EmptyPost", {300, 0, 0})->addComponent<CheckpostTrigger>();
    auto* bare = volume("BarePost", {400, 0, 0})->addComponent<CheckpostTrigger>();
    bare->CheckpostTriger = obj("PaintedPole");
    step(1);
    // Moving from one post to the next is an exit from the first and an entry to the second, so
    // with the final move away each post gets both events and may still report only once.
    for (engine::Vec3 at : {engine::Vec3(300, 0, 0), engine::Vec3(400, 0, 0), away}) {
        moveTo(bus, at);
        step(5);
    }
    EXPECT_FALSE(unset->Anim || bare->Anim);
    EXPECT_EQ(loggedCount("CheckpostTrigger on 'EmptyPost'", "'CheckpostTriger' is not set"), 1);
    EXPECT_EQ(loggedCount("CheckpostTrigger on 'BarePost'", "'PaintedPole' has no animation"), 1);
}

TEST_F(Furniture, TheWarningSignGoesOnceTheCarHasReachedIt) {
    engine::GameObject* body = child("CarBody", bus);
    // The tag sits on the child that carries this collider, not on the bus object. The zone reacts
    // to it, while the crate tagged "Bus" below passes unnoticed.
    body->setTag("Car");
    body->addComponent<engine::BoxCollider>()->setSize({2, 2, 8});
    engine::GameObject* sign = obj("WarningSign");
    engine::GameObject* zone = volume("WarningZone", {300, 0, 0});
    zone->addComponent<RemoveWarning>()->warning = sign;
    engine::GameObject* truck = crate("Lorry", "Bus");
    step(1);

    moveTo(truck, {300, 0, 0});  // a "Bus" alone is not the car
    step(5);
    EXPECT_TRUE(sign->activeSelf());
    EXPECT_NE(world.find("WarningZone"), nullptr);

    moveTo(bus, {300, 0, 0});
    step(1);
    EXPECT_FALSE(sign->activeSelf());
    // find() skips inactive objects too, so this shows that the zone is out of play, not
    // necessarily that it was destroyed.
    EXPECT_EQ(world.find("WarningZone"), nullptr);

    // Without a sign set, reaching the zone still clears it, with one report.
    engine::GameObject* bare = volume("BareWarningZone", {500, 0, 0});
    bare->addComponent<RemoveWarning>();
    step(1);
    moveTo(bus, {500, 0, 0});
    step(2);
    EXPECT_EQ(world.find("BareWarningZone"), nullptr);
    EXPECT_EQ(loggedCount("RemoveWarning on 'BareWarningZone'", "'warning' is not set"), 1);
}

namespace {

// The parts start in the opposite state to a resumed level: start truck shown, end truck and
// parking hidden. SetUp takes no step after adding the checkpoint, so a test can still change
// stored values and references before the script first runs.
struct Resume : Furniture {
    CheckPointScript* checkpoint = nullptr;
    engine::GameObject *startTruck = nullptr, *endTruck = nullptr, *finalPosition = nullptr;
    void SetUp() override {
        Furniture::SetUp();
        checkpoint = obj("CheckPoint")->addComponent<CheckPointScript>();
        startTruck = obj("StartTruck");
        endTruck = obj("EndTruck", false);
        finalPosition = obj("FinalParking", false);
        obj("Main Camera");
        checkpoint->StartTruck = startTruck;
        checkpoint->EndTruck = endTruck;
        checkpoint->FinalPostion = finalPosition;
        gs->objectiveText->text = "Take the truck to the boarding point";
        career(2);
    }
};

struct ResumeCase {
    const char* name;
    int status;  // -1: never stored
    bool resumes;
};
void PrintTo(const ResumeCase& c, std::ostream* os) { *os << c.name; }

struct ResumeByStatus : Resume, ::testing::WithParamInterface<ResumeCase> {};

}  // namespace

TEST_P(ResumeByStatus, OnlyAStoredOneResumesPastTheCheckpoint) {
    // Must come before the step, since the script decides in its first frame. For -1 nothing is
    // written, which tests a missing entry rather than a stored number.
    if (GetParam().status >= 0) prefs().setInt("CheckPointStatus", GetParam().status);
    step(1);
    const bool r = GetParam().resumes;
    EXPECT_EQ(startTruck->activeSelf(), !r);
    EXPECT_EQ(endTruck->activeSelf(), r);
    EXPECT_EQ(finalPosition->activeSelf(), r);
    EXPECT_EQ(gs->objectiveText->text, r ? "Transport the military supplies to the destination"
                                         : "Take the truck to the boarding point");
    // Nothing in the game answers the camera's "ChangeTarget"; the engine's line shows it was sent.
    EXPECT_EQ(loggedCount("'ChangeTarget'", "Main Camera"), r ? 1 : 0);
}

// The stored 2 shows that the value must be exactly 1; being other than zero is not enough.
INSTANTIATE_TEST_SUITE_P(Resume, ResumeByStatus,
                         ::testing::Values(ResumeCase{"StoredOne", 1, true},
                                           ResumeCase{"StoredZero", 0, false},
                                           ResumeCase{"NeverStored", -1, false},
                                           ResumeCase{"StoredTwo", 2, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Resume, MissingPartsAreReportedAndTheRestStillResumes) {
    prefs().setInt("CheckPointStatus", 1);
    checkpoint->StartTruck = {};
    checkpoint->FinalPostion = {};
    // An inactive camera cannot be found by name, so the script treats it as absent.
    world.find("Main Camera")->setActive(false);
    // Several frames, so a report repeated each frame would push the counts below above 1.
    step(3);
    EXPECT_TRUE(endTruck->activeSelf());
    // The object still exists, but with its reference cleared the script has no way to show it.
    EXPECT_FALSE(finalPosition->activeSelf());
    EXPECT_EQ(gs->objectiveText->text, "Transport the military supplies to the destination");
    EXPECT_EQ(loggedCount("CheckPointScript on 'CheckPoint'", "'StartTruck' is not set"), 1);
    EXPECT_EQ(loggedCount("CheckPointScript on 'CheckPoint'", "'FinalPostion' is not set"), 1);
    EXPECT_EQ(loggedCount("CheckPointScript on 'CheckPoint'", "no object named 'Main Camera'"), 1);
}
