// The HTTP client: requests are sent on a worker thread and answered on the main thread.
//
// A request carries its method, URL, body, headers, a tag and a response call-back. The request
// holds a reference to its target (the object that sent it) until the answer has been delivered,
// so the sender outlives its scene if need be. Answers arrive through the director's main-thread
// queue, at the start of a tick. TLS peers are verified; connect and total time-outs apply.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "easel/ref.h"

namespace easel {

class HttpRequest;

struct HttpTimeouts {
    long connectMs = 10'000;
    long totalMs = 30'000;
};

struct HttpResponse {
    bool succeeded = false;     // the exchange completed with a 2xx status
    bool complete = false;      // the whole answer arrived, whatever its status
    long status = 0;            // HTTP status, 0 when no answer came
    std::vector<uint8_t> body;  // exactly the bytes received
    std::string error;          // why it failed, empty on success
};

class HttpRequest : public Ref {
  public:
    enum class Method { Get, Post };
    using Callback = std::function<void(HttpRequest& request, const HttpResponse& response)>;

    Method method = Method::Post;
    std::string url;
    std::vector<uint8_t> body;
    std::vector<std::string> headers;  // "Name: value"
    std::string tag;
    Ptr<Ref> target;  // kept alive until the call-back has run
    Callback callback;
    // An answer whose body grows past this is cut off: the transfer stops and fails with a
    // reason, and the call-back gets no body.
    size_t maxResponseBytes = size_t(1) << 20;
    // The client's own time-outs unless the request brings tighter ones.
    std::optional<HttpTimeouts> timeouts;
};

class HttpClient {
  public:
    virtual ~HttpClient() = default;
    // Sends in the background; the call-back runs later on the main thread.
    virtual void send(Ptr<HttpRequest> request) = 0;
    // Cancels what is in flight and joins the worker; no call-back runs afterwards.
    virtual void shutdown() = 0;
};

class MainThreadQueue;
class Log;

// libcurl on one worker thread; several requests may be in flight. libcurl is loaded, and the
// worker started, when the first request is sent; where it cannot be loaded, every request fails
// with the reason (logged, and in the answer's error). Only http:// and https://
// URLs are fetched, redirects are not followed, and TLS peers and host names are verified against
// the system's certificates. Failures log one line without the URL's query. Requests, and so their
// targets, are only ever released on the thread that drains the queue or calls shutdown().
std::unique_ptr<HttpClient> makeCurlHttpClient(MainThreadQueue& queue, Log& log,
                                               HttpTimeouts timeouts = {});

}  // namespace easel
