// The host bridge as a table of callables, filled by the desktop player and by tests.
#include "easel/host.h"
#include "easel/log.h"

namespace easel {

void NativeHostBridge::define(const std::string& method, const std::string& signature,
                              Method body) {
    methods_[{method, signature}] = std::move(body);
}

bool NativeHostBridge::call(const std::string& method, const std::string& signature,
                            const std::vector<HostArg>& args) {
    const auto it = methods_.find({method, signature});
    if (it == methods_.end()) {
        log_.print("host: no method %s %s, call skipped", method.c_str(), signature.c_str());
        return false;
    }
    it->second(args);
    return true;
}

}  // namespace easel
