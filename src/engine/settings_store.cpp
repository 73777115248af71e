#include "engine/settings_store.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <set>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/log.h"

namespace engine {
namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

constexpr int kFormat = 1;
// Preferences are a few kilobytes; anything this big is not ours and is not worth parsing.
constexpr std::uintmax_t kMaxFileBytes = 64u << 20;
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// ---- UTF-8 ---------------------------------------------------------------------------------

// Length of the well-formed sequence starting at s[i], or 0 if it is not one; `consumed` is then
// the length of the maximal ill-formed subpart, which becomes a single U+FFFD (as browsers do).
std::size_t utf8Sequence(std::string_view s, std::size_t i, std::size_t& consumed) {
    auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) return consumed = 1;
    std::size_t need = 0;
    unsigned char lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
        need = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
        need = 2;
        if (c == 0xE0) lo = 0xA0;  // overlong
        if (c == 0xED) hi = 0x9F;  // surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        need = 3;
        if (c == 0xF0) lo = 0x90;  // overlong
        if (c == 0xF4) hi = 0x8F;  // above U+10FFFF
    } else {
        consumed = 1;
        return 0;
    }
    std::size_t j = i + 1;
    for (std::size_t k = 0; k < need; ++k, ++j) {
        if (j >= s.size()) break;
        auto d = static_cast<unsigned char>(s[j]);
        if (d < lo || d > hi) break;
        lo = 0x80;
        hi = 0xBF;
    }
    consumed = j - i;
    return consumed == need + 1 ? consumed : 0;
}

bool validUtf8(std::string_view s) {
    for (std::size_t i = 0, n = 0; i < s.size(); i += n) {
        if (utf8Sequence(s, i, n) == 0) return false;
    }
    return true;
}

std::string repairUtf8(std::string_view s) {
    std::string out;
    out.reserve(s.size() + 8);
    for (std::size_t i = 0, n = 0; i < s.size(); i += n) {
        if (utf8Sequence(s, i, n) != 0) {
            out.append(s.substr(i, n));
        } else {
            out.append(kReplacement);
        }
    }
    return out;
}

// Log lines end up in JSON reports, so anything that came from outside (paths, parser messages
// quoting the file) is made valid UTF-8 before it is logged.
std::string shown(std::string_view s) {
    return validUtf8(s) ? std::string(s) : repairUtf8(s);
}
std::string shownPath(const fs::path& p) {
    return shown(std::string_view(p.native()));
}

// ---- Values --------------------------------------------------------------------------------

bool sameValue(const SettingsStore::StoredValue& a, const SettingsStore::StoredValue& b) {
    if (a.index() != b.index()) return false;
    // Bitwise for floats, so that writing -0.0 over 0.0 is a change.
    if (auto* fa = std::get_if<float>(&a)) {
        return std::bit_cast<uint32_t>(*fa) == std::bit_cast<uint32_t>(std::get<float>(b));
    }
    return a == b;
}

// The double written for a float: the shortest decimal that still reads back as exactly this
// float, so the file says 0.1 rather than 0.10000000149011612.
double floatForJson(float f) {
    std::string text = fmt::format("{}", f);
    double d = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), d);
    if (ec == std::errc() &&
        std::bit_cast<uint32_t>(static_cast<float>(d)) == std::bit_cast<uint32_t>(f)) {
        return d;
    }
    return static_cast<double>(f);
}

// ---- Files ---------------------------------------------------------------------------------

std::string errnoText(int err) {
    return std::error_code(err, std::generic_category()).message();
}

fs::path withSuffix(const fs::path& p, std::string_view suffix) {
    fs::path out = p;
    out += std::string(suffix);
    return out;
}

fs::path backupPath(const fs::path& file) {
    return withSuffix(file, ".bak");
}

std::string tempSuffix() {
    return ".tmp-" + std::to_string(::getpid());
}

fs::path folderOf(const fs::path& file) {
    fs::path dir = file.parent_path();
    return dir.empty() ? fs::path(".") : dir;
}

struct ReadResult {
    enum Kind { Ok, Missing, Failed } kind = Failed;
    std::string bytes;
    std::string error;
};

ReadResult readWhole(const fs::path& p) {
    ReadResult r;
    int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // ENOTDIR: a path component is a file, so there is no settings file here either.
        r.kind = errno == ENOENT || errno == ENOTDIR ? ReadResult::Missing : ReadResult::Failed;
        r.error = errnoText(errno);
        return r;
    }
    struct stat st {};
    if (::fstat(fd, &st) == 0 && static_cast<std::uintmax_t>(st.st_size) > kMaxFileBytes) {
        ::close(fd);
        r.error = fmt::format("it is {} bytes, far too big for a settings file", st.st_size);
        return r;
    }
    char buf[16384];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            r.error = errnoText(errno);
            ::close(fd);
            return r;
        }
        if (n == 0) break;
        r.bytes.append(buf, static_cast<std::size_t>(n));
        if (r.bytes.size() > kMaxFileBytes) {
            ::close(fd);
            r.error = "it is far too big for a settings file";
            return r;
        }
    }
    ::close(fd);
    r.kind = ReadResult::Ok;
    return r;
}

bool writeAll(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Writes and fsyncs `data` at `p`; with `exclusive`, fails with EEXIST rather than replacing.
// Returns 0 or the errno of the failure.
int writeSynced(const fs::path& p, std::string_view data, bool exclusive, std::string& error) {
    int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (exclusive ? O_EXCL : O_TRUNC);
    int fd = ::open(p.c_str(), flags, 0600);
    if (fd < 0) {
        int err = errno;
        error = fmt::format("cannot create {}: {}", shownPath(p), errnoText(err));
        return err;
    }
    int err = 0;
    if (!writeAll(fd, data) || ::fsync(fd) != 0) err = errno ? errno : EIO;
    if (::close(fd) != 0 && err == 0) err = errno;
    if (err != 0) {
        error = fmt::format("cannot write {}: {}", shownPath(p), errnoText(err));
        ::unlink(p.c_str());
    }
    return err;
}

// Write to a temp file in the same folder, fsync, then rename over the target: readers (and a
// crash) see the old file or the new one, never half of one. The caller fsyncs the folder.
bool replaceFile(const fs::path& target, std::string_view data, std::string& error) {
    fs::path temp = withSuffix(target, tempSuffix());
    if (writeSynced(temp, data, false, error) != 0) return false;
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        int err = errno;
        error = fmt::format("cannot rename {} to {}: {}", shownPath(temp), shownPath(target),
                            errnoText(err));
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

bool syncFolder(const fs::path& dir, std::string& error) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        int err = errno;
        error = fmt::format("cannot sync folder {}: {}", shownPath(dir), errnoText(err));
        if (fd >= 0) ::close(fd);
        return false;
    }
    ::close(fd);
    return true;
}

bool ensureFolder(const fs::path& dir, std::string& error) {
    std::error_code ec;
    if (fs::is_directory(dir, ec)) return true;
    // Only our own folder is private; the ones above it get the usual permissions.
    if (dir.has_parent_path()) fs::create_directories(dir.parent_path(), ec);
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
        int err = errno;
        error = fmt::format("cannot create folder {}: {}", shownPath(dir), errnoText(err));
        return false;
    }
    return true;
}

std::string timestampNow() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    ::localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

fs::path damagedName(const fs::path& file, const std::string& stamp, int n) {
    std::string suffix = ".damaged-" + stamp;
    if (n > 0) suffix += "-" + std::to_string(n);
    return withSuffix(file, suffix);
}

// rename() that never replaces an existing file. Returns 0 or the errno of the failure.
int renameNoReplace(const fs::path& from, const fs::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // The filesystem lacks RENAME_NOREPLACE; nothing else writes these names, so check first.
    std::error_code ec;
    if (fs::exists(fs::symlink_status(to, ec))) return EEXIST;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// Moves a damaged file out of the way (or, with `copy`, keeps a copy of it) under a name no
// later save will touch. Returns the new name, or an empty path after logging why not.
fs::path setAside(const fs::path& file, const std::string& bytes, bool copy) {
    std::string stamp = timestampNow();
    std::string error;
    for (int n = 0; n < 1000; ++n) {
        fs::path to = damagedName(file, stamp, n);
        int err = copy ? writeSynced(to, bytes, true, error) : renameNoReplace(file, to);
        if (err == 0) return to;
        if (!copy) error = fmt::format("cannot rename it to {}: {}", shownPath(to), errnoText(err));
        if (err != EEXIST) break;
    }
    log::error("settings: could not set {} aside: {}", shownPath(file), error);
    return {};
}

// A save interrupted by a kill leaves its temp file behind; it was never renamed into place, so
// the file it was replacing is still the last finished save and the temp can go.
void removeLeftoverTemps(const fs::path& file) {
    std::error_code ec;
    std::string mainPrefix = file.filename().native() + ".tmp-";
    std::string bakPrefix = file.filename().native() + ".bak.tmp-";
    for (fs::directory_iterator it(folderOf(file), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().native();
        if (name.starts_with(mainPrefix) || name.starts_with(bakPrefix)) {
            std::error_code rmEc;
            if (fs::remove(it->path(), rmEc)) {
                log::info("settings: removed {} left by an interrupted save",
                          shownPath(it->path()));
            }
        }
    }
}

// ---- Parsing -------------------------------------------------------------------------------

// nlohmann reports a number outside double range (1e999) as a parse error for the whole
// document. That is one bad entry, not a damaged file, so the scan below finds such numbers and
// they are swapped for marker strings that the entry checks turn back into a rejection.
constexpr std::string_view kOverflowMarker = std::string_view("\0busline-overflow-", 18);

// A SAX pass that only records what the parser below cannot tell us: duplicate keys (the parser
// silently keeps the last) and where a parse error happened.
struct Scan {
    struct Level {
        bool object = false;
        std::set<std::string> keys;
        std::string lastKey;
    };
    std::vector<Level> stack;
    std::vector<std::string> duplicates;  // "section 'int' key 'XP'" style descriptions
    int errorId = 0;
    std::size_t errorPos = 0;
    std::string errorToken;
    std::string errorWhat;

    bool null() { return true; }
    bool boolean(bool) { return true; }
    bool number_integer(int64_t) { return true; }
    bool number_unsigned(uint64_t) { return true; }
    bool number_float(double, const std::string&) { return true; }
    bool string(std::string&) { return true; }
    bool binary(std::vector<std::uint8_t>&) { return true; }
    bool start_object(std::size_t) {
        stack.push_back({true, {}, {}});
        return true;
    }
    bool key(std::string& k) {
        Level& top = stack.back();
        top.lastKey = k;
        if (!top.keys.insert(k).second) {
            std::string where;
            for (std::size_t i = 0; i + 1 < stack.size(); ++i) {
                if (stack[i].object) where += "'" + stack[i].lastKey + "' ";
            }
            duplicates.push_back(where.empty() ? fmt::format("top-level key '{}'", k)
                                               : fmt::format("{}key '{}'", where, k));
        }
        return true;
    }
    bool end_object() {
        stack.pop_back();
        return true;
    }
    bool start_array(std::size_t) {
        stack.push_back({false, {}, {}});
        return true;
    }
    bool end_array() {
        stack.pop_back();
        return true;
    }
    bool parse_error(std::size_t pos, const std::string& token,
                     const nlohmann::json::exception& e) {
        errorId = e.id;
        errorPos = pos;
        errorToken = token;
        errorWhat = e.what();
        return false;
    }
};

std::string withoutExceptionPrefix(std::string what) {
    // "[json.exception.parse_error.101] parse error at line 2, column 8: ..." reads better
    // without the bracketed id.
    if (what.starts_with("[json.exception.")) {
        auto close = what.find("] ");
        if (close != std::string::npos) what.erase(0, close + 2);
    }
    return shown(what);
}

struct Parsed {
    Json doc;
    std::vector<std::string> overflowTokens;  // indexed by the marker's number
    std::vector<std::string> duplicates;
    std::string error;  // non-empty: the file does not parse
};

Parsed parseText(std::string text) {
    Parsed out;
    for (;;) {
        Scan scan;
        bool ok = false;
        try {
            ok = Json::sax_parse(text, &scan);
        } catch (const std::exception& e) {
            out.error = withoutExceptionPrefix(e.what());
            return out;
        }
        if (ok) {
            out.duplicates = std::move(scan.duplicates);
            break;
        }
        const std::size_t len = scan.errorToken.size();
        const bool overflow = scan.errorId == 406 && len > 0 && scan.errorPos >= len &&
                              text.compare(scan.errorPos - len, len, scan.errorToken) == 0;
        if (!overflow || out.overflowTokens.size() >= 1000) {
            out.error = withoutExceptionPrefix(scan.errorWhat);
            return out;
        }
        std::string marker =
            fmt::format("\"\\u0000{}{}\"", kOverflowMarker.substr(1), out.overflowTokens.size());
        text.replace(scan.errorPos - len, len, marker);
        out.overflowTokens.push_back(scan.errorToken);
    }
    try {
        out.doc = Json::parse(text);
    } catch (const std::exception& e) {
        out.error = withoutExceptionPrefix(e.what());
    }
    return out;
}

// The original text of a number that was too big to parse, if `v` is the marker standing in.
const std::string* overflowToken(const Json& v, const Parsed& parsed) {
    if (parsed.overflowTokens.empty() || !v.is_string()) return nullptr;
    const auto& s = v.get_ref<const std::string&>();
    if (!s.starts_with(kOverflowMarker)) return nullptr;
    std::size_t index = 0;
    const char* begin = s.data() + kOverflowMarker.size();
    auto [end, ec] = std::from_chars(begin, s.data() + s.size(), index);
    if (ec != std::errc() || end != s.data() + s.size() || index >= parsed.overflowTokens.size()) {
        return nullptr;
    }
    return &parsed.overflowTokens[index];
}

std::string describe(const Json& v, const Parsed& parsed) {
    if (const std::string* token = overflowToken(v, parsed)) return *token;
    std::string text = v.dump(-1, ' ', false, Json::error_handler_t::replace);
    if (text.size() > 60) text = text.substr(0, 57) + "...";
    return shown(text);
}

std::optional<int32_t> toInt(const Json& v, const Parsed& parsed, std::string& why) {
    constexpr auto lo = std::numeric_limits<int32_t>::min();
    constexpr auto hi = std::numeric_limits<int32_t>::max();
    if (overflowToken(v, parsed)) {
        why = "does not fit in 32 bits";
    } else if (v.is_number_unsigned()) {
        uint64_t u = v.get<uint64_t>();
        if (u <= static_cast<uint64_t>(hi)) return static_cast<int32_t>(u);
        why = "does not fit in 32 bits";
    } else if (v.is_number_integer()) {
        int64_t i = v.get<int64_t>();
        if (i >= lo && i <= hi) return static_cast<int32_t>(i);
        why = "does not fit in 32 bits";
    } else if (v.is_number_float()) {
        // JSON has one number type, so 3.0 is a fine way to write 3; 2.5 is not an int.
        double d = v.get<double>();
        if (std::trunc(d) != d) {
            why = "is not a whole number";
        } else if (d < lo || d > hi) {
            why = "does not fit in 32 bits";
        } else {
            return static_cast<int32_t>(d);
        }
    } else {
        why = "is not a number";
    }
    return std::nullopt;
}

std::optional<float> toFloat(const Json& v, const Parsed& parsed, std::string& why) {
    if (overflowToken(v, parsed)) {
        why = "is outside the range of a 32-bit float";
    } else if (v.is_number()) {
        // Anything below FLT_MAX plus half a step rounds to FLT_MAX; the shortest spelling of
        // FLT_MAX itself ("3.4028235e+38") is such a number.
        constexpr float kMax = std::numeric_limits<float>::max();
        constexpr double kLimit = 0x1p128 - 0x1p103;
        double d = v.get<double>();
        if (std::fabs(d) <= kMax) return static_cast<float>(d);
        if (std::fabs(d) < kLimit) return d < 0 ? -kMax : kMax;
        why = "is outside the range of a 32-bit float";
    } else {
        why = "is not a number";
    }
    return std::nullopt;
}

std::optional<std::string> toString(const Json& v, const Parsed& parsed, std::string& why) {
    if (v.is_string() && !overflowToken(v, parsed)) return v.get<std::string>();
    why = "is not a string";
    return std::nullopt;
}

const char* typeName(const SettingsStore::StoredValue& v) {
    switch (v.index()) {
        case 0:
            return "an int";
        case 1:
            return "a float";
        default:
            return "a string";
    }
}

struct Loaded {
    enum Kind { Ok, Missing, Damaged } kind = Missing;
    std::map<std::string, SettingsStore::StoredValue, std::less<>> values;
    // Something in the file was dropped, so the file differs from what the next save writes.
    bool lossy = false;
    // The damaged file (or a copy of it) could not be put aside, so nothing should rewrite it
    // before the player changes something.
    bool asideFailed = false;
};

// The file's shape is wrong: the whole file is treated as damaged.
std::string shapeProblem(const Json& doc) {
    if (!doc.is_object()) return "the top level is not a JSON object";
    if (auto it = doc.find("format"); it != doc.end()) {
        if (!(it->is_number_integer() && it->get<int64_t>() == kFormat)) {
            return fmt::format("format {} is not one this build reads (it reads {})",
                               shown(it->dump(-1, ' ', false, Json::error_handler_t::replace)),
                               kFormat);
        }
    }
    for (const char* section : {"int", "float", "string"}) {
        if (auto it = doc.find(section); it != doc.end() && !it->is_object()) {
            return fmt::format("section '{}' is not a JSON object", section);
        }
    }
    return {};
}

Loaded loadFile(const fs::path& file) {
    Loaded out;
    ReadResult read = readWhole(file);
    if (read.kind == ReadResult::Missing) return out;

    Parsed parsed;
    std::string problem;
    if (read.kind == ReadResult::Failed) {
        problem = "cannot read it: " + read.error;
    } else {
        parsed = parseText(read.bytes);
        problem = parsed.error.empty() ? shapeProblem(parsed.doc) : parsed.error;
    }
    if (!problem.empty()) {
        out.kind = Loaded::Damaged;
        fs::path aside = setAside(file, read.bytes, false);
        out.asideFailed = aside.empty();
        log::error("settings: {} is damaged ({}){}", shownPath(file), problem,
                   aside.empty() ? std::string() : "; moved it to " + shownPath(aside));
        return out;
    }

    out.kind = Loaded::Ok;
    for (const std::string& d : parsed.duplicates) {
        log::error("settings: {}: {} appears more than once; the last one is used", shownPath(file),
                   d);
        out.lossy = true;
    }
    for (const auto& [section, value] : parsed.doc.items()) {
        if (section != "format" && section != "int" && section != "float" && section != "string") {
            log::warn("settings: {}: unknown section '{}' ignored", shownPath(file), section);
            out.lossy = true;
        }
    }
    auto take = [&](const char* section, auto convert) {
        auto it = parsed.doc.find(section);
        if (it == parsed.doc.end()) return;
        for (const auto& [key, value] : it->items()) {
            std::string why;
            auto converted = convert(value, parsed, why);
            if (converted) {
                auto [slot, inserted] = out.values.try_emplace(key, *converted);
                if (inserted) continue;
                why = fmt::format("is already {} in an earlier section", typeName(slot->second));
            }
            log::error("settings: {}: '{}' in '{}' rejected: {} {}", shownPath(file), key, section,
                       describe(value, parsed), why);
            out.lossy = true;
        }
    };
    take("int", toInt);
    take("float", toFloat);
    take("string", toString);

    if (out.lossy) {
        fs::path copy = setAside(file, read.bytes, true);
        out.asideFailed = copy.empty();
        if (!copy.empty()) {
            log::warn("settings: kept the original of {} as {}", shownPath(file), shownPath(copy));
        }
    }
    return out;
}

std::string render(const std::map<std::string, SettingsStore::StoredValue, std::less<>>& values) {
    Json ints = Json::object(), floats = Json::object(), strings = Json::object();
    for (const auto& [key, value] : values) {
        if (auto* i = std::get_if<int32_t>(&value)) {
            ints[key] = *i;
        } else if (auto* f = std::get_if<float>(&value)) {
            floats[key] = floatForJson(*f);
        } else {
            strings[key] = std::get<std::string>(value);
        }
    }
    Json doc = Json::object();
    doc["format"] = kFormat;
    doc["int"] = std::move(ints);
    doc["float"] = std::move(floats);
    doc["string"] = std::move(strings);
    return doc.dump(2) + "\n";
}

}  // namespace

// ---- SettingsStore -------------------------------------------------------------------------

SettingsStore::SettingsStore(fs::path file) : file_(std::move(file)) {
    if (file_.empty()) return;  // kept in memory only (tests, tools)
    try {
        load();
    } catch (const std::exception& e) {
        log::error("settings: loading {} failed ({}); starting from defaults", shownPath(file_),
                   shown(e.what()));
        values_.clear();
    }
}

SettingsStore::~SettingsStore() {
    if (dirty_) save();
}

void SettingsStore::load() {
    removeLeftoverTemps(file_);
    Loaded main = loadFile(file_);
    if (main.kind == Loaded::Ok) {
        values_ = std::move(main.values);
        // Rewrite a file that had entries dropped, so it is not copied aside again next launch.
        dirty_ = main.lossy && !main.asideFailed;
        return;
    }
    fs::path bak = backupPath(file_);
    Loaded backup = loadFile(bak);
    if (backup.kind == Loaded::Ok) {
        values_ = std::move(backup.values);
        dirty_ = !main.asideFailed && !backup.asideFailed;  // put the main file back
        log::warn("settings: {} {}; using the last good copy {}", shownPath(file_),
                  main.kind == Loaded::Missing ? "is missing" : "could not be used",
                  shownPath(bak));
    } else if (main.kind == Loaded::Damaged) {
        log::error("settings: no usable copy of {}; starting from defaults", shownPath(file_));
    }
}

fs::path SettingsStore::defaultPath() {
    // XDG says a relative XDG_DATA_HOME is invalid and must be ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg && fs::path(xdg).is_absolute()) return fs::path(xdg) / "busline" / "prefs.json";
    fs::path home;
    if (const char* h = std::getenv("HOME"); h && *h) {
        home = h;
    } else if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && *pw->pw_dir) {
        home = pw->pw_dir;
    } else {
        log::warn("settings: neither XDG_DATA_HOME nor HOME is set; using the current folder");
        home = ".";
    }
    return home / ".local" / "share" / "busline" / "prefs.json";
}

SettingsStore::Values::const_iterator SettingsStore::find(std::string_view key) const {
    auto it = values_.find(key);
    // Keys are stored repaired, so a lookup with the same invalid bytes must be repaired too.
    if (it == values_.end() && !validUtf8(key)) it = values_.find(repairUtf8(key));
    return it;
}

int32_t SettingsStore::getInt(std::string_view key, int32_t def) const {
    auto it = find(key);
    if (it == values_.end()) return def;
    const auto* v = std::get_if<int32_t>(&it->second);
    return v ? *v : def;
}

float SettingsStore::getFloat(std::string_view key, float def) const {
    auto it = find(key);
    if (it == values_.end()) return def;
    const auto* v = std::get_if<float>(&it->second);
    return v ? *v : def;
}

std::string SettingsStore::getString(std::string_view key, std::string_view def) const {
    auto it = find(key);
    if (it != values_.end()) {
        if (const auto* v = std::get_if<std::string>(&it->second)) return *v;
    }
    return std::string(def);
}

std::optional<SettingsStore::StoredValue> SettingsStore::get(std::string_view key) const {
    auto it = find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

void SettingsStore::store(std::string_view key, StoredValue v) {
    auto it = values_.find(key);
    if (it == values_.end() && !validUtf8(key)) {
        std::string repaired = repairUtf8(key);
        it = values_.find(repaired);
        if (it == values_.end()) {
            log::warn("settings: key '{}' is not valid UTF-8; stored with U+FFFD replacements",
                      repaired);
            values_.emplace(std::move(repaired), std::move(v));
            dirty_ = true;
            return;
        }
    }
    if (it == values_.end()) {
        values_.emplace(std::string(key), std::move(v));
    } else if (sameValue(it->second, v)) {
        return;
    } else {
        it->second = std::move(v);
    }
    dirty_ = true;
}

void SettingsStore::setInt(std::string_view key, int32_t v) {
    store(key, v);
}

bool SettingsStore::setFloat(std::string_view key, float v) {
    if (!std::isfinite(v)) {
        log::error("settings: refused to store {} for '{}': JSON has no NaN or infinity", v,
                   shown(key));
        return false;
    }
    store(key, v);
    return true;
}

void SettingsStore::setString(std::string_view key, std::string_view v) {
    if (validUtf8(v)) {
        store(key, std::string(v));
        return;
    }
    std::string repaired = repairUtf8(v);
    auto it = find(key);
    if (it == values_.end() || !sameValue(it->second, repaired)) {
        log::warn("settings: value for '{}' is not valid UTF-8; stored as '{}'", shown(key),
                  repaired);
    }
    store(key, std::move(repaired));
}

bool SettingsStore::hasKey(std::string_view key) const {
    return find(key) != values_.end();
}

void SettingsStore::deleteKey(std::string_view key) {
    auto it = find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    dirty_ = true;
}

void SettingsStore::deleteAll() {
    if (values_.empty()) return;
    values_.clear();
    dirty_ = true;
}

std::vector<std::string> SettingsStore::keys() const {
    std::vector<std::string> out;
    out.reserve(values_.size());
    for (const auto& [key, value] : values_) out.push_back(key);
    return out;
}

bool SettingsStore::save() {
    return dirty_ ? saveNow() : true;
}

bool SettingsStore::saveNow() {
    lastSaveAttempt_ = lastTick_;
    if (file_.empty()) {
        dirty_ = false;
        return true;
    }
    bool ok = false;
    try {
        ok = writeFiles();
    } catch (const std::exception& e) {
        log::error("settings: saving {} failed: {}", shownPath(file_), shown(e.what()));
    }
    if (ok) {
        dirty_ = false;
        ++saveCount_;
    }
    return ok;
}

bool SettingsStore::writeFiles() {
    const std::string text = render(values_);
    const fs::path dir = folderOf(file_);
    std::string error;
    if (!ensureFolder(dir, error) || !replaceFile(file_, text, error)) {
        log::error("settings: saving {} failed: {}", shownPath(file_), error);
        return false;
    }
    // A separate copy rather than a hard link: an editor that rewrites the main file in place
    // would change a linked .bak along with it.
    if (!replaceFile(backupPath(file_), text, error)) {
        log::error("settings: saved {} but not its backup: {}", shownPath(file_), error);
    }
    if (!syncFolder(dir, error)) {
        log::error("settings: saving {} failed: {}", shownPath(file_), error);
        return false;
    }
    return true;
}

void SettingsStore::tick(double realSeconds) {
    if (!std::isfinite(realSeconds)) return;
    lastTick_ = realSeconds;
    // The first tick starts the clock; a clock that jumps back restarts it rather than stalling.
    if (!lastSaveAttempt_ || realSeconds < *lastSaveAttempt_) {
        lastSaveAttempt_ = realSeconds;
        return;
    }
    if (dirty_ && realSeconds - *lastSaveAttempt_ >= 1.0) save();
}

}  // namespace engine
