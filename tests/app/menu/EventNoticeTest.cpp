// The event notice against a real server on loopback: the menu asks once per creation, opens
// the event page in its own language only when the answer is 1, and goes on normally when the
// server refuses, stays silent or answers anything else.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <thread>

#include "AppHarness.h"
#include "CaseNames.h"
#include "easel/context.h"
#include "easel/software_renderer.h"
#include "menu/EventServer.h"
#include "menu/MenuScene.h"
#include "shell/AppDelegate.h"
#include "shell/Globals.h"

namespace {

using dabble::test::byName;

// Path and query as the app must build them, to be appended to a server's origin. The whole
// address is compared, so the order of the parameters matters too.
constexpr const char* kPageKorean = "/event/eventpage.php?appId=dedizazarido&lang=ko&os=android";
constexpr const char* kPageEnglish = "/event/eventpage.php?appId=dedizazarido&lang=en&os=android";

// --- a test-only event server

class EventServer {
  public:
    // What the handler saw of one request, copied out because the request object belongs to the
    // HTTP library.
    struct Question {
        std::string method, path, app, body;
    };

    // The handler runs on the library's threads while the test calls the methods below from its
    // own, so both sides touch the answer, the silence flag and the questions only under mutex_.
    EventServer() {
        server_.Post(
            "/event/event.php", [this](const httplib::Request& req, httplib::Response& res) {
                // A unique_lock because the wait below must give the mutex up while it sleeps;
                // otherwise release() could never get in to end the silence.
                std::unique_lock lock(mutex_);
                // Recorded before the wait, so a question can be seen even while its answer is
                // held back.
                questions_.push_back({req.method, req.path, req.get_param_value("app"), req.body});
                // Returns at once unless the server is silent. The ten seconds keep a forgotten
                // release() from blocking the handler for good.
                released_.wait_for(lock, std::chrono::seconds(10), [this] { return !silent_; });
                // Status and body are read after the wait, so an answer() made during the silence
                // still decides what is sent.
                res.status = status_;
                res.set_content(body_, "text/plain");
            });
        // The system picks a free port, and it is stored before the thread starts, so origin() is
        // right as soon as the constructor returns.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // The socket listens from the bind on: questions queue until the thread accepts them.
    }
    ~EventServer() {
        // Release comes first: a handler still waiting in a silence would otherwise hold up the
        // shutdown until its ten seconds ran out. The join comes last, once stop() has ended the
        // listening loop.
        release();
        server_.stop();
        thread_.join();
    }

    [[nodiscard]] std::string origin() const { return "http://127.0.0.1:" + std::to_string(port_); }
    void answer(int status, std::string body) {
        std::lock_guard lock(mutex_);
        status_ = status;
        body_ = std::move(body);
    }
    // Holds every answer back until release().
    void goSilent() {
        std::lock_guard lock(mutex_);
        silent_ = true;
    }
    void release() {
        {
            // The inner block gives the mutex up before the notify, so a woken handler can take it
            // straight away.
            std::lock_guard lock(mutex_);
            silent_ = false;
        }
        released_.notify_all();
    }
    // Returns a copy made under the lock, since a handler may append another question while the
    // test reads the list.
    [[nodiscard]] std::vector<Question> questions() {
        std::lock_guard lock(mutex_);
        return questions_;
    }

  private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::mutex mutex_;
    std::condition_variable released_;
    bool silent_ = false;
    int status_ = 200;
    std::string body_ = "0";
    std::vector<Question> questions_;
};

// A loopback port where nothing listens.
int refusingPort() {
    // The zeroed address asks for port 0, which makes the system choose a free one; getsockname
    // then tells which. The socket is closed without ever listening, so a connection to that port
    // is refused.
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

// A server that answers each question with raw bytes, then closes the connection cleanly or, a
// moment later, resets it: the transfers a real server cannot be made to cut short.
class RawReplyServer {
  public:
    // Close ends the connection in the normal way after the reply; ResetAfterAMoment breaks it off
    // with a TCP reset.
    enum class End { Close, ResetAfterAMoment };

    RawReplyServer(std::string reply, End end) : reply_(std::move(reply)), end_(end) {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        // Listening begins before the thread does, so a client that connects early waits in the
        // queue until accept() is reached.
        listen(listener_, 4);
        thread_ = std::thread([this] { serveOne(); });
    }
    ~RawReplyServer() {
        // On Linux the shutdown wakes an accept() that no client ever answered. serveOne() then
        // sees a negative descriptor and returns, which lets the join finish.
        shutdown(listener_, SHUT_RDWR);
        close(listener_);
        thread_.join();
    }
    [[nodiscard]] std::string origin() const { return "http://127.0.0.1:" + std::to_string(port_); }

  private:
    // Serves a single connection and ends. That is enough here, as every case makes its own server
    // and its app asks once.
    void serveOne() {
        const int peer = accept(listener_, nullptr, nullptr);
        if (peer < 0) return;
        // The question is a POST without a body: it ends with its blank line.
        std::string question;
        char buffer[1024];
        // The headers may arrive in several pieces, so the loop gathers them until the blank line.
        // It also ends when the client closes or the read fails.
        while (question.find("\r\n\r\n") == std::string::npos) {
            const ssize_t n = recv(peer, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            question.append(buffer, size_t(n));
        }
        // MSG_NOSIGNAL turns a write to a client that has gone into an error return; without it
        // the SIGPIPE would kill the whole test process.
        send(peer, reply_.data(), reply_.size(), MSG_NOSIGNAL);
        if (end_ == End::ResetAfterAMoment) {
            // Long enough for the client to take the bytes sent before the reset arrives.
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            // Lingering switched on with a time of zero makes close() drop the connection with a
            // reset instead of the usual orderly end.
            const linger abort{1, 0};
            setsockopt(peer, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
        }
        close(peer);
    }

    std::string reply_;
    End end_;
    int listener_ = -1;
    int port_ = 0;
    std::thread thread_;
};

// --- the app with a real HTTP client and an event server setting

class LoopbackApp {
  public:
    // Builds the context by hand, with a real HTTP client but a manual clock, no drawing and a
    // host that only records. The stored language is written before the launch, so the app starts
    // up in it.
    explicit LoopbackApp(const std::string& eventServer, int storedLanguage = 0) {
        dabble::test::resetAppGlobals();
        // The process id keeps parallel test runs apart and the counter keeps the apps of one run
        // apart, as in dabble-event-4321-2.
        dataDir_ = std::filesystem::temp_directory_path() /
                   ("dabble-event-" + std::to_string(::getpid()) + "-" + std::to_string(++runs_));
        std::filesystem::create_directories(dataDir_);

        easel::ContextParts parts;
        parts.log = std::make_shared<easel::Log>();
        // The sink is attached before the other parts are made, so whatever they log on creation
        // is captured as well.
        parts.log->addSink(capture_);
        std::vector<std::string> assets;
        if (const char* dir = std::getenv("DABBLE_ASSETS")) assets.push_back(dir);
        parts.files = std::make_unique<easel::FileSystem>(*parts.log, assets, dataDir_.string());
        parts.clock = std::make_unique<easel::ManualClock>();
        parts.renderer = easel::makeSoftwareRenderer();
        auto host = std::make_unique<easel::NativeHostBridge>(*parts.log);
        // Stands in for the Android method that takes one string and returns nothing. It keeps the
        // address, so a test can see which pages would have opened and in which order.
        host->define("EventView", "(Ljava/lang/String;)V", [this](const auto& args) {
            eventViews_.push_back(std::get<std::string>(args.at(0)));
        });
        parts.host = std::move(host);
        // One second is the limit for connecting and for the whole exchange. A silent server thus
        // becomes a failed exchange well inside the ten seconds that waitForAnswers() allows.
        parts.makeHttp = [](easel::MainThreadQueue& queue, easel::Log& log) {
            return easel::makeCurlHttpClient(queue, log, {.connectMs = 1000, .totalMs = 1000});
        };
        parts.settings["eventServer"] = eventServer;
        context_ = std::make_unique<easel::Context>(std::move(parts));
        // The launch call below is handed no context, so this one has to be made current first.
        context_->makeCurrent();
        EXPECT_TRUE(context_->store().setInteger("localNum", storedLanguage));

        context_->director().setFrameSize({720, 1280});
        context_->director().setDrawingEnabled(false);
        app_.applicationDidFinishLaunching();
    }
    ~LoopbackApp() {
        // The context goes before its data directory is removed, and while eventViews_, which the
        // host callback writes to, still exists. The error code keeps a failed removal from
        // throwing out of the destructor.
        context_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(dataDir_, ignored);
    }

    void tick() { context_->director().tick(1.0 / 60); }
    // Simulated time only: advance(3.0) runs about 180 ticks as fast as they go and does not wait
    // for the network.
    void advance(double seconds) {
        for (double t = 0; t < seconds; t += 1.0 / 60) tick();
    }
    MenuScene* runningMenu() {
        easel::Scene* scene = context_->director().runningScene();
        // Null without a scene, for an empty scene, and, through the cast below, when the first
        // child is another screen.
        if (!scene || scene->children().empty()) return nullptr;
        return dynamic_cast<MenuScene*>(scene->children().front().get());
    }
    // Ticks until `count` answers have reached menus (the answer comes from another thread, so
    // this waits in real time as well), at most ten seconds.
    bool waitForAnswers(int count) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // `count` is the total since launch, not a number of further answers. The short sleep
        // gives the network threads time without spinning.
        while (answers() < count && std::chrono::steady_clock::now() < deadline) {
            tick();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return answers() >= count;
    }
    // Every delivered answer logs one outcome: "answered, …" or, when the exchange failed,
    // "no answer (…)".
    [[nodiscard]] int answers() const {
        // Both outcomes count, so a test waiting for a failure ends as soon as the failure is
        // logged.
        return capture_->count("event notice: answered") +
               capture_->count("event notice: no answer");
    }
    void tapDesign(easel::Vec2 point) {
        // Tests speak in design points while the director takes touches in view points. Began and
        // ended come at the same place, which makes a tap without movement.
        const easel::Vec2 view = context_->director().convertToView(point);
        const easel::TouchSet touches{easel::Touch(0, view, view, view)};
        context_->director().handleTouchesBegan(touches);
        context_->director().handleTouchesEnded(touches);
    }

    [[nodiscard]] const std::vector<std::string>& eventViews() const { return eventViews_; }
    [[nodiscard]] easel::CaptureLogSink& log() { return *capture_; }

  private:
    // Shared by all instances, so tests that create several apps in a row never reuse a data
    // directory.
    static inline int runs_ = 0;
    std::filesystem::path dataDir_;
    std::shared_ptr<easel::CaptureLogSink> capture_ = std::make_shared<easel::CaptureLogSink>();
    std::vector<std::string> eventViews_;
    std::unique_ptr<easel::Context> context_;
    AppDelegate app_;
};

// --- answers

struct AnswerCase {
    const char* name;
    const char* body;
    // Whether the number read from the start of the body is exactly 1.
    bool opensPage;
};

// The quotes make an empty body and leading spaces visible in a failure message.
void PrintTo(const AnswerCase& c, std::ostream* os) {
    *os << '"' << c.body << '"';
}

class EventAnswer : public testing::TestWithParam<AnswerCase> {};

TEST_P(EventAnswer, OnlyALeadingOneOpensTheEventPage) {
    const AnswerCase& c = GetParam();
    EventServer server;
    server.answer(200, c.body);
    LoopbackApp app(server.origin());
    // The wait must come before the checks: that no page was opened means something only once the
    // answer has been delivered.
    ASSERT_TRUE(app.waitForAnswers(1));

    const std::vector<EventServer::Question> questions = server.questions();
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].method, "POST");
    EXPECT_EQ(questions[0].path, "/event/event.php");
    EXPECT_EQ(questions[0].app, "ruvi");
    EXPECT_TRUE(questions[0].body.empty());

    if (c.opensPage) {
        EXPECT_EQ(app.eventViews(), std::vector<std::string>{server.origin() + kPageKorean});
    } else {
        EXPECT_TRUE(app.eventViews().empty());
    }
}

// The bodies pin down a number parsed from the front: blanks and a plus sign may precede it and
// other characters may follow, but all its digits count, so 10 is not 1. An empty, wordy or
// overflowing body opens nothing.
INSTANTIATE_TEST_SUITE_P(
    Bodies, EventAnswer,
    testing::Values(AnswerCase{"One", "1", true}, AnswerCase{"LeadingSpaces", "  1", true},
                    AnswerCase{"TrailingNewline", "1\n", true},
                    AnswerCase{"TrailingLetters", "1abc", true}, AnswerCase{"PlusSign", "+1", true},
                    AnswerCase{"Zero", "0", false}, AnswerCase{"Two", "2", false},
                    AnswerCase{"Ten", "10", false}, AnswerCase{"MinusOne", "-1", false},
                    AnswerCase{"Empty", "", false}, AnswerCase{"Letters", "abc", false},
                    AnswerCase{"TooLongANumber", "99999999999999999999999", false}),
    byName);

TEST(EventNotice, OnlyTheBodyCountsNotTheStatus) {
    EventServer server;
    // The error status comes with a body of 1, so the page opens only if the status is ignored.
    server.answer(500, "1");
    LoopbackApp app(server.origin());
    ASSERT_TRUE(app.waitForAnswers(1));
    EXPECT_EQ(app.eventViews().size(), 1u);
}

// Only a complete answer counts: a 1 whose transfer then failed (a reset, or fewer bytes than the
// length promised) opens nothing, while a 1 the server ends by closing the connection is whole.
TEST(EventNotice, OnlyAWholeAnswerOfOneOpensTheEventPage) {
    using End = RawReplyServer::End;
    // In each failing case the byte 1 does arrive. What is missing is the end: 19 of the 20
    // promised bytes, or the zero-length chunk that closes a chunked body.
    const struct {
        const char* what;
        const char* reply;
        End end;
        bool opensPage;
    } cases[] = {
        {"a length and the whole body", "HTTP/1.1 200 OK\r\nContent-Length: 1\r\n\r\n1", End::Close,
         true},
        {"a body ended by the close", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n1", End::Close,
         true},
        {"a length that lies", "HTTP/1.1 200 OK\r\nContent-Length: 20\r\n\r\n1", End::Close, false},
        {"a reset after the first byte", "HTTP/1.1 200 OK\r\nContent-Length: 20\r\n\r\n1",
         End::ResetAfterAMoment, false},
        {"a reset inside a chunked body",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1\r\n1\r\n", End::ResetAfterAMoment,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared before the app, so it is destroyed after it and outlives the client that talks
        // to it.
        RawReplyServer server(c.reply, c.end);
        LoopbackApp app(server.origin());
        ASSERT_TRUE(app.waitForAnswers(1));
        EXPECT_EQ(app.eventViews().size(), c.opensPage ? 1u : 0u);
        // Ties the unopened page to a failed exchange rather than to a body that was read as
        // something other than 1.
        EXPECT_EQ(app.log().count("event notice: no answer"), c.opensPage ? 0 : 1);
    }
}

// An answer of a hundred kilobytes of ones is no answer: the transfer stops at its cap.
TEST(EventNotice, AnOverlongAnswerIsNoAnswer) {
    EventServer server;
    // That is 102400 bytes against a cap of 65536. Such a number would not be read as 1 anyway, so
    // the log line checked below is what proves the cap.
    server.answer(200, std::string(100 * 1024, '1'));
    LoopbackApp app(server.origin());
    ASSERT_TRUE(app.waitForAnswers(1));
    EXPECT_TRUE(app.log().contains("answer larger than 65536 bytes"));
    EXPECT_TRUE(app.eventViews().empty());
}

TEST(EventNotice, PageFollowsTheLanguageOfEachMenu) {
    EventServer server;
    server.answer(200, "1");
    LoopbackApp app(server.origin());
    ASSERT_TRUE(app.waitForAnswers(1));
    app.advance(3.0);  // the splash hands over to the menu
    ASSERT_NE(app.runningMenu(), nullptr);

    app.tapDesign({602, 120});  // the language button
    // Switching the language makes a new menu, and that menu asks again. The argument is the
    // total, so this waits for the second answer.
    ASSERT_TRUE(app.waitForAnswers(2));
    EXPECT_EQ(server.questions().size(), 2u);
    EXPECT_EQ(app.eventViews(), (std::vector<std::string>{server.origin() + kPageKorean,
                                                          server.origin() + kPageEnglish}));
}

TEST(EventNotice, EnglishAtLaunchAsksForTheEnglishPage) {
    EventServer server;
    server.answer(200, "1");
    LoopbackApp app(server.origin(), 1);
    ASSERT_TRUE(app.waitForAnswers(1));
    EXPECT_EQ(app.eventViews(), std::vector<std::string>{server.origin() + kPageEnglish});
}

TEST(EventNotice, ALateAnswerStillOpensThePageAfterTheChildLeftTheMenu) {
    EventServer server;
    server.answer(200, "1");
    // Silent before the app exists, so the first question is already held back. The simulated
    // seconds up to release() must pass within the client's one real second, or the question would
    // end as a failure.
    server.goSilent();
    LoopbackApp app(server.origin());
    app.advance(3.0);
    ASSERT_NE(app.runningMenu(), nullptr);
    app.tapDesign({205.7f, 396});  // the dancing theme
    app.advance(1.5);
    // The menu that asked is no longer on screen, so the answer released below arrives after it.
    ASSERT_EQ(app.runningMenu(), nullptr);

    server.release();
    ASSERT_TRUE(app.waitForAnswers(1));
    EXPECT_EQ(app.eventViews(), std::vector<std::string>{server.origin() + kPageKorean});
}

TEST(EventNotice, RefusedOrSilentServersChangeNothing) {
    struct Case {
        const char* name;
        bool silent;
    };
    // Refusal fails at once and silence fails at the time limit, but both must end in the same
    // single log line.
    for (const Case& c : {Case{"refused", false}, Case{"silent", true}}) {
        // Stays null in the refused case. It is declared before the app so that the silent server
        // outlives the client.
        std::unique_ptr<EventServer> server;
        std::string origin = "http://127.0.0.1:" + std::to_string(refusingPort());
        if (c.silent) {
            server = std::make_unique<EventServer>();
            // The held answer would open the page if it got through, which gives the empty list
            // below its meaning.
            server->answer(200, "1");
            server->goSilent();
            origin = server->origin();
        }
        LoopbackApp app(origin);
        ASSERT_TRUE(app.waitForAnswers(1)) << c.name;
        EXPECT_EQ(app.log().count("event notice: no answer"), 1) << c.name;
        EXPECT_EQ(app.log().count("event notice: answered"), 0) << c.name;
        EXPECT_TRUE(app.eventViews().empty()) << c.name;

        // The menu works as ever: the information screen opens.
        app.advance(3.0);
        MenuScene* menu = app.runningMenu();
        ASSERT_NE(menu, nullptr) << c.name;
        app.tapDesign({70, 1210});
        EXPECT_TRUE(menu->isInfoOpen()) << c.name;
    }
}

// --- addresses

TEST(EventServerAddress, HttpsUnlessHttpIsNamedAndNothingForOtherSchemes) {
    // An empty optional stands for a setting that gives no usable address.
    struct Case {
        const char* setting;
        std::optional<std::string> origin;
    };
    // A bare host gets https, an upper-case scheme becomes lower case, and outer blanks and
    // trailing slashes go while a port stays. An empty setting, a scheme without a host and other
    // schemes give nothing.
    const Case cases[] = {
        {"events.example.test", "https://events.example.test"},
        {"events.example.test:8443/", "https://events.example.test:8443"},
        {"https://events.example.test", "https://events.example.test"},
        {"HTTPS://events.example.test", "https://events.example.test"},
        {"http://127.0.0.1:8080", "http://127.0.0.1:8080"},
        {"  http://127.0.0.1:8080//  ", "http://127.0.0.1:8080"},
        {"", std::nullopt},
        {"https://", std::nullopt},
        {"ftp://events.example.test", std::nullopt},
        {"file:///etc/passwd", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dabble::eventServerOrigin(c.setting), c.origin) << c.setting;

    // The builders append a path that starts with a slash, which is why the origin has to come
    // without one at its end.
    EXPECT_EQ(dabble::eventQuestionUrl("https://e.test"),
              "https://e.test/event/event.php?app=ruvi");
    EXPECT_EQ(dabble::eventPageUrl("https://e.test", dabble::Language::Korean),
              std::string("https://e.test") + kPageKorean);
    EXPECT_EQ(dabble::eventPageUrl("https://e.test", dabble::Language::English),
              std::string("https://e.test") + kPageEnglish);
}

TEST(EventServerAddress, AnUnusableSettingIsLoggedAndNothingIsAsked) {
    LoopbackApp app("ftp://127.0.0.1:21");
    app.advance(3.0);
    EXPECT_TRUE(app.log().contains("is not an http or https address"));
    // Not even a failed exchange is logged, which separates a setting that was turned down from a
    // server that could not be reached.
    EXPECT_EQ(app.answers(), 0);
    EXPECT_NE(app.runningMenu(), nullptr);
}

}  // namespace
