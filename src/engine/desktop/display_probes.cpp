// Scenario probes of the window as the game asked for it: `display:width`, `display:height`,
// `display:fullscreen`, `display:window` (whether a window shows it) and `display:choices` (the
// sizes a player picks from, as "1280x720"); and the display options: `display:vsync`,
// `display:frameCap` (as stored: "30" ... "unlimited"), `display:refresh` (the window's display's
// refresh rate, 0 headless) and `display:heldRate` (the frames per second a played game is held
// to, 0 for no limit).
#include "engine/desktop/display_mode.h"
#include "engine/desktop/display_options.h"
#include "engine/scenario/extensions.h"

#include <string>

namespace engine {
namespace {

const bool registered = [] {
    scenario::registerProbe("display", [](scenario::Host& host, std::string_view what) -> nlohmann::json {
        const DisplayMode& d = host.world().system<DisplayMode>();
        if (what == "width") return d.size().width;
        if (what == "height") return d.size().height;
        if (what == "fullscreen") return d.fullscreen();
        if (what == "window") return d.hasWindow();
        const DisplayOptions& o = host.world().system<DisplayOptions>();
        if (what == "vsync") return o.vsync();
        if (what == "frameCap") return DisplayOptions::capName(o.frameCap());
        if (what == "refresh") return o.displayRate();
        if (what == "heldRate") return DisplayOptions::heldRate(o.frameCap(), o.vsync(), o.displayRate());
        if (what == "choices") {
            nlohmann::json out = nlohmann::json::array();
            for (WindowSize s : d.choices()) out.push_back(std::to_string(s.width) + "x" + std::to_string(s.height));
            return out;
        }
        throw scenario::ScriptError("probe 'display:" + std::string(what) +
                                    "': the display probes are width, height, fullscreen, window, choices, "
                                    "vsync, frameCap, refresh and heldRate");
    });
    return true;
}();

}  // namespace
}  // namespace engine
