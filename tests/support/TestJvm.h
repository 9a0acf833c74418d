// The one JVM a test program may start (JNI allows one per process): created on first use with
// the given class path, kept until the process ends. Null when it cannot start.
#pragma once

#include <jni.h>

#include <iterator>
#include <string>

namespace dabble::test {

inline JavaVM* testJvm(const std::string& classPath) {
    static JavaVM* vm = [&] {
        std::string classPathOption = "-Djava.class.path=" + classPath;
        // -Xrs keeps the JVM's hands off the test runner's signals.
        JavaVMOption options[] = {{classPathOption.data(), nullptr},
                                  {const_cast<char*>("-XX:+UseSerialGC"), nullptr},
                                  {const_cast<char*>("-Xrs"), nullptr}};
        JavaVMInitArgs init{};
        init.version = JNI_VERSION_1_8;
        init.nOptions = jint(std::size(options));
        init.options = options;
        JavaVM* created = nullptr;
        JNIEnv* env = nullptr;
        if (JNI_CreateJavaVM(&created, reinterpret_cast<void**>(&env), &init) != JNI_OK)
            return static_cast<JavaVM*>(nullptr);
        return created;
    }();
    return vm;
}

}  // namespace dabble::test
