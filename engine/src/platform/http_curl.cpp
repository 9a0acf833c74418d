// The HTTP client on libcurl: one worker thread drives a multi handle, so several requests can
// be in flight and shutting down cancels them at once instead of waiting for their time-outs.
//
// Requests cross threads but are only ever released on the main thread: the worker hands every
// request back, either inside the answer posted to the main-thread queue or, on shutdown, to the
// thread that joins it. A request's target (often a scene) is therefore never destroyed on the
// worker.
//
// libcurl is loaded (dlopen) when the first request is sent, not linked: it brings some thirty
// libraries whose loading would cost every start a third of its time, most runs sending nothing.
#include <curl/curl.h>
#include <dlfcn.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "easel/director.h"
#include "easel/http.h"
#include "easel/log.h"

namespace easel {
namespace {

constexpr int kIdlePollMs = 1000;

const char* methodName(HttpRequest::Method method) {
    return method == HttpRequest::Method::Get ? "GET" : "POST";
}

// The URL without user information or query, fit for a log line.
std::string loggableUrl(const std::string& url) {
    std::string shown = url.substr(0, url.find_first_of("?#"));
    const size_t scheme = shown.find("://");
    const size_t hostStart = scheme == std::string::npos ? 0 : scheme + 3;
    const size_t at = shown.find('@', hostStart);
    if (at != std::string::npos && at < shown.find('/', hostStart))
        shown.erase(hostStart, at + 1 - hostStart);
    return shown;
}

// The libcurl functions the client calls, looked up once in the loaded library.
struct CurlApi {
    CURLcode (*globalInit)(long);
    CURL* (*easyInit)();
    void (*easyCleanup)(CURL*);
    CURLcode (*easySetopt)(CURL*, CURLoption, ...);
    CURLcode (*easyGetinfo)(CURL*, CURLINFO, ...);
    const char* (*easyStrerror)(CURLcode);
    CURLM* (*multiInit)();
    CURLMcode (*multiCleanup)(CURLM*);
    CURLMcode (*multiAddHandle)(CURLM*, CURL*);
    CURLMcode (*multiRemoveHandle)(CURLM*, CURL*);
    CURLMcode (*multiPerform)(CURLM*, int*);
    CURLMcode (*multiPoll)(CURLM*, curl_waitfd[], unsigned, int, int*);
    CURLMcode (*multiWakeup)(CURLM*);
    CURLMsg* (*multiInfoRead)(CURLM*, int*);
    curl_slist* (*slistAppend)(curl_slist*, const char*);
    void (*slistFreeAll)(curl_slist*);
};

constexpr const char* kCurlLibrary = "libcurl.so.4";

template <typename F>
bool lookUp(void* library, const char* name, F& function) {
    function = reinterpret_cast<F>(dlsym(library, name));
    return function != nullptr;
}

std::optional<CurlApi> loadCurlApi(std::string& why) {
    void* library = dlopen(kCurlLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* error = dlerror();
        why = error ? error : "cannot load it";
        return std::nullopt;
    }
    CurlApi api{};
    const bool complete = lookUp(library, "curl_global_init", api.globalInit) &&
                          lookUp(library, "curl_easy_init", api.easyInit) &&
                          lookUp(library, "curl_easy_cleanup", api.easyCleanup) &&
                          lookUp(library, "curl_easy_setopt", api.easySetopt) &&
                          lookUp(library, "curl_easy_getinfo", api.easyGetinfo) &&
                          lookUp(library, "curl_easy_strerror", api.easyStrerror) &&
                          lookUp(library, "curl_multi_init", api.multiInit) &&
                          lookUp(library, "curl_multi_cleanup", api.multiCleanup) &&
                          lookUp(library, "curl_multi_add_handle", api.multiAddHandle) &&
                          lookUp(library, "curl_multi_remove_handle", api.multiRemoveHandle) &&
                          lookUp(library, "curl_multi_perform", api.multiPerform) &&
                          lookUp(library, "curl_multi_poll", api.multiPoll) &&
                          lookUp(library, "curl_multi_wakeup", api.multiWakeup) &&
                          lookUp(library, "curl_multi_info_read", api.multiInfoRead) &&
                          lookUp(library, "curl_slist_append", api.slistAppend) &&
                          lookUp(library, "curl_slist_free_all", api.slistFreeAll);
    if (!complete) {
        why = "a function is missing (libcurl older than 7.68)";
        return std::nullopt;
    }
    if (api.globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        why = "its global set-up failed";
        return std::nullopt;
    }
    return api;  // the library stays loaded for the rest of the process
}

// libcurl, loaded and set up on first use for the whole process; null when it cannot be, with
// the reason in *why.
const CurlApi* curl(std::string* why = nullptr) {
    static std::string failure;
    static const std::optional<CurlApi> api = loadCurlApi(failure);
    if (!api && why) *why = failure;
    return api ? &*api : nullptr;
}

// One request in flight with the buffers curl writes into.
struct Transfer {
    Ptr<HttpRequest> request;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::vector<uint8_t> received;
    char error[CURL_ERROR_SIZE] = {};
    std::string stopReason;  // why the body was refused, when it was

    ~Transfer() {
        curl()->easyCleanup(easy);
        curl()->slistFreeAll(headers);
    }
};

// Curl's write call-back. Returning less than it was given stops the transfer, which is how a
// body past its cap ends; nothing may throw through curl's C frames, so running out of memory
// ends the transfer the same way.
size_t appendBody(char* data, size_t size, size_t count, void* user) {
    auto& t = *static_cast<Transfer*>(user);
    const size_t n = size * count;
    if (n >
        t.request->maxResponseBytes - std::min(t.received.size(), t.request->maxResponseBytes)) {
        t.stopReason = "answer larger than " + std::to_string(t.request->maxResponseBytes) +
                       " bytes; transfer stopped";
        return 0;
    }
    try {
        t.received.insert(t.received.end(), reinterpret_cast<uint8_t*>(data),
                          reinterpret_cast<uint8_t*>(data) + n);
    } catch (...) {
        t.stopReason = "out of memory for the answer; transfer stopped";
        return 0;
    }
    return n;
}

// Whether answers may still be delivered; shared with every answer waiting in the queue.
struct Delivery {
    bool open = true;  // read and written on the main thread only
};

class CurlHttpClient final : public HttpClient {
  public:
    CurlHttpClient(MainThreadQueue& queue, Log& log, HttpTimeouts timeouts)
        : queue_(queue), log_(log), timeouts_(timeouts) {}
    ~CurlHttpClient() override { shutdown(); }

    void send(Ptr<HttpRequest> request) override {
        if (!request) return;
        std::string unavailable;
        {
            std::lock_guard lock(mutex_);
            if (!stopping_ && startOnce(unavailable)) {
                incoming_.push_back(std::move(request));
                curl()->multiWakeup(multi_);
                return;
            }
        }
        if (!unavailable.empty()) {
            HttpResponse response;
            response.error = unavailable;
            log_.print("http: %s %s (%s) failed: %s", methodName(request->method),
                       loggableUrl(request->url).c_str(), request->tag.c_str(),
                       unavailable.c_str());
            deliver(std::move(request), std::move(response));
            return;
        }
        log_.print("http: %s %s not sent: the client has shut down", methodName(request->method),
                   loggableUrl(request->url).c_str());
    }

    void shutdown() override {
        {
            std::lock_guard lock(mutex_);
            if (stopping_) return;
            stopping_ = true;
            if (multi_) curl()->multiWakeup(multi_);
        }
        delivery_->open = false;
        if (worker_.joinable()) worker_.join();
        if (multi_) curl()->multiCleanup(multi_);
        multi_ = nullptr;
        std::lock_guard lock(mutex_);
        incoming_.clear();
        abandoned_.clear();  // released here, on the thread that owns their targets
    }

  private:
    // Loads libcurl and starts the worker with the first request; false with the reason when
    // libcurl cannot be had. Called with the mutex held.
    bool startOnce(std::string& unavailable) {
        if (multi_) return true;
        std::string why;
        if (!curl(&why)) {
            unavailable = "HTTP is not available: " + why;
            return false;
        }
        multi_ = curl()->multiInit();
        if (!multi_) {
            unavailable = "HTTP is not available: libcurl could not start";
            return false;
        }
        worker_ = std::thread([this] { run(); });
        return true;
    }

    // --- worker thread

    void run() {
        std::map<CURL*, std::unique_ptr<Transfer>> active;
        for (;;) {
            std::vector<Ptr<HttpRequest>> fresh;
            {
                std::lock_guard lock(mutex_);
                if (stopping_) break;
                fresh.swap(incoming_);
            }
            for (Ptr<HttpRequest>& request : fresh) start(std::move(request), active);
            int running = 0;
            curl()->multiPerform(multi_, &running);
            collectFinished(active);
            curl()->multiPoll(multi_, nullptr, 0, kIdlePollMs, nullptr);
        }
        std::lock_guard lock(mutex_);
        for (auto& [easy, transfer] : active) {
            curl()->multiRemoveHandle(multi_, easy);
            abandoned_.push_back(std::move(transfer->request));
        }
    }

    void start(Ptr<HttpRequest> request, std::map<CURL*, std::unique_ptr<Transfer>>& active) {
        auto transfer = std::make_unique<Transfer>();
        transfer->request = std::move(request);
        transfer->easy = curl()->easyInit();
        if (!transfer->easy || !configure(*transfer) ||
            curl()->multiAddHandle(multi_, transfer->easy) != CURLM_OK) {
            HttpResponse response;
            response.error = transfer->error[0] ? transfer->error : "cannot set up the request";
            deliver(std::move(transfer->request), std::move(response));
            return;
        }
        CURL* easy = transfer->easy;
        active.emplace(easy, std::move(transfer));
    }

    bool configure(Transfer& t) {
        const HttpRequest& r = *t.request;
        CURL* e = t.easy;
        const auto setopt = curl()->easySetopt;
        for (const std::string& header : r.headers)
            t.headers = curl()->slistAppend(t.headers, header.c_str());
        bool ok = setopt(e, CURLOPT_URL, r.url.c_str()) == CURLE_OK;
        ok = ok && setopt(e, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK;
        setopt(e, CURLOPT_ERRORBUFFER, t.error);
        setopt(e, CURLOPT_NOSIGNAL, 1L);
        setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
        const HttpTimeouts timeouts = r.timeouts.value_or(timeouts_);
        setopt(e, CURLOPT_CONNECTTIMEOUT_MS, std::min(timeouts.connectMs, timeouts_.connectMs));
        setopt(e, CURLOPT_TIMEOUT_MS, std::min(timeouts.totalMs, timeouts_.totalMs));
        setopt(e, CURLOPT_WRITEFUNCTION, appendBody);
        setopt(e, CURLOPT_WRITEDATA, &t);
        setopt(e, CURLOPT_HTTPHEADER, t.headers);
        if (r.method == HttpRequest::Method::Post) {
            // The size goes first so that an empty body or one holding NUL bytes is sent as is.
            setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(r.body.size()));
            setopt(e, CURLOPT_POSTFIELDS,
                   r.body.empty() ? "" : reinterpret_cast<const char*>(r.body.data()));
        } else {
            setopt(e, CURLOPT_HTTPGET, 1L);
        }
        return ok;
    }

    void collectFinished(std::map<CURL*, std::unique_ptr<Transfer>>& active) {
        int left = 0;
        while (CURLMsg* message = curl()->multiInfoRead(multi_, &left)) {
            if (message->msg != CURLMSG_DONE) continue;
            const auto it = active.find(message->easy_handle);
            if (it == active.end()) continue;
            std::unique_ptr<Transfer> transfer = std::move(it->second);
            active.erase(it);
            curl()->multiRemoveHandle(multi_, transfer->easy);
            finish(*transfer, message->data.result);
        }
    }

    void finish(Transfer& t, CURLcode result) {
        HttpResponse response;
        curl()->easyGetinfo(t.easy, CURLINFO_RESPONSE_CODE, &response.status);
        response.body = std::move(t.received);
        if (!t.stopReason.empty()) {
            response.error = t.stopReason;
            response.body.clear();
        } else if (result != CURLE_OK) {
            // A transfer cut short keeps the bytes that came, but it is no whole answer.
            response.error = t.error[0] ? t.error : curl()->easyStrerror(result);
        } else if (response.status < 200 || response.status > 299) {
            response.complete = true;
            response.error = "HTTP status " + std::to_string(response.status);
        } else {
            response.complete = response.succeeded = true;
        }
        if (!response.succeeded)
            log_.print("http: %s %s (%s) failed: %s", methodName(t.request->method),
                       loggableUrl(t.request->url).c_str(), t.request->tag.c_str(),
                       response.error.c_str());
        deliver(std::move(t.request), std::move(response));
    }

    // Hands the answer, and the last worker-side reference to the request, to the main thread.
    void deliver(Ptr<HttpRequest> request, HttpResponse response) {
        queue_.post(
            [delivery = delivery_, request = std::move(request), response = std::move(response)]() {
                if (delivery->open && request->callback) request->callback(*request, response);
            });
    }

    MainThreadQueue& queue_;
    Log& log_;
    const HttpTimeouts timeouts_;
    CURLM* multi_ = nullptr;
    std::shared_ptr<Delivery> delivery_ = std::make_shared<Delivery>();

    std::mutex mutex_;
    bool stopping_ = false;
    std::vector<Ptr<HttpRequest>> incoming_;
    std::vector<Ptr<HttpRequest>> abandoned_;
    std::thread worker_;
};

}  // namespace

std::unique_ptr<HttpClient> makeCurlHttpClient(MainThreadQueue& queue, Log& log,
                                               HttpTimeouts timeouts) {
    return std::make_unique<CurlHttpClient>(queue, log, timeouts);
}

}  // namespace easel
