// The native host bridge: a table of callables by method name and signature.
#include <gtest/gtest.h>

#include "easel/host.h"
#include "easel/log.h"

namespace easel {
namespace {

TEST(NativeHostBridge, CallsTheDefinedMethodWithItsArguments) {
    Log log;
    NativeHostBridge host(log);
    // Both methods write to the same variable, so each check has to follow its own call. Comparing
    // whole lists covers the type of each argument as well as its value.
    std::vector<HostArg> received;
    host.define("ShowPair", "(II)V", [&](const auto& args) { received = args; });
    host.define("OpenPage", "(Ljava/lang/String;)V", [&](const auto& args) { received = args; });

    EXPECT_TRUE(host.call("ShowPair", "(II)V", {1, 7}));
    EXPECT_EQ(received, (std::vector<HostArg>{1, 7}));
    EXPECT_TRUE(host.call("OpenPage", "(Ljava/lang/String;)V", {std::string("https://x/e")}));
    EXPECT_EQ(received, (std::vector<HostArg>{std::string("https://x/e")}));
}

TEST(NativeHostBridge, MissingMethodIsSkippedWithALogLine) {
    Log log;
    auto capture = std::make_shared<CaptureLogSink>();
    log.addSink(capture);
    NativeHostBridge host(log);
    int calls = 0;
    // The signature is part of the key: PlayTune is defined with one int, so the later call with
    // two ints finds nothing and must not run this callable.
    host.define("PlayTune", "(I)V", [&](const auto&) { ++calls; });

    EXPECT_FALSE(host.call("StopTune", "()V", {}));
    EXPECT_FALSE(host.call("PlayTune", "(II)V", {0, 1}));  // same name, other signature
    EXPECT_EQ(calls, 0);
    // One line for the unknown name and one for the unknown signature.
    EXPECT_EQ(capture->count("call skipped"), 2);
    EXPECT_TRUE(capture->contains("StopTune ()V"));
    EXPECT_TRUE(host.call("PlayTune", "(I)V", {1}));  // and the app goes on
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace easel
