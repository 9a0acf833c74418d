// The curl HTTP client against servers on loopback started by the test: answers, error statuses,
// empty and binary bodies, a server that never answers, a refused connection, and shutting down
// with a request in flight.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>

#include "WaitFor.h"
#include "easel/director.h"
#include "easel/http.h"
#include "easel/log.h"

namespace easel {
namespace {

using namespace std::chrono_literals;

// A socket bound to a free loopback port; listening or not, it accepts nobody.
class SilentSocket {
  public:
    // The value-initialised address leaves the port at 0, so bind takes whichever free port the
    // kernel picks and getsockname then reads it back; that order is what makes port() meaningful.
    explicit SilentSocket(bool listening) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        ::bind(fd_, reinterpret_cast<sockaddr*>(&address), size);
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size);
        port_ = ntohs(address.sin_port);
        // With a listen queue the kernel completes connections by itself although accept is never
        // called, so a client connects and then waits for an answer. Without it the port is bound
        // but a connection to it is refused at once.
        if (listening) ::listen(fd_, 4);
    }
    ~SilentSocket() { ::close(fd_); }
    [[nodiscard]] int port() const { return port_; }

  private:
    int fd_ = -1;
    int port_ = 0;
};

// Tells the test when it has been destroyed.
class Sender final : public Ref {
  public:
    // The flag is held by reference, so it has to outlive whatever still holds the sender,
    // including a request waiting in a client or a queue.
    explicit Sender(bool& destroyed) : destroyed_(destroyed) {}
    ~Sender() override { destroyed_ = true; }

  private:
    bool& destroyed_;
};

// A self-signed certificate for 127.0.0.1, made in memory: no authority vouches for it.
struct SelfSignedCertificate {
    SelfSignedCertificate() {
        key = EVP_RSA_gen(2048);
        cert = X509_new();
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        // Valid from now for 3600 seconds, so an expired date is not what makes a client turn it
        // down.
        X509_gmtime_adj(X509_getm_notBefore(cert), 0);
        X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
        X509_set_pubkey(cert, key);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
        // The issuer is the certificate's own subject, which makes it self-signed. Signing comes
        // last because the signature covers the fields set above.
        X509_set_issuer_name(cert, name);
        X509_sign(cert, key, EVP_sha256());
    }
    ~SelfSignedCertificate() {
        X509_free(cert);
        EVP_PKEY_free(key);
    }
    EVP_PKEY* key = nullptr;
    X509* cert = nullptr;
};

// Three parties meet here: the server answers on its own threads, the client queues each finished
// answer on queue_, and the test thread runs the call-backs when it drains that queue. The last*
// fields are written by the server, so a test reads them only after the answer has been delivered.
class Http : public ::testing::Test {
  protected:
    void SetUp() override {
        log_.addSink(capture_);
        server_.Post("/answer", [this](const httplib::Request& req, httplib::Response& res) {
            lastBody_ = req.body;
            lastQuery_ = req.get_param_value("who");
            lastHeader_ = req.get_header_value("X-Easel");
            res.set_content("1", "text/plain");
        });
        server_.Post("/broken", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            // The body starts with the same 1 that /answer sends, so only the status tells this
            // failure from a good answer.
            res.set_content("1 went wrong", "text/plain");
        });
        server_.Post("/empty",
                     [](const httplib::Request&, httplib::Response& res) { res.status = 200; });
        server_.Get("/binary", [](const httplib::Request&, httplib::Response& res) {
            // The explicit length keeps the zero byte and what follows it: 1, NUL and the four
            // letters of tail make 6 bytes. Without it the string would end after the 1.
            res.set_content(std::string("1\0tail", 6), "application/octet-stream");
        });
        // 200, then ones for as long as the client reads.
        server_.Get("/endless", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("text/plain", [](size_t, httplib::DataSink& sink) {
                const std::string ones(16 * 1024, '1');
                return sink.write(ones.data(), ones.size());
            });
        });
        server_.Get("/exactly64k", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(64 * 1024, '1'), "text/plain");
        });
        // Binding happens here and only the serving loop moves to the thread, so port_ is settled
        // before a test builds a URL from it.
        port_ = server_.bind_to_any_port("127.0.0.1");
        serverThread_ = std::thread([this] { server_.listen_after_bind(); });
        ASSERT_TRUE(dabble::test::waitFor([this] { return server_.is_running(); }, 30s))
            << "the test server did not start";
    }
    void TearDown() override {
        // The client goes first so that no transfer is still running against the server being
        // stopped. Stopping the server ends listen_after_bind, without which the join would never
        // return. This also runs when SetUp failed its assertion.
        client_->shutdown();
        server_.stop();
        serverThread_.join();
    }

    // Port 0 stands for the fixture's own server; another value aims the same path at a different
    // local socket.
    std::string url(const std::string& pathAndQuery, int port = 0) const {
        return "http://127.0.0.1:" + std::to_string(port ? port : port_) + pathAndQuery;
    }

    Ptr<HttpRequest> request(const std::string& address,
                             HttpRequest::Method method = HttpRequest::Method::Post) {
        auto r = make<HttpRequest>();
        r->method = method;
        r->url = address;
        r->tag = "POST test1";
        // Runs inside queue_.drain() on the test's thread, so responses_ needs no lock. It
        // captures the fixture, and the response is copied because only a reference is passed in.
        r->callback = [this](HttpRequest& req, const HttpResponse& response) {
            EXPECT_EQ(req.tag, "POST test1");
            responses_.push_back(response);
        };
        return r;
    }

    // Drains the main-thread queue until `count` answers came; the bound only stops a hung test.
    bool awaitResponses(size_t count) {
        // The condition drains the queue itself on each poll, so call-backs run on the calling
        // thread. At least `count` is enough: an extra answer ends the wait instead of hanging it.
        return dabble::test::waitFor(
            [&] {
                queue_.drain();
                return responses_.size() >= count;
            },
            60s);
    }

    Log log_;
    std::shared_ptr<CaptureLogSink> capture_ = std::make_shared<CaptureLogSink>();
    MainThreadQueue queue_;
    // Declared after the log and the queue it is built on, so it is destroyed before them. The
    // short limits, in milliseconds, let the case of a mute server end in seconds.
    std::unique_ptr<HttpClient> client_ = makeCurlHttpClient(queue_, log_, {1000, 1500});
    std::vector<HttpResponse> responses_;

    httplib::Server server_;
    std::thread serverThread_;
    int port_ = 0;
    // The body starts as a non-empty marker, so finding it empty later proves that the handler ran
    // and received an empty body.
    std::string lastBody_ = "unset", lastQuery_, lastHeader_;
};

TEST_F(Http, EmptyPostIsAnsweredOnTheMainThreadQueue) {
    auto r = request(url("/answer?who=test"));
    r->headers = {"X-Easel: yes"};
    client_->send(r);
    // The test gives up its reference at once; from here the client alone has to keep the request
    // alive.
    r.reset();
    EXPECT_TRUE(responses_.empty());  // nothing runs until the queue is drained
    ASSERT_TRUE(awaitResponses(1));
    const HttpResponse& response = responses_[0];
    EXPECT_TRUE(response.succeeded);
    EXPECT_TRUE(response.complete);
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(std::string(response.body.begin(), response.body.end()), "1");
    EXPECT_EQ(response.error, "");
    EXPECT_EQ(lastBody_, "");
    EXPECT_EQ(lastQuery_, "test");
    EXPECT_EQ(lastHeader_, "yes");
}

TEST_F(Http, BodiesAreExactlyTheReceivedBytes) {
    client_->send(request(url("/binary"), HttpRequest::Method::Get));
    client_->send(request(url("/empty")));
    ASSERT_TRUE(awaitResponses(2));
    // The two answers may arrive in either order, so they are told apart by body size: 0 for
    // /empty and 6 for /binary. Two answers of the same size would leave one entry and fail the
    // comparison.
    std::map<size_t, bool> sizes;
    for (const HttpResponse& response : responses_) {
        EXPECT_TRUE(response.succeeded);
        if (!response.body.empty()) {
            EXPECT_EQ(std::string(response.body.begin(), response.body.end()),
                      std::string("1\0tail", 6));
        }
        sizes[response.body.size()] = true;
    }
    EXPECT_EQ(sizes, (std::map<size_t, bool>{{0, true}, {6, true}}));
}

TEST_F(Http, FailuresAreAnsweredWithTheirReason) {
    // Both sockets stay open for the whole loop, so neither port can pass to another program
    // between cases.
    const SilentSocket refusing(false), mute(true);
    struct Case {
        const char* name;
        std::string address;
        long status;
        bool hasBody;
    };
    // Status 0 means that no HTTP answer arrived. Only /broken gets one, so it alone is expected
    // to be complete with a body, though it still does not count as succeeded.
    const Case cases[] = {
        {"error status", url("/broken"), 500, true},
        {"refused connection", url("/answer", refusing.port()), 0, false},
        {"server that never answers", url("/answer", mute.port()), 0, false},
        {"scheme other than http(s)", "file:///etc/passwd", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case reads responses_[0], so the previous case's answer has to go first.
        responses_.clear();
        client_->send(request(c.address));
        ASSERT_TRUE(awaitResponses(1));
        EXPECT_FALSE(responses_[0].succeeded);
        EXPECT_EQ(responses_[0].complete, c.status != 0) << "an error status is a whole answer";
        EXPECT_EQ(responses_[0].status, c.status);
        EXPECT_FALSE(responses_[0].error.empty());
        EXPECT_EQ(responses_[0].body.empty(), !c.hasBody);
    }
    EXPECT_EQ(capture_->count("failed"), 4);
}

// A server that never stops sending must not run the app out of memory: past the request's cap
// the transfer stops and fails with its reason, long before any time-out.
TEST_F(Http, AnAnswerPastItsCapStopsTheTransferAndFails) {
    for (const char* path : {"/endless", "/exactly64k"}) {
        auto r = request(url(path), HttpRequest::Method::Get);
        // The cap is inclusive: /exactly64k sends 65536 bytes, just the cap, and succeeds. Four 16
        // KiB blocks of /endless also reach 65536, and the next byte is one too many.
        r->maxResponseBytes = 64 * 1024;
        client_->send(r);
    }
    ASSERT_TRUE(awaitResponses(2));
    // The answers arrive in no fixed order; false sorts before true, which puts the stopped
    // transfer at index 0.
    std::sort(responses_.begin(), responses_.end(),
              [](const auto& a, const auto& b) { return a.succeeded < b.succeeded; });
    EXPECT_FALSE(responses_[0].succeeded);
    EXPECT_FALSE(responses_[0].complete);
    // The status line came before the body, so 200 is kept although the transfer failed; the part
    // of the body already received is dropped.
    EXPECT_EQ(responses_[0].status, 200);
    EXPECT_TRUE(responses_[0].body.empty());
    EXPECT_EQ(responses_[0].error, "answer larger than 65536 bytes; transfer stopped");
    EXPECT_TRUE(responses_[1].succeeded);
    EXPECT_EQ(responses_[1].body.size(), 64u * 1024);
}

// A request's own time-outs apply when they are tighter than the client's.
TEST_F(Http, ARequestCanBringTighterTimeOuts) {
    const SilentSocket mute(true);
    // The client alone would wait up to a minute. Ending below 10 seconds shows that the request's
    // 200 and 300 ms applied, with ample room for a slow machine.
    auto patient = makeCurlHttpClient(queue_, log_, {60'000, 60'000});
    auto r = request(url("/answer", mute.port()));
    r->timeouts = HttpTimeouts{200, 300};
    const auto start = std::chrono::steady_clock::now();
    patient->send(r);
    ASSERT_TRUE(awaitResponses(1));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
    EXPECT_FALSE(responses_[0].succeeded);
    patient->shutdown();
}

TEST_F(Http, TlsPeerWithoutATrustedCertificateIsRefused) {
    const SelfSignedCertificate certificate;
    httplib::SSLServer tls(certificate.cert, certificate.key);
    bool reached = false;
    tls.Post("/answer", [&](const httplib::Request&, httplib::Response& res) {
        reached = true;
        res.set_content("1", "text/plain");
    });
    const int port = tls.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { tls.listen_after_bind(); });
    // FAIL returns from the test, and destroying a thread that is still joinable ends the whole
    // process, so the server is stopped and joined first.
    if (!dabble::test::waitFor([&] { return tls.is_running(); }, 30s)) {
        tls.stop();
        serving.join();
        FAIL() << "the TLS test server did not start";
    }

    // The handshake's time is no part of the check, and an emulated one (a cross build's tests)
    // can outlast the fixture's one-second connect limit: a patient client asks.
    auto patient = makeCurlHttpClient(queue_, log_, {30'000, 30'000});
    patient->send(request("https://127.0.0.1:" + std::to_string(port) + "/answer"));
    // Kept in a variable and asserted only after the join, because an early return here would
    // leave the serving thread joinable. The join also makes `reached` settled before it is read.
    const bool answered = awaitResponses(1);
    patient->shutdown();
    tls.stop();
    serving.join();
    ASSERT_TRUE(answered);
    EXPECT_FALSE(responses_[0].succeeded);
    // The handshake broke off before any HTTP was exchanged, hence status 0. The word looked for
    // in the error tells this refusal from a time-out or a refused connection.
    EXPECT_EQ(responses_[0].status, 0);
    EXPECT_NE(responses_[0].error.find("certificate"), std::string::npos) << responses_[0].error;
    EXPECT_FALSE(reached);
}

TEST_F(Http, RequestKeepsItsSenderAliveUntilTheAnswerIsDelivered) {
    bool destroyed = false;
    auto r = request(url("/answer?who=test"));
    r->target = make<Sender>(destroyed);
    client_->send(r);
    r.reset();
    // Holds even if the server has already replied: the answer waits in the queue, still
    // undelivered, until awaitResponses drains it.
    EXPECT_FALSE(destroyed);
    ASSERT_TRUE(awaitResponses(1));
    EXPECT_TRUE(destroyed);  // released once its call-back has run
}

TEST_F(Http, ShutdownCancelsWhatIsInFlightAndNoCallbackRunsAfterwards) {
    const SilentSocket mute(true);
    auto slow = makeCurlHttpClient(queue_, log_, {60'000, 60'000});
    bool destroyed = false;
    auto r = request(url("/answer", mute.port()));
    r->target = make<Sender>(destroyed);
    slow->send(r);
    auto answered = request(url("/answer?who=test"));
    slow->send(answered);
    // Wait until the fast request's answer sits in the queue, undelivered.
    ASSERT_TRUE(dabble::test::waitFor([this] { return queue_.pending() > 0; }, 60s))
        << "the fast request was never answered";
    // With the test's own references gone, `destroyed` can turn true only when the client lets go
    // of the unanswered request.
    r.reset();
    answered.reset();

    slow->shutdown();  // returns without waiting a minute for the mute server
    EXPECT_TRUE(destroyed);
    // The fast request's answer was queued before the shutdown, so this drain is where its
    // call-back would run if shutting down did not cancel it as well.
    queue_.drain();
    EXPECT_TRUE(responses_.empty());

    // Sending after the shutdown is harmless but not silent: there is no call-back, not even one
    // with a failure, only the log line checked below.
    slow->send(request(url("/answer?who=test")));
    queue_.drain();
    EXPECT_TRUE(responses_.empty());
    EXPECT_TRUE(capture_->contains("not sent: the client has shut down"));
}

}  // namespace
}  // namespace easel
