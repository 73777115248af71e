// Scenario commands and probes for the UI and the keyboard. Every pointer command goes through the
// event system exactly as a finger would (queued on Input, delivered at the next frame's input
// point), so a script can only press what a player could: `click`, `press`, `hold` and `drag`
// fail when their widget is inactive, not interactable or covered at the point they touch.
// Each command runs the frames its events need (one per step), so the next line sees the result.
#include "engine/input/input.h"
#include "engine/registry/registry.h"
#include "engine/scenario/extensions.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

#include <fmt/format.h>

#include <cmath>

namespace engine::scenario {
namespace {

using nlohmann::json;

// The pointer a script uses next: the lowest id no finger holds.
int freePointer(const EventSystem& es) {
    // Counts up past the ids that are down: with 0 and 1 held it returns 2. A press that is only
    // queued is not down yet, so a command must run a frame before another id is asked for.
    int id = 0;
    while (es.isPointerDown(id)) ++id;
    return id;
}

// Nothing reacts to the event until a frame runs, so a caller runs one after its last queue().
void queue(Host& host, int id, PointerPhase phase, Vec2 at) {
    host.world().system<Input>().pointerEvent(id, phase, at);
}

// What a finger aiming at `o` (at `offset` from its centre) would press, after checking that it
// can: the object is active, it or an ancestor handles pointers, a button is interactable, and
// nothing covers the point.
struct Aim {
    // The object that takes the press, which may be an ancestor of the one the script named.
    GameObject* handler = nullptr;
    // In screen pixels, with the offset already added.
    Vec2 at{0};
};

// Throws at the first check that fails, so a returned Aim has a handler and a point where the
// raycast reached it. It queues nothing, and the result describes the layout of this moment: use
// it before more frames run.
Aim aimAt(Host& host, GameObject& o, const char* command, Vec2 offset = Vec2(0)) {
    if (!o.activeInHierarchy())
        throw ExpectationFailed(fmt::format("{}: '{}' is not active", command, o.path()));
    GameObject* handler = EventSystem::handlerOf(&o);
    if (!handler)
        throw ExpectationFailed(fmt::format(
            "{}: '{}' has no enabled Button or PointerHooks to press", command, o.path()));
    // A disabled Button is passed over here, since the handler may be taking the press through its
    // PointerHooks, where `interactable` has no say.
    if (auto* b = handler->getComponent<Button>(); b && b->isActiveAndEnabled() && !b->interactable)
        throw ExpectationFailed(
            fmt::format("{}: '{}' is not interactable", command, handler->path()));
    // Must come before corners(), which reads the transforms that this layout writes.
    auto rect = ui::layOut(o);
    if (!rect) throw ExpectationFailed(fmt::format("{}: '{}' is on no canvas", command, o.path()));
    Vec2 at = ui::center(ui::corners(o, *rect)) + offset;
    EventSystem& es = host.world().system<EventSystem>();
    GameObject* hit = es.raycast(at);
    // Compares handlers, not graphics: the point may land on a label inside the button, and that
    // still presses the button. Which of the two errors follows depends on whether anything was
    // hit at all.
    if (EventSystem::handlerOf(hit) != handler) {
        if (hit)
            throw ExpectationFailed(fmt::format("{}: '{}' is covered by '{}' at ({}, {})", command,
                                                o.path(), hit->path(), at.x, at.y));
        throw ExpectationFailed(
            fmt::format("{}: nothing under ({}, {}) catches the pointer for '{}'", command, at.x,
                        at.y, o.path()));
    }
    return {handler, at};
}

// Down and Up are queued in that order before the single frame runs, so no finger is left on the
// widget when the command returns.
void clickAt(Host& host, GameObject& o, const char* command) {
    Aim aim = aimAt(host, o, command);
    int id = freePointer(host.world().system<EventSystem>());
    queue(host, id, PointerPhase::Down, aim.at);
    queue(host, id, PointerPhase::Up, aim.at);
    host.runFrames(1);
}

void click(Host& host, const Args& args) {
    clickAt(host, host.object(args.text("click")), "click");
}

// Tells whether a binding's stored argument is the one the script asks for. Null matches an empty
// argument, a string matches an object reference by name or by path, and anything else is
// converted to a Value and compared.
bool argMatches(const Value& bound, const json& want, World& world) {
    if (want.is_null()) return isEmpty(bound);
    // Gives nothing for other kinds of value, which sends them to the exact comparison at the end.
    auto number = [](const Value& v) -> std::optional<double> {
        if (auto* i = std::get_if<int>(&v)) return *i;
        if (auto* f = std::get_if<float>(&v)) return *f;
        return std::nullopt;
    };
    // Decided here for good when an object is bound and a string is wanted: an empty reference
    // matches no string.
    if (auto* r = std::get_if<Ref<GameObject>>(&bound); r && want.is_string())
        return *r &&
               ((*r)->name() == want.get<std::string>() || (*r)->path() == want.get<std::string>());
    Value v = valueFromJson(want, &world);
    auto a = number(bound), b = number(v);
    // Lets an int 3 match a float 3.0, which the comparison below would deny because the two are
    // different alternatives of the variant.
    if (a && b) return std::abs(*a - *b) < 1e-6;
    return bound == v;
}

// On a drawn canvas, at least partly on screen, and showing a graphic of its own or below it.
bool visible(Button& b) {
    GameObject& o = b.gameObject();
    Canvas* canvas = ui::rootCanvas(o);
    if (!canvas || !canvas->isActiveAndEnabled()) return false;
    auto rect = ui::layOut(o);
    if (!rect) return false;
    ScreenCorners c = ui::corners(o, *rect);
    Vec2 screen = b.world().system<Input>().screenSize();
    // Takes the bounding box of all four corners, because rotation or a negative scale can make
    // any of them the leftmost or the lowest.
    float x0 = std::min({c[0].x, c[1].x, c[2].x, c[3].x}),
          x1 = std::max({c[0].x, c[1].x, c[2].x, c[3].x});
    float y0 = std::min({c[0].y, c[1].y, c[2].y, c[3].y}),
          y1 = std::max({c[0].y, c[1].y, c[2].y, c[3].y});
    // Touching the edge is not enough: on a screen 800 wide a box with x0 = 800 is out, while one
    // with x0 = 799 still counts.
    if (x1 <= 0 || y1 <= 0 || x0 >= screen.x || y0 >= screen.y) return false;
    for (Graphic* g : o.getComponentsInChildren<Graphic>())
        if (g->isActiveAndEnabled()) return true;
    return false;
}

// Finds a button by what it does instead of by its name. A malformed spec or an unknown type or
// operation is a ScriptError, a mistake in the script itself; no match or several matches is an
// ExpectationFailed, as that depends on the state of the world.
void clickOp(Host& host, const Args& args) {
    std::string spec = args.text("click_op");
    size_t dot = spec.find('.');
    // The first dot splits the text and both sides need a character: ".go" fails with dot = 0, and
    // "Menu." fails because dot + 1 is its size, 5.
    if (dot == std::string::npos || dot == 0 || dot + 1 == spec.size())
        throw ScriptError(fmt::format("click_op: expected \"Type.operation\", found \"{}\"", spec));
    std::string type = spec.substr(0, dot), op = spec.substr(dot + 1);
    const TypeInfo* info = Registry::instance().find(type);
    if (!info) throw ScriptError(fmt::format("click_op: unknown component type '{}'", type));
    // Checked before the search, so that a misspelt operation is not reported as a missing button.
    if (!info->op(op))
        throw ScriptError(fmt::format("click_op: {} has no operation '{}'", type, op));
    // Kept apart from the value, because null is itself something to ask for: leaving `arg` out
    // accepts any argument, while argMatches() takes null to mean an empty one.
    bool withArg = args.has("arg");
    const json wanted = args.json("arg");
    World& world = host.world();
    std::vector<Button*> found;
    for (Button* b : world.findObjectsOfType<Button>()) {
        // Covered or non-interactable buttons still count as matches here; clickAt() refuses them
        // later with an error that says why.
        if (!b->isActiveAndEnabled() || !visible(*b)) continue;
        for (const OpBinding& binding : b->onClick)
            if (binding.calls(type, op) && (!withArg || argMatches(binding.arg, wanted, world))) {
                found.push_back(b);
                // Adds a button once even when several of its bindings match; otherwise a single
                // button would be reported as ambiguous.
                break;
            }
    }
    std::string what = withArg ? fmt::format("{} with {}", spec, shownValue(wanted)) : spec;
    if (found.empty())
        throw ExpectationFailed(fmt::format("click_op: no active, visible button calls {}", what));
    if (found.size() > 1) {
        std::string names;
        for (Button* b : found)
            names += (names.empty() ? "'" : ", '") + b->gameObject().path() + "'";
        throw ExpectationFailed(
            fmt::format("click_op: {} buttons call {}: {}", found.size(), what, names));
    }
    clickAt(host, found.front()->gameObject(), "click_op");
}

// Leaves the finger down when it returns. The callers need not keep the id, as releaseObject()
// finds the pointer again through the handler.
int pressAt(Host& host, GameObject& o, const char* command) {
    Aim aim = aimAt(host, o, command);
    EventSystem& es = host.world().system<EventSystem>();
    // Asked of the handler, so two widgets inside one button count as the same control. A second
    // finger on it would be ambiguous for releaseObject(), which looks up a single pointer.
    if (auto held = es.pointerPressing(*aim.handler))
        throw ScriptError(fmt::format("{}: '{}' is already held by pointer {}", command,
                                      aim.handler->path(), *held));
    int id = freePointer(es);
    queue(host, id, PointerPhase::Down, aim.at);
    host.runFrames(1);
    return id;
}

// Does not go through aimAt(): a finger that is already down can lift even if its widget has been
// covered since.
void releaseObject(Host& host, GameObject& o, const char* command) {
    EventSystem& es = host.world().system<EventSystem>();
    GameObject* handler = EventSystem::handlerOf(&o);
    // A widget without a handler ends in the same error as one that is not pressed.
    std::optional<int> id = handler ? es.pointerPressing(*handler) : std::nullopt;
    if (!id) throw ScriptError(fmt::format("{}: '{}' is not being pressed", command, o.path()));
    // Lifts where the pointer is now, not at the widget's centre, so the release adds no movement
    // of its own.
    queue(host, *id, PointerPhase::Up, es.pointerPosition(*id).value_or(Vec2(0)));
    host.runFrames(1);
}

void press(Host& host, const Args& args) {
    pressAt(host, host.object(args.text("press")), "press");
}

void release(Host& host, const Args& args) {
    releaseObject(host, host.object(args.text("release")), "release");
}

void hold(Host& host, const Args& args) {
    GameObject& o = host.object(args.text("hold"));
    pressAt(host, o, "hold");
    // The frame that pressAt() ran with the finger down comes on top of this time.
    host.runSeconds(args.get<double>("for"));
    releaseObject(host, o, "hold");
}

void drag(Host& host, const Args& args) {
    GameObject& o = host.object(args.text("drag"));
    const std::vector<Vec2> path = args.get<std::vector<Vec2>>("path");
    // Needs at least one point in the path. Only this first point has to reach the widget; the
    // later ones may leave it or pass over others.
    Aim aim = aimAt(host, o, "drag", path.front());
    // Takes the offset out again to get the centre as it was at the press. All later points are
    // measured from it, so a widget that follows the finger does not bend the path: centre (400,
    // 300) and point (50, 0) give (450, 300).
    Vec2 centre = aim.at - path.front();
    EventSystem& es = host.world().system<EventSystem>();
    int id = freePointer(es);
    queue(host, id, PointerPhase::Down, aim.at);
    host.runFrames(1);
    // Point 0 was the press. With a single point the loop is skipped and the finger lifts where it
    // went down. Each move gets its own frame, so the widget sees every point as a separate step.
    for (size_t i = 1; i < path.size(); ++i) {
        queue(host, id, PointerPhase::Move, centre + path[i]);
        host.runFrames(1);
    }
    queue(host, id, PointerPhase::Up, centre + path.back());
    host.runFrames(1);
}

// The mouse, its button up, moves onto the widget's centre (which must be reachable there).
void hover(Host& host, const Args& args) {
    Aim aim = aimAt(host, host.object(args.text("hover")), "hover");
    // The mouse has an id of its own; those from freePointer() stand for fingers.
    queue(host, EventSystem::kMousePointer, PointerPhase::Move, aim.at);
    host.runFrames(1);
}

void focus(Host& host, const Args& args) {
    host.world().system<Input>().focusEvent(args.get<bool>("focus"));
    host.runFrames(1);
}

void key(Host& host, const Args& args) {
    // Sends one change of the key only: a full stroke takes two commands, `down` true and then
    // false, with a frame run after each.
    host.world().system<Input>().keyEvent(args.text("key"), args.get<bool>("down"));
    host.runFrames(1);
}

// Looks on the object first and then below it, so a probe can name a button and read the label
// inside. The error text calls any T other than Text an "Image", so a new widget type needs its
// name added there.
template <typename T>
T& widgetOn(Host& host, std::string_view ref, const char* probe) {
    GameObject& o = host.object(ref);
    if (auto* t = o.getComponent<T>()) return *t;
    if (auto* t = o.getComponentInChildren<T>(true)) return *t;
    throw ScriptError(fmt::format("{}:{}: '{}' has no {}", probe, ref, o.path(),
                                  std::is_same_v<T, Text> ? "Text" : "Image"));
}

// Initialising this constant is what runs the registrations; its value carries nothing. The
// argument names declared here must agree with those the command functions read, such as "hold"
// and "for" in hold().
const bool registered = [] {
    const ArgType widget = refType();
    registerCommand({"click",
                     "press and release at the widget's centre through the UI's own event "
                     "handling; fails when the widget is inactive, not interactable or covered",
                     {required("click", widget, "the widget")}},
                    click);
    registerCommand({"click_op",
                     "click the one active, visible button whose binding calls that operation "
                     "(`arg` may narrow it); fails when there is none or more than one",
                     {required("click_op", textType("\"Type.operation\"", "\"Type.operation\""),
                               "the operation the button's binding calls"),
                      optional("arg", anyType(), "the argument the binding passes")}},
                    clickOp);
    registerCommand(
        {"press", "a finger down on a control", {required("press", widget, "the control")}}, press);
    registerCommand({"release",
                     "the finger that holds a control lifts",
                     {required("release", widget, "the control")}},
                    release);
    registerCommand({"hold",
                     "a finger down on a control, held for s seconds, then up",
                     {required("hold", widget, "the control"),
                      required("for", secondsType(), "how long it is held")}},
                    hold);
    registerCommand(
        {"drag",
         "down at the first point, through the others, up at the last; offsets in screen pixels "
         "from the widget's centre",
         {required("drag", widget, "the widget"),
          required("path",
                   listType(codecType<Vec2>("[dx, dy]", "[dx, dy]"), "[[dx, dy], ...]",
                            "a list of [dx, dy] offsets", 1),
                   "the points the finger goes through")}},
        drag);
    registerCommand({"hover",
                     "the mouse, its button up, moves onto the widget's centre: the button a "
                     "click there would reach is highlighted; fails as `click` does",
                     {required("hover", widget, "the widget")}},
                    hover);
    registerCommand({"key",
                     "a desktop key (the keyboard controls and the back key)",
                     {required("key", textType("NAME", "a key name"), "the key"),
                      required("down", flagType(), "pressed or released")}},
                    key);
    registerCommand({"focus",
                     "the window gains (true) or loses (false) the keyboard focus, as when the "
                     "player switches to another window; one frame runs",
                     {required("focus", flagType(), "focused or not")}},
                    focus);
    // What follows the colon is one of four fixed words, not an object as in the probes below.
    registerProbe("input", [](Host& h, std::string_view what) -> json {
        const Input& in = h.world().system<Input>();
        if (what == "focused") return in.focused();
        if (what == "pointer_wanted") return in.pointerWanted();
        if (what == "pointer_hidden") return in.pointerHidden();
        if (what == "screen") return json::array({in.screenWidth(), in.screenHeight()});
        throw ScriptError(
            fmt::format("probe 'input:{}': the input probes are input:focused, "
                        "input:pointer_wanted, input:pointer_hidden and input:screen (the drawn "
                        "picture's size in pixels)",
                        what));
    });
    registerProbe("text", [](Host& h, std::string_view ref) -> json {
        return widgetOn<Text>(h, ref, "text").text;
    });
    // Reports the stored amount whatever the image's type, so a simple image also answers, though
    // its picture is not cut.
    registerProbe("fill", [](Host& h, std::string_view ref) -> json {
        return double(widgetOn<Image>(h, ref, "fill").fillAmount());
    });
    registerProbe("sprite", [](Host& h, std::string_view ref) -> json {
        // An override sprite hides the image's own one here too. With neither set the probe gives
        // null.
        const Sprite& s = widgetOn<Image>(h, ref, "sprite").activeSprite();
        return s ? json(s.name()) : json(nullptr);
    });
    return true;
}();

}  // namespace
}  // namespace engine::scenario
