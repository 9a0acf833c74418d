// The host bridge for JVM hosts: each call looks up the host class and its static method by name
// and signature through JNI and calls it on the current thread.
//
// A missing class or method, arguments that do not fit the signature, or a Java exception thrown
// by the host are logged, the pending exception is cleared and the call is skipped. Every local
// reference made for a call (the class, string arguments) is released before it returns. Only
// built where a JDK was found at configure time (EASEL_HAS_JNI); it needs no JVM library to link,
// the host process brings the JVM.
#pragma once

#include <string>

#include "easel/host.h"

struct JavaVM_;

namespace easel {

class Log;

class JniHostBridge final : public HostBridge {
  public:
    // `hostClass` is the fully qualified class name, with dots or slashes
    // ("com.example.app.HostActivity"); a build setting of the app.
    JniHostBridge(JavaVM_* vm, std::string hostClass, Log& log);

    bool call(const std::string& method, const std::string& signature,
              const std::vector<HostArg>& args) override;

    [[nodiscard]] const std::string& hostClass() const { return hostClass_; }

  private:
    JavaVM_* vm_;
    std::string hostClass_;  // in the slash form that FindClass takes
    Log& log_;
};

}  // namespace easel
