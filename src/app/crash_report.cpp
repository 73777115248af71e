#include "app/crash_report.h"

#include "engine/base/log.h"

#include <execinfo.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <ctime>
#include <string>
#include <system_error>
#include <vector>

namespace app {
namespace {

// Everything the handler needs is ready before it runs: it may only call async-signal-safe
// functions, so it formats with the small helpers below instead of printf and never allocates.
char gFolder[4096];
char gLogFile[4096];
alignas(16) char gAltStack[64 * 1024];

struct Buffer {
    char data[8192];
    size_t size = 0;
    Buffer& operator<<(const char* s) {
        while (*s && size + 1 < sizeof data) data[size++] = *s++;
        data[size] = 0;
        return *this;
    }
    Buffer& number(uint64_t v, int width = 0) {
        char digits[24];
        int n = 0;
        do {
            digits[n++] = char('0' + v % 10);
            v /= 10;
        } while (v && n < 24);
        while (n < width && n < 24) digits[n++] = '0';
        while (n > 0 && size + 1 < sizeof data) data[size++] = digits[--n];
        data[size] = 0;
        return *this;
    }
};

void writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        data += n;
        size -= size_t(n);
    }
}
void writeAll(int fd, const Buffer& b) {
    writeAll(fd, b.data, b.size);
}

const char* signalName(int sig) {
    switch (sig) {
        case SIGSEGV:
            return "SIGSEGV, segmentation fault";
        case SIGBUS:
            return "SIGBUS, bus error";
        case SIGFPE:
            return "SIGFPE, arithmetic error";
        case SIGILL:
            return "SIGILL, illegal instruction";
        case SIGABRT:
            return "SIGABRT, aborted";
    }
    return "fatal signal";
}

// The UTC date and time of `t` (gmtime_r is not async-signal-safe), after Howard Hinnant's
// days-to-civil algorithm.
struct Civil {
    uint64_t year, month, day, hour, minute, second;
};
Civil civil(std::time_t t) {
    int64_t days = int64_t(t) / 86400, secs = int64_t(t) % 86400;
    if (secs < 0) secs += 86400, --days;
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t doe = days - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int64_t d = doy - (153 * mp + 2) / 5 + 1;
    const int64_t m = mp < 10 ? mp + 3 : mp - 9;
    const int64_t y = yoe + era * 400 + (m <= 2);
    return {uint64_t(y),
            uint64_t(m),
            uint64_t(d),
            uint64_t(secs / 3600),
            uint64_t(secs / 60 % 60),
            uint64_t(secs % 60)};
}

// mkdir -p on a copy of the folder's path.
void makeFolders(const char* folder) {
    char path[sizeof gFolder];
    size_t n = 0;
    while (folder[n] && n + 1 < sizeof path) {
        path[n] = folder[n];
        ++n;
    }
    path[n] = 0;
    for (size_t i = 1; i <= n; ++i) {
        if (path[i] == '/' || path[i] == 0) {
            const char keep = path[i];
            path[i] = 0;
            ::mkdir(path, 0755);
            path[i] = keep;
        }
    }
}

void onFatalSignal(int sig) {
    const std::time_t now = std::time(nullptr);
    const Civil c = civil(now);

    Buffer file;
    file << gFolder << "/crash-";
    file.number(c.year, 4).number(c.month, 2).number(c.day, 2) << "-";
    file.number(c.hour, 2).number(c.minute, 2).number(c.second, 2) << "-";
    file.number(uint64_t(::getpid())) << ".txt";

    makeFolders(gFolder);
    const int fd = ::open(file.data, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    // Without a file the report goes to the terminal, where it is seen at least once.
    const int out = fd >= 0 ? fd : STDERR_FILENO;

    Buffer head;
    head << "busline " << BUSLINE_VERSION << " crashed\nsignal: ";
    head.number(uint64_t(sig)) << " (" << signalName(sig) << ")\ntime: ";
    head.number(c.year, 4) << "-";
    head.number(c.month, 2) << "-";
    head.number(c.day, 2) << " ";
    head.number(c.hour, 2) << ":";
    head.number(c.minute, 2) << ":";
    head.number(c.second, 2) << " UTC\nprocess: ";
    head.number(uint64_t(::getpid()))
        << "\nlog: " << (gLogFile[0] ? gLogFile : "(none)") << "\n\nbacktrace:\n";
    writeAll(out, head);
    void* frames[64];
    const int depth = ::backtrace(frames, 64);
    ::backtrace_symbols_fd(frames, depth, out);
    Buffer tail;
    tail << "\nlast log lines:\n";
    writeAll(out, tail);
    engine::log::writeRecent(out);

    Buffer say;
    say << "busline: crashed (" << signalName(sig) << "); ";
    if (fd >= 0) {
        ::close(fd);
        say << "a report is in " << file.data << "\n";
    } else {
        say << "no report could be written to " << gFolder << "\n";
    }
    writeAll(STDERR_FILENO, say);

    // Die of the same signal: it is blocked while this handler runs, so it lands on return.
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

void copyInto(char* dst, size_t size, const std::string& src) {
    std::strncpy(dst, src.c_str(), size - 1);
    dst[size - 1] = 0;
}

}  // namespace

void pruneCrashReports(const std::filesystem::path& folder, size_t keep) {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::vector<fs::path> reports;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.starts_with("crash-") && name.ends_with(".txt") && it->is_regular_file(ec))
            reports.push_back(it->path());
    }
    if (reports.size() <= keep) return;
    // The names carry the date and time, so their order is the order they were written in.
    std::sort(reports.begin(), reports.end());
    const size_t drop = reports.size() - keep;
    for (size_t i = 0; i < drop; ++i) fs::remove(reports[i], ec);
    engine::log::info("crash reports: removed the {} oldest in {}, kept {}", drop, folder.string(),
                      keep);
}

void installCrashReport(const std::filesystem::path& folder, const std::filesystem::path& logFile) {
    // Room for this run's report, should it need one.
    pruneCrashReports(folder, kKeptCrashReports - 1);
    copyInto(gFolder, sizeof gFolder, folder.string());
    copyInto(gLogFile, sizeof gLogFile, logFile.string());
    // The first backtrace loads the unwinder, which allocates: do it now, not in the handler.
    void* frames[4];
    ::backtrace(frames, 4);

    stack_t stack{};
    stack.ss_sp = gAltStack;
    stack.ss_size = sizeof gAltStack;
    ::sigaltstack(&stack, nullptr);

    struct sigaction sa {};
    sa.sa_handler = onFatalSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_ONSTACK;
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) ::sigaction(sig, &sa, nullptr);
}

}  // namespace app
