/*
 * Plays a script from top to bottom: runScenario reads a line, parses it as JSON and gives it to a
 * Runner, which finds the command and runs its handler with itself as the Host. Handlers call back
 * through Host to resolve references, step frames, read probes and print answers. The Runner's
 * frame and tick counters carry over from line to line, so the frame schedule spans the whole
 * script. Failures travel as exceptions up to runScenario, which reports the first one on err and
 * turns it into an exit status, except that running out of memory inside a command is rethrown to
 * the caller.
 */
#include "engine/scenario/runner.h"

#include "engine/app/app_options.h"
#include "engine/app/out_of_memory.h"
#include "engine/registry/json_io.h"
#include "engine/app/player.h"
#include "engine/scenario/extensions.h"
#include "engine/scenario/reference.h"
#include "engine/base/time.h"
#include "engine/scene/world.h"

#include <fmt/format.h>

#include <cmath>
#include <fstream>
#include <iostream>

namespace engine::scenario {

namespace {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

// A stop asked for by a signal: the script ends where it is and the program saves and exits.
struct Interrupted {};

// Scene codecs and subsystems may hand a float field over as the double nearest to it
// (0.10000000149011612); a script reads and compares it as the float it is (0.1).
void shortestFloats(Json& j) {
    if (j.is_number_float()) {
        double d = j.get<double>();
        float f = float(d);
        // 0.10000000149011612 survives the trip through float and is rewritten; a true double 0.1
        // does not and stays as it is. Infinity would pass the equality, hence the finite test.
        if (std::isfinite(f) && double(f) == d) j = jsonFloat(f);
    } else if (j.is_structured()) {
        for (auto& e : j) shortestFloats(e);
    }
}

// The constant is there so that declareOption runs during static initialisation.
const bool kDumpDeclared = declareOption(
    {"dump-scenario-commands", "",
     "print the scenario commands and their keys as the Markdown tables of docs/scenario.md", {}});

// Keeps references to the world and the output stream, so both must outlive it. One Runner serves
// one script, and its clock starts at zero whatever the world has played before.
class Runner final : public Host {
  public:
    Runner(World& world, int fps, std::ostream& out) : world_(world), fps_(fps), out_(out) {}

    World& world() override { return world_; }
    GameObject& object(std::string_view ref) override {
        return findObject(world_, Reference::parse(ref));
    }
    Component& component(std::string_view ref) override {
        return findTargetComponent(world_, Reference::parse(ref));
    }
    int fps() const override { return fps_; }
    double scriptSeconds() const override { return Time::toSeconds(scriptTicks_); }
    int line() const override { return line_; }
    // endl flushes, so a reader of the stream sees each answer as soon as it is given.
    void answer(const OrderedJson& line) override { out_ << jsonText(line) << std::endl; }

    void runFrames(int n) override {
        for (int i = 0; i < n; ++i) {
            // Frame k ends at floor((k + 1) T / fps): whole ticks that add up to exact seconds.
            int64_t k = frames_;
            // Multiplying before dividing leaves the rounding to the frame ends. With 10 ticks a
            // second and 3 fps, frames would last 3, 3 and 4 ticks, 10 in all; a fixed 10 / 3
            // would lose a tick each second.
            int64_t ticks =
                (k + 1) * Time::kTicksPerSecond / fps_ - k * Time::kTicksPerSecond / fps_;
            world_.frame(ticks);
            ++frames_;
            scriptTicks_ += ticks;
            // Asked after the frame has been counted, so a stop takes effect at a frame boundary
            // with the counters in step with the world.
            if (stopRequested()) throw Interrupted{};
            // A start that cannot reach the game's menu has nothing left to play.
            if (world_.bootError())
                throw ExpectationFailed("the game cannot start: " + *world_.bootError());
        }
    }

    // Runs whole frames until the time is reached, so it can end up to a frame late: with frames
    // of 3, 3 and 4 ticks, a wait of 5 ticks from the start ends at 6. Zero or negative seconds
    // run no frame.
    void runSeconds(double seconds) override {
        int64_t until = scriptTicks_ + Time::fromSeconds(seconds);
        while (scriptTicks_ < until) runFrames(1);
    }

    Json probe(std::string_view name) override {
        auto colon = name.find(':');
        // The first colon splits, so the argument may hold colons of its own: "p:A:B" gives prefix
        // "p" and argument "A:B".
        std::string_view prefix = name.substr(0, colon);
        std::string_view arg =
            colon == std::string_view::npos ? std::string_view() : name.substr(colon + 1);
        const ProbeHandler* handler = findProbe(prefix);
        if (!handler) throw ScriptError(fmt::format("unknown probe '{}'", name));
        Json v = (*handler)(*this, arg);
        shortestFloats(v);
        return v;
    }

    void execute(const OrderedJson& cmd, int line) {
        line_ = line;
        if (!cmd.is_object() || cmd.empty())
            throw ScriptError("a line must hold one command object, e.g. {\"run\": 1}");
        // The first key as written names the command, which is why the line is kept as ordered
        // JSON: a plain json object sorts its keys, and an argument could come first. The empty
        // test above makes begin() valid.
        const std::string& name = cmd.begin().key();
        const Command* command = findCommand(name);
        if (!command) throw ScriptError(fmt::format("unknown command '{}'", name));
        command->run(*this, Args(command->spec, cmd));
    }

  private:
    World& world_;
    int fps_;
    std::ostream& out_;
    int line_ = 0;
    int64_t frames_ = 0;
    int64_t scriptTicks_ = 0;
};

// ---------------------------------------------------------------- the file

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    // The file is opened in binary mode, so lines ending in CRLF still carry their '\r' here.
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

}  // namespace

int runScenario(World& world, const std::filesystem::path& file, int fps, std::ostream& out) {
    return runScenario(world, file, fps, out, std::cerr);
}

// Lines are parsed as they are reached, not up front: when a malformed line stops the run, the
// commands above it have already been played.
int runScenario(World& world, const std::filesystem::path& file, int fps, std::ostream& out,
                std::ostream& err) {
    const std::string where = file.string();
    auto refuse = [&](const std::string& reason) {
        err << where << ": " << reason << std::endl;
        return kScriptWrong;
    };
    std::error_code ec;
    // Some platforms open a folder as a stream without complaint, so it is ruled out first. With
    // ec the test does not throw; a missing file falls through to the open below.
    if (std::filesystem::is_directory(file, ec))
        return refuse("cannot read the script: it is a folder");
    std::ifstream in(file, std::ios::binary);
    if (!in) return refuse("cannot read the script");
    // runFrames divides by fps, so zero must not get past this point.
    if (fps < 1 || fps > 1000) return refuse(fmt::format("--fps must be 1..1000, not {}", fps));
    Runner runner(world, fps, out);
    std::string text;
    int line = 0;
    while (std::getline(in, text)) {
        ++line;
        std::string_view body = trimmed(text);
        if (body.empty() || body.front() == '#') continue;
        const std::string here = fmt::format("{}:{}", where, line);
        auto fail = [&](const std::string& reason, int status) {
            // Flushed first, so the answers given so far come before the message when both streams
            // end up in one place.
            out.flush();
            err << here << ": " << reason << std::endl;
            return status;
        };
        std::string error;
        // Parses the untrimmed text, so columns in messages count from the real start of the line.
        std::optional<OrderedJson> cmd = parseOrderedJson(text, here, error);
        // For "s.txt:7:1:5: ..." here is "s.txt:7", and erasing two characters after its colon
        // leaves "s.txt:7:5: ...".
        if (!cmd) {
            // A line is one line of text: "FILE:LINE:1:COL" reads better as "FILE:LINE:COL".
            if (error.starts_with(here + ":1:")) error.erase(here.size() + 1, 2);
            out.flush();
            err << error << std::endl;
            return kScriptWrong;
        }
        // The first matching clause wins, so the JSON clause has to stand before std::exception,
        // which is its base.
        try {
            runner.execute(*cmd, line);
        } catch (const ExpectationFailed& e) {
            return fail(e.what(), kFailed);
        } catch (const ScriptError& e) {
            return fail(e.what(), kScriptWrong);
        } catch (const Interrupted&) {
            // The same stop can come from a lack of memory, so the cause is asked for here to pick
            // the message.
            if (outOfMemory()) return fail("out of memory; the script stops here", kFailed);
            return fail("interrupted; the script stops here", kFailed);
        } catch (const nlohmann::json::exception& e) {
            // A command handler read the line as something it is not.
            return fail(fmt::format("malformed command: {}", e.what()), kScriptWrong);
        } catch (const std::exception& e) {
            // Ends the game, not just the script (main says so).
            if (isOutOfMemory(e)) throw;
            return fail(fmt::format("the game failed: {}", e.what()), kFailed);
        }
    }
    // getline ends the loop on a read error just as at the end of the file; without this test a
    // script cut short would count as passed.
    if (in.bad()) return refuse(fmt::format("cannot read the script after line {}", line));
    out.flush();
    return kPassed;
}

}  // namespace engine::scenario
