// The host bridge: static calls into the host activity by method name and signature, with int
// and string arguments and no result. A method the host does not have is skipped with a log line
// and the app goes on.
//
// NativeHostBridge is a table of callables that the desktop player and tests fill; the JNI bridge
// (host_jni.h) calls a JVM host class.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace easel {

class Log;

using HostArg = std::variant<int, std::string>;

class HostBridge {
  public:
    virtual ~HostBridge() = default;
    // Returns whether the method was found and called.
    virtual bool call(const std::string& method, const std::string& signature,
                      const std::vector<HostArg>& args) = 0;
};

class NativeHostBridge final : public HostBridge {
  public:
    using Method = std::function<void(const std::vector<HostArg>&)>;
    explicit NativeHostBridge(Log& log) : log_(log) {}

    void define(const std::string& method, const std::string& signature, Method body);
    bool call(const std::string& method, const std::string& signature,
              const std::vector<HostArg>& args) override;

  private:
    Log& log_;
    std::map<std::pair<std::string, std::string>, Method> methods_;
};

}  // namespace easel
