// Scenario commands that plug a virtual joystick into SDL, so that a headless script drives the
// game through the same path as a real wheel or pad: SDL's joystick events, the desktop input,
// the player's axis bindings.
//
//   {"joystick": "attach", "axes": 4, "rumble": true}   a plain joystick (as a wheel shows up)
//   {"joystick": "detach"}
//   {"joystick_axis": 0, "value": 0.8}                  moves an axis (-1..1); one frame runs
//   probes joystick:rumble (the strongest rumble the device felt, 0..1) and joystick:rumbles
//   (how many times the game started one)
//
// Only in a headless run: a window's own event loop would take the device's events.
#include "engine/input/input.h"
#include "engine/scenario/extensions.h"
#include "engine/scene/world.h"
#include "engine/sdl/desktop_input.h"

#include <SDL2/SDL.h>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <memory>

namespace engine::gl {
namespace {

using namespace engine::scenario;

struct Felt {
    float strongest = 0;
    int started = 0;
};

int feel(void* userdata, Uint16 low, Uint16 high) {
    auto* felt = static_cast<Felt*>(userdata);
    const float strength = float(std::max(low, high)) / 65535.0f;
    if (strength > 0) {
        ++felt->started;
        felt->strongest = std::max(felt->strongest, strength);
    }
    return 0;
}

// Feeds the device's events to the game each frame, and the game's rumble back to it.
class ScriptedJoystick : public WorldSystem {
  public:
    static constexpr int kOrder = system_order::kInput - 2;
    explicit ScriptedJoystick(World& world) : world_(world) {}
    ~ScriptedJoystick() override { detach(); }

    void attach(int axes, bool rumble) {
        if (!desk_) desk_ = std::make_unique<DesktopInput>();
        detach();
        SDL_VirtualJoystickDesc d{};
        d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        d.type = SDL_JOYSTICK_TYPE_WHEEL;
        d.naxes = Uint16(axes);
        d.nbuttons = 4;
        d.name = "busline scripted wheel";
        d.userdata = &felt_;
        if (rumble) d.Rumble = feel;
        const int index = SDL_JoystickAttachVirtualEx(&d);
        if (index < 0)
            throw ScriptError(fmt::format("joystick: SDL cannot attach one: {}", SDL_GetError()));
        joy_ = SDL_JoystickOpen(index);  // the handle the script moves; the desk opens its own
        if (!joy_)
            throw ScriptError(fmt::format("joystick: SDL cannot open it: {}", SDL_GetError()));
        axes_ = axes;
        index_ = index;
        pump();
    }
    void detach() {
        if (!joy_) return;
        SDL_JoystickClose(joy_);
        joy_ = nullptr;
        SDL_JoystickDetachVirtual(index_);
        pump();
    }
    void move(int axis, float value) {
        if (!joy_)
            throw ScriptError(
                "joystick_axis: no joystick is attached ({\"joystick\": \"attach\"})");
        if (axis >= axes_)
            throw ScriptError(
                fmt::format("joystick_axis: the joystick has axes 0 to {}", axes_ - 1));
        SDL_JoystickSetVirtualAxis(joy_, axis,
                                   Sint16(std::lround(std::clamp(value, -1.0f, 1.0f) * 32767)));
    }
    const Felt& felt() const { return felt_; }

    void input() override { pump(); }
    void draw() override {
        if (desk_) desk_->sendRumble(world_.system<Input>());
    }

  private:
    void pump() {
        if (!desk_) return;
        SDL_PumpEvents();
        SDL_Event e;
        Input& in = world_.system<Input>();
        while (SDL_PollEvent(&e))
            desk_->handle(e, &in, {in.screenWidth(), in.screenHeight()},
                          {in.screenWidth(), in.screenHeight()});
    }

    World& world_;
    std::unique_ptr<DesktopInput> desk_;
    SDL_Joystick* joy_ = nullptr;
    int axes_ = 0;
    int index_ = -1;
    Felt felt_;
};

ScriptedJoystick& scripted(Host& host, const char* command) {
    if (SDL_WasInit(SDL_INIT_VIDEO))
        throw ScriptError(
            fmt::format("{}: a scripted joystick works in a headless run only", command));
    return host.world().system<ScriptedJoystick>();
}

const bool registered = [] {
    registerCommand(
        {"joystick",
         "plug (\"attach\") a virtual plain joystick into SDL, as a steering wheel shows "
         "up, or pull it out (\"detach\"); headless runs only",
         {required("joystick", choiceType({"attach", "detach"}), "what to do"),
          optional("axes", wholeType(1, 8, "n", "a whole number from 1 to 8"), "its axes", 4),
          optional("rumble", flagType(), "whether it can rumble", true)}},
        [](Host& host, const Args& args) {
            ScriptedJoystick& j = scripted(host, "joystick");
            if (args.text("joystick") == "attach")
                j.attach(int(args.get<int>("axes")), args.get<bool>("rumble"));
            else
                j.detach();
            host.runFrames(1);
        });
    registerCommand(
        {"joystick_axis",
         "move an axis of the scripted joystick to a value from -1 to 1; one frame runs",
         {required("joystick_axis", wholeType(0, 7, "n", "an axis number"), "the axis"),
          required("value", numberType(-1, 1, "v", "a number from -1 to 1"), "where it goes")}},
        [](Host& host, const Args& args) {
            scripted(host, "joystick_axis")
                .move(int(args.get<int>("joystick_axis")), float(args.get<double>("value")));
            host.runFrames(1);
        });
    registerProbe("joystick", [](Host& host, std::string_view what) -> nlohmann::json {
        const Felt& f = scripted(host, "probe 'joystick'").felt();
        if (what == "rumble") return double(f.strongest);
        if (what == "rumbles") return f.started;
        throw ScriptError(fmt::format(
            "probe 'joystick:{}': the probes are joystick:rumble and joystick:rumbles", what));
    });
    return true;
}();

}  // namespace
}  // namespace engine::gl
