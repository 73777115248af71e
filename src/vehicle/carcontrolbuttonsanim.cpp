/*
 * Answers press and release hooks by tweening the object passed in. The down and up operations go
 * through turnTo, which has usable reject a null target before the tween dereferences it. Each
 * pair shares an axis and its up operation returns to 0, so a changed axis must be changed in
 * both. Nothing is remembered about a target between calls.
 */
#include "vehicle/carcontrolbuttonsanim.h"

#include "engine/base/log.h"
#include "engine/scene/object.h"
#include "engine/tween/tween.h"

using engine::tween::Axis;

// Gives false for a null target after logging an error, so a hook bound without an object costs a
// log line instead of a null dereference. op is only there to name the operation in that message.
bool carcontrolbuttonsanim::usable(engine::GameObject* target, const char* op) const {
    if (target) return true;
    engine::log::error("carcontrolbuttonsanim on '{}': {} needs the object to turn",
                       gameObject().path(), op);
    return false;
}

// The angle is an end position, not an amount to add: racedown twice still aims for 45 degrees on
// X.
void carcontrolbuttonsanim::turnTo(engine::GameObject* target, const char* op,
                                   engine::tween::Axis axis, float degrees) {
    if (usable(target, op)) engine::tween::rotateTo(*target, axis, degrees, duration);
}

void carcontrolbuttonsanim::describe(engine::TypeBuilder<carcontrolbuttonsanim>& t) {
    using S = carcontrolbuttonsanim;
    t.field("duration", &S::duration)
        .op("racedown", &S::racedown)
        .op("raceup", &S::raceup)
        .op("breakdown", &S::breakdown)
        .op("breakup", &S::breakup)
        .op("leftbuttondown", &S::leftbuttondown)
        .op("leftbuttonup", &S::leftbuttonup)
        .op("rightbuttondown", &S::rightbuttondown)
        .op("rightbuttonup", &S::rightbuttonup)
        .op("handbrakedown", &S::handbrakedown)
        .op("handbrakeup", &S::handbrakeup)
        .op("allbutton", &S::allbutton);
}
BUSLINE_COMPONENT(carcontrolbuttonsanim);

void carcontrolbuttonsanim::racedown(engine::GameObject* target) {
    turnTo(target, "racedown", Axis::X, 45);
}
void carcontrolbuttonsanim::raceup(engine::GameObject* target) {
    turnTo(target, "raceup", Axis::X, 0);
}
void carcontrolbuttonsanim::breakdown(engine::GameObject* target) {
    turnTo(target, "breakdown", Axis::X, 30);
}
void carcontrolbuttonsanim::breakup(engine::GameObject* target) {
    turnTo(target, "breakup", Axis::X, 0);
}
void carcontrolbuttonsanim::leftbuttondown(engine::GameObject* target) {
    turnTo(target, "leftbuttondown", Axis::Y, 45);
}
void carcontrolbuttonsanim::leftbuttonup(engine::GameObject* target) {
    turnTo(target, "leftbuttonup", Axis::Y, 0);
}
void carcontrolbuttonsanim::rightbuttondown(engine::GameObject* target) {
    turnTo(target, "rightbuttondown", Axis::Y, -45);
}
void carcontrolbuttonsanim::rightbuttonup(engine::GameObject* target) {
    turnTo(target, "rightbuttonup", Axis::Y, 0);
}
void carcontrolbuttonsanim::handbrakedown(engine::GameObject* target) {
    turnTo(target, "handbrakedown", Axis::Z, -15);
}
void carcontrolbuttonsanim::handbrakeup(engine::GameObject* target) {
    turnTo(target, "handbrakeup", Axis::Z, 0);
}

// Calls usable itself because turnTo can only rotate to an angle, while this starts from one.
void carcontrolbuttonsanim::allbutton(engine::GameObject* target) {
    if (usable(target, "allbutton")) engine::tween::rotateFrom(*target, Axis::Z, 90, duration);
}
