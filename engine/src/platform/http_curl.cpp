// The HTTP client on libcurl: one worker thread drives a multi handle, so several requests can
// be in flight and shutting down cancels them at once instead of waiting for their time-outs.
//
// Requests cross threads but are only ever released on the main thread: the worker hands every
// request back, either inside the answer posted to the main-thread queue or, on shutdown, to the
// thread that joins it. A request's target (often a scene) is therefore never destroyed on the
// worker.
#include <curl/curl.h>

#include <algorithm>
#include <map>
#include <mutex>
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

void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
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
        curl_easy_cleanup(easy);
        curl_slist_free_all(headers);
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
        : queue_(queue), log_(log), timeouts_(timeouts) {
        initCurlOnce();
        multi_ = curl_multi_init();
        worker_ = std::thread([this] { run(); });
    }
    ~CurlHttpClient() override { shutdown(); }

    void send(Ptr<HttpRequest> request) override {
        if (!request) return;
        {
            std::lock_guard lock(mutex_);
            if (!stopping_) {
                incoming_.push_back(std::move(request));
                curl_multi_wakeup(multi_);
                return;
            }
        }
        log_.print("http: %s %s not sent: the client has shut down", methodName(request->method),
                   loggableUrl(request->url).c_str());
    }

    void shutdown() override {
        {
            std::lock_guard lock(mutex_);
            if (stopping_) return;
            stopping_ = true;
            curl_multi_wakeup(multi_);
        }
        delivery_->open = false;
        worker_.join();
        curl_multi_cleanup(multi_);
        multi_ = nullptr;
        std::lock_guard lock(mutex_);
        incoming_.clear();
        abandoned_.clear();  // released here, on the thread that owns their targets
    }

  private:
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
            curl_multi_perform(multi_, &running);
            collectFinished(active);
            curl_multi_poll(multi_, nullptr, 0, kIdlePollMs, nullptr);
        }
        std::lock_guard lock(mutex_);
        for (auto& [easy, transfer] : active) {
            curl_multi_remove_handle(multi_, easy);
            abandoned_.push_back(std::move(transfer->request));
        }
    }

    void start(Ptr<HttpRequest> request, std::map<CURL*, std::unique_ptr<Transfer>>& active) {
        auto transfer = std::make_unique<Transfer>();
        transfer->request = std::move(request);
        transfer->easy = curl_easy_init();
        if (!transfer->easy || !configure(*transfer) ||
            curl_multi_add_handle(multi_, transfer->easy) != CURLM_OK) {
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
        for (const std::string& header : r.headers)
            t.headers = curl_slist_append(t.headers, header.c_str());
        bool ok = curl_easy_setopt(e, CURLOPT_URL, r.url.c_str()) == CURLE_OK;
        ok = ok && curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK;
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.error);
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
        const HttpTimeouts timeouts = r.timeouts.value_or(timeouts_);
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS,
                         std::min(timeouts.connectMs, timeouts_.connectMs));
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, std::min(timeouts.totalMs, timeouts_.totalMs));
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, appendBody);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
        curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headers);
        if (r.method == HttpRequest::Method::Post) {
            // The size goes first so that an empty body or one holding NUL bytes is sent as is.
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(r.body.size()));
            curl_easy_setopt(e, CURLOPT_POSTFIELDS,
                             r.body.empty() ? "" : reinterpret_cast<const char*>(r.body.data()));
        } else {
            curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
        }
        return ok;
    }

    void collectFinished(std::map<CURL*, std::unique_ptr<Transfer>>& active) {
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
            if (message->msg != CURLMSG_DONE) continue;
            const auto it = active.find(message->easy_handle);
            if (it == active.end()) continue;
            std::unique_ptr<Transfer> transfer = std::move(it->second);
            active.erase(it);
            curl_multi_remove_handle(multi_, transfer->easy);
            finish(*transfer, message->data.result);
        }
    }

    void finish(Transfer& t, CURLcode result) {
        HttpResponse response;
        curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &response.status);
        response.body = std::move(t.received);
        if (!t.stopReason.empty()) {
            response.error = t.stopReason;
            response.body.clear();
        } else if (result != CURLE_OK) {
            response.error = t.error[0] ? t.error : curl_easy_strerror(result);
        } else if (response.status < 200 || response.status > 299) {
            response.error = "HTTP status " + std::to_string(response.status);
        } else {
            response.succeeded = true;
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
