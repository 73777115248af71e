#pragma once
// What the game leaves behind when it dies of a fatal signal (a crash, an abort): a short report
// in `folder` (crash-DATE-TIME-PID.txt: the version, the signal, a backtrace and the last log
// lines) and one line on standard error that says where it is. The process then dies of the same
// signal as it would have without the report, so a core dump and the exit status stay as they were.
#include <cstddef>
#include <filesystem>

namespace app {

// Installs the handlers for SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT, on a stack of their own
// so that running out of stack is reported too. `logFile` (may be empty) is named in the report.
// The folder holds at most kKeptCrashReports reports: older ones are removed at start-up.
void installCrashReport(const std::filesystem::path& folder, const std::filesystem::path& logFile);

inline constexpr size_t kKeptCrashReports = 10;

// Removes all but the newest `keep` crash reports (crash-*.txt) in `folder`; other files stay.
void pruneCrashReports(const std::filesystem::path& folder, size_t keep);

}  // namespace app
