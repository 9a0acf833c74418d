#include "shell/HostCalls.h"

#include "easel/context.h"

namespace dabble {

namespace {

void callHost(const std::string& method, const std::string& signature,
              std::vector<easel::HostArg> args = {}) {
    // A missing method is logged by the bridge; nothing here depends on the outcome.
    static_cast<void>(easel::ctx().host().call(method, signature, args));
}

}  // namespace

void jniOpeningSound(int language) {
    callHost("JniOpeningSound", "(I)V", {language != 0 ? 1 : 0});
}

void jniStopSound() {
    callHost("JniStopSound", "()V");
}

void jniReadingSound(int theme, int pic) {
    callHost("JniReadingSound", "(II)V", {theme, pic});
}

void jniReadingSoundEn(int theme, int pic) {
    callHost("JniReadingSoundEn", "(II)V", {theme, pic});
}

void eventView(const std::string& url) {
    callHost("EventView", "(Ljava/lang/String;)V", {url});
}

}  // namespace dabble
