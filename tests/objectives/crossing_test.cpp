// The level crossing with a real trigger volume, the bus's real snow sensor (a child collider of
// the bus beside its "Bus" body) and real barrier clips from assets/animations.
//
// Frames here last one physics step (50 per second), so a body moved between frames is seen
// entering in the very next frame and times are exact multiples of 0.02 s.
#include "engine/anim/animation.h"
#include "level/level_fixture.h"
#include "objectives/train_movement.h"

#include <algorithm>

namespace {

constexpr int64_t kStep = engine::Time::kTicksPerSecond / 50;

int loggedCount(const std::string& a, const std::string& b) {
    const auto& lines = engine::log::captured();
    return int(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
        return l.find(a) != std::string::npos && l.find(b) != std::string::npos;
    }));
}

struct Crossing : level_test::LevelScene {
    engine::Vec3 away{0, 0, -200}, crossingAt{300, 0, 0};
    TrainMovement* crossing = nullptr;
    engine::GameObject* train = nullptr;
    engine::Animation *barrier1 = nullptr, *barrier2 = nullptr;
    double markedAt = 0;

    void SetUp() override {
        LevelScene::SetUp();
        engine::GameObject* sensor = world.createObject("SnowSensor", bus);
        sensor->setTag("snow");
        sensor->addComponent<engine::BoxCollider>()->setSize({1, 1, 1});
        step(1);  // the controller puts the bus on its spawn point in the first frame
        bus->transform().setPosition(away);

        engine::GameObject* volume = obj("CrossingTrigger");
        volume->transform().setPosition(crossingAt);
        auto* box = volume->addComponent<engine::BoxCollider>();
        box->setSize({10, 4, 16});
        box->setIsTrigger(true);
        crossing = volume->addComponent<TrainMovement>();
        train = obj("Train", false);
        crossing->Train = train;
        barrier1 = barrier("Barrier1");
        barrier2 = barrier("Barrier2");
        crossing->Barrier1 = &barrier1->gameObject();
        crossing->Barrier2 = &barrier2->gameObject();
        step(1);
    }
    engine::Animation* barrier(const std::string& name) {
        engine::GameObject* o = obj(name);
        world.createObject("Arm", o);
        auto* anim = o->addComponent<engine::Animation>();
        anim->clip = "barrier_raise";
        anim->playAutomatically = false;
        return anim;
    }
    void step(int n) {
        for (int i = 0; i < n; ++i) world.frame(kStep);
    }
    void moveTo(engine::GameObject* o, engine::Vec3 at) {
        o->transform().setPosition(at);
        step(1);
    }
    // The bus drives in; the time of the entry is the mark the waits count from.
    void arrive() {
        moveTo(bus, crossingAt);
        markedAt = world.time().time();
    }
    void leave() { moveTo(bus, away); }
    void until(double seconds) {
        const int64_t end = engine::Time::fromSeconds(markedAt + seconds);
        while (world.time().gameTicks() < end) world.frame(kStep);
    }
    float armAngle(engine::Animation* b) const {
        return b->gameObject().transform().child(0)->transform().localEulerAngles().z;
    }
    bool barriersPlaying() const { return barrier1->isPlaying() && barrier2->isPlaying(); }
    bool barriersStill() const { return !barrier1->isPlaying() && !barrier2->isPlaying(); }
};

}  // namespace

TEST_F(Crossing, TheTrainPassesAndTheBarriersOpenTwelveSecondsLater) {
    // Bodies that are not the bus's snow sensor cross unnoticed, the bus's own "Bus" box too.
    engine::GameObject* van = obj("Van");
    van->setTag("Car");
    van->addComponent<engine::BoxCollider>()->setSize({2, 2, 4});
    van->addComponent<engine::Rigidbody>()->setUseGravity(false);
    moveTo(van, crossingAt);
    step(10);
    EXPECT_FALSE(train->activeSelf());
    EXPECT_FALSE(crossing->isInvoking("OpenBarrier"));
    moveTo(van, away + engine::Vec3(50, 0, 0));

    arrive();
    EXPECT_TRUE(train->activeSelf());
    until(3.0);
    leave();  // leaving changes nothing
    until(11.9);
    EXPECT_TRUE(train->activeSelf());
    EXPECT_TRUE(barriersStill());
    EXPECT_FLOAT_EQ(armAngle(barrier1), 0);

    until(12.0);
    EXPECT_FALSE(train->activeSelf());
    EXPECT_TRUE(barriersPlaying());
    until(13.5);
    EXPECT_NEAR(armAngle(barrier1), 80, 0.01f);
    EXPECT_NEAR(armAngle(barrier2), 80, 0.01f);
    EXPECT_FALSE(crossing->isInvoking("OpenBarrier"));
}

TEST_F(Crossing, ArrivingAgainWhileTheTrainPassesOpensTheBarriersASecondTime) {
    arrive();
    until(5.0);
    leave();
    moveTo(bus, crossingAt);  // the second entry, 5 s after the first
    EXPECT_TRUE(train->activeSelf());
    EXPECT_TRUE(barriersStill());

    until(11.9);
    EXPECT_TRUE(train->activeSelf());
    until(12.0);
    EXPECT_FALSE(train->activeSelf());
    EXPECT_TRUE(barriersPlaying());
    until(16.9);
    EXPECT_TRUE(barriersStill());  // the opening clip is over
    EXPECT_NEAR(armAngle(barrier1), 80, 0.01f);
    until(17.04);  // the second opening comes due 12 s after the second entry
    EXPECT_TRUE(barriersPlaying());
    EXPECT_LT(barrier1->time(), 0.1f);
    EXPECT_FALSE(train->activeSelf());
}

TEST_F(Crossing, ArrivingAfterTheBarriersOpenedShowsTheTrainAndOpensThemAgain) {
    arrive();
    until(12.0);
    leave();
    until(15.0);
    ASSERT_FALSE(train->activeSelf());

    arrive();
    EXPECT_TRUE(train->activeSelf());
    until(11.9);
    EXPECT_TRUE(train->activeSelf());
    EXPECT_TRUE(barriersStill());
    until(12.0);
    EXPECT_FALSE(train->activeSelf());
    EXPECT_TRUE(barriersPlaying());
}

TEST_F(Crossing, MissingPartsAreReportedOnceAndTheRestStillWorks) {
    // One crossing with nothing set; one whose first barrier has no clip to play.
    auto bare = [&](const std::string& name, engine::Vec3 at) {
        engine::GameObject* o = obj(name);
        o->transform().setPosition(at);
        auto* box = o->addComponent<engine::BoxCollider>();
        box->setSize({10, 4, 16});
        box->setIsTrigger(true);
        return o->addComponent<TrainMovement>();
    };
    TrainMovement* empty = bare("EmptyCrossing", {500, 0, 0});
    TrainMovement* half = bare("HalfCrossing", {700, 0, 0});
    engine::GameObject* halfTrain = obj("HalfTrain", false);
    half->Train = halfTrain;
    half->Barrier1 = obj("PaintedBarrier");
    half->Barrier2 = &barrier2->gameObject();
    step(1);
    for (int visit = 0; visit < 2; ++visit) {
        moveTo(bus, {500, 0, 0});
        markedAt = world.time().time();
        until(12.5);
        moveTo(bus, {700, 0, 0});
        EXPECT_TRUE(halfTrain->activeSelf());
        markedAt = world.time().time();
        until(12.0);
        EXPECT_FALSE(halfTrain->activeSelf());
        EXPECT_TRUE(barrier2->isPlaying());
        leave();
    }
    EXPECT_FALSE(empty->isInvoking("OpenBarrier"));
    for (const char* field : {"Train", "Barrier1", "Barrier2"})
        EXPECT_EQ(loggedCount("TrainMovement on 'EmptyCrossing'",
                              std::string("field '") + field + "' is not set"),
                  1)
            << field;
    EXPECT_EQ(loggedCount("'PaintedBarrier' (Barrier1)", "has no animation"), 1);
    EXPECT_EQ(loggedCount("TrainMovement on 'HalfCrossing'", "is not set"), 0);
}
