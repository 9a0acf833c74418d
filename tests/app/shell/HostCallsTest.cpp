// The calls into the host activity: names, signatures and arguments as the host expects them,
// a host that lacks them, and the native entry the host may call.
#include <gtest/gtest.h>

#include <functional>

#include "AppHarness.h"
#include "shell/HostCalls.h"
#include "shell/NativeEntry.h"

namespace {

using dabble::test::Harness;
using dabble::test::RecordingHost;

struct HostCallCase {
    const char* name;
    std::function<void()> call;
    std::string method, signature;
    std::vector<easel::HostArg> args;
};

TEST(HostCalls, EachCallNamesItsMethodSignatureAndArguments) {
    const std::vector<HostCallCase> cases = {
        {"opening Korean", [] { dabble::jniOpeningSound(0); }, "JniOpeningSound", "(I)V", {0}},
        {"opening English", [] { dabble::jniOpeningSound(1); }, "JniOpeningSound", "(I)V", {1}},
        {"opening other", [] { dabble::jniOpeningSound(5); }, "JniOpeningSound", "(I)V", {1}},
        {"stop", [] { dabble::jniStopSound(); }, "JniStopSound", "()V", {}},
        {"reading", [] { dabble::jniReadingSound(1, 9); }, "JniReadingSound", "(II)V", {1, 9}},
        {"reading en",
         [] { dabble::jniReadingSoundEn(0, 3); },
         "JniReadingSoundEn",
         "(II)V",
         {0, 3}},
        {"event view",
         [] { dabble::eventView("https://e.test/p?lang=en"); },
         "EventView",
         "(Ljava/lang/String;)V",
         {std::string("https://e.test/p?lang=en")}},
    };
    Harness harness;
    for (const HostCallCase& c : cases) {
        harness.host().clear();
        c.call();
        ASSERT_EQ(harness.host().calls().size(), 1u) << c.name;
        const RecordingHost::Call& call = harness.host().calls().front();
        EXPECT_EQ(call.method, c.method) << c.name;
        EXPECT_EQ(call.signature, c.signature) << c.name;
        EXPECT_EQ(call.args, c.args) << c.name;
    }
}

TEST(NativeEntry, ShowsTheTestMessageBoxAndChangesNothing) {
    Harness harness;
    // Called as a JVM host would: through the C name, with its environment and object.
    void (*entry)(void*, void*) = &Java_com_dabble_app_DabbleActivity_nativeTest;
    int env = 0, obj = 0;
    entry(&env, &obj);
    EXPECT_TRUE(harness.logged("JNI Test"));
    EXPECT_TRUE(harness.logged("Call me From Java"));
    EXPECT_TRUE(harness.host().calls().empty());
    EXPECT_TRUE(harness.audio().calls().empty());
}

}  // namespace
