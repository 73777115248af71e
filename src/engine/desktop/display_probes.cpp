// Scenario probes of the window as the game asked for it: `display:width`, `display:height`,
// `display:fullscreen`, `display:window` (whether a window shows it) and `display:choices` (the
// sizes a player picks from, as "1280x720").
#include "engine/desktop/display_mode.h"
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
        if (what == "choices") {
            nlohmann::json out = nlohmann::json::array();
            for (WindowSize s : d.choices()) out.push_back(std::to_string(s.width) + "x" + std::to_string(s.height));
            return out;
        }
        throw scenario::ScriptError("probe 'display:" + std::string(what) +
                                    "': the display probes are width, height, fullscreen, window and choices");
    });
    return true;
}();

}  // namespace
}  // namespace engine
