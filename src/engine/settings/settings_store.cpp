#include "engine/settings/settings_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <new>
#include <system_error>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "engine/base/user_folders.h"
#include "engine/registry/json_io.h"
#include "engine/settings/option_keys.h"

namespace engine {
namespace fs = std::filesystem;
using Json = nlohmann::json;
using Values = std::map<std::string, SettingsStore::StoredValue, std::less<>>;

namespace {

constexpr int kFormat = 1;
constexpr std::size_t kMaxFileBytes = SettingsStore::kMaxFileBytes;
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

// A key as it appears in a log line: a runaway key of a kilobyte would drown the message.
std::string shownKey(std::string_view key) {
    constexpr std::size_t kShown = 60;
    if (key.size() <= kShown) return shown(key);
    return fmt::format("{}... ({} bytes)", shown(key.substr(0, kShown)), key.size());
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

// Bytes of `s` once written as a JSON string body: what the writer escapes, and how.
std::size_t escapedBytes(std::string_view s) {
    std::size_t n = 0;
    for (char ch : s) {
        auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\' || c == '\b' || c == '\f' || c == '\n' || c == '\r' ||
            c == '\t') {
            n += 2;
        } else if (c < 0x20) {
            n += 6;  // \u00XX
        } else {
            n += 1;
        }
    }
    return n;
}

// At least what one entry takes in the saved file: indent, quotes, separators and a number in
// its longest spelling all fit in the slack.
constexpr std::size_t kEntrySlack = 40;
// The braces, "format" and the section names.
constexpr std::size_t kFrameBytes = 128;

std::size_t entryBytes(std::string_view key, const SettingsStore::StoredValue& v) {
    std::size_t n = escapedBytes(key) + kEntrySlack;
    if (const auto* s = std::get_if<std::string>(&v)) n += escapedBytes(*s);
    return n;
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

// The file a symlinked settings path stands for, so that saves replace the target and leave the
// player's link in place. A path that is no link (or a link that cannot be read) is itself.
fs::path resolveLinks(fs::path p) {
    // As many hops as the kernel follows; a loop is then left for open() to report (ELOOP).
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(p, ec)) || ec) return p;
        fs::path to = fs::read_symlink(p, ec);
        if (ec) return p;
        p = to.is_absolute() ? to : folderOf(p) / to;
    }
    return p;
}

const char* fileKind(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    return "not a regular file";
}

struct ReadResult {
    // Unreadable: the file is there but the system will not give its bytes (permission denied,
    // an I/O error); TooLarge: it was read far enough to know it is over the limit.
    enum Kind { Ok, Missing, NotRegular, Unreadable, TooLarge } kind = Unreadable;
    std::string bytes;
    std::string error;
    // Whether this process may replace it: a file without any write permission (chmod a-w) or
    // one the process may not write is the player's to keep as it is.
    bool writable = true;
};

// Root may write anything, so the permission bits are looked at first. A read-only file system
// (EROFS) and an immutable file (EPERM) are read-only too.
bool mayWrite(const fs::path& p, mode_t mode) {
    if ((mode & 0222) == 0) return false;
    if (::faccessat(AT_FDCWD, p.c_str(), W_OK, AT_EACCESS) == 0) return true;
    return errno != EACCES && errno != EROFS && errno != EPERM;
}

ReadResult::Kind failureKind(int err) {
    // ENOTDIR: a path component is a file, so there is no settings file here either.
    return err == ENOENT || err == ENOTDIR ? ReadResult::Missing : ReadResult::Unreadable;
}

// Never blocks: a FIFO or a device at the path is refused before its contents are asked for
// (and once more after opening, in case it was swapped in between).
ReadResult readWhole(const fs::path& p) {
    ReadResult r;
    struct stat st {};
    if (::stat(p.c_str(), &st) != 0) {
        r.kind = failureKind(errno);
        r.error = errnoText(errno);
        return r;
    }
    if (!S_ISREG(st.st_mode)) {
        r.kind = ReadResult::NotRegular;
        r.error = fmt::format("it is {}", fileKind(st.st_mode));
        return r;
    }
    int fd = ::open(p.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        r.kind = failureKind(errno);
        r.error = errnoText(errno);
        return r;
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        r.kind = ReadResult::NotRegular;
        r.error = fmt::format("it is {}", fileKind(st.st_mode));
        ::close(fd);
        return r;
    }
    r.writable = mayWrite(p, st.st_mode);
    if (static_cast<std::uintmax_t>(st.st_size) > kMaxFileBytes) {
        ::close(fd);
        r.kind = ReadResult::TooLarge;
        r.error = fmt::format("it is {} bytes, over the {} bytes a settings file may have",
                              st.st_size, kMaxFileBytes);
        return r;
    }
    r.bytes.reserve(static_cast<std::size_t>(st.st_size));
    char buf[16384];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            r.kind = ReadResult::Unreadable;
            r.error = errnoText(errno);
            r.bytes.clear();
            ::close(fd);
            return r;
        }
        if (n == 0) break;
        r.bytes.append(buf, static_cast<std::size_t>(n));
        // It grew while we read it.
        if (r.bytes.size() > kMaxFileBytes) {
            ::close(fd);
            r.kind = ReadResult::TooLarge;
            r.error =
                fmt::format("it is over the {} bytes a settings file may have", kMaxFileBytes);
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

// Write to a temp file beside the target, fsync, then rename over it: readers (and a crash) see
// the old file or the new one, never half of one. The caller fsyncs the target's folder.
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

enum class FolderSync { Done, Failed, NotListable };

// Makes the renames in `dir` durable. A folder the player may write but not list (mode 0300)
// cannot be opened for that: its files are written and renamed all the same, so the save stands.
FolderSync syncFolder(const fs::path& dir, std::string& error) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 && errno == EACCES) {
        error = fmt::format("cannot sync folder {}: {}", shownPath(dir), errnoText(errno));
        return FolderSync::NotListable;
    }
    if (fd < 0 || ::fsync(fd) != 0) {
        int err = errno;
        error = fmt::format("cannot sync folder {}: {}", shownPath(dir), errnoText(err));
        if (fd >= 0) ::close(fd);
        return FolderSync::Failed;
    }
    ::close(fd);
    return FolderSync::Done;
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
// later save will touch. A symlinked file is set aside beside its target, so the link keeps
// pointing where the player put it. Returns the new name, or an empty path after logging why not.
fs::path setAside(const fs::path& link, const std::string& bytes, bool copy) {
    const fs::path file = resolveLinks(link);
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

// A save interrupted by a kill leaves its temp file beside the file it was replacing; it was
// never renamed into place, so that file is still the last finished save and the temp can go.
void removeLeftoverTemps(const fs::path& file) {
    std::error_code ec;
    const std::string prefix = file.filename().native() + ".tmp-";
    for (fs::directory_iterator it(folderOf(file), ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().filename().native().starts_with(prefix)) {
            std::error_code rmEc;
            if (fs::remove(it->path(), rmEc)) {
                log::info("settings: removed {} left by an interrupted save",
                          shownPath(it->path()));
            }
        }
    }
}

// ---- The lock ------------------------------------------------------------------------------

// One copy of the game at a time writes a settings file: the one holding an advisory lock
// (flock) on "<file>.lock" beside the file the path stands for, from its load to its close. The
// lock file holds the holder's process id, for messages. It is never removed: a copy removing it
// while another waits would let the two lock files of their own.
struct Lock {
    enum Kind { Held, Busy, Unavailable } kind = Unavailable;
    int fd = -1;
    int holder = 0;     // the process holding it, when Busy and it says
    std::string error;  // why there is no lock, when Unavailable
};

Lock takeLock(const fs::path& target) {
    Lock l;
    const fs::path path = withSuffix(target, ".lock");
    if (!ensureFolder(folderOf(path), l.error)) return l;
    constexpr int kFlags = O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW;
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | kFlags, 0600);
    // A lock file the process may read but not write still locks.
    if (fd < 0 && errno == EACCES) fd = ::open(path.c_str(), O_RDONLY | kFlags);
    if (fd < 0) {
        l.error = fmt::format("cannot open {}: {}", shownPath(path), errnoText(errno));
        return l;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        l.error = fmt::format("{} is not a regular file", shownPath(path));
        ::close(fd);
        return l;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        l.kind = Lock::Held;
        l.fd = fd;
        const std::string pid = std::to_string(::getpid()) + "\n";
        if (::ftruncate(fd, 0) == 0 && ::pwrite(fd, pid.data(), pid.size(), 0) < 0) {
            // Only messages read it.
        }
        return l;
    }
    if (errno == EWOULDBLOCK) {
        l.kind = Lock::Busy;
        char buf[24] = {};
        if (::pread(fd, buf, sizeof buf - 1, 0) > 0) l.holder = std::atoi(buf);
    } else {
        l.error = fmt::format("cannot lock {}: {}", shownPath(path), errnoText(errno));
    }
    ::close(fd);
    return l;
}

// ---- Reading -------------------------------------------------------------------------------

// One JSON value as the SAX events give it, for converting and for log lines.
struct Scalar {
    enum Kind { Integer, Unsigned, Float, String, Bool, Null, Object, Array } kind = Null;
    int64_t i = 0;
    uint64_t u = 0;
    double d = 0;
    bool b = false;
    std::string text;  // the string, or the float as the file spells it
};

std::string describe(const Scalar& v) {
    switch (v.kind) {
        case Scalar::Integer:
            return std::to_string(v.i);
        case Scalar::Unsigned:
            return std::to_string(v.u);
        case Scalar::Float:
            return shown(v.text);
        case Scalar::String: {
            std::string text = jsonText(Json(v.text));
            return text.size() > 60 ? shown(text.substr(0, 57)) + "..." : text;
        }
        case Scalar::Bool:
            return v.b ? "true" : "false";
        case Scalar::Null:
            return "null";
        case Scalar::Object:
            return "{...}";
        case Scalar::Array:
            return "[...]";
    }
    return {};
}

std::optional<SettingsStore::StoredValue> toInt(const Scalar& v, std::string& why) {
    constexpr auto lo = std::numeric_limits<int32_t>::min();
    constexpr auto hi = std::numeric_limits<int32_t>::max();
    switch (v.kind) {
        case Scalar::Unsigned:
            if (v.u <= static_cast<uint64_t>(hi)) return static_cast<int32_t>(v.u);
            why = "does not fit in 32 bits";
            break;
        case Scalar::Integer:
            if (v.i >= lo && v.i <= hi) return static_cast<int32_t>(v.i);
            why = "does not fit in 32 bits";
            break;
        case Scalar::Float:
            // JSON has one number type, so 3.0 is a fine way to write 3; 2.5 is not an int.
            if (std::trunc(v.d) != v.d) {
                why = "is not a whole number";
            } else if (v.d < lo || v.d > hi) {
                why = "does not fit in 32 bits";
            } else {
                return static_cast<int32_t>(v.d);
            }
            break;
        default:
            why = "is not a number";
    }
    return std::nullopt;
}

std::optional<SettingsStore::StoredValue> toFloat(const Scalar& v, std::string& why) {
    double d = 0;
    switch (v.kind) {
        case Scalar::Unsigned:
            d = static_cast<double>(v.u);
            break;
        case Scalar::Integer:
            d = static_cast<double>(v.i);
            break;
        case Scalar::Float:
            d = v.d;
            break;
        default:
            why = "is not a number";
            return std::nullopt;
    }
    // Anything below FLT_MAX plus half a step rounds to FLT_MAX; the shortest spelling of
    // FLT_MAX itself ("3.4028235e+38") is such a number.
    constexpr float kMax = std::numeric_limits<float>::max();
    constexpr double kLimit = 0x1p128 - 0x1p103;
    if (std::fabs(d) <= kMax) return static_cast<float>(d);
    if (std::fabs(d) < kLimit) return d < 0 ? -kMax : kMax;
    why = "is outside the range of a 32-bit float";
    return std::nullopt;
}

std::optional<SettingsStore::StoredValue> toString(const Scalar& v, std::string& why) {
    if (v.kind == Scalar::String) return v.text;
    why = "is not a string";
    return std::nullopt;
}

constexpr std::array<const char*, 3> kSections = {"int", "float", "string"};

// Reads the file in one pass, straight into the values: no tree is built, every key is looked up
// once, and nesting, key count and sizes are bounded as the parser goes, so a hostile file costs
// no more than its (capped) length. A problem that damages the whole file stops the parse;
// a single bad entry is logged and left out.
class Reader {
  public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    Reader(const fs::path& file, Values& values) : file_(file), values_(values) {}

    bool null() { return scalar({Scalar::Null}); }
    bool boolean(bool b) {
        Scalar v{Scalar::Bool};
        v.b = b;
        return scalar(v);
    }
    bool number_integer(number_integer_t i) {
        Scalar v{Scalar::Integer};
        v.i = i;
        return scalar(v);
    }
    bool number_unsigned(number_unsigned_t u) {
        Scalar v{Scalar::Unsigned};
        v.u = u;
        return scalar(v);
    }
    bool number_float(number_float_t d, const string_t& text) {
        Scalar v{Scalar::Float};
        v.d = d;
        v.text = text;
        return scalar(v);
    }
    bool string(string_t& s) {
        if (s.size() > SettingsStore::kMaxStringBytes) {
            return fail(fmt::format("a string of {} bytes, over the limit of {}", s.size(),
                                    SettingsStore::kMaxStringBytes));
        }
        Scalar v{Scalar::String};
        v.text = std::move(s);
        return scalar(v);
    }
    bool binary(binary_t&) { return fail("binary data"); }
    bool key(string_t& k) {
        if (k.size() > SettingsStore::kMaxKeyBytes) {
            return fail(fmt::format("a key of {} bytes, over the limit of {}", k.size(),
                                    SettingsStore::kMaxKeyBytes));
        }
        if (depth_ == 1) {
            topKey_ = std::move(k);
            if (!topSeen_.insert(topKey_).second) {
                log::error("settings: {}: section '{}' appears more than once", shownPath(file_),
                           shownKey(topKey_));
                lossy = true;
            }
        } else if (depth_ == 2 && section_ >= 0) {
            if (++entries_ > SettingsStore::kMaxKeys) {
                return fail(fmt::format("more than {} keys", SettingsStore::kMaxKeys));
            }
            entryKey_ = std::move(k);
            if (!seen_[static_cast<std::size_t>(section_)].insert(entryKey_).second) {
                log::error(
                    "settings: {}: '{}' key '{}' appears more than once; the last one is "
                    "used",
                    shownPath(file_), kSections[static_cast<std::size_t>(section_)],
                    shownKey(entryKey_));
                lossy = true;
                // The last one wins, as JSON readers have it; one from another section stays.
                auto it = values_.find(entryKey_);
                if (it != values_.end() && static_cast<int>(it->second.index()) == section_) {
                    values_.erase(it);
                }
            }
        }
        return true;
    }
    bool start_object(std::size_t) { return open(Scalar::Object); }
    bool end_object() { return close(); }
    bool start_array(std::size_t) { return open(Scalar::Array); }
    bool end_array() { return close(); }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::json::exception& e) {
        std::string what = e.what();
        // "[json.exception.parse_error.101] parse error at line 1, column 3: ..." reads better
        // without the library's prefix; our own message carries the place.
        auto colon = what.find(": ");
        auto bracket = what.find("] ");
        if (what.starts_with("[json.exception.parse_error") && colon != std::string::npos) {
            what.erase(0, colon + 2);
        } else if (bracket != std::string::npos) {
            what.erase(0, bracket + 2);
        }
        problem = "malformed JSON (" + shown(what) + ")";
        errorOffset = position == 0 ? 0 : position - 1;
        return false;
    }

    // Non-empty: the file is damaged. errorOffset is set when the problem has a place.
    std::string problem;
    std::optional<std::size_t> errorOffset;
    bool tooDeep = false;
    // Something in the file was dropped, so the file differs from what the next save writes.
    bool lossy = false;

  private:
    bool fail(std::string why) {
        problem = std::move(why);
        return false;
    }

    bool open(Scalar::Kind kind) {
        if (depth_ >= SettingsStore::kMaxDepth) {
            tooDeep = true;
            return fail(fmt::format("malformed JSON (nested deeper than {} levels)",
                                    SettingsStore::kMaxDepth));
        }
        if (depth_ == 0 && kind != Scalar::Object)
            return fail("the top level is not a JSON object");
        if (skipFrom_ == 0) {
            if (depth_ == 1) {
                if (topKey_ == "format") {
                    return fail(fmt::format("format {} is not one this build reads (it reads {})",
                                            describe({kind}), kFormat));
                }
                section_ = sectionIndex(topKey_);
                if (section_ < 0) {
                    unknownSection();
                    skipFrom_ = depth_ + 1;
                } else if (kind != Scalar::Object) {
                    return fail(fmt::format("section '{}' is not a JSON object", topKey_));
                }
            } else if (depth_ == 2) {
                // An object or array where a value belongs: the entry is dropped, whatever is in
                // it.
                reject({kind});
                skipFrom_ = depth_ + 1;
            }
        }
        ++depth_;
        return true;
    }

    bool close() {
        if (skipFrom_ == depth_) skipFrom_ = 0;
        --depth_;
        if (depth_ == 1) section_ = -1;
        return true;
    }

    bool scalar(const Scalar& v) {
        if (depth_ == 0) return fail("the top level is not a JSON object");
        if (skipFrom_ != 0) return true;
        if (depth_ == 1) {
            if (topKey_ == "format") {
                const bool ours = (v.kind == Scalar::Unsigned && v.u == kFormat) ||
                                  (v.kind == Scalar::Integer && v.i == kFormat);
                if (!ours) {
                    return fail(fmt::format("format {} is not one this build reads (it reads {})",
                                            describe(v), kFormat));
                }
            } else if (sectionIndex(topKey_) >= 0) {
                return fail(fmt::format("section '{}' is not a JSON object", topKey_));
            } else {
                unknownSection();
            }
            return true;
        }
        if (depth_ != 2 || section_ < 0) return true;
        std::string why;
        auto converted = section_ == 0   ? toInt(v, why)
                         : section_ == 1 ? toFloat(v, why)
                                         : toString(v, why);
        if (converted) {
            auto [slot, inserted] = values_.try_emplace(entryKey_, std::move(*converted));
            if (inserted) return true;
            why = fmt::format("is already {} in an earlier section", typeName(slot->second));
        }
        logRejected(v, why);
        return true;
    }

    void reject(const Scalar& v) {
        std::string why;
        if (section_ == 0) toInt(v, why);
        if (section_ == 1) toFloat(v, why);
        if (section_ == 2) toString(v, why);
        logRejected(v, why);
    }

    void logRejected(const Scalar& v, const std::string& why) {
        log::error("settings: {}: '{}' in '{}' rejected: {} {}", shownPath(file_),
                   shownKey(entryKey_), kSections[static_cast<std::size_t>(section_)], describe(v),
                   why);
        lossy = true;
    }

    void unknownSection() {
        log::warn("settings: {}: unknown section '{}' ignored", shownPath(file_),
                  shownKey(topKey_));
        lossy = true;
    }

    static int sectionIndex(std::string_view name) {
        for (std::size_t i = 0; i < kSections.size(); ++i) {
            if (name == kSections[i]) return static_cast<int>(i);
        }
        return -1;
    }

    const fs::path& file_;
    Values& values_;
    int depth_ = 0;
    // The depth at which an ignored value (an unknown section, an entry holding an object)
    // started; 0 while nothing is being skipped.
    int skipFrom_ = 0;
    int section_ = -1;
    std::string topKey_;
    std::string entryKey_;
    std::set<std::string> topSeen_;
    std::array<std::unordered_set<std::string>, 3> seen_;
    std::size_t entries_ = 0;
};

struct Loaded {
    enum Kind { Ok, Missing, NotRegular, Unreadable, Damaged } kind = Missing;
    Values values;
    std::size_t fileBytes = 0;
    bool lossy = false;
    // The damaged file (or a copy of it) could not be put aside, so nothing should rewrite it
    // before the player changes something.
    bool asideFailed = false;
    std::string error;  // why a NotRegular or Unreadable path was left alone
};

// Why `text` cannot be used as a settings file, with its place when it has one; empty when the
// file loads. Fills `out` either way.
std::string parseInto(const fs::path& file, const std::string& text, Loaded& out) {
    Reader reader(file, out.values);
    bool ok = false;
    try {
        ok = Json::sax_parse(text, &reader, nlohmann::json::input_format_t::json, true);
    } catch (const std::bad_alloc&) {
        // Not the file's fault: it is left as it is and the game ends (see out_of_memory.h).
        throw;
    } catch (const std::exception& e) {
        // The library reports through the reader; this is for anything it throws regardless.
        return fmt::format("{}: unreadable ({})", shownPath(file), shown(e.what()));
    }
    if (!ok) {
        if (reader.problem.empty()) reader.problem = "unreadable";
        std::optional<std::size_t> at = reader.errorOffset;
        if (reader.tooDeep) at = jsonTooDeepAt(text, SettingsStore::kMaxDepth);
        if (!at) return fmt::format("{}: {}", shownPath(file), reader.problem);
        auto [line, col] = jsonLineColumn(text, *at);
        return fmt::format("{}:{}:{}: {}", shownPath(file), line, col, reader.problem);
    }
    out.fileBytes = kFrameBytes;
    for (const auto& [key, value] : out.values) out.fileBytes += entryBytes(key, value);
    if (out.fileBytes > kMaxFileBytes) {
        return fmt::format("{}: its values would take over {} bytes once saved", shownPath(file),
                           kMaxFileBytes);
    }
    out.lossy = reader.lossy;
    return {};
}

// With `mayChange` false (another copy holds the file, or this session may not write it) a
// damaged or lossy file is only reported: nothing is moved or copied.
Loaded loadFile(const fs::path& file, ReadResult read, bool mayChange) {
    Loaded out;
    if (read.kind == ReadResult::Missing) return out;
    if (read.kind == ReadResult::NotRegular || read.kind == ReadResult::Unreadable) {
        out.kind = read.kind == ReadResult::NotRegular ? Loaded::NotRegular : Loaded::Unreadable;
        out.error = std::move(read.error);
        return out;
    }

    std::string problem = read.kind == ReadResult::TooLarge
                              ? fmt::format("{}: {}", shownPath(file), read.error)
                              : parseInto(file, read.bytes, out);
    if (!problem.empty()) {
        out = Loaded{};
        out.kind = Loaded::Damaged;
        if (!mayChange) {
            log::error("settings: {}; the file is damaged (left as it is)", problem);
            return out;
        }
        fs::path aside = setAside(file, read.bytes, false);
        out.asideFailed = aside.empty();
        log::error("settings: {}; the file is damaged{}", problem,
                   aside.empty() ? std::string() : ", moved it to " + shownPath(aside));
        return out;
    }

    out.kind = Loaded::Ok;
    if (out.lossy && mayChange) {
        fs::path copy = setAside(file, read.bytes, true);
        out.asideFailed = copy.empty();
        if (!copy.empty()) {
            log::warn("settings: kept the original of {} as {}", shownPath(file), shownPath(copy));
        }
    }
    return out;
}

// ---- Writing -------------------------------------------------------------------------------

// The file as people read it: sections in a fixed order, keys sorted, floats in their shortest
// form, written straight from the map in one pass per section.
std::string render(const Values& values, std::size_t sizeHint) {
    std::string out;
    out.reserve(sizeHint);
    out += fmt::format("{{\n  \"format\": {},\n", kFormat);
    for (std::size_t section = 0; section < kSections.size(); ++section) {
        out += fmt::format("  \"{}\": {{", kSections[section]);
        bool first = true;
        for (const auto& [key, value] : values) {
            if (value.index() != section) continue;
            out += first ? "\n    " : ",\n    ";
            first = false;
            out += jsonText(Json(key));
            out += ": ";
            if (const auto* i = std::get_if<int32_t>(&value)) {
                out += std::to_string(*i);
            } else if (const auto* f = std::get_if<float>(&value)) {
                out += jsonText(jsonFloat(*f));
            } else {
                out += jsonText(Json(std::get<std::string>(value)));
            }
        }
        out += first ? "}" : "\n  }";
        out += section + 1 < kSections.size() ? ",\n" : "\n";
    }
    out += "}\n";
    return out;
}

}  // namespace

// ---- SettingsStore -------------------------------------------------------------------------

namespace {

// Every missing folder down to `dir` is created private (0700), as the base directory rules ask
// of the folders a program makes for its files. A folder that cannot be made is reported by the
// load or the save that needs it, naming the file.
void makePrivateFolders(const fs::path& dir) {
    std::error_code ec;
    if (dir.empty() || fs::is_directory(dir, ec)) return;
    if (dir.has_parent_path() && dir.parent_path() != dir) makePrivateFolders(dir.parent_path());
    ::mkdir(dir.c_str(), 0700);
}

}  // namespace

SettingsStore::SettingsStore(fs::path file) {
    parts_.resize(1);
    parts_[0].file = std::move(file);
    open(parts_[0]);
}

SettingsStore::SettingsStore(Files files) {
    parts_.resize(2);
    parts_[0].file = std::move(files.progress);
    parts_[1].file = std::move(files.options);
    for (Part& p : parts_) {
        if (!p.file.empty()) makePrivateFolders(folderOf(p.file));
    }
    try {
        for (Part& p : parts_) open(p);
        if (!files.single.empty()) moveOver(files.single);
        settleStrays();
    } catch (...) {
        for (Part& p : parts_) releaseLock(p);
        throw;
    }
}

SettingsStore::~SettingsStore() {
    save();
    for (Part& p : parts_) releaseLock(p);
}

// Loads a part, or leaves it empty and in memory only when loading fails for a reason that is
// not the file's (its contents are then left as they are).
void SettingsStore::open(Part& p) {
    p.fileBytes = kFrameBytes;
    if (p.file.empty()) return;  // kept in memory only (tests, tools)
    try {
        load(p);
    } catch (const std::bad_alloc&) {
        // Not the file's fault, and defaults saved later would replace it: the game ends here.
        releaseLock(p);
        throw;
    } catch (const std::exception& e) {
        log::error(
            "settings: loading {} failed ({}); it is left as it is, and the settings start "
            "from defaults and are kept in memory only this session",
            shownPath(p.file), shown(e.what()));
        p.values.clear();
        p.strays.clear();
        p.fileBytes = kFrameBytes;
        p.noWrites = true;
        p.dirty = p.durableDirty = false;
    }
}

void SettingsStore::releaseLock(Part& p) {
    if (p.lockFd >= 0) ::close(p.lockFd);
    p.lockFd = -1;
}

void SettingsStore::load(Part& p) {
    const fs::path& file = p.file;
    const fs::path bak = backupPath(file);
    // Opening a FIFO would block the start and a device is not ours to write: leave it be.
    auto notRegular = [&](const std::string& why) {
        p.noWrites = true;
        log::error(
            "settings: {} is not a regular file ({}); the settings start from defaults "
            "and are kept in memory only this session",
            shownPath(file), why);
    };
    if (struct stat st{}; ::stat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        notRegular(fmt::format("it is {}", fileKind(st.st_mode)));
        return;
    }

    // The lock comes before the read: a copy that closes between the two would otherwise have
    // its last save overwritten by what this one read before it.
    const fs::path target = resolveLinks(file);
    Lock lock = takeLock(target);
    if (lock.kind == Lock::Held) {
        p.lockFd = lock.fd;
    } else if (lock.kind == Lock::Busy) {
        p.heldElsewhere = true;
        p.holderPid = lock.holder;
        p.heldFile = file;
        p.noWrites = true;
        log::warn(
            "settings: {} is in use by another copy of the game{}; this one reads it but "
            "keeps its settings in memory only and writes nothing",
            shownPath(file),
            lock.holder > 0 ? fmt::format(" (process {})", lock.holder) : std::string());
    } else {
        log::warn("settings: cannot lock {} ({}); a second copy of the game would not be noticed",
                  shownPath(file), lock.error);
    }
    {
        // Only a sure "no such file" makes the half new.
        auto missing = [](const fs::path& f) {
            struct stat st {};
            return ::lstat(f.c_str(), &st) != 0 && errno == ENOENT;
        };
        p.fresh = missing(file) && missing(bak);
    }

    ReadResult mainRead = readWhole(file);
    if (mainRead.kind == ReadResult::NotRegular) {
        notRegular(mainRead.error);
        return;
    }
    if (mainRead.kind == ReadResult::Unreadable) {
        // Permission denied or an I/O error says nothing about what the file holds.
        p.noWrites = true;
        log::error(
            "settings: cannot read {}: {}; it is left as it is, and this session keeps its "
            "settings in memory only",
            shownPath(file), mainRead.error);
    } else if (mainRead.kind != ReadResult::Missing && !mainRead.writable && !p.noWrites) {
        p.noWrites = true;
        log::warn(
            "settings: {} is read-only; it is read and left as it is, and this session keeps "
            "its changes in memory only",
            shownPath(file));
    }
    const bool mayChange = !p.noWrites;
    if (mayChange && lock.kind == Lock::Held) {
        removeLeftoverTemps(target);
        removeLeftoverTemps(resolveLinks(bak));
    }

    Loaded main = loadFile(file, std::move(mainRead), mayChange);
    auto use = [&p](Loaded& loaded) {
        p.values = std::move(loaded.values);
        p.fileBytes = loaded.fileBytes;
    };
    // Saves must not replace a FIFO or a folder that sits where the backup goes.
    if (struct stat st{}; ::stat(bak.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        p.backupBlocked = true;
        log::error(
            "settings: {} is not a regular file (it is {}); no backup is kept this "
            "session",
            shownPath(bak), fileKind(st.st_mode));
    }
    if (main.kind == Loaded::Ok) {
        use(main);
        // Rewrite a file that had entries dropped, so it is not copied aside again next launch.
        p.dirty = p.durableDirty = mayChange && main.lossy && !main.asideFailed;
        return;
    }
    Loaded backup = p.backupBlocked ? Loaded{} : loadFile(bak, readWhole(bak), mayChange);
    if (backup.kind == Loaded::Ok) {
        use(backup);
        // Put the main file back.
        p.dirty = p.durableDirty = mayChange && !main.asideFailed && !backup.asideFailed;
        log::warn("settings: {} {}; using the last good copy {}", shownPath(file),
                  main.kind == Loaded::Missing      ? "is missing"
                  : main.kind == Loaded::Unreadable ? "cannot be read"
                                                    : "could not be used",
                  shownPath(bak));
    } else if (main.kind == Loaded::Damaged) {
        log::error("settings: no usable copy of {}; starting from defaults", shownPath(file));
    }
}

// A key saved in the other half's file (the list of options changed between versions, or the
// file was edited by hand) moves to its own half. When its own half holds it too, that value wins
// and the other copy goes. A half that may not be written keeps its file as it is.
void SettingsStore::settleStrays() {
    for (Part& from : parts_) {
        for (auto it = from.values.begin(); it != from.values.end();) {
            Part& to = partFor(it->first);
            if (&to == &from) {
                ++it;
                continue;
            }
            const std::string key = it->first;
            if (to.values.contains(key)) {
                if (from.memoryOnly()) {
                    from.strays.insert(from.values.extract(it++));
                    continue;
                }
                log::warn(
                    "settings: {}: '{}' belongs in {}, which holds it too; this copy ({}) is "
                    "dropped",
                    shownPath(from.file), shownKey(key), shownPath(to.file), typeName(it->second));
                from.fileBytes -= entryBytes(key, it->second);
                from.dirty = from.durableDirty = true;
                it = from.values.erase(it);
                continue;
            }
            to.fileBytes += entryBytes(key, it->second);
            to.values.emplace(key, it->second);
            if (from.memoryOnly() || to.memoryOnly()) {
                // Read from its own half; its file keeps it until both halves may be written.
                from.strays.insert(from.values.extract(it++));
                continue;
            }
            log::info("settings: '{}' moved from {} to {}", shownKey(key), shownPath(from.file),
                      shownPath(to.file));
            from.fileBytes -= entryBytes(key, it->second);
            from.dirty = from.durableDirty = true;
            to.dirty = to.durableDirty = true;
            it = from.values.erase(it);
        }
    }
}

// The single file of earlier versions gives its keys to the halves that were never written. The
// halves are saved first and the single file renamed only after both are on disk, so a start cut
// short at any point leaves every value in a file the next start reads: a half already written
// loads as it is, one still missing takes its keys from the single file again.
void SettingsStore::moveOver(const fs::path& single) {
    struct stat st {};
    if (::stat(single.c_str(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return;
    } else if (!S_ISREG(st.st_mode)) {
        log::warn("settings: {} is {}; there is nothing to move over from it", shownPath(single),
                  fileKind(st.st_mode));
        return;
    }
    std::vector<Part*> fresh;
    for (Part& p : parts_) {
        if (p.fresh) fresh.push_back(&p);
    }
    if (fresh.empty()) {
        log::info("settings: {} is left as it is; the settings are kept in {} and {}",
                  shownPath(single), shownPath(parts_[1].file), shownPath(parts_[0].file));
        return;
    }

    Part old;
    old.file = single;
    open(old);
    struct Unlock {
        Part& p;
        ~Unlock() { releaseLock(p); }
    } unlock{old};
    std::array<std::size_t, 2> moved{};
    for (const auto& [key, value] : old.values) {
        Part& to = partFor(key);
        if (!to.fresh) continue;
        to.fileBytes += entryBytes(key, value);
        to.values.emplace(key, value);
        to.dirty = to.durableDirty = true;
        ++moved[&to == &parts_[1] ? 1 : 0];
    }

    const bool halvesWritable =
        std::none_of(fresh.begin(), fresh.end(), [](const Part* p) { return p->memoryOnly(); });
    if (old.memoryOnly() || !halvesWritable) {
        // Written now, the new files would keep the single file from ever being moved over.
        for (Part* p : fresh) {
            p->noWrites = true;
            p->dirty = p->durableDirty = false;
            // An earlier version of the game playing on the single file is the game running.
            if (old.heldElsewhere && !p->heldElsewhere) {
                p->heldElsewhere = true;
                p->holderPid = old.holderPid;
                p->heldFile = single;
            }
        }
        log::warn(
            "settings: {} cannot be moved over this session ({}); its values are used and "
            "kept in memory only, and it is moved over at a later start",
            shownPath(single),
            old.memoryOnly() ? "it may not be changed" : "the new files may not be written");
        return;
    }
    for (Part* p : fresh) {
        if (!savePart(*p)) {
            log::error(
                "settings: moving {} over did not finish; it is left as it is and moved over "
                "again at the next start",
                shownPath(single));
            return;
        }
    }
    const std::string what =
        fmt::format("settings: moved {} options to {} and {} other keys to {}", moved[1],
                    shownPath(parts_[1].file), moved[0], shownPath(parts_[0].file));
    // A damaged one has been set aside already, and what its backup held moved over.
    if (::lstat(single.c_str(), &st) != 0) {
        log::info("{}, from the last good copy of {}", what, shownPath(single));
        return;
    }
    std::string error;
    for (int n = 0; n < 1000; ++n) {
        fs::path to = withSuffix(single, n == 0 ? ".migrated" : ".migrated-" + std::to_string(n));
        const int err = renameNoReplace(single, to);
        if (err == 0) {
            syncFolder(folderOf(single), error);
            log::info("{}; the old file is kept as {}", what, shownPath(to));
            return;
        }
        error = fmt::format("cannot rename it to {}: {}", shownPath(to), errnoText(err));
        if (err != EEXIST) break;
    }
    log::error("{}, but {}; it is left as it is", what, error);
}

SettingsStore::Files SettingsStore::defaultFiles() {
    const fs::path data = userFolder("XDG_DATA_HOME", fs::path(".local") / "share") / "busline";
    Files f;
    f.options = userFolder("XDG_CONFIG_HOME", ".config") / "busline" / "options.json";
    f.progress = data / "progress.json";
    f.single = data / "prefs.json";
    return f;
}

std::vector<fs::path> SettingsStore::files() const {
    if (!split()) return {parts_[0].file};
    return {parts_[1].file, parts_[0].file};
}

bool SettingsStore::memoryOnly() const {
    return std::all_of(parts_.begin(), parts_.end(), [](const Part& p) { return p.memoryOnly(); });
}

bool SettingsStore::heldElsewhere() const {
    return std::any_of(parts_.begin(), parts_.end(), [](const Part& p) { return p.heldElsewhere; });
}

int SettingsStore::holderPid() const {
    for (const Part& p : parts_) {
        if (p.heldElsewhere && p.holderPid > 0) return p.holderPid;
    }
    return 0;
}

fs::path SettingsStore::heldPath() const {
    for (const Part& p : parts_) {
        if (p.heldElsewhere) return p.heldFile;
    }
    return {};
}

bool SettingsStore::dirty() const {
    return std::any_of(parts_.begin(), parts_.end(), [](const Part& p) { return p.dirty; });
}

SettingsStore::Part& SettingsStore::partFor(std::string_view key) {
    return parts_[split() && isOptionKey(key) ? 1 : 0];
}

const SettingsStore::Part& SettingsStore::partFor(std::string_view key) const {
    return parts_[split() && isOptionKey(key) ? 1 : 0];
}

std::pair<const SettingsStore::Part*, SettingsStore::Values::const_iterator> SettingsStore::find(
    std::string_view key) const {
    const Part* p = &partFor(key);
    auto it = p->values.find(key);
    // Keys are stored repaired, so a lookup with the same invalid bytes must be repaired too.
    if (it == p->values.end() && !validUtf8(key)) {
        const std::string repaired = repairUtf8(key);
        p = &partFor(repaired);
        it = p->values.find(repaired);
    }
    return {p, it};
}

std::optional<SettingsStore::StoredValue> SettingsStore::get(std::string_view key) const {
    auto [p, it] = find(key);
    if (it == p->values.end()) return std::nullopt;
    return it->second;
}

int32_t SettingsStore::getInt(std::string_view key, int32_t def) const {
    auto [p, it] = find(key);
    if (it == p->values.end()) return def;
    const auto* v = std::get_if<int32_t>(&it->second);
    return v ? *v : def;
}

float SettingsStore::getFloat(std::string_view key, float def) const {
    auto [p, it] = find(key);
    if (it == p->values.end()) return def;
    const auto* v = std::get_if<float>(&it->second);
    return v ? *v : def;
}

std::string SettingsStore::getString(std::string_view key, std::string_view def) const {
    auto [p, it] = find(key);
    if (it != p->values.end()) {
        if (const auto* v = std::get_if<std::string>(&it->second)) return *v;
    }
    return std::string(def);
}

void SettingsStore::changed(Part& p, std::string_view key) {
    p.dirty = true;
    if (!volatile_.contains(key)) p.durableDirty = true;
}

bool SettingsStore::store(std::string_view rawKey, StoredValue v) {
    std::string repaired;
    std::string_view key = rawKey;
    if (!validUtf8(rawKey)) {
        repaired = repairUtf8(rawKey);
        key = repaired;
    }
    auto refuse = [&](const std::string& why) {
        lastRefusal_ = why;
        log::error("settings: refused to store '{}': {}", shownKey(key), why);
        return false;
    };
    if (key.size() > kMaxKeyBytes) {
        return refuse(
            fmt::format("the key is {} bytes, over the limit of {}", key.size(), kMaxKeyBytes));
    }
    if (const auto* s = std::get_if<std::string>(&v); s && s->size() > kMaxStringBytes) {
        return refuse(
            fmt::format("the value is {} bytes, over the limit of {}", s->size(), kMaxStringBytes));
    }
    Part& p = partFor(key);
    auto it = p.values.find(key);
    if (it != p.values.end() && sameValue(it->second, v)) return true;
    if (it == p.values.end() && p.values.size() >= kMaxKeys) {
        return refuse(fmt::format("the store already holds {} keys", kMaxKeys));
    }
    const std::size_t before = it == p.values.end() ? 0 : entryBytes(key, it->second);
    const std::size_t after = entryBytes(key, v);
    // A file loaded near the limit may still shrink, or be rewritten at its size.
    if (after > before && p.fileBytes - before + after > kMaxFileBytes) {
        return refuse(fmt::format("the settings file would grow over {} bytes", kMaxFileBytes));
    }
    if (!repaired.empty()) {
        log::warn("settings: key '{}' is not valid UTF-8; stored with U+FFFD replacements",
                  shownKey(key));
    }
    p.fileBytes = p.fileBytes - before + after;
    if (it == p.values.end()) {
        it = p.values.emplace(std::string(key), std::move(v)).first;
    } else {
        it->second = std::move(v);
    }
    changed(p, it->first);
    return true;
}

bool SettingsStore::setInt(std::string_view key, int32_t v) {
    return store(key, v);
}

bool SettingsStore::setFloat(std::string_view key, float v) {
    if (!std::isfinite(v)) {
        lastRefusal_ = "JSON has no NaN or infinity";
        log::error("settings: refused to store {} for '{}': JSON has no NaN or infinity", v,
                   shownKey(key));
        return false;
    }
    return store(key, v);
}

int32_t SettingsStore::addInt(std::string_view key, int32_t delta, int32_t def) {
    const int64_t sum = int64_t(getInt(key, def)) + delta;
    const auto result = static_cast<int32_t>(std::clamp<int64_t>(
        sum, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
    return setInt(key, result) ? result : getInt(key, def);
}

bool SettingsStore::setString(std::string_view key, std::string_view v) {
    if (validUtf8(v)) return store(key, std::string(v));
    std::string repaired = repairUtf8(v);
    auto [p, it] = find(key);
    if (it == p->values.end() || !sameValue(it->second, repaired)) {
        log::warn("settings: value for '{}' is not valid UTF-8; stored as '{}'", shownKey(key),
                  repaired.size() > 60 ? shown(repaired.substr(0, 57)) + "..." : repaired);
    }
    return store(key, std::move(repaired));
}

bool SettingsStore::hasKey(std::string_view key) const {
    auto [p, it] = find(key);
    return it != p->values.end();
}

void SettingsStore::deleteKey(std::string_view key) {
    auto [cp, it] = find(key);
    if (it == cp->values.end()) return;
    Part& p = const_cast<Part&>(*cp);
    p.fileBytes -= entryBytes(it->first, it->second);
    const std::string gone = it->first;
    p.values.erase(it);
    changed(p, gone);
}

void SettingsStore::deleteAll() {
    for (Part& p : parts_) {
        if (p.values.empty() && p.strays.empty()) continue;
        p.values.clear();
        p.strays.clear();
        p.fileBytes = kFrameBytes;
        p.dirty = p.durableDirty = true;
    }
}

std::vector<std::string> SettingsStore::keys() const {
    std::vector<std::string> out;
    for (const Part& p : parts_) {
        for (const auto& [key, value] : p.values) out.push_back(key);
    }
    std::sort(out.begin(), out.end());
    return out;
}

void SettingsStore::setVolatile(std::string_view key) {
    volatile_.emplace(key);
}

bool SettingsStore::save() {
    const bool pending = std::any_of(parts_.begin(), parts_.end(),
                                     [](const Part& p) { return p.dirty || p.backupStale; });
    if (!pending) return true;
    lastSaveAttempt_ = lastTick_;
    bool ok = true;
    bool wrote = false;
    for (Part& p : parts_) {
        if (!p.dirty && !p.backupStale) continue;
        wrote = wrote || !p.memoryOnly();
        ok = savePart(p) && ok;
    }
    if (ok && wrote) ++saveCount_;
    return ok;
}

bool SettingsStore::saveNow() {
    lastSaveAttempt_ = lastTick_;
    bool ok = true;
    bool wrote = false;
    for (Part& p : parts_) {
        wrote = wrote || !p.memoryOnly();
        ok = savePart(p) && ok;
    }
    if (ok && wrote) ++saveCount_;
    return ok;
}

bool SettingsStore::savePart(Part& p) {
    if (p.memoryOnly()) {
        p.dirty = p.durableDirty = false;
        return true;
    }
    bool ok = false;
    try {
        ok = writeFiles(p);
    } catch (const std::exception& e) {
        log::error("settings: saving {} failed: {}", shownPath(p.file), shown(e.what()));
    }
    if (ok) p.dirty = p.durableDirty = false;
    return ok;
}

bool SettingsStore::writeFiles(Part& p) {
    std::string text;
    if (p.strays.empty()) {
        text = render(p.values, p.fileBytes);
    } else {
        Values all = p.values;
        all.insert(p.strays.begin(), p.strays.end());
        text = render(all, p.fileBytes);
    }
    // Through a symlink to its target: the player's link stays a link.
    const fs::path target = resolveLinks(p.file);
    const fs::path dir = folderOf(target);
    std::string error;
    if (!ensureFolder(dir, error) || !replaceFile(target, text, error)) {
        log::error("settings: saving {} failed: {}", shownPath(p.file), error);
        return false;
    }
    std::vector<fs::path> folders = {dir};
    if (!p.backupBlocked) {
        // A separate copy rather than a hard link: an editor that rewrites the main file in
        // place would change a linked .bak along with it.
        const fs::path bakTarget = resolveLinks(backupPath(p.file));
        const fs::path bakDir = folderOf(bakTarget);
        if ((bakDir == dir || ensureFolder(bakDir, error)) && replaceFile(bakTarget, text, error)) {
            p.backupStale = false;
            if (bakDir != dir) folders.push_back(bakDir);
        } else {
            // Left as it was, it would hand back older settings if the main file is ever lost.
            log::error("settings: saved {} but not its backup (tried again at the next save): {}",
                       shownPath(p.file), error);
            p.backupStale = true;
        }
    }
    for (const fs::path& folder : folders) {
        const FolderSync synced = syncFolder(folder, error);
        if (synced == FolderSync::Failed) {
            log::error("settings: saving {} failed: {}", shownPath(p.file), error);
            return false;
        }
        if (synced == FolderSync::NotListable && !p.unsyncedReported) {
            p.unsyncedReported = true;
            log::warn("settings: saved {}, but {}; a power cut right after a save may undo it",
                      shownPath(p.file), error);
        }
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
    const bool due = std::any_of(parts_.begin(), parts_.end(),
                                 [](const Part& p) { return p.durableDirty || p.backupStale; });
    if (due && realSeconds - *lastSaveAttempt_ >= 1.0) save();
}

}  // namespace engine
