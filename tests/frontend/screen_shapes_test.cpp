// Every screen of the game laid out at the window shapes a desktop player meets, from 4:3 to
// 21:9 and from 1024 x 576 to 3840 x 2160: the main menu (desktop and phone editions, two store
// channels), the mode, weather, level and bus panels, every dialog of the menu, the consent
// dialog, the loading and advert overlays, and the level's HUD with each of its dialogs.
//
// On each screen, for the widgets on top (what lies under an open dialog's shade is checked on
// its own screen):
//   - no picture or text leaves the screen;
//   - no two buttons or texts overlap, unless one lies inside the other;
//   - a text made for one line (its box is less than two lines high) fits on that line.
// Text widths come from the game font's advances (measured once, kept in a table), so the test
// needs no font at run time.
#include "engine/app/device.h"
#include "engine/input/input.h"
#include "engine/native/desktop_native.h"
#include "engine/native/edition.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"
#include "engine/settings/settings_store.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "frontend/daily_reward_window.h"
#include "frontend/link_notice.h"
#include "frontend/one_scene.h"
#include "frontend/settings_menu.h"
#include "frontend/taxi_selection_script.h"
#include "level/gameplay_script.h"
#include "publisher/constant.h"
#include "publisher/reward_node.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr int64_t kFrame = Time::kTicksPerSecond / 60;

struct Shape {
    int w, h;
};
const Shape kShapes[] = {{1024, 768}, {1024, 576}, {1920, 1200}, {2560, 1080}, {3840, 2160}};

struct Box {
    float x0, y0, x1, y1;
    float w() const { return x1 - x0; }
    float h() const { return y1 - y0; }
};

Box boxOf(const ScreenCorners& c) {
    Box b{c[0].x, c[0].y, c[0].x, c[0].y};
    for (const Vec3& p : c) {
        b.x0 = std::min(b.x0, p.x);
        b.y0 = std::min(b.y0, p.y);
        b.x1 = std::max(b.x1, p.x);
        b.y1 = std::max(b.y1, p.y);
    }
    return b;
}

// Advances in ems of the game font (WenQuanYi Micro Hei, as SDL_ttf measures it) for the
// printable ASCII characters from the space on, and a line's height in ems: the table the HUD's
// generator sizes its backings by (tools/scenes/font_ems.json). CJK characters take one em.
struct FontEms {
    std::array<float, 95> ascii{};
    float line = 0;
};
const FontEms& fontEms() {
    static const FontEms ems = [] {
        FontEms f;
        std::ifstream in(std::string(BUSLINE_SOURCE_ASSETS) + "/../tools/scenes/font_ems.json");
        const nlohmann::json doc = nlohmann::json::parse(in);
        const auto& ascii = doc.at("asciiEms");
        if (ascii.size() != f.ascii.size())
            throw std::runtime_error("font_ems.json: not 95 advances");
        for (size_t i = 0; i < f.ascii.size(); ++i) f.ascii[i] = ascii[i].get<float>();
        f.line = doc.at("lineEms").get<float>();
        return f;
    }();
    return ems;
}

// The width in ems of the widest line of `text`.
float estimateEms(const std::string& text) {
    float ems = 0, widest = 0;
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            widest = std::max(widest, ems);
            ems = 0;
            ++i;
        } else if (c >= 0x80) {
            const size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
            ems += len >= 3 ? 1.0f : 0.6f;  // CJK a whole em; accented letters and symbols less
            i += len;
        } else {
            ems += c >= 32 && c < 127 ? fontEms().ascii[c - 32] : 0.0f;
            ++i;
        }
    }
    return std::max(widest, ems);
}

struct Element {
    std::string path;
    const GameObject* object;
    Box box;  // where it is drawn: a button's face, or a text's estimated ink
    bool isButton;
};

bool isAncestor(const GameObject* a, const GameObject* b) {
    for (const GameObject* p = b->parent(); p; p = p->parent())
        if (p == a) return true;
    return false;
}

// The mini-map sits 10 px past the bottom-right corner by the game's own rule (GUIManager), and
// its frame goes with it.
bool offScreenByDesign(const std::string& path) {
    return path == "HudExtras/MiniMapFrame";
}

// The problems of what is on top of the screen now.
std::vector<std::string> problems(World& w, const Shape& s) {
    std::vector<std::string> found;
    const std::vector<UiDrawItem> items = w.system<EventSystem>().drawList();
    // What lies under the last full-screen cover (a dialog's shade) is out of play.
    size_t top = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        const Graphic* g = items[i].graphic;
        const Box b = boxOf(items[i].corners);
        if (g->raycastTarget && dynamic_cast<const Image*>(g) && b.x0 <= 1 && b.y0 <= 1 &&
            b.x1 >= s.w - 1 && b.y1 >= s.h - 1)
            top = i;
    }
    std::vector<Element> elements;
    for (size_t i = top; i < items.size(); ++i) {
        const UiDrawItem& item = items[i];
        const GameObject& o = item.graphic->gameObject();
        const Box b = boxOf(item.corners);
        if (b.w() < 1 || b.h() < 1) continue;  // scaled to nothing
        const auto* text = dynamic_cast<const Text*>(item.graphic);
        if (text && text->text.empty()) continue;
        const std::string path = o.path();
        const auto offScreen = [&](const Box& v) {
            if (v.x0 < -1 || v.y0 < -1 || v.x1 > s.w + 1 || v.y1 > s.h + 1)
                found.push_back(
                    fmt::format("{} lies off the screen: x {:.0f}..{:.0f}, y {:.0f}..{:.0f}", path,
                                v.x0, v.x1, v.y0, v.y1));
        };
        if (!text && !offScreenByDesign(path)) offScreen(b);
        if (text) {
            const float size = float(text->fontSize) * item.pixelScale;
            const float line = size * fontEms().line;
            const float width = estimateEms(text->text) * size;
            const bool oneLine = text->text.find('\n') == std::string::npos && b.h() < 2 * line;
            if (oneLine && width > b.w() + 1)
                found.push_back(fmt::format("'{}' of {} needs {:.0f} px, its box holds {:.0f}",
                                            text->text, path, width, b.w()));
            // The ink: the text's width and lines, placed by its alignment.
            const int lines =
                oneLine ? 1 : std::max(1, int(std::ceil(width / std::max(1.0f, b.w()))));
            const float iw = std::min(width, b.w()), ih = std::min(lines * line, b.h());
            const int a = int(text->alignment);
            const float x0 = a % 3 == 0 ? b.x0 : a % 3 == 1 ? (b.x0 + b.x1 - iw) / 2 : b.x1 - iw;
            const float y1 = a / 3 == 0 ? b.y1 : a / 3 == 1 ? (b.y0 + b.y1 + ih) / 2 : b.y0 + ih;
            const Box ink{x0, y1 - ih, x0 + iw, y1};
            offScreen(ink);  // a text's box may reach past the edge where its words do not
            elements.push_back({path, &o, ink, false});
        } else if (o.getComponent<Button>() && item.color.a > 0.01f) {
            elements.push_back({path, &o, b, true});
        }
    }
    for (size_t i = 0; i < elements.size(); ++i)
        for (size_t j = i + 1; j < elements.size(); ++j) {
            const Element& a = elements[i];
            const Element& b = elements[j];
            if (a.object == b.object || isAncestor(a.object, b.object) ||
                isAncestor(b.object, a.object))
                continue;
            const float ox = std::min(a.box.x1, b.box.x1) - std::max(a.box.x0, b.box.x0);
            const float oy = std::min(a.box.y1, b.box.y1) - std::max(a.box.y0, b.box.y0);
            if (ox > 1 && oy > 1)
                found.push_back(
                    fmt::format("{} and {} overlap by {:.0f} x {:.0f} px", a.path, b.path, ox, oy));
        }
    return found;
}

void run(World& w, double seconds) {
    const int64_t until = w.time().gameTicks() + Time::fromSeconds(seconds);
    while (w.time().gameTicks() < until) w.frame(kFrame);
}

template <typename T>
T& component(World& w, const char* path) {
    GameObject* o = w.findIncludingInactive(path);
    EXPECT_NE(o, nullptr) << path;
    T* c = o ? o->getComponent<T>() : nullptr;
    EXPECT_NE(c, nullptr) << path;
    return *c;
}

void show(World& w, const char* path, bool active = true) {
    GameObject* o = w.findIncludingInactive(path);
    ASSERT_NE(o, nullptr) << path;
    o->setActive(active);
}

struct Screen {
    const char* name;
    std::function<void(World&)> open;
};

// The menu scene in the phone edition on `channel`, every offer allowed, music and sound on.
void menu(World& w, Edition edition, const std::string& channel, int age) {
    Editions::of(w).set(edition);
    GameObject* node = w.createObject("RewardNode");
    node->addComponent<Constant>()->isTest = false;
    node->addComponent<RewardNode>();
    auto& standIn = DesktopNative::install(w);
    auto s = standIn.settings();
    s.channel = channel;
    s.age = age;
    standIn.configure(s);
    w.prefs().setInt("ConsentValue", 2);
    w.prefs().setInt("XP", 123456789);  // nine digits in every cash box
    ASSERT_TRUE(w.loadSceneNow("MainMenu"));
    run(w, 0.1);
}

oneScene& panels(World& w) {
    return component<oneScene>(w, "MainMenu");
}

// In English at every shape, and in Chinese at the narrowest and the widest.
void check(const char* scene, const Screen& screen) {
    for (const char* lang : {"en", "zh"})
        for (const Shape& s : kShapes) {
            if (lang[0] == 'z' && s.w != 1024 && s.w != 2560) continue;
            SCOPED_TRACE(
                fmt::format("{} / {} in '{}' at {} x {}", scene, screen.name, lang, s.w, s.h));
            World w;
            w.system<Input>().setScreenSize(s.w, s.h);
            w.prefs().setString("lang", lang);
            screen.open(w);
            run(w, 1.0);  // pops and slides end
            for (const std::string& p : problems(w, s)) ADD_FAILURE() << p;
        }
}

const Screen kMenuScreens[] = {
    {"main menu, desktop", [](World& w) { menu(w, Edition::Desktop, "overseas", 18); }},
    {"main menu, oppo", [](World& w) { menu(w, Edition::Phone, "oppo", 18); }},
    {"main menu, hw at 12", [](World& w) { menu(w, Edition::Phone, "hw", 12); }},
    {"mode",
     [](World& w) {
         menu(w, Edition::Phone, "oppo", 18);
         panels(w).ModeSelectionClicked();
     }},
    {"weather",
     [](World& w) {
         menu(w, Edition::Phone, "oppo", 18);
         panels(w).WeatherSelectionClicked();
     }},
    {"levels",
     [](World& w) {
         menu(w, Edition::Phone, "oppo", 18);
         w.prefs().setInt("inappcount", 2);  // even: no offer over the panel
         w.prefs().setInt("TotalLevelsUnlocked", 4);
         panels(w).levelSelection();
     }},
    {"level offer",
     [](World& w) {
         menu(w, Edition::Phone, "oppo", 18);
         panels(w).levelSelection();
     }},
    {"showroom, owned bus",
     [](World& w) {
         menu(w, Edition::Phone, "oppo", 18);
         w.prefs().setInt("unlockBusDialogue", 1);
         panels(w).BusSelectionScene();
     }},
    {"showroom, locked bus, not enough cash",
     [](World& w) {
         menu(w, Edition::Phone, "oppo", 18);
         w.prefs().setInt("unlockBusDialogue", 1);
         w.prefs().setInt("XP", 10);
         panels(w).BusSelectionScene();
         run(w, 1.1);
         auto& taxi = component<TaxiSelectionScript>(w, "MainMenu/BusPanel");
         taxi.RightNavButton_OnClick();
         run(w, 1.1);
         taxi.BuyButtonClicked();
     }},
    {"bus offer",
     [](World& w) {
         menu(w, Edition::Phone, "oppo", 18);
         w.prefs().setInt("inappcount", 2);
         panels(w).BusSelectionScene();
     }},
    {"settings, audio",
     [](World& w) {
         menu(w, Edition::Desktop, "overseas", 18);
         show(w, "MainMenu/SettingsDialog");
     }},
    {"settings, display",
     [](World& w) {
         menu(w, Edition::Desktop, "overseas", 18);
         show(w, "MainMenu/SettingsDialog");
         component<SettingsMenu>(w, "MainMenu").ShowPage(1);
     }},
    {"settings, controls",
     [](World& w) {
         menu(w, Edition::Desktop, "overseas", 18);
         show(w, "MainMenu/SettingsDialog");
         component<SettingsMenu>(w, "MainMenu").ShowPage(2);
     }},
    {"settings, language",
     [](World& w) {
         menu(w, Edition::Desktop, "overseas", 18);
         show(w, "MainMenu/SettingsDialog");
         component<SettingsMenu>(w, "MainMenu").ShowPage(3);
     }},
    {"settings, controller",
     [](World& w) {
         menu(w, Edition::Desktop, "overseas", 18);
         show(w, "MainMenu/SettingsDialog");
         component<SettingsMenu>(w, "MainMenu").ShowPage(4);
     }},
    {"settings, an axis awaited",
     [](World& w) {
         menu(w, Edition::Desktop, "overseas", 18);
         show(w, "MainMenu/SettingsDialog");
         component<SettingsMenu>(w, "MainMenu").ShowPage(4);
         show(w, "MainMenu/SettingsDialog/AxisCapture");
     }},
    {"settings, a key awaited",
     [](World& w) {
         menu(w, Edition::Desktop, "overseas", 18);
         show(w, "MainMenu/SettingsDialog");
         component<SettingsMenu>(w, "MainMenu").ShowPage(2);
         show(w, "MainMenu/SettingsDialog/KeyCapture");
     }},
    {"settings, a key taken",
     [](World& w) {
         menu(w, Edition::Desktop, "overseas", 18);
         show(w, "MainMenu/SettingsDialog");
         show(w, "MainMenu/SettingsDialog/KeyConflict");
     }},
    {"rate",
     [](World& w) {
         menu(w, Edition::Desktop, "overseas", 18);
         show(w, "MainMenu/RateDialog");
     }},
    {"about",
     [](World& w) {
         menu(w, Edition::Desktop, "overseas", 18);
         show(w, "MainMenu/AboutDialog");
     }},
    {"asked before quitting",
     [](World& w) {
         menu(w, Edition::Desktop, "overseas", 18);
         show(w, "MainMenu/ExitDialog");
     }},
    {"daily rewards",
     [](World& w) {
         menu(w, Edition::Phone, "oppo", 18);
         component<DailyRewardWindow>(w, "MainMenu/DailyRewards").Open();
     }},
    {"daily reward paid",
     [](World& w) {
         menu(w, Edition::Desktop, "overseas", 18);
         auto& daily = component<DailyRewardWindow>(w, "MainMenu/DailyRewards");
         daily.Open();
         daily.ClaimButtonClicked();
     }},
    {"a link that cannot open",
     [](World& w) {
         menu(w, Edition::Desktop, "overseas", 18);
         show(w, "MainMenu/AboutDialog");
         component<LinkNotice>(w, "MainMenu").show("https://busline.example.org/community");
     }},
    {"consent",
     [](World& w) {
         menu(w, Edition::Phone, "oppo", 18);
         w.prefs().setInt("ConsentValue", 0);
         w.system<Device>().overrideOnline(false);
         ASSERT_TRUE(w.loadSceneNow("MainMenu"));
     }},
    {"loading",
     [](World& w) {
         menu(w, Edition::Desktop, "overseas", 18);
         w.prefs().setString("NextScene", "MainMenu");
         show(w, "Loading");
     }},
    {"advert",
     [](World& w) {
         menu(w, Edition::Phone, "oppo", 18);
         Constant::instance().openVideo([] {});
     }},
};

// The level scene with level 1 set up and its objective confirmed, the HUD showing.
GameplayScript& level(World& w, int freeMode = 0) {
    Editions::of(w).set(Edition::Phone);  // the time-over offer is an advert
    w.prefs().setInt("CurrentLevel", 1);
    w.prefs().setInt("FreeMode", freeMode);
    w.prefs().setInt("XP", 123456789);
    EXPECT_TRUE(w.loadSceneNow("GamePlay"));
    run(w, 0.2);
    return *GameplayScript::gsh;
}

const Screen kLevelScreens[] = {
    {"objective", [](World& w) { level(w); }},
    {"driving",
     [](World& w) {
         auto& gs = level(w);
         gs.okButtonClicked();
     }},
    {"paused",
     [](World& w) {
         auto& gs = level(w);
         gs.okButtonClicked();
         gs.pauseButtonClicked();
     }},
    {"level complete",
     [](World& w) {
         auto& gs = level(w);
         gs.okButtonClicked();
         gs.GameComplete();
     }},
    {"level failed",
     [](World& w) {
         auto& gs = level(w);
         gs.okButtonClicked();
         gs.GameOver();
     }},
    {"out of fuel",
     [](World& w) {
         auto& gs = level(w);
         gs.okButtonClicked();
         gs.ShowRanOutFuelDialog();
     }},
    {"time over offer",
     [](World& w) {
         auto& gs = level(w);
         gs.okButtonClicked();
         gs.WatchvideoOnTimeOver();
     }},
    {"free drive, bus lost",
     [](World& w) {
         auto& gs = level(w, 1);
         gs.okButtonClicked();
         gs.GameOver();
     }},
};

}  // namespace

TEST(ScreenShapes, EveryLevelScreenFitsEveryWindowShape) {
    for (const Screen& screen : kLevelScreens) check("GamePlay", screen);
}

TEST(ScreenShapes, EveryMenuScreenFitsEveryWindowShape) {
    for (const Screen& screen : kMenuScreens) check("MainMenu", screen);
}
