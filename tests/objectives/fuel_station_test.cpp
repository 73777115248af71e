// The fuel station with a real trigger volume: the bus is moved in and out and the world is
// stepped through the filling sequence, with the level's countdown and fuel gauge running.
#include "engine/render/mesh_renderer.h"
#include "level/zone_fixture.h"
#include "objectives/gas_filling_handler.h"

namespace {

struct FuelStation : level_test::ZoneScene {
    engine::Vec3 stationAt{300, 0, 0};
    GasFillingHandler* station = nullptr;

    GasFillingHandler* makeStation(const std::string& name, engine::Vec3 at) {
        engine::GameObject* o = volume(name, at);
        o->addComponent<engine::MeshRenderer>();
        auto* s = o->addComponent<GasFillingHandler>();
        s->gasfilling = widget<engine::Image>(name + "Bar");
        s->gasBar = obj(name + "BarGroup", false);
        s->animCamera = obj(name + "Camera", false);
        s->BusCamera = obj("BusCamera");
        s->bus = bus;
        s->xpText = widget<engine::Text>(name + "Cash");
        s->NotEnoughCash = obj(name + "NotEnoughCash", false);
        return s;
    }
    void SetUp() override {
        ZoneScene::SetUp();
        station = makeStation("Station", stationAt);
    }
    // A career level counting down, with `cash`, the bus parked away from the station.
    void play(int cash) {
        career(1);
        prefs().setInt("XP", cash);
        frames(1);
        gs->okButtonClicked();
        moveBus(away);
        gs->totalTime = 20;
        gs->GasFiller->setFillAmount(0.5f);
    }
    bool held() const { return bus->getComponent<engine::Rigidbody>()->isKinematic(); }
    bool open() const {
        return station->gameObject().getComponent<engine::BoxCollider>()->enabled();
    }
};

}  // namespace

TEST_F(FuelStation, WithExactlyThePriceTheBusIsHeldFilledGivenTimeAndChargedLast) {
    play(100);
    const double t0 = moveBus(stationAt);
    const float timeAtEntry = gs->totalTime;

    runTo(t0 + 1.9);
    EXPECT_FALSE(held());
    EXPECT_FALSE(active(station->animCamera));
    EXPECT_TRUE(active(station->BusCamera));
    EXPECT_FALSE(active(station->gasBar));

    runTo(t0 + 2.0);  // the filling scene
    EXPECT_TRUE(held());
    EXPECT_TRUE(station->once);
    EXPECT_TRUE(active(station->animCamera));
    EXPECT_FALSE(active(station->BusCamera));
    EXPECT_TRUE(active(station->gasBar));

    runTo(t0 + 5.2);  // the bar grows at 0.3 a second while the bus stays
    EXPECT_GT(station->gasfilling->fillAmount(), 0.9f);
    EXPECT_LT(station->gasfilling->fillAmount(), 1.0f);
    runTo(t0 + 5.5);
    EXPECT_EQ(station->gasfilling->fillAmount(), 1.0f);

    runTo(t0 + 6.9);  // the countdown and the fuel kept running through the scene
    EXPECT_NEAR(gs->totalTime, timeAtEntry - 6.9f, 1e-3f);
    EXPECT_LT(gs->GasFiller->fillAmount(), 0.5f);
    EXPECT_TRUE(held());

    runTo(t0 + 7.0);  // full tank, 50 s more, cameras back, the station closed
    EXPECT_EQ(gs->GasFiller->fillAmount(), 1.0f);
    EXPECT_NEAR(gs->totalTime, timeAtEntry - 7 + 50, 1e-3f);
    EXPECT_FALSE(held());
    EXPECT_FALSE(active(station->animCamera));
    EXPECT_TRUE(active(station->BusCamera));
    EXPECT_EQ(station->gasfilling->fillAmount(), 0.0f);
    EXPECT_FALSE(open());
    EXPECT_FALSE(station->gameObject().getComponent<engine::MeshRenderer>()->enabled());

    runTo(t0 + 7.9);
    EXPECT_EQ(prefs().getInt("XP"), 100);
    EXPECT_TRUE(active(station->gasBar));
    runTo(t0 + 8.0);  // the charge
    EXPECT_EQ(prefs().getInt("XP"), 0);
    EXPECT_EQ(station->xp, 0);
    EXPECT_EQ(station->xpText->text, "0");
    EXPECT_FALSE(active(station->gasBar));
    EXPECT_FALSE(station->once);
    EXPECT_NEAR(gs->totalTime, timeAtEntry + 42, 1e-3f);  // about 62 of the 20 left at entry
}

TEST_F(FuelStation, WithoutThePriceANoticeShowsForFourSecondsAndTheStationStaysOpen) {
    play(99);
    const double t0 = moveBus(stationAt);
    EXPECT_TRUE(active(station->NotEnoughCash));
    runTo(t0 + 3.9);
    EXPECT_TRUE(active(station->NotEnoughCash));
    runTo(t0 + 4.0);
    EXPECT_FALSE(active(station->NotEnoughCash));

    wait(5);  // long past when a filling would have given fuel and time
    EXPECT_FALSE(held());
    EXPECT_LT(gs->GasFiller->fillAmount(), 0.5f);
    EXPECT_LT(gs->totalTime, 20 - 9.0f);
    EXPECT_EQ(prefs().getInt("XP"), 99);
    EXPECT_EQ(station->gasfilling->fillAmount(), 0.0f);
    EXPECT_TRUE(open());

    // Back with enough cash, the same station fills.
    prefs().setInt("XP", 150);
    moveBus(away);
    const double t1 = moveBus(stationAt);
    EXPECT_FALSE(active(station->NotEnoughCash));
    runTo(t1 + 2.0);
    EXPECT_TRUE(held());
    runTo(t1 + 8.0);
    EXPECT_EQ(prefs().getInt("XP"), 50);
    EXPECT_GT(gs->GasFiller->fillAmount(), 0.99f);  // full a second ago
}

TEST_F(FuelStation, DrivingOutAndBackInDuringTheFillingChargesAndAddsTimeOnce) {
    play(300);
    const double t0 = moveBus(stationAt);
    const float timeAtEntry = gs->totalTime;
    runTo(t0 + 1);
    moveBus(away);
    moveBus(stationAt);  // again before the first sequence has closed the station
    runTo(t0 + 3.5);
    moveBus(away);
    moveBus(stationAt);  // and again while the bus is held
    runTo(t0 + 12);
    EXPECT_EQ(prefs().getInt("XP"), 200);
    EXPECT_NEAR(gs->totalTime, timeAtEntry - 12 + 50, 1e-3f);
    EXPECT_FALSE(held());
    EXPECT_TRUE(active(station->BusCamera));

    // Closed: later visits do nothing.
    moveBus(away);
    moveBus(stationAt);
    wait(10);
    EXPECT_EQ(prefs().getInt("XP"), 200);
    EXPECT_FALSE(active(station->NotEnoughCash));
    EXPECT_FALSE(held());
}

TEST_F(FuelStation, CashSpentDuringTheFillingIsNeverTakenBelowZero) {
    play(100);
    const double t0 = moveBus(stationAt);
    runTo(t0 + 4);
    prefs().setInt("XP", 30);
    runTo(t0 + 8);
    EXPECT_EQ(prefs().getInt("XP"), 30);
    EXPECT_EQ(station->xpText->text, "30");
    EXPECT_EQ(logCount("'Station'", "no longer covers the price"), 1);
}

TEST_F(FuelStation, ASecondStationTestsTheCashTheFirstOneLeft) {
    GasFillingHandler* second = makeStation("SecondStation", {400, 0, 0});
    play(150);
    const double t0 = moveBus(stationAt);
    runTo(t0 + 8);
    EXPECT_EQ(prefs().getInt("XP"), 50);
    const float fuel = gs->GasFiller->fillAmount();
    const float time = gs->totalTime;
    const double t1 = moveBus({400, 0, 0});
    EXPECT_TRUE(active(second->NotEnoughCash));
    runTo(t1 + 9);
    EXPECT_EQ(prefs().getInt("XP"), 50);
    EXPECT_LT(gs->GasFiller->fillAmount(), fuel);
    EXPECT_LT(gs->totalTime, time);
    EXPECT_FALSE(held());
}

TEST_F(FuelStation, MissingReferencesAreReportedOnceAndNothingCrashes) {
    engine::GameObject* group = obj("Level2");
    engine::GameObject* bare = volume("BareStation", {400, 0, 0}, group);
    bare->addComponent<GasFillingHandler>();
    play(100);
    const double t0 = moveBus({400, 0, 0});
    runTo(t0 + 10);
    moveBus(away);
    moveBus({400, 0, 0});
    wait(10);
    for (const char* problem :
         {"field 'gasfilling'", "field 'gasBar'", "field 'animCamera'", "field 'BusCamera'",
          "field 'bus'", "field 'xpText'", "field 'NotEnoughCash'",
          "needs its own BoxCollider and MeshRenderer"}) {
        SCOPED_TRACE(problem);
        EXPECT_EQ(logCount("'Level2/BareStation'", problem), 1);
    }
    // What needs no missing reference still happens: the time is given and the price taken.
    EXPECT_EQ(prefs().getInt("XP"), 0);
    EXPECT_GT(gs->totalTime, 40);
}
