/*
 * Gives tests a temporary folder of their own and a child process whose stdin is empty and whose
 * stdout and stderr land in files that can be read back. The usual path is to make a ScratchDir,
 * put a script in it with writeText and call runBusline, which starts the executable, waits for
 * its end and returns the status and both texts. A test that must signal a run in progress holds a
 * ChildProcess itself. The folder must outlive the child that writes into it, so it is declared
 * first.
 */
#pragma once
// Runs the real busline executable from tests: a scratch folder for scripts and settings files,
// and a child process whose output lands in files of that folder.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace busline_test {

// A file that cannot be opened reads as empty text, so a test can poll output that the child has
// not created yet.
inline std::string readText(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline void writeText(const std::filesystem::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
}

class ScratchDir {
  public:
    ScratchDir() {
        // mkdtemp replaces the X's in place, so it needs a writable buffer. If it fails, path_
        // stays empty and the destructor removes nothing.
        std::string tmpl = (std::filesystem::temp_directory_path() / "busline-run-XXXXXX").string();
        if (::mkdtemp(tmpl.data())) path_ = tmpl;
    }
    ~ScratchDir() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  private:
    std::filesystem::path path_;
};

class ChildProcess {
  public:
    // Starts `args` (args[0] is the program) with stdout and stderr sent to files.
    ChildProcess(const std::vector<std::string>& args, const std::filesystem::path& out,
                 const std::filesystem::path& err) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        // These pointers borrow the strings in args, which outlive the spawn call. The list must
        // end with a null pointer.
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    // A test that leaves early through an ASSERT must not leave its child running. After reaping,
    // the pid may belong to another process, so it is not signalled again.
    ~ChildProcess() {
        if (pid_ > 0 && !reaped_) {
            ::kill(pid_, SIGKILL);
            wait();
        }
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return pid_ > 0; }
    void signal(int sig) { ::kill(pid_, sig); }
    // The exit status, or 128 + the signal that ended it.
    int wait() {
        int status = 0;
        // A signal that reaches the test process can interrupt the wait, which is then simply
        // repeated.
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        reaped_ = true;
        if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
        return WEXITSTATUS(status);
    }

    // As wait(), but a child still running after `seconds` is killed and -1 returned.
    int waitFor(double seconds) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            // With WNOHANG the call returns 0 at once while the child is still running, so r
            // equals pid_ only when it has ended.
            pid_t r = ::waitpid(pid_, &status, WNOHANG);
            if (r == pid_) {
                reaped_ = true;
                return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        signal(SIGKILL);
        wait();
        return -1;
    }

  private:
    pid_t pid_ = -1;
    bool reaped_ = false;
};

struct Finished {
    int status = -1;
    std::string out, err;
};

// Runs busline with `args` to its end.
inline Finished runBusline(const ScratchDir& dir, std::vector<std::string> args) {
    // args is the function's own copy, so putting the program in front does not touch the caller's
    // list.
    args.insert(args.begin(), BUSLINE_EXE);
    ChildProcess child(args, dir / "stdout.txt", dir / "stderr.txt");
    Finished f;
    if (!child.started()) return f;
    f.status = child.wait();
    f.out = readText(dir / "stdout.txt");
    f.err = readText(dir / "stderr.txt");
    return f;
}

inline std::string testAssets() {
    return std::string(BUSLINE_TEST_DATA) + "/assets";
}

}  // namespace busline_test
