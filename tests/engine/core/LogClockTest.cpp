// The log and its sinks, the wall clocks and the context's defaults.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "Harness.h"
#include "easel/context.h"
#include "easel/log.h"
#include "easel/scene.h"

namespace {

using namespace easel;

TEST(Log, FormatsOneLinePerEventToEverySink) {
    Log log;
    auto a = std::make_shared<CaptureLogSink>(), b = std::make_shared<CaptureLogSink>();
    log.addSink(a);
    log.addSink(b);
    log.print("takeScreenShot() [num] : %d", 3);
    // The trailing newline is dropped, because a sink stores whole lines; the stored text ends at
    // the last tilde.
    log.print("SaveACC!~~~~~\n");
    log.line("plain");
    EXPECT_EQ(a->lines(),
              (std::vector<std::string>{"takeScreenShot() [num] : 3", "SaveACC!~~~~~", "plain"}));
    // count is case-sensitive and counts matching lines, not occurrences: the screenshot line
    // holds two capital S but counts once, "SaveACC" once, and "plain" not at all.
    EXPECT_EQ(b->count("S"), 2);
    log.removeSink(b.get());
    log.print("%s", "only a");
    EXPECT_TRUE(a->contains("only a"));
    EXPECT_FALSE(b->contains("only a"));
    EXPECT_EQ(format("%d_%d_outline.png", 1, 9), "1_9_outline.png");
    // A result this long shows that format sizes its string from the text instead of cutting it at
    // a fixed buffer.
    EXPECT_EQ(format("%s", std::string(5000, 'x').c_str()).size(), 5000u);
}

TEST(Log, FileSinkAppendsLines) {
    const std::string path =
        (std::filesystem::temp_directory_path() / "easel-log-test.txt").string();
    // The sink appends, so a file left by an earlier run would put its old lines ahead of the ones
    // read below.
    std::filesystem::remove(path);
    {
        // The log and the local handle share the sink, and both go at the end of this block, so
        // the file is closed before it is read back.
        Log log;
        auto sink = std::make_shared<FileLogSink>(path);
        ASSERT_TRUE(sink->isOpen());
        log.addSink(sink);
        log.print("first %d", 1);
        log.print("second");
    }
    std::ifstream in(path);
    std::string l1, l2;
    std::getline(in, l1);
    std::getline(in, l2);
    EXPECT_EQ(l1, "first 1");
    EXPECT_EQ(l2, "second");
    std::filesystem::remove(path);
    EXPECT_FALSE(FileLogSink("/nonexistent-dir/x/log.txt").isOpen());
}

TEST(ManualClock, AdvancesInMicrosecondsWithoutDrift) {
    ManualClock clock({100, 999'000});
    // 999000 + 1500 = 1000500 microseconds, which carries one second and leaves 500.
    clock.advance(0.0015);
    EXPECT_EQ(clock.now().seconds, 101);
    EXPECT_EQ(clock.now().microseconds, 500);
    clock.set({0, 0});
    // A step is 16666.67 microseconds. Cutting the fraction at each step would lose about 400 over
    // 600 steps and leave the seconds at 9, so the clock has to carry the remainder.
    for (int i = 0; i < 600; ++i) clock.advance(1.0 / 60);
    EXPECT_EQ(clock.now().seconds, 10);
    EXPECT_LE(clock.now().microseconds, 1);
}

TEST(Context, DefaultsAreHarmless) {
    auto log = std::make_shared<Log>();
    auto capture = std::make_shared<CaptureLogSink>();
    log->addSink(capture);
    ContextParts parts;
    parts.log = log;
    parts.settings = {{"server", "http://127.0.0.1:1/"}};
    parts.files = std::make_unique<FileSystem>(*log, std::vector<std::string>{},
                                               std::filesystem::temp_directory_path().string());
    Context context(std::move(parts));
    context.makeCurrent();
    EXPECT_EQ(&Context::current(), &context);
    EXPECT_EQ(context.setting("server"), "http://127.0.0.1:1/");
    EXPECT_EQ(context.setting("missing"), "");

    context.messageBox().show("Title", "Text");
    EXPECT_TRUE(capture->contains("message box: Title: Text"));
    EXPECT_EQ(context.store().integer("soundLevel", 5), 5);
    EXPECT_FALSE(context.host().call("playStory", "(I)V", {1}));

    // The offline HTTP client answers with a failure on the main thread.
    bool answered = false, succeeded = true;
    Ptr<HttpRequest> request = make<HttpRequest>();
    // The flags are captured by reference and must outlive the tick that answers. succeeded starts
    // as true, so reading false later proves that the callback wrote it.
    request->callback = [&](HttpRequest&, const HttpResponse& r) {
        answered = true;
        succeeded = r.succeeded;
    };
    context.http().send(request);
    EXPECT_FALSE(answered);
    context.director().tick(1.0 / 60);
    EXPECT_TRUE(answered);
    EXPECT_FALSE(succeeded);
}

TEST(Context, CurrentIsClearedWhenTheContextGoes) {
    {
        dabble::test::Harness h;
        EXPECT_TRUE(Context::hasCurrent());
    }
    EXPECT_FALSE(Context::hasCurrent());
}

TEST(Context, NodesThatNeedTheServicesStopWithTheReasonWhenNoneIsInstalled) {
    // A context left installed by another test would let the statements below succeed instead of
    // dying.
    ASSERT_FALSE(Context::hasCurrent());
    // Not a scene of size 0 or a touch left in view coordinates: the set-up fault is named.
    EXPECT_DEATH(Scene::create(), "no context installed");
    EXPECT_DEATH(static_cast<void>(Touch(0, {1, 2}, {1, 2}, {1, 2}).location()),
                 "no context installed");
}

}  // namespace
