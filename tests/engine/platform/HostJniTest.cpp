// The JNI host bridge against a real JVM running a small recording host class.
#include <jni.h>

#include <gtest/gtest.h>

#include "TestJvm.h"
#include "easel/host_jni.h"
#include "easel/log.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang reports the sanitizer through __has_feature and GCC through __SANITIZE_ADDRESS__. The test
// is nested because a compiler without __has_feature could not parse it in the same condition as
// defined().
#define EASEL_TEST_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(EASEL_TEST_ASAN)
// The JVM handles SIGSEGV itself (implicit null checks) and keeps memory until the process ends.
extern "C" const char* __asan_default_options() {
    // The sanitizer's runtime asks for these options when the process starts, so they are in force
    // before the JVM installs its own signal handlers.
    return "handle_segv=0:detect_leaks=0";
}
#endif

namespace easel {
namespace {

constexpr const char* kHostClass = "easeltest.RecordingHost";

JavaVM* testVm() {
    return dabble::test::testJvm(EASEL_TEST_CLASS_DIR);
}

class HostJni : public ::testing::Test {
  protected:
    // The assertions leave SetUp before env_ is used if there is no JVM. GetEnv succeeds only on a
    // thread attached to it.
    void SetUp() override {
        ASSERT_NE(testVm(), nullptr) << "the JVM did not start";
        ASSERT_EQ(testVm()->GetEnv(reinterpret_cast<void**>(&env_), JNI_VERSION_1_6), JNI_OK);
        log_.addSink(capture_);
        // The host class keeps its record in static state of a JVM shared by the tests, so calls
        // left over from an earlier test are thrown away here.
        takeCalls();
    }

    // What the Java host recorded since the last look, one call per line.
    std::string takeCalls() {
        jclass host = env_->FindClass("easeltest/RecordingHost");
        // The text comes as a byte array and not as a Java string: JNI's own string functions use
        // modified UTF-8, in which a character outside the BMP takes six bytes instead of four.
        jmethodID id = env_->GetStaticMethodID(host, "takeCalls", "()[B");
        auto bytes = static_cast<jbyteArray>(env_->CallStaticObjectMethod(host, id));
        std::string text(size_t(env_->GetArrayLength(bytes)), '\0');
        env_->GetByteArrayRegion(bytes, 0, jsize(text.size()),
                                 reinterpret_cast<jbyte*>(text.data()));
        // This thread does not return to Java between the tests, so local references would pile up
        // if they were not deleted by hand.
        env_->DeleteLocalRef(bytes);
        env_->DeleteLocalRef(host);
        return text;
    }

    bool lastStringCollected() {
        jclass host = env_->FindClass("easeltest/RecordingHost");
        jmethodID id = env_->GetStaticMethodID(host, "lastStringCollected", "()Z");
        const bool collected = env_->CallStaticBooleanMethod(host, id) == JNI_TRUE;
        env_->DeleteLocalRef(host);
        return collected;
    }

    JNIEnv* env_ = nullptr;
    Log log_;
    std::shared_ptr<CaptureLogSink> capture_ = std::make_shared<CaptureLogSink>();
};

TEST_F(HostJni, CallsReachTheHostClassWithTheirArguments) {
    JniHostBridge host(testVm(), kHostClass, log_);
    EXPECT_TRUE(host.call("PlayTune", "(I)V", {1}));
    EXPECT_TRUE(host.call("ShowPair", "(II)V", {0, 9}));
    EXPECT_TRUE(host.call("ShowPairAgain", "(II)V", {1, 3}));
    EXPECT_TRUE(host.call("StopTune", "()V", {}));
    const std::string page = "http://127.0.0.1/page.php?id=abcdefghijkl&lang=en&os=android";
    EXPECT_TRUE(host.call("OpenPage", "(Ljava/lang/String;)V", {page}));
    // Korean text and a character outside the BMP arrive as the same characters.
    EXPECT_TRUE(
        host.call("OpenPage", "(Ljava/lang/String;)V", {std::string("가나\xF0\x9F\x98\x80")}));
    // The length is counted in UTF-16 units: two for the Korean letters and two for the surrogate
    // pair make 4. The address is plain ASCII, so its byte count equals its character count.
    EXPECT_EQ(takeCalls(),
              "PlayTune 1\n"
              "ShowPair 0 9\n"
              "ShowPairAgain 1 3\n"
              "StopTune\n"
              "OpenPage " +
                  page + " (" + std::to_string(page.size()) +
                  " chars)\n"
                  "OpenPage 가나\xF0\x9F\x98\x80 (4 chars)");
    EXPECT_TRUE(capture_->lines().empty());
}

TEST_F(HostJni, MissingClassOrMethodIsSkippedAndTheExceptionCleared) {
    // The class name is given with dots here and with slashes in the next line; both are accepted,
    // and the log shows the slashed form.
    JniHostBridge missingClass(testVm(), "easeltest.NoSuchHost", log_);
    JniHostBridge host(testVm(), "easeltest/RecordingHost", log_);
    struct Case {
        JniHostBridge& bridge;
        const char* method;
        const char* signature;
        std::vector<HostArg> args;
        const char* logged;
    };
    // In turn: no such class, no such method, a known method with another signature, and a method
    // that exists but is not static.
    const Case cases[] = {
        {missingClass, "StopTune", "()V", {}, "no class easeltest/NoSuchHost"},
        {host, "JniMissing", "()V", {}, "no method JniMissing ()V"},
        {host, "PlayTune", "(II)V", {0, 1}, "no method PlayTune (II)V"},
        {host, "NotStatic", "()V", {}, "no method NotStatic ()V"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logged);
        capture_->clear();
        EXPECT_FALSE(c.bridge.call(c.method, c.signature, c.args));
        // A failed look-up leaves a Java exception pending, and most JNI calls are not allowed
        // until it is cleared.
        EXPECT_FALSE(env_->ExceptionCheck());
        EXPECT_EQ(capture_->count(c.logged), 1);
    }
    EXPECT_TRUE(host.call("StopTune", "()V", {}));  // the app goes on
    EXPECT_EQ(takeCalls(), "StopTune");
}

TEST_F(HostJni, ArgumentsThatDoNotFitTheSignatureAreNeverPassed) {
    JniHostBridge host(testVm(), kHostClass, log_);
    // Five mismatches follow: too few arguments, a string for an int, an int for a string, a long
    // parameter, and a return type other than void. Each must be caught before the JVM is entered,
    // since JNI does not check arguments itself.
    EXPECT_FALSE(host.call("ShowPair", "(II)V", {1}));
    EXPECT_FALSE(host.call("ShowPair", "(II)V", {1, std::string("7")}));
    EXPECT_FALSE(host.call("OpenPage", "(Ljava/lang/String;)V", {3}));
    EXPECT_FALSE(host.call("PlayTune", "(J)V", {1}));  // a long is not an int
    EXPECT_FALSE(host.call("PlayTune", "(I)I", {1}));  // no results
    EXPECT_EQ(takeCalls(), "");
    EXPECT_EQ(capture_->count("cannot be called with these"), 5);
}

TEST_F(HostJni, ExceptionThrownByTheHostIsClearedAndLogged) {
    JniHostBridge host(testVm(), kHostClass, log_);
    // Still true: the method was found and run, and an exception from inside it does not count as
    // a skipped call.
    EXPECT_TRUE(host.call("Explode", "()V", {}));
    EXPECT_FALSE(env_->ExceptionCheck());
    EXPECT_TRUE(capture_->contains("Explode ()V threw an exception"));
    EXPECT_TRUE(host.call("StopTune", "()V", {}));
    EXPECT_EQ(takeCalls(), "Explode\nStopTune");
}

TEST_F(HostJni, StringArgumentIsReleasedOnceTheCallReturns) {
    JniHostBridge host(testVm(), kHostClass, log_);
    // A local reference left behind by the bridge would keep the string reachable, because this
    // thread stays in native code after the call.
    ASSERT_TRUE(host.call("OpenPage", "(Ljava/lang/String;)V", {std::string("http://a/b")}));
    // Nothing on the native side may still reference the string the host was given.
    EXPECT_TRUE(lastStringCollected());
}

}  // namespace
}  // namespace easel
