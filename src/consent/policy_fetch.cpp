/*
 * Downloads a text over HTTPS on a worker thread and accepts it if it is plain text. The
 * constructor starts the worker; run() does the curl transfer, and its result is stored in the
 * shared State under the mutex before done is set. The owner waits for done and then calls take()
 * once. A cancel flag in the same State, read by curl's progress callback, cuts a transfer short.
 * A complete body passes notPlainText() first and toValidUtf8() second.
 */
#include "consent/policy_fetch.h"

#include "engine/app/app_options.h"

#include <curl/curl.h>
#include <fmt/format.h>

#include <algorithm>
#include <mutex>

namespace {

const bool kOptionDeclared = engine::declareOption(
    {"policy-ca", "FILE",
     "trust the certificates in FILE instead of the system's when fetching the consent "
     "dialog's policy text (for a test server)",
     [](std::string_view v) { return v.empty() ? std::string("the file name is empty") : std::string(); }});

const bool kTimeoutDeclared = engine::declareOption(
    {"policy-timeout", "S",
     "seconds the consent dialog's policy fetch may take in all (default 10; the connection "
     "must be made within half of it)",
     engine::intRange(1, 120)});

// Shared by run() and both curl callbacks. It lives on run()'s stack, which is enough because
// curl_easy_perform() returns after the last callback.
struct Transfer {
    std::string body;
    size_t maxBytes = 0;
    bool tooLarge = false;
    PolicyFetch::State* state = nullptr;
};

size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    // curl delivers the body in pieces, so the limit is tested against the running total. Testing
    // before the append keeps the body within maxBytes.
    if (t->body.size() + n > t->maxBytes) {
        t->tooLarge = true;
        return 0;  // makes curl stop with a write error
    }
    t->body.append(data, n);
    return n;
}

int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    // A non-zero return makes curl stop with CURLE_ABORTED_BY_CALLBACK, which run() reports as
    // "abandoned".
    return static_cast<Transfer*>(user)->state->cancel.load() ? 1 : 0;
}

void globalInit() {
    // curl's global setup has to come before its other use and be done once, however many fetches
    // are created. The constructor calls this before it starts the worker.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

PolicyFetchResult run(const std::string& url, const PolicyFetchOptions& o, PolicyFetch::State& state) {
    PolicyFetchResult r;
    CURL* curl = curl_easy_init();
    if (!curl) {
        r.error = "the web library could not start a request";
        return r;
    }
    Transfer t;
    t.maxBytes = o.maxBytes;
    t.state = &state;
    char message[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
    // Redirects are held to HTTPS as well, so a server cannot lead the fetch to another protocol.
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 3L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, o.connectSeconds);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, o.totalSeconds);
    // Keeps curl from using signals for its timeouts, which act on the whole process and do not
    // suit a worker thread.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // HTTP answers of 400 and above become errors; otherwise the server's error page would arrive
    // as the policy text.
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!o.caFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, o.caFile.c_str());
    // Refuses a file whose announced size is too large before its body is read. onBody() covers
    // answers that announce no size.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(o.maxBytes));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    // The progress callback is not called unless this is 0, and cancelling depends on it.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, message);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "busline");
    const CURLcode code = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    if (code == CURLE_OK) {
        // Checked on the raw bytes, because toValidUtf8() would replace stray high bytes and could
        // hide the mark of a compressed stream.
        r.error = notPlainText(t.body);
        r.ok = r.error.empty();
        if (r.ok) r.text = toValidUtf8(t.body);
    } else if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        r.error = fmt::format("the answer is larger than {} bytes", o.maxBytes);
    } else if (code == CURLE_ABORTED_BY_CALLBACK) {
        r.error = "abandoned";
    } else if (code == CURLE_OPERATION_TIMEDOUT) {
        r.error = fmt::format("no complete answer within {} s ({})", o.totalSeconds,
                              message[0] ? message : curl_easy_strerror(code));
    } else {
        r.error = fmt::format("{} ({})", curl_easy_strerror(code), message);
    }
    return r;
}

}  // namespace

PolicyFetchOptions PolicyFetchOptions::fromCommandLine() {
    PolicyFetchOptions o;
    if (auto ca = engine::options().get("policy-ca")) o.caFile = *ca;
    if (engine::options().has("policy-timeout")) {
        o.totalSeconds = long(engine::options().getInt("policy-timeout", o.totalSeconds));
        // Half of 15 s is 7 s. For 1 s the division gives 0, which curl takes as its own long
        // default, hence the floor of 1.
        o.connectSeconds = std::max(1L, o.totalSeconds / 2);
    }
    return o;
}

PolicyFetch::PolicyFetch(std::string url, PolicyFetchOptions options)
    : state_(std::make_shared<State>()) {
    globalInit();
    // The worker owns copies of the url and options and a share of the State, so it does not touch
    // this PolicyFetch object.
    worker_ = std::thread([state = state_, url = std::move(url), options = std::move(options)] {
        PolicyFetchResult r = run(url, options, *state);
        {
            std::lock_guard lock(state->mutex);
            state->result = std::move(r);
        }
        // Set after the result is in place and the lock released, so whoever sees done finds a
        // complete result.
        state->done.store(true);
    });
}

PolicyFetch::~PolicyFetch() {
    abandon();
    // Destroying a std::thread that is still joinable ends the program, so the worker is joined
    // first.
    if (worker_.joinable()) worker_.join();
}

PolicyFetchResult PolicyFetch::take() {
    std::lock_guard lock(state_->mutex);
    // Moves the result out, so a second call would not get the text again.
    return std::move(state_->result);
}

// Copies valid sequences and puts U+FFFD in place of each byte that starts none, then goes on with
// the very next byte. For the bytes C3 28 the output is U+FFFD followed by "(", so a broken
// sequence does not swallow the character after it.
std::string toValidUtf8(std::string_view in) {
    static constexpr const char* kReplacement = "\xEF\xBF\xBD";
    std::string out;
    out.reserve(in.size());
    size_t i = 0;
    while (i < in.size()) {
        const auto c = static_cast<unsigned char>(in[i]);
        size_t len = 0;
        uint32_t cp = 0;
        if (c < 0x80) {
            out += char(c);
            ++i;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            cp = c & 0x07;
        } else {
            out += kReplacement;
            ++i;
            continue;
        }
        // A sequence cut off by the end of the input is bad, and the loop then reads none of its
        // bytes.
        bool good = i + len <= in.size();
        for (size_t k = 1; good && k < len; ++k) {
            const auto cc = static_cast<unsigned char>(in[i + k]);
            if ((cc & 0xC0) != 0x80)
                good = false;
            else
                cp = (cp << 6) | (cc & 0x3F);
        }
        if (good) {
            // Longer forms than needed are refused: E0 80 AF decodes to 0x2F, below 0x800.
            // Two-byte forms need no test, since a lead byte of C2 or more already gives at least
            // 0x80.
            const bool overlong = (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000);
            const bool surrogate = cp >= 0xD800 && cp <= 0xDFFF;
            good = !overlong && !surrogate && cp <= 0x10FFFF;
        }
        if (good) {
            out.append(in.substr(i, len));
            i += len;
        } else {
            out += kReplacement;
            ++i;
        }
    }
    return out;
}

std::string notPlainText(std::string_view in) {
    // What compressed streams begin with: gzip, zlib (each compression level), zstd, xz, bzip2.
    static constexpr std::string_view kCompressed[] = {
        "\x1F\x8B", "\x78\x01",         "\x78\x5E",    "\x78\x9C",
        "\x78\xDA", "\x28\xB5\x2F\xFD", "\xFD\x37zXZ", "BZh"};
    for (std::string_view magic : kCompressed) {
        // "BZh" starts plain words too; a bzip2 stream follows it with its block size digit.
        const bool bzip = magic == "BZh";
        // The size test stands before the reads of in[3] and in[4], so a text of just "BZh" is not
        // read past its end.
        if (in.starts_with(magic) &&
            (!bzip || (in.size() > 4 && in[3] >= '1' && in[3] <= '9' && in[4] == '1')))
            return "the answer is compressed, not plain text";
    }
    for (size_t i = 0; i < in.size(); ++i) {
        const auto c = static_cast<unsigned char>(in[i]);
        if (c == 0) return fmt::format("the answer holds a NUL byte at {}", i);
        const bool control = (c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7F;
        // U+0080..U+009F, the second set of control characters, written as UTF-8.
        const bool c1 = c == 0xC2 && i + 1 < in.size() &&
                        static_cast<unsigned char>(in[i + 1]) >= 0x80 &&
                        static_cast<unsigned char>(in[i + 1]) <= 0x9F;
        // For the two-byte kind the message names the second byte but gives the position of the
        // first.
        if (control || c1)
            return fmt::format("the answer holds the control character {:#04x} at {}",
                               c1 ? static_cast<unsigned char>(in[i + 1]) : c, i);
    }
    // An empty string means the text passed; run() takes it as success.
    return {};
}
