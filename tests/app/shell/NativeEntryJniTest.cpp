// The native entry bound by a real JVM: the host class declares nativeTest and calls it, and
// the JVM finds the library's function by its standard name alone (no registration).
#include <jni.h>

#include <gtest/gtest.h>

#include "Harness.h"
#include "TestJvm.h"
#include "shell/NativeEntry.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DABBLE_TEST_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(DABBLE_TEST_ASAN)
// The JVM handles SIGSEGV itself (implicit null checks) and keeps memory until the process ends.
extern "C" const char* __asan_default_options() {
    return "handle_segv=0:detect_leaks=0";
}
#endif

// This test program stands in for libdabble.so: a library linked into the executable announces
// itself to the JVM this way, and System.loadLibrary("dabble") then finds the native methods
// among the executable's exported symbols.
extern "C" JNIEXPORT jint JNI_OnLoad_dabble(JavaVM*, void*) {
    return JNI_VERSION_1_8;
}

namespace {

JavaVM* testVm() {
    return dabble::test::testJvm(DABBLE_TEST_CLASS_DIR);
}

TEST(NativeEntryJni, HostClassBindsNativeTestByNameAndSeesTheMessageBox) {
    dabble::test::Harness harness;
    ASSERT_NE(testVm(), nullptr) << "the JVM did not start";
    JNIEnv* env = nullptr;
    ASSERT_EQ(testVm()->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_8), JNI_OK);

    jclass host = env->FindClass("com/dabble/app/DabbleActivity");
    ASSERT_NE(host, nullptr);
    jmethodID call = env->GetStaticMethodID(host, "callNativeTest", "()V");
    ASSERT_NE(call, nullptr);
    env->CallStaticVoidMethod(host, call);
    const bool threw = env->ExceptionCheck() == JNI_TRUE;
    if (threw) {
        env->ExceptionDescribe();
        env->ExceptionClear();
    }
    env->DeleteLocalRef(host);

    EXPECT_FALSE(threw) << "the JVM could not bind nativeTest";
    EXPECT_TRUE(harness.logged("JNI Test: Call me From Java"));
}

}  // namespace
