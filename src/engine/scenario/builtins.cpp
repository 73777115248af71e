// The runner's own commands and probes: the settings store, device facts, scenes, frames, fields,
// operations and messages, expectations. Each command's keys are declared in its spec below; the
// runner has checked them before a handler runs.
#include "engine/app/device.h"
#include "engine/registry/json_io.h"
#include "engine/base/log.h"
#include "engine/scene/object.h"
#include "engine/registry/registry.h"
#include "engine/app/resources.h"
#include "engine/scenario/expectation.h"
#include "engine/scenario/extensions.h"
#include "engine/scenario/reference.h"
#include "engine/settings/settings_store.h"
#include "engine/scene/world.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

namespace engine::scenario {

namespace {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

// How long boot and load wait for their scene, in script seconds, before they give up.
constexpr double kSceneWait = 30.0;
// Seconds of script time. The `until` spec passes it as the argument's default, so the handler
// reads `timeout` without asking whether the line gave one.
constexpr int kDefaultUntilTimeout = 10;
// Upper bound in the specs of whole-number arguments that handlers read as int, so a larger number
// is refused before the handler converts it.
constexpr int64_t kIntMax = std::numeric_limits<int>::max();

// Counts scene switches, so `load` of the scene already shown waits for the new copy.
class SceneWatch : public WorldSystem {
  public:
    static constexpr int kOrder = system_order::kTooling;
    explicit SceneWatch(World&) {}
    void sceneChanged() override { ++changes; }
    // Only goes up. A command copies it before it asks for a switch, and waitForScene() compares
    // against that copy.
    int64_t changes = 0;
};

// Field values from a script: a reference is a REF (or {"path": REF}) found in the world at once.
class ScriptFieldContext : public FieldContext {
  public:
    explicit ScriptFieldContext(World& w) : world_(w) {}
    // Finds the object and calls `apply` before it returns, so nothing is left to resolve later.
    // Problems are gathered in `errors` instead of thrown, and set() turns them into one failure
    // once the field has been handled.
    void resolveObject(const Json& ref, Apply apply) override {
        // Points at the value itself or at the member that holds the path. The loop does not stop
        // at the first key, so {"path": "A", "ref": "B"} reads "B". An object with neither key
        // stays the target and fails the string test below.
        const Json* text = &ref;
        if (ref.is_object())
            for (const char* key : {"path", "ref"})
                if (ref.contains(key)) text = &ref[key];
        if (!text->is_string()) {
            error(
                fmt::format("a reference is written as an object path, found {}", shownValue(ref)));
            return;
        }
        GameObject* o = nullptr;
        // Reference::parse() and findObject() report through ScriptError. It is caught here so
        // that a bad reference joins the other problems of the same field instead of cutting the
        // conversion short.
        try {
            o = &findObject(world_, Reference::parse(text->get<std::string>()));
        } catch (const ScriptError& e) {
            error(e.what());
            return;
        }
        // An empty string means that the field took the object; otherwise the text says why it did
        // not.
        std::string problem = apply(o);
        if (!problem.empty()) error(problem);
    }
    void error(const std::string& message) override {
        // Two problems "a" and "b" read "a; b". set() also takes a non-empty string as the sign
        // that the line failed.
        if (!errors.empty()) errors += "; ";
        errors += message;
    }
    World* world() override { return &world_; }
    std::string errors;

  private:
    World& world_;
};

Json vecJson(Vec3 v) {
    return Json::array({jsonFloat(v.x), jsonFloat(v.y), jsonFloat(v.z)});
}

// ---------------------------------------------------------------- commands

void prefs(Host& host, const Args& args) {
    SettingsStore& store = host.world().prefs();
    const Json values = args.json("prefs");
    // The whole line is checked before the store changes.
    for (auto it = values.begin(); it != values.end(); ++it) {
        const Json& v = it.value();
        bool fits = true;
        // The unsigned test must come first, because is_number_integer() is true for unsigned
        // values too. Read as int64_t, 18446744073709551615 would become -1 and pass the range
        // check.
        if (v.is_number_unsigned())
            fits = v.get<uint64_t>() <= uint64_t(std::numeric_limits<int32_t>::max());
        else if (v.is_number_integer())
            fits = v.get<int64_t>() >= std::numeric_limits<int32_t>::min() &&
                   v.get<int64_t>() <= std::numeric_limits<int32_t>::max();
        if (!fits)
            throw ScriptError(fmt::format("prefs '{}': {} does not fit in a 32-bit int", it.key(),
                                          shownValue(v)));
        // Checked on the double, because converting a value beyond float's range is undefined in
        // C++. 1e39 is refused here; 0.1 passes and is merely rounded when it is stored.
        if (v.is_number_float() && std::abs(v.get<double>()) > std::numeric_limits<float>::max())
            throw ScriptError(
                fmt::format("prefs '{}': {} does not fit in a float", it.key(), shownValue(v)));
        // Booleans, arrays and objects stop here. Null passes, since it asks for the key to be
        // deleted.
        if (!v.is_null() && !v.is_number() && !v.is_string())
            throw ScriptError(
                fmt::format("prefs '{}': the store keeps ints, floats and strings, not {}",
                            it.key(), jsonTypeName(v)));
    }
    // A value the store refuses (over one of its limits) fails the line, and the values the line
    // stored before it are taken back, so that a failed line leaves the store as it was.
    std::vector<std::pair<std::string, std::optional<SettingsStore::StoredValue>>> before;
    // Goes from the newest record to the oldest and writes each value back with the setter of the
    // type it had, so an int replaced by a string becomes an int again. A key that had no value
    // before the line is deleted.
    auto takeBack = [&] {
        for (auto it = before.rbegin(); it != before.rend(); ++it) {
            if (!it->second) {
                store.deleteKey(it->first);
            } else if (const auto* i = std::get_if<int32_t>(&*it->second)) {
                store.setInt(it->first, *i);
            } else if (const auto* f = std::get_if<float>(&*it->second)) {
                store.setFloat(it->first, *f);
            } else {
                store.setString(it->first, std::get<std::string>(*it->second));
            }
        }
    };
    for (auto it = values.begin(); it != values.end(); ++it) {
        const Json& v = it.value();
        // Only for error texts: a key of 70 bytes is shown as its first 60 and "...". The store
        // still gets the whole key.
        const std::string shownKey =
            it.key().size() > 60 ? it.key().substr(0, 60) + "..." : it.key();
        // Recorded before the write, so if this very key is refused, takeBack() covers it along
        // with the earlier ones.
        before.emplace_back(it.key(), store.get(it.key()));
        bool stored = true;
        if (v.is_null()) {
            store.deleteKey(it.key());
        } else if (v.is_number_integer()) {
            // Takes signed and unsigned integers alike. The first loop has bounded both to 32
            // bits, so the narrowing cast loses nothing.
            stored = store.setInt(it.key(), int32_t(v.get<int64_t>()));
        } else if (v.is_number_float()) {
            stored = store.setFloat(it.key(), float(v.get<double>()));
        } else if (v.is_string()) {
            stored = store.setString(it.key(), v.get<std::string>());
        } else {
            // The first loop has already refused such types. If the two loops ever come to differ,
            // the line still fails and its earlier writes are undone.
            takeBack();
            throw ScriptError(fmt::format("prefs '{}': {} names no type the store keeps", shownKey,
                                          jsonTypeName(v)));
        }
        if (!stored) {
            takeBack();
            throw ScriptError(fmt::format("prefs '{}': the settings store refused the value: {}",
                                          shownKey, store.lastRefusal()));
        }
    }
}

void device(Host& host, const Args& args) {
    Device& d = host.world().system<Device>();
    // Null becomes nullopt, which removes the override, and a number becomes the override. A key
    // the line does not mention is skipped by the has() tests below, so an earlier override of
    // that fact stays in place.
    auto count = [&](const char* key) -> std::optional<int> {
        if (args.json(key).is_null()) return std::nullopt;
        return args.get<int>(key);
    };
    if (args.has("memory_mb")) d.overrideMemoryMb(count("memory_mb"));
    if (args.has("processors")) d.overrideProcessorCount(count("processors"));
    // The explicit std::optional gives both arms of the ?: a common type; std::nullopt and a plain
    // bool have none.
    if (args.has("online"))
        d.overrideOnline(args.json("online").is_null()
                             ? std::nullopt
                             : std::optional<bool>(args.get<bool>("online")));
    if (args.has("app_id"))
        d.overrideApplicationId(args.json("app_id").is_null()
                                    ? std::nullopt
                                    : std::optional<std::string>(args.text("app_id")));
}

// `changesBefore` must be read before the switch is asked for. The wait ends in one of three ways:
// the scene is shown, no switch has happened and none is pending, or the time is up. `command`
// only names the caller in the error texts.
void waitForScene(Host& host, const std::string& name, int64_t changesBefore, const char* command) {
    World& world = host.world();
    double deadline = host.scriptSeconds() + kSceneWait;
    while (true) {
        // The frame comes before the first look, so the wait takes at least one frame even if the
        // switch was already made by the time it began.
        host.runFrames(1);
        bool changed = world.system<SceneWatch>().changes > changesBefore;
        // Both tests are needed. With a count of 2 before the request, 2 still means the old
        // scene, whatever its name; 3 with another name means that a different scene came up
        // first, and the wait goes on.
        if (changed && world.activeSceneName() == name) return;
        // No switch and none pending means that waiting longer would not bring the scene, so this
        // fails at once rather than after kSceneWait.
        if (!changed && !world.sceneChangePending())
            throw ExpectationFailed(
                fmt::format("{}: scene '{}' did not load (the log says why)", command, name));
        // Tested after the success check, so a scene that appears on the frame that reaches the
        // deadline still counts. The clock is script time, which the error text reports too.
        if (host.scriptSeconds() >= deadline)
            throw ExpectationFailed(
                fmt::format("{}: scene '{}' was not active after {} s (active: '{}')", command,
                            name, kSceneWait, world.activeSceneName()));
    }
}

void boot(Host& host, const Args&) {
    World& world = host.world();
    // The list's front() is read below, which is undefined on an empty list.
    if (world.buildList().empty())
        throw ScriptError(
            fmt::format("boot: {} lists no scenes", (world.assets() / "build.json").string()));
    // Read before boot(), so that a switch made during that call is counted as well.
    int64_t before = world.system<SceneWatch>().changes;
    world.boot();
    waitForScene(host, world.buildList().front(), before, "boot");
}

void load(Host& host, const Args& args) {
    World& world = host.world();
    std::string name;
    const Json scene = args.json("load");
    // A number is a build index and is turned into a name here; from the file check onwards both
    // forms take the same path.
    if (scene.is_number()) {
        int i = args.get<int>("load");
        // The spec admits whole numbers from 0, so the cast cannot turn a negative index into a
        // huge one. With three scenes, index 2 is the last and 3 is refused.
        if (size_t(i) >= world.buildList().size())
            throw ScriptError(
                fmt::format("load: no scene at build index {} (the build list has {})", i,
                            world.buildList().size()));
        name = world.buildList()[size_t(i)];
    } else {
        name = args.text("load");
        // A scene is a file of the assets folder; a name never reaches outside it.
        if (std::string why = unsafeAssetName(name); !why.empty())
            throw ScriptError(
                fmt::format("load: {} is not a scene name: {}", shownValue(scene), why));
    }
    // Name "Town" becomes scenes/Town.json under the assets folder. Looking for the file first
    // makes a misspelt name a script error at once, before a load is asked for. With the
    // error_code overload, a failed file query counts as no such file instead of throwing.
    std::filesystem::path file = world.assets() / "scenes" / (name + ".json");
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
        throw ScriptError(
            fmt::format("load: no scene '{}' ({} does not exist)", name, file.string()));
    // As in boot(), the count has to be taken before the request. When the scene already shown is
    // loaded again, the name alone could not tell the old copy from the new.
    int64_t before = world.system<SceneWatch>().changes;
    world.loadScene(name);
    waitForScene(host, name, before, "load");
    // One more frame, so the new scene's components have started.
    host.runFrames(1);
}

void until(Host& host, const Args& args) {
    const std::string probeName = args.text("until");
    const Json wanted = args.json("is");
    const double timeout = args.get<double>("timeout");
    // The loop probes, then looks at the clock, then runs a frame. A timeout of 0 therefore checks
    // exactly once and runs no frame, and a match found at the deadline still succeeds.
    double deadline = host.scriptSeconds() + timeout;
    while (true) {
        Json found;
        std::string missing;
        // Only a missing target is waited out, since a later frame may create it. Other exceptions
        // from the probe leave the loop and end the command at once.
        try {
            found = host.probe(probeName);
        } catch (const MissingTarget& e) {
            missing = e.what();
        }
        // `found` is still null when the target is missing. Without the first test, waiting for
        // null could succeed on an object that does not exist.
        if (missing.empty() && matches(found, wanted)) return;
        if (host.scriptSeconds() >= deadline) {
            std::string foundText = missing.empty() ? jsonText(found) : "nothing (" + missing + ")";
            throw ExpectationFailed(fmt::format("until {}: wanted {}, found {} after {} s",
                                                probeName, jsonText(wanted), foundText, timeout));
        }
        host.runFrames(1);
    }
}

void call(Host& host, const Args& args) {
    World& world = host.world();
    Reference ref = Reference::parse(args.text("call"));
    const std::string op = args.text("op");
    Component* target = nullptr;
    if (ref.namesComponent()) {
        target = &findTargetComponent(world, ref);
    } else {
        GameObject& o = findObject(world, ref);
        // Components are tried in the object's own order and the first with the operation wins;
        // others that have it too are not called. `message` is the command that reaches them all.
        for (auto& c : o.components())
            if (c->typeInfo().op(op)) {
                target = c.get();
                break;
            }
        if (!target)
            throw ScriptError(
                fmt::format("no component on '{}' has an operation '{}'", o.path(), op));
    }
    // Looked up again because a reference that names a component skips the search above, so its
    // operation has not been checked yet.
    const OpInfo* info = target->typeInfo().op(op);
    if (!info) {
        std::string ops;
        for (auto& o : target->typeInfo().ops) ops += (ops.empty() ? "" : ", ") + o.name;
        throw ScriptError(fmt::format("{} has no operation '{}' (its operations: {})",
                                      target->typeName(), op, ops.empty() ? "none" : ops));
    }
    // The arity checks come before the conversion, so a missing or surplus argument gets its own
    // error text. An operation of arity 0 is invoked with an empty Value.
    bool hasArg = args.has("arg");
    if (info->arity == 0 && hasArg)
        throw ScriptError(fmt::format("{}.{} takes no argument", target->typeName(), op));
    if (info->arity == 1 && !hasArg)
        throw ScriptError(
            fmt::format("{}.{} takes an argument ({})", target->typeName(), op, info->argType));
    Value arg = hasArg ? valueFromJson(args.json("arg"), &world) : Value{};
    // A false result is reported as an argument of the wrong type, naming the type the operation
    // declares and the value as the script wrote it.
    if (!info->invoke(*target, arg))
        throw ScriptError(fmt::format("{}.{} takes {}, not {}", target->typeName(), op,
                                      info->argType, shownValue(args.json("arg"))));
}

void message(Host& host, const Args& args) {
    GameObject& o = host.object(args.text("message"));
    const std::string name = args.text("name");
    bool someone = false;
    // Once one component has the operation, the || skips the lookup for the rest.
    for (auto& c : o.components()) someone = someone || c->typeInfo().op(name);
    if (!someone)
        throw ScriptError(
            fmt::format("no component on '{}' has an operation '{}'", o.path(), name));
    // Tested after the operation's name, so a misspelt name is a script error even on an inactive
    // object. An inactive target is a failed expectation instead, as the line itself is well
    // formed.
    if (!o.activeInHierarchy())
        throw ExpectationFailed(
            fmt::format("message '{}' not delivered: '{}' is inactive", name, o.path()));
    Value arg = args.has("arg") ? valueFromJson(args.json("arg"), &host.world()) : Value{};
    o.sendMessage(name, arg);
}

void set(Host& host, const Args& args) {
    World& world = host.world();
    Reference ref = Reference::parse(args.text("set"));
    if (!ref.namesField())
        throw ScriptError("set names a field: \"@Type.field\" or \"Path:Type.field\"");
    Component& c = findComponent(world, ref);
    const FieldInfo& f = findField(c, ref);
    Json value = args.json("value");
    // The field is set as a whole, so one entry is changed by reading the array, replacing the
    // entry and writing the array back. With [1, 2, 3], index 1 and value 9, the field is given
    // [1, 9, 3]; index 3 is refused, so an array cannot grow this way.
    if (ref.index) {
        Json all = f.get(c);
        if (!all.is_array() || size_t(*ref.index) >= all.size())
            throw ScriptError(fmt::format("{} has no entry {}", ref.field, *ref.index));
        all[size_t(*ref.index)] = value;
        value = std::move(all);
    }
    ScriptFieldContext ctx(world);
    bool ok = f.set(c, value, ctx);
    // Both signs of failure are needed: a bad reference is reported through ctx, a refused value
    // through the result. The text from ctx is preferred because it says what was wrong.
    if (!ok || !ctx.errors.empty())
        throw ScriptError(
            fmt::format("set {}: {}", ref.text, ctx.errors.empty() ? "value refused" : ctx.errors));
}

void teleport(Host& host, const Args& args) {
    GameObject& o = host.object(args.text("teleport"));
    // A string names an object, whose position is read once, now; the moved object does not follow
    // it afterwards. Anything else is read as a point.
    Vec3 position = args.json("to").is_string()
                        ? host.object(args.text("to")).transform().position()
                        : args.get<Vec3>("to");
    Quat rotation = o.transform().rotation();
    // Replaces the whole rotation, not just the heading: pitch and roll become 0.
    if (args.has("yaw")) rotation = math::fromEuler(Vec3(0, args.get<float>("yaw"), 0));
    host.world().teleport(o, position, rotation);
}

void expect(Host& host, const Args& args) {
    // The ordered form keeps the keys as the script wrote them. A plain nlohmann::json object
    // sorts them by name, which would change which mismatch is met first.
    const OrderedJson& wanted = args.ordered("expect");
    for (auto it = wanted.begin(); it != wanted.end(); ++it) {
        Json want(it.value());
        // A missing target is not caught here as it is in until(), so it ends the command without
        // an answer from this function.
        Json found = host.probe(it.key());
        if (matches(found, want)) continue;
        // The mismatch is answered as data before the exception ends the command, so whoever reads
        // the answers gets the wanted and found values as JSON and not just as text.
        OrderedJson answer;
        answer["ok"] = false;
        answer["line"] = host.line();
        answer["probe"] = it.key();
        answer["wanted"] = it.value();
        answer["found"] = OrderedJson(found);
        host.answer(answer);
        throw ExpectationFailed(fmt::format("expect {}: wanted {}, found {}", it.key(),
                                            jsonText(want), jsonText(found)));
    }
    // Reached only when no probe mismatched, so a line gives one answer at most, however many
    // probes it names.
    host.answer({{"ok", true}});
}

void print(Host& host, const Args& args) {
    const Json given = args.json("print");
    // A single name is wrapped in a list, so "scene" and ["scene"] give the same answer.
    const Json list = given.is_string() ? Json::array({given}) : given;
    OrderedJson answer = OrderedJson::object();
    for (const auto& p : list) {
        // get_ref throws if the element is not a string; probeListType() has already made sure
        // that each one is.
        const std::string& name = p.get_ref<const std::string&>();
        // Keyed by the probe's name, so a name listed twice is read twice but shown once, with the
        // later value.
        answer[name] = OrderedJson(host.probe(name));
    }
    // Sent after the last probe has been read, so if one of them throws, nothing is printed.
    host.answer(answer);
}

ArgType probeType() {
    return textType("PROBE", "a probe (\"scene\", \"pos:REF\", ...)");
}

ArgType probeListType() {
    // A lone non-empty string passes as well as a list, and print() wraps it. An empty list, an
    // empty name or an element that is not a string is refused.
    return {"[PROBE, ...]", "a list of probes, e.g. [\"scene\", \"time\"]", [](const Json& j) {
                if (j.is_string()) return !j.get_ref<const std::string&>().empty();
                if (!j.is_array() || j.empty()) return false;
                for (const Json& p : j)
                    if (!p.is_string() || p.get_ref<const std::string&>().empty()) return false;
                return true;
            }};
}

std::vector<Command> makeBuiltInCommands() {
    // Compares with the JSON value true, so 1 and "true" are refused. The boot handler ignores its
    // arguments and relies on this check.
    const ArgType trueOnly{"true", "true", [](const Json& j) { return j == Json(true); }};
    // Unlike `probes` below, this accepts an empty object: storing no keys is harmless, while an
    // `expect` with no probes would report success without checking anything.
    const ArgType mapping{"{\"KEY\": v, ...}", "an object of keys and values",
                          [](const Json& j) { return j.is_object(); }};
    const ArgType probes{"{PROBE: v, ...}", "an object of probes and the values wanted",
                         [](const Json& j) { return j.is_object() && !j.empty(); }};
    const ArgType operation = textType("\"name\"", "an operation's name");
    std::vector<Command> c;
    c.push_back({{"prefs",
                  "store values: a JSON integer as an int (beyond 32 bits is an error, never "
                  "wrapped), a real as a float, a string as a string; null deletes the key. A "
                  "value the store refuses (over its limits) is an error and the line stores "
                  "nothing",
                  {required("prefs", mapping, "the keys and values to store")}},
                 prefs});
    // null has to be let through by each type here, because device() reads it as a request to drop
    // the override.
    c.push_back(
        {{"device",
          "stand in device facts; null gives the real one back",
          {optional("memory_mb", orNullType(wholeType(0, kIntMax, "n", "a whole number from 0")),
                    "system memory in MB"),
           optional("processors", orNullType(wholeType(1, kIntMax, "n", "a whole number from 1")),
                    "the processor count"),
           optional("online", orNullType(flagType()), "whether the internet is reachable"),
           optional("app_id", orNullType(textType("\"id\"", "an application id")),
                    "the application identifier")},
          true},
         device});
    c.push_back({{"boot",
                  "start the game as the application does (build index 0 and the start-up "
                  "chain) and run frames until that first scene is shown",
                  {required("boot", trueOnly, "always true")}},
                 boot});
    // The lower bound of 0 matters to load(), which casts the index to size_t before comparing it
    // with the length of the build list.
    c.push_back({{"load",
                  "load a scene by name or build index as the game does, run frames until it is "
                  "shown, then one more so its components have started",
                  {required("load",
                            eitherType(textType("\"Scene\"", "a scene name"),
                                       wholeType(0, kIntMax, "index", "a build index")),
                            "the scene")}},
                 load});
    c.push_back({{"run", "advance s seconds", {required("run", secondsType(), "the seconds")}},
                 [](Host& host, const Args& args) { host.runSeconds(args.get<double>("run")); }});
    c.push_back(
        {{"frames",
          "advance n frames",
          {required("frames", wholeType(0, kIntMax, "n", "a whole number from 0"), "the frames")}},
         [](Host& host, const Args& args) { host.runFrames(args.get<int>("frames")); }});
    c.push_back(
        {{"until",
          "advance frame by frame until the probe matches v (checked before the first "
          "frame too); a failed expectation at the timeout. A REF that names nothing yet "
          "counts as not matching",
          {required("until", probeType(), "the probe to watch"),
           required("is", anyType(), "the value to wait for"),
           optional("timeout", secondsType(), "seconds before it fails", kDefaultUntilTimeout)}},
         until});
    c.push_back({{"call",
                  "call an operation of a component directly; REF may be a component, or an "
                  "object whose first component with that operation is called",
                  {required("call", refType(), "the component or object"),
                   required("op", operation, "the operation's name"),
                   optional("arg", anyType(), "the argument, only for operations that take one")}},
                 call});
    c.push_back({{"message",
                  "send a named message to an object: every component on it with that operation "
                  "receives it",
                  {required("message", refType(), "the object"),
                   required("name", operation, "the operation's name"),
                   optional("arg", anyType(), "the argument")}},
                 message});
    c.push_back(
        {{"set",
          "set a field (`@Type.field`, `Path:Type.field`, `...[i]`), converted as a scene "
          "file would; references are written as object paths",
          {required("set", refType(), "the field"), required("value", anyType(), "the value")}},
         set});
    c.push_back({{"teleport",
                  "move an object (and its rigid body, at rest) to a place",
                  {required("teleport", refType(), "the object to move"),
                   required("to", placeType(), "where: an object (its position) or a point"),
                   optional("yaw", codecType<float>("deg", "a number of degrees"),
                            "the heading to face; without it the object keeps its rotation")}},
                 teleport});
    c.push_back({{"expect",
                  "check each probe in order; the first mismatch fails the run",
                  {required("expect", probes, "the probes and the values (or matchers) wanted")}},
                 expect});
    c.push_back(
        {{"print", "print the probes' values", {required("print", probeListType(), "the probes")}},
         print});
    return c;
}

// ---------------------------------------------------------------- probes

void needArgument(std::string_view prefix, std::string_view arg) {
    if (arg.empty())
        throw ScriptError(fmt::format("probe '{}' needs an argument: {}:REF", prefix, prefix));
}

// A probe that is written without an argument ("scene", "time").
void noArgument(std::string_view prefix, std::string_view arg) {
    if (!arg.empty()) throw ScriptError(fmt::format("unknown probe '{}:{}'", prefix, arg));
}

std::vector<std::pair<std::string, ProbeHandler>> makeBuiltInProbes() {
    std::vector<std::pair<std::string, ProbeHandler>> p;
    // The returned handler outlives this function, so it copies `prefix` and `read` and holds
    // nothing of `p`. Only the pointer in `prefix` is copied: pass a string literal, not the text
    // of a temporary string.
    auto with = [&](const char* prefix, std::function<Json(Host&, std::string_view)> read) {
        p.emplace_back(prefix, [prefix, read](Host& host, std::string_view arg) {
            needArgument(prefix, arg);
            return read(host, arg);
        });
    };
    // The counterpart for probes without an argument: "time" is read, while "time:x" is refused as
    // an unknown probe before `read` runs. The rule about string literals holds here too.
    auto without = [&](const char* name, std::function<Json(Host&)> read) {
        p.emplace_back(name, [name, read](Host& host, std::string_view arg) {
            noArgument(name, arg);
            return read(host);
        });
    };
    // A key with no value gives null, not an error, so a script can expect null to check that a
    // key is gone. Int and float are tried first, which leaves string as the last type.
    with("prefs", [](Host& host, std::string_view key) -> Json {
        auto v = host.world().prefs().get(key);
        if (!v) return nullptr;
        if (auto* i = std::get_if<int32_t>(&*v)) return *i;
        if (auto* f = std::get_if<float>(&*v)) return jsonFloat(*f);
        return std::get<std::string>(*v);
    });
    with("active", [](Host& host, std::string_view ref) -> Json {
        return host.object(ref).activeInHierarchy();
    });
    with("enabled",
         [](Host& host, std::string_view ref) -> Json { return host.component(ref).enabled(); });
    with("value", [](Host& host, std::string_view ref) -> Json {
        return readField(host.world(), Reference::parse(ref));
    });
    with("pos", [](Host& host, std::string_view ref) -> Json {
        return vecJson(host.object(ref).transform().position());
    });
    with("euler", [](Host& host, std::string_view ref) -> Json {
        return vecJson(host.object(ref).transform().eulerAngles());
    });
    with("static", [](Host&, std::string_view arg) -> Json {
        // Splits at the first dot: "Game.score" is field "score" of type "Game", and anything
        // after a second dot stays part of the field's name.
        auto dot = arg.find('.');
        if (dot == std::string_view::npos)
            throw ScriptError(
                fmt::format("static probe is written static:Type.field, found '{}'", arg));
        const StaticFieldInfo* s =
            Registry::instance().findStatic(arg.substr(0, dot), arg.substr(dot + 1));
        if (!s) throw ScriptError(fmt::format("no type registers a static field '{}'", arg));
        return s->get();
    });
    // Reads one fact more than the `device` command can set: "product" has no override there.
    with("device", [](Host& host, std::string_view fact) -> Json {
        Device& d = host.world().system<Device>();
        if (fact == "memory_mb") return d.systemMemoryMb();
        if (fact == "processors") return d.processorCount();
        if (fact == "online") return d.internetReachable();
        if (fact == "app_id") return d.applicationId();
        if (fact == "product") return d.productName();
        throw ScriptError(fmt::format(
            "no device fact '{}' (memory_mb, processors, online, app_id, product)", fact));
    });
    without("scene", [](Host& host) -> Json { return host.world().activeSceneName(); });
    // The same clock that `until` and the scene waits measure their deadlines with.
    without("time", [](Host& host) -> Json { return host.scriptSeconds(); });
    without("log", [](Host&) -> Json {
        Json lines = Json::array();
        for (const auto& l : log::captured()) lines.push_back(l);
        return lines;
    });
    return p;
}

}  // namespace

const std::vector<Command>& builtInCommands() {
    // Built on the first call and kept until the program exits, so callers may hold on to the
    // reference. C++ makes this initialization happen once even if threads race for it.
    static const std::vector<Command> commands = makeBuiltInCommands();
    return commands;
}

const std::vector<std::pair<std::string, ProbeHandler>>& builtInProbes() {
    // Kept like the command list above. The pairs stay in the order they were added, which is not
    // alphabetical, so a lookup cannot rely on sorting.
    static const std::vector<std::pair<std::string, ProbeHandler>> probes = makeBuiltInProbes();
    return probes;
}

}  // namespace engine::scenario
