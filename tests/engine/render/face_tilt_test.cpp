// A flat marker under a parent that turns it, seen by a viewer behind and above: its face leans
// back toward the viewer by the same angle whatever heading the parent gives it, and its tip keeps
// to the parent's heading.
#include "engine/render/face_tilt.h"
#include "engine/scene/object.h"
#include "engine/render/scratch_assets.h"
#include "engine/scene/world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace engine;
using namespace busline_test;

namespace {

struct Marker : ::testing::Test {
    World world;
    GameObject* vehicle = nullptr;
    GameObject* turner = nullptr;
    GameObject* face = nullptr;
    GameObject* camera = nullptr;
    FaceTilt* tilt = nullptr;
    void SetUp() override {
        log::clearCaptured();
        vehicle = world.createObject("Vehicle");
        vehicle->transform().setPosition({100, 0, 50});
        turner = world.createObject("Turner", vehicle);
        turner->transform().setLocalPosition({0, 5, 0});
        face = world.createObject("Face", turner);
        tilt = face->addComponent<FaceTilt>();
        camera = world.createObject("Camera");
        tilt->viewer = camera;
        placeCamera(40);
    }
    // The chase camera: 10 m behind the vehicle heading `heading`, 7 m up.
    void placeCamera(float heading) {
        vehicle->transform().setEulerAngles({0, heading, 0});
        camera->transform().setPosition(vehicle->transform().position() -
                                        vehicle->transform().forward() * 10.0f + Vec3(0, 7, 0));
    }
    // Degrees the face's normal leans from upright toward the camera's place on the ground.
    float leanToCamera() const {
        Vec3 toCamera = camera->transform().position() - face->transform().position();
        toCamera.y = 0;
        toCamera = glm::normalize(toCamera);
        const Vec3 up = face->transform().up();
        // Leaning sideways to the line of sight would show the face askew.
        EXPECT_NEAR(glm::dot(up, glm::cross(math::kUp, toCamera)), 0.0f, 1e-5f);
        return std::atan2(glm::dot(up, toCamera), up.y) * math::kRad2Deg;
    }
    float tipHeading() const { return math::heading(face->transform().forward()); }
};

}  // namespace

TEST_F(Marker, LeansTowardTheCameraAtEveryHeading) {
    // Headings of the target from the vehicle (heading 40), the one behind it included. Seen from
    // above the leaned tip keeps the parent's heading exactly ahead, abeam and behind, and within
    // a few degrees between them.
    struct Case {
        float fromVehicle;
        float tol;
    };
    for (Case c : {Case{0, 1e-3f}, Case{90, 1e-3f}, Case{180, 1e-3f}, Case{-90, 1e-3f}, Case{45, 9},
                   Case{150, 9}, Case{-135, 9}}) {
        SCOPED_TRACE(c.fromVehicle);
        // The parent also dips toward a target on the ground; only its heading counts.
        turner->transform().setLocalEulerAngles({12, c.fromVehicle, 0});
        runFrames(world, 1);
        EXPECT_NEAR(leanToCamera(), 30.0f, 1e-3f);
        EXPECT_NEAR(math::deltaAngle(tipHeading(), 40 + c.fromVehicle), 0.0f, c.tol);
    }
    // Pointing at the camera, the tip dips toward it.
    turner->transform().setLocalEulerAngles({0, 180, 0});
    runFrames(world, 1);
    EXPECT_LT(face->transform().forward().y, -0.4f);
}

TEST_F(Marker, FollowsTheCameraRoundAndANewAngle) {
    turner->transform().setEulerAngles({0, 220, 0});
    runFrames(world, 1);
    EXPECT_NEAR(leanToCamera(), 30.0f, 1e-3f);
    // The camera swings round to the vehicle's front, as behind a bus that backs up.
    camera->transform().setPosition(vehicle->transform().position() +
                                    vehicle->transform().forward() * 10.0f + Vec3(0, 7, 0));
    tilt->angle = 50;
    EXPECT_NEAR(leanToCamera(), -30.0f, 1e-3f);  // not before its step
    runFrames(world, 1);
    EXPECT_NEAR(leanToCamera(), 50.0f, 1e-3f);
    EXPECT_NEAR(math::deltaAngle(tipHeading(), 220.0f), 0.0f, 1e-3f);
}

TEST_F(Marker, KeepsTheLastHeadingsWhileEitherIsUndefined) {
    turner->transform().setEulerAngles({0, 130, 0});
    runFrames(world, 1);
    // The parent points straight down and the camera stands right above the marker.
    turner->transform().setEulerAngles({90, 0, 0});
    camera->transform().setPosition(face->transform().position() + Vec3(0, 6, 0));
    runFrames(world, 1);
    EXPECT_NEAR(math::deltaAngle(tipHeading(), 130.0f), 0.0f, 1e-3f);
    placeCamera(40);
    EXPECT_NEAR(leanToCamera(), 30.0f, 1e-3f);
}

TEST_F(Marker, WithoutAViewerItLeansTowardWorldMinusZAndSaysSoOnce) {
    tilt->viewer = nullptr;
    placeCamera(0);
    turner->transform().setEulerAngles({0, -90, 0});
    runFrames(world, 3);
    EXPECT_NEAR(leanToCamera(), 30.0f, 1e-3f);
    EXPECT_NEAR(math::deltaAngle(tipHeading(), -90.0f), 0.0f, 1e-3f);
    const auto& lines = log::captured();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) {
                                return l.find("FaceTilt on 'Vehicle/Turner/Face'") !=
                                           std::string::npos &&
                                       l.find("'viewer' is not set") != std::string::npos;
                            }),
              1);
}
