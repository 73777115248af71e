#pragma once
// Fetches the consent dialog's plain-text policy from the web on a worker thread, so the frame
// loop never waits for the network. The dialog starts a fetch and polls `done()` once a frame;
// the answer is handed over on the main thread through `take()`.
//
// Only https is spoken, and a redirect may only lead to another https address; the server's
// certificate is always verified. The connection must be made within `connectSeconds` and the
// whole answer must arrive within `totalSeconds`; an answer longer than `maxBytes` is cut off and
// counts as failed, so a server that sends no length cannot fill memory. A 4xx or 5xx status is a
// failure, and so is an answer that is no plain text (notPlainText). Bytes that are not UTF-8
// become U+FFFD.
//
// `--policy-ca FILE` makes the fetcher trust the certificates in FILE instead of the system's
// (for a test server with a certificate of its own); verification stays on. `--policy-timeout S`
// sets the total time (the connection gets half of it).
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

struct PolicyFetchOptions {
    long connectSeconds = 5;
    long totalSeconds = 10;
    size_t maxBytes = 64 * 1024;
    std::string caFile;  // empty: the system's certificates

    // The defaults, with --policy-ca and --policy-timeout applied.
    static PolicyFetchOptions fromCommandLine();
};

struct PolicyFetchResult {
    bool ok = false;
    std::string text;   // the answer as UTF-8, when ok
    std::string error;  // why it failed, when not
};

class PolicyFetch {
  public:
    PolicyFetch(std::string url, PolicyFetchOptions options);
    // Abandons the request if it still runs and waits for the worker (it stops within a fraction
    // of a second once abandoned).
    ~PolicyFetch();
    PolicyFetch(const PolicyFetch&) = delete;
    PolicyFetch& operator=(const PolicyFetch&) = delete;

    bool done() const { return state_->done.load(); }
    // The answer; only once done.
    PolicyFetchResult take();
    // Asks the worker to give up; the answer then reads as failed.
    void abandon() { state_->cancel.store(true); }

    struct State {
        std::atomic<bool> done{false};
        std::atomic<bool> cancel{false};
        std::mutex mutex;
        PolicyFetchResult result;
    };

  private:
    std::shared_ptr<State> state_;
    std::thread worker_;
};

// Replaces every byte sequence that is not well-formed UTF-8 (overlong forms, surrogates and
// code points past U+10FFFF included) with U+FFFD.
std::string toValidUtf8(std::string_view bytes);
// Why an answer is no plain text to show (a NUL, a control character other than a tab or a line
// break, the start of a compressed stream), or "" when it is one. Such an answer counts as a
// failed fetch, so the built-in text stays.
std::string notPlainText(std::string_view bytes);
