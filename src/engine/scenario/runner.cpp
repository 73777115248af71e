#include "engine/scenario/runner.h"

#include "engine/device.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/player.h"
#include "engine/registry.h"
#include "engine/scenario/expectation.h"
#include "engine/scenario/extensions.h"
#include "engine/scenario/reference.h"
#include "engine/settings_store.h"
#include "engine/time.h"
#include "engine/world.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <fstream>
#include <iostream>
#include <limits>

namespace engine::scenario {

namespace {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

// How long boot and load wait for their scene, in script seconds, before they give up.
constexpr double kSceneWait = 30.0;
constexpr double kDefaultUntilTimeout = 10.0;

// A stop asked for by a signal: the script ends where it is and the program saves and exits.
struct Interrupted {};

// Counts scene switches, so `load` of the scene already shown waits for the new copy.
class SceneWatch : public WorldSystem {
  public:
    static constexpr int kOrder = system_order::kTooling;
    explicit SceneWatch(World&) {}
    void sceneChanged() override { ++changes; }
    int64_t changes = 0;
};

// Floats written as the shortest decimal that reads back as the same float: 0.1, not
// 0.10000000149011612.
Json floatJson(float f) {
    if (!std::isfinite(f)) return nullptr;
    std::string text = fmt::format("{}", f);
    double d = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), d);
    return ec == std::errc() ? Json(d) : Json(double(f));
}

Json vecJson(Vec3 v) {
    return Json::array({floatJson(v.x), floatJson(v.y), floatJson(v.z)});
}

std::string shown(const Json& j) {
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

void allowKeys(const OrderedJson& cmd, std::initializer_list<const char*> keys) {
    for (auto it = cmd.begin(); it != cmd.end(); ++it) {
        bool known = false;
        for (const char* k : keys) known = known || it.key() == k;
        if (!known)
            throw ScriptError(fmt::format("'{}' has no key '{}' (it takes: {})", cmd.begin().key(),
                                          it.key(), fmt::join(keys, ", ")));
    }
}

const std::string& stringOf(const Json& v, const char* what) {
    if (!v.is_string())
        throw ScriptError(fmt::format("{} must be a string, found {}", what, shown(v)));
    return v.get_ref<const std::string&>();
}

double secondsOf(const Json& v, const char* what) {
    // A billion seconds is longer than any script runs, and still a whole number of ticks.
    if (!v.is_number() || !(v.get<double>() >= 0 && v.get<double>() <= 1e9))
        throw ScriptError(
            fmt::format("{} must be a number of seconds from 0 to 1e9, found {}", what, shown(v)));
    return v.get<double>();
}

// Field values from a script: a reference is a REF (or {"path": REF}) found in the world at once.
class ScriptFieldContext : public FieldContext {
  public:
    explicit ScriptFieldContext(World& w) : world_(w) {}
    void resolveObject(const Json& ref, Apply apply) override {
        const Json* text = &ref;
        if (ref.is_object())
            for (const char* key : {"path", "ref"})
                if (ref.contains(key)) text = &ref[key];
        if (!text->is_string()) {
            error(fmt::format("a reference is written as an object path, found {}", shown(ref)));
            return;
        }
        GameObject* o = nullptr;
        try {
            o = &findObject(world_, Reference::parse(text->get<std::string>()));
        } catch (const ScriptError& e) {
            error(e.what());
            return;
        }
        std::string problem = apply(o);
        if (!problem.empty()) error(problem);
    }
    void error(const std::string& message) override {
        if (!errors.empty()) errors += "; ";
        errors += message;
    }
    World* world() override { return &world_; }
    std::string errors;

  private:
    World& world_;
};

class Runner final : public Host {
  public:
    Runner(World& world, int fps, std::ostream& out) : world_(world), fps_(fps), out_(out) {
        world_.system<SceneWatch>();
    }

    World& world() override { return world_; }
    GameObject& object(std::string_view ref) override {
        return findObject(world_, Reference::parse(ref));
    }
    Component& component(std::string_view ref) override {
        return findTargetComponent(world_, Reference::parse(ref));
    }
    int fps() const override { return fps_; }

    void runFrames(int n) override {
        for (int i = 0; i < n; ++i) {
            // Frame k ends at floor((k + 1) T / fps): whole ticks that add up to exact seconds.
            int64_t k = frames_;
            int64_t ticks =
                (k + 1) * Time::kTicksPerSecond / fps_ - k * Time::kTicksPerSecond / fps_;
            world_.frame(ticks);
            ++frames_;
            scriptTicks_ += ticks;
            if (stopRequested()) throw Interrupted{};
        }
    }

    void runSeconds(double seconds) override {
        int64_t until = scriptTicks_ + Time::fromSeconds(seconds);
        while (scriptTicks_ < until) runFrames(1);
    }

    void execute(const OrderedJson& cmd, int line);

  private:
    Json probe(std::string_view name);
    Json builtInProbe(std::string_view prefix, std::string_view arg, bool& found);
    double scriptSeconds() const { return Time::toSeconds(scriptTicks_); }

    void prefs(const Json& values);
    void device(const Json& values);
    void boot();
    void load(const Json& scene);
    void waitForScene(const std::string& name, int64_t changesBefore, const char* command);
    void until(const OrderedJson& cmd);
    void call(const OrderedJson& cmd);
    void message(const OrderedJson& cmd);
    void set(const OrderedJson& cmd);
    void teleport(const OrderedJson& cmd);
    void expect(const OrderedJson& wanted);
    void print(const Json& probes);

    World& world_;
    int fps_;
    std::ostream& out_;
    int line_ = 0;
    int64_t frames_ = 0;
    int64_t scriptTicks_ = 0;
};

void Runner::execute(const OrderedJson& cmd, int line) {
    line_ = line;
    if (!cmd.is_object() || cmd.empty())
        throw ScriptError("a line must hold one command object, e.g. {\"run\": 1}");
    const std::string name = cmd.begin().key();
    const Json arg(cmd.begin().value());
    if (name == "prefs") {
        allowKeys(cmd, {"prefs"});
        prefs(arg);
    } else if (name == "device") {
        allowKeys(cmd, {"device"});
        device(arg);
    } else if (name == "boot") {
        allowKeys(cmd, {"boot"});
        if (arg != Json(true)) throw ScriptError("write {\"boot\": true}");
        boot();
    } else if (name == "load") {
        allowKeys(cmd, {"load"});
        load(arg);
    } else if (name == "run") {
        allowKeys(cmd, {"run"});
        runSeconds(secondsOf(arg, "run"));
    } else if (name == "frames") {
        allowKeys(cmd, {"frames"});
        if (!arg.is_number_integer() || arg.get<int64_t>() < 0 ||
            arg.get<int64_t>() > std::numeric_limits<int>::max())
            throw ScriptError(
                fmt::format("frames must be a whole number from 0, found {}", shown(arg)));
        runFrames(arg.get<int>());
    } else if (name == "until") {
        allowKeys(cmd, {"until", "is", "timeout"});
        until(cmd);
    } else if (name == "call") {
        allowKeys(cmd, {"call", "op", "arg"});
        call(cmd);
    } else if (name == "message") {
        allowKeys(cmd, {"message", "name", "arg"});
        message(cmd);
    } else if (name == "set") {
        allowKeys(cmd, {"set", "value"});
        set(cmd);
    } else if (name == "teleport") {
        allowKeys(cmd, {"teleport", "to", "yaw"});
        teleport(cmd);
    } else if (name == "expect") {
        allowKeys(cmd, {"expect"});
        expect(cmd.begin().value());
    } else if (name == "print") {
        allowKeys(cmd, {"print"});
        print(arg);
    } else if (const CommandHandler* handler = findCommand(name)) {
        (*handler)(*this, Json(cmd));
    } else {
        throw ScriptError(fmt::format("unknown command '{}'", name));
    }
}

// ---------------------------------------------------------------- commands

void Runner::prefs(const Json& values) {
    if (!values.is_object())
        throw ScriptError(
            fmt::format("prefs takes {{\"KEY\": value, ...}}, found {}", shown(values)));
    SettingsStore& store = world_.prefs();
    for (auto it = values.begin(); it != values.end(); ++it) {
        const std::string& key = it.key();
        const Json& v = it.value();
        if (v.is_null()) {
            store.deleteKey(key);
        } else if (v.is_number_integer()) {
            bool fits = v.is_number_unsigned()
                            ? v.get<uint64_t>() <= uint64_t(std::numeric_limits<int32_t>::max())
                            : v.get<int64_t>() >= std::numeric_limits<int32_t>::min() &&
                                  v.get<int64_t>() <= std::numeric_limits<int32_t>::max();
            if (!fits)
                throw ScriptError(
                    fmt::format("prefs '{}': {} does not fit in a 32-bit int", key, shown(v)));
            store.setInt(key, int32_t(v.get<int64_t>()));
        } else if (v.is_number_float()) {
            double d = v.get<double>();
            if (!std::isfinite(d) || std::abs(d) > double(std::numeric_limits<float>::max()))
                throw ScriptError(
                    fmt::format("prefs '{}': {} does not fit in a float", key, shown(v)));
            store.setFloat(key, float(d));
        } else if (v.is_string()) {
            store.setString(key, v.get<std::string>());
        } else {
            throw ScriptError(
                fmt::format("prefs '{}': the store keeps ints, floats and strings, not {}", key,
                            jsonTypeName(v)));
        }
    }
}

void Runner::device(const Json& values) {
    if (!values.is_object())
        throw ScriptError(
            fmt::format("device takes {{\"memory_mb\": n, ...}}, found {}", shown(values)));
    Device& d = world_.system<Device>();
    auto count = [&](const Json& v, const char* key, int min) -> std::optional<int> {
        if (v.is_null()) return std::nullopt;
        if (!v.is_number_integer() || v.get<int64_t>() < min ||
            v.get<int64_t>() > std::numeric_limits<int>::max())
            throw ScriptError(fmt::format("device {}: expected a whole number from {}, found {}",
                                          key, min, shown(v)));
        return v.get<int>();
    };
    for (auto it = values.begin(); it != values.end(); ++it) {
        const std::string& key = it.key();
        const Json& v = it.value();
        if (key == "memory_mb") {
            d.overrideMemoryMb(count(v, "memory_mb", 0));
        } else if (key == "processors") {
            d.overrideProcessorCount(count(v, "processors", 1));
        } else if (key == "online") {
            if (!v.is_boolean() && !v.is_null())
                throw ScriptError(
                    fmt::format("device online: expected true or false, found {}", shown(v)));
            d.overrideOnline(v.is_null() ? std::nullopt : std::optional<bool>(v.get<bool>()));
        } else if (key == "app_id") {
            if (v.is_null())
                d.overrideApplicationId(std::nullopt);
            else
                d.overrideApplicationId(stringOf(v, "device app_id"));
        } else {
            throw ScriptError(fmt::format(
                "device has no '{}' (it takes memory_mb, processors, online, app_id)", key));
        }
    }
}

void Runner::boot() {
    if (world_.buildList().empty())
        throw ScriptError(
            fmt::format("boot: {} lists no scenes", (world_.assets() / "build.json").string()));
    int64_t before = world_.system<SceneWatch>().changes;
    world_.boot();
    waitForScene(world_.buildList().front(), before, "boot");
}

void Runner::load(const Json& scene) {
    std::string name;
    if (scene.is_number_integer()) {
        int64_t i = scene.get<int64_t>();
        if (i < 0 || size_t(i) >= world_.buildList().size())
            throw ScriptError(
                fmt::format("load: no scene at build index {} (the build list has {})", i,
                            world_.buildList().size()));
        name = world_.buildList()[size_t(i)];
    } else {
        name = stringOf(scene, "load");
    }
    std::filesystem::path file = world_.assets() / "scenes" / (name + ".json");
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
        throw ScriptError(
            fmt::format("load: no scene '{}' ({} does not exist)", name, file.string()));
    int64_t before = world_.system<SceneWatch>().changes;
    world_.loadScene(name);
    waitForScene(name, before, "load");
    // One more frame, so the new scene's components have started.
    runFrames(1);
}

void Runner::waitForScene(const std::string& name, int64_t changesBefore, const char* command) {
    double deadline = scriptSeconds() + kSceneWait;
    while (true) {
        runFrames(1);
        bool changed = world_.system<SceneWatch>().changes > changesBefore;
        if (changed && world_.activeSceneName() == name) return;
        if (!changed && !world_.sceneChangePending())
            throw ExpectationFailed(
                fmt::format("{}: scene '{}' did not load (the log says why)", command, name));
        if (scriptSeconds() >= deadline)
            throw ExpectationFailed(
                fmt::format("{}: scene '{}' was not active after {} s (active: '{}')", command,
                            name, kSceneWait, world_.activeSceneName()));
    }
}

void Runner::until(const OrderedJson& cmd) {
    const std::string probeName = stringOf(Json(cmd["until"]), "until");
    if (!cmd.contains("is")) throw ScriptError("until needs \"is\": the value to wait for");
    const Json wanted(cmd["is"]);
    double timeout =
        cmd.contains("timeout") ? secondsOf(Json(cmd["timeout"]), "timeout") : kDefaultUntilTimeout;
    double deadline = scriptSeconds() + timeout;
    while (true) {
        Json found;
        std::string missing;
        try {
            found = probe(probeName);
        } catch (const MissingTarget& e) {
            missing = e.what();
        }
        if (missing.empty() && matches(found, wanted)) return;
        if (scriptSeconds() >= deadline) {
            std::string foundText = missing.empty() ? shown(found) : "nothing (" + missing + ")";
            throw ExpectationFailed(fmt::format("until {}: wanted {}, found {} after {} s",
                                                probeName, shown(wanted), foundText, timeout));
        }
        runFrames(1);
    }
}

void Runner::call(const OrderedJson& cmd) {
    Reference ref = Reference::parse(stringOf(Json(cmd["call"]), "call"));
    if (!cmd.contains("op")) throw ScriptError("call needs \"op\": the operation's name");
    const std::string op = stringOf(Json(cmd["op"]), "op");
    Component* target = nullptr;
    if (ref.namesComponent()) {
        target = &findTargetComponent(world_, ref);
    } else {
        GameObject& o = findObject(world_, ref);
        for (auto& c : o.components())
            if (c->typeInfo().op(op)) {
                target = c.get();
                break;
            }
        if (!target)
            throw ScriptError(
                fmt::format("no component on '{}' has an operation '{}'", o.path(), op));
    }
    const OpInfo* info = target->typeInfo().op(op);
    if (!info) {
        std::string ops;
        for (auto& o : target->typeInfo().ops) ops += (ops.empty() ? "" : ", ") + o.name;
        throw ScriptError(fmt::format("{} has no operation '{}' (its operations: {})",
                                      target->typeName(), op, ops.empty() ? "none" : ops));
    }
    bool hasArg = cmd.contains("arg");
    if (info->arity == 0 && hasArg)
        throw ScriptError(fmt::format("{}.{} takes no argument", target->typeName(), op));
    if (info->arity == 1 && !hasArg)
        throw ScriptError(
            fmt::format("{}.{} takes an argument ({})", target->typeName(), op, info->argType));
    Value arg = hasArg ? valueFromJson(Json(cmd["arg"]), &world_) : Value{};
    if (!info->invoke(*target, arg))
        throw ScriptError(fmt::format("{}.{} takes {}, not {}", target->typeName(), op,
                                      info->argType, shown(Json(cmd["arg"]))));
}

void Runner::message(const OrderedJson& cmd) {
    GameObject& o = object(stringOf(Json(cmd["message"]), "message"));
    if (!cmd.contains("name")) throw ScriptError("message needs \"name\": the operation's name");
    const std::string name = stringOf(Json(cmd["name"]), "name");
    bool someone = false;
    for (auto& c : o.components()) someone = someone || c->typeInfo().op(name);
    if (!someone)
        throw ScriptError(
            fmt::format("no component on '{}' has an operation '{}'", o.path(), name));
    if (!o.activeInHierarchy())
        throw ExpectationFailed(
            fmt::format("message '{}' not delivered: '{}' is inactive", name, o.path()));
    Value arg = cmd.contains("arg") ? valueFromJson(Json(cmd["arg"]), &world_) : Value{};
    o.sendMessage(name, arg);
}

void Runner::set(const OrderedJson& cmd) {
    Reference ref = Reference::parse(stringOf(Json(cmd["set"]), "set"));
    if (!ref.namesField())
        throw ScriptError("set names a field: \"@Type.field\" or \"Path:Type.field\"");
    if (!cmd.contains("value")) throw ScriptError("set needs \"value\"");
    Component& c = findComponent(world_, ref);
    const FieldInfo& f = findField(c, ref);
    Json value(cmd["value"]);
    if (ref.index) {
        Json all = f.get(c);
        if (!all.is_array() || size_t(*ref.index) >= all.size())
            throw ScriptError(fmt::format("{} has no entry {}", ref.field, *ref.index));
        all[size_t(*ref.index)] = value;
        value = std::move(all);
    }
    ScriptFieldContext ctx(world_);
    bool ok = f.set(c, value, ctx);
    if (!ok || !ctx.errors.empty())
        throw ScriptError(
            fmt::format("set {}: {}", ref.text, ctx.errors.empty() ? "value refused" : ctx.errors));
}

void Runner::teleport(const OrderedJson& cmd) {
    GameObject& o = object(stringOf(Json(cmd["teleport"]), "teleport"));
    if (!cmd.contains("to")) throw ScriptError("teleport needs \"to\": a REF or [x, y, z]");
    const Json to(cmd["to"]);
    Vec3 position;
    if (to.is_string()) {
        position = object(to.get<std::string>()).transform().position();
    } else {
        NullFieldContext plain;
        if (!FieldCodec<Vec3>::fromJson(to, position, plain))
            throw ScriptError(fmt::format("teleport to: {}", plain.message));
    }
    Quat rotation = o.transform().rotation();
    if (cmd.contains("yaw")) {
        const Json yaw(cmd["yaw"]);
        if (!yaw.is_number())
            throw ScriptError(fmt::format("yaw must be degrees, found {}", shown(yaw)));
        rotation = math::fromEuler(Vec3(0, yaw.get<float>(), 0));
    }
    world_.teleport(o, position, rotation);
}

void Runner::expect(const OrderedJson& wanted) {
    if (!wanted.is_object() || wanted.empty())
        throw ScriptError("expect takes {\"PROBE\": value, ...}");
    for (auto it = wanted.begin(); it != wanted.end(); ++it) {
        Json want(it.value());
        Json found = probe(it.key());
        if (matches(found, want)) continue;
        OrderedJson answer;
        answer["ok"] = false;
        answer["line"] = line_;
        answer["probe"] = it.key();
        answer["wanted"] = want;
        answer["found"] = found;
        out_ << answer.dump(-1, ' ', false, OrderedJson::error_handler_t::replace) << std::endl;
        throw ExpectationFailed(
            fmt::format("expect {}: wanted {}, found {}", it.key(), shown(want), shown(found)));
    }
    out_ << "{\"ok\":true}" << std::endl;
}

void Runner::print(const Json& probes) {
    Json list = probes.is_string() ? Json::array({probes}) : probes;
    if (!list.is_array() || list.empty())
        throw ScriptError("print takes a list of probes, e.g. {\"print\": [\"scene\", \"time\"]}");
    OrderedJson answer = OrderedJson::object();
    for (const auto& p : list) {
        const std::string& name = stringOf(p, "a probe");
        answer[name] = OrderedJson(probe(name));
    }
    out_ << answer.dump(-1, ' ', false, OrderedJson::error_handler_t::replace) << std::endl;
}

// ---------------------------------------------------------------- probes

Json Runner::probe(std::string_view name) {
    auto colon = name.find(':');
    std::string_view prefix = name.substr(0, colon);
    std::string_view arg =
        colon == std::string_view::npos ? std::string_view() : name.substr(colon + 1);
    bool found = false;
    Json v = builtInProbe(prefix, arg, found);
    if (found) return v;
    if (const ProbeHandler* handler = findProbe(prefix)) return (*handler)(*this, arg);
    throw ScriptError(fmt::format("unknown probe '{}'", name));
}

Json Runner::builtInProbe(std::string_view prefix, std::string_view arg, bool& found) {
    found = true;
    auto needArg = [&] {
        if (arg.empty())
            throw ScriptError(fmt::format("probe '{}' needs an argument: {}:REF", prefix, prefix));
    };
    if (prefix == "prefs") {
        needArg();
        auto v = world_.prefs().get(arg);
        if (!v) return nullptr;
        if (auto* i = std::get_if<int32_t>(&*v)) return *i;
        if (auto* f = std::get_if<float>(&*v)) return floatJson(*f);
        return std::get<std::string>(*v);
    }
    if (prefix == "active") {
        needArg();
        return object(arg).activeInHierarchy();
    }
    if (prefix == "enabled") {
        needArg();
        return component(arg).enabled();
    }
    if (prefix == "value") {
        needArg();
        return readField(world_, Reference::parse(arg));
    }
    if (prefix == "pos") {
        needArg();
        return vecJson(object(arg).transform().position());
    }
    if (prefix == "euler") {
        needArg();
        return vecJson(object(arg).transform().eulerAngles());
    }
    if (prefix == "static") {
        needArg();
        auto dot = arg.find('.');
        if (dot == std::string_view::npos)
            throw ScriptError(
                fmt::format("static probe is written static:Type.field, found '{}'", arg));
        const StaticFieldInfo* s =
            Registry::instance().findStatic(arg.substr(0, dot), arg.substr(dot + 1));
        if (!s) throw ScriptError(fmt::format("no type registers a static field '{}'", arg));
        return s->get();
    }
    if (prefix == "device") {
        needArg();
        Device& d = world_.system<Device>();
        if (arg == "memory_mb") return d.systemMemoryMb();
        if (arg == "processors") return d.processorCount();
        if (arg == "online") return d.internetReachable();
        if (arg == "app_id") return d.applicationId();
        if (arg == "product") return d.productName();
        throw ScriptError(fmt::format(
            "no device fact '{}' (memory_mb, processors, online, app_id, product)", arg));
    }
    if (prefix == "scene" && arg.empty()) return world_.activeSceneName();
    if (prefix == "time" && arg.empty()) return scriptSeconds();
    if (prefix == "log" && arg.empty()) {
        Json lines = Json::array();
        for (const auto& l : log::captured()) lines.push_back(l);
        return lines;
    }
    found = false;
    return nullptr;
}

// ---------------------------------------------------------------- the file

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

}  // namespace

int runScenario(World& world, const std::filesystem::path& file, int fps, std::ostream& out) {
    return runScenario(world, file, fps, out, std::cerr);
}

int runScenario(World& world, const std::filesystem::path& file, int fps, std::ostream& out,
                std::ostream& err) {
    const std::string where = file.string();
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        err << where << ": cannot read the script" << std::endl;
        return kScriptWrong;
    }
    if (fps < 1 || fps > 1000) {
        err << where << ": --fps must be 1..1000, not " << fps << std::endl;
        return kScriptWrong;
    }
    Runner runner(world, fps, out);
    std::string text;
    int line = 0;
    while (std::getline(in, text)) {
        ++line;
        std::string_view body = trimmed(text);
        if (body.empty() || body.front() == '#') continue;
        auto fail = [&](const std::string& reason, int status) {
            out.flush();
            err << where << ":" << line << ": " << reason << std::endl;
            return status;
        };
        OrderedJson cmd;
        try {
            cmd = OrderedJson::parse(body);
        } catch (const OrderedJson::parse_error& e) {
            std::string what = e.what();
            auto cut = what.find("parse error");
            return fail("malformed JSON: " + (cut == std::string::npos ? what : what.substr(cut)),
                        kScriptWrong);
        }
        try {
            runner.execute(cmd, line);
        } catch (const ExpectationFailed& e) {
            return fail(e.what(), kFailed);
        } catch (const ScriptError& e) {
            return fail(e.what(), kScriptWrong);
        } catch (const Interrupted&) {
            return fail("interrupted; the script stops here", kFailed);
        } catch (const nlohmann::json::exception& e) {
            // A command handler read the line as something it is not.
            return fail(fmt::format("malformed command: {}", e.what()), kScriptWrong);
        } catch (const std::exception& e) {
            return fail(fmt::format("the game failed: {}", e.what()), kFailed);
        }
    }
    out.flush();
    return kPassed;
}

}  // namespace engine::scenario
