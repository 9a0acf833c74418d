// The host bridge over JNI: static void methods of one host class, with int and String
// arguments. Calls that cannot be made are logged and skipped so that the app goes on.
#include "easel/host_jni.h"

#include <jni.h>

#include <algorithm>
#include <optional>
#include <string_view>

#include "easel/log.h"

namespace easel {
namespace {

enum class ParamKind { Int, String };

constexpr std::string_view kStringType = "Ljava/lang/String;";

// The parameter kinds of a "(…)V" signature, or nothing when it has a type the bridge cannot
// pass or a result.
std::optional<std::vector<ParamKind>> parseSignature(std::string_view signature) {
    if (!signature.starts_with('(') || !signature.ends_with(")V")) return std::nullopt;
    std::string_view params = signature.substr(1, signature.size() - 3);
    std::vector<ParamKind> kinds;
    while (!params.empty()) {
        if (params.front() == 'I') {
            kinds.push_back(ParamKind::Int);
            params.remove_prefix(1);
        } else if (params.starts_with(kStringType)) {
            kinds.push_back(ParamKind::String);
            params.remove_prefix(kStringType.size());
        } else {
            return std::nullopt;
        }
    }
    return kinds;
}

bool argsFit(const std::vector<ParamKind>& kinds, const std::vector<HostArg>& args) {
    if (kinds.size() != args.size()) return false;
    for (size_t i = 0; i < args.size(); ++i)
        if ((kinds[i] == ParamKind::Int) != std::holds_alternative<int>(args[i])) return false;
    return true;
}

// UTF-8 to the UTF-16 that Java strings hold; malformed sequences become U+FFFD. (NewStringUTF
// takes modified UTF-8, which differs for NUL and characters outside the BMP.)
std::u16string toUtf16(const std::string& text) {
    std::u16string out;
    out.reserve(text.size());
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        char32_t c = *p;
        int extra = c < 0x80           ? 0
                    : (c >> 5) == 0x6  ? 1
                    : (c >> 4) == 0xE  ? 2
                    : (c >> 3) == 0x1E ? 3
                                       : -1;
        if (extra < 0 || end - p <= extra) {
            out.push_back(u'\uFFFD');
            ++p;
            continue;
        }
        c &= extra == 0 ? 0x7F : 0x3F >> extra;
        bool valid = true;
        for (int i = 1; i <= extra; ++i) {
            if ((p[i] & 0xC0) != 0x80) valid = false;
            c = (c << 6) | (p[i] & 0x3F);
        }
        static constexpr char32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
        if (!valid || c < kMinimum[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            out.push_back(u'\uFFFD');
            ++p;
            continue;
        }
        p += extra + 1;
        if (c >= 0x10000) {
            c -= 0x10000;
            out.push_back(char16_t(0xD800 + (c >> 10)));
            out.push_back(char16_t(0xDC00 + (c & 0x3FF)));
        } else {
            out.push_back(char16_t(c));
        }
    }
    return out;
}

// The JNI environment of this thread, attaching it to the JVM if it is not yet.
JNIEnv* environment(JavaVM* vm) {
    JNIEnv* env = nullptr;
    const jint rc = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (rc == JNI_OK) return env;
    if (rc == JNI_EDETACHED &&
        vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) == JNI_OK)
        return env;
    return nullptr;
}

// Releases the local references made for one call, whatever way it ends.
class LocalRefs {
  public:
    explicit LocalRefs(JNIEnv* env) : env_(env) {}
    ~LocalRefs() {
        for (jobject ref : refs_) env_->DeleteLocalRef(ref);
    }
    LocalRefs(const LocalRefs&) = delete;
    LocalRefs& operator=(const LocalRefs&) = delete;
    template <class T>
    T keep(T ref) {
        if (ref) refs_.push_back(ref);
        return ref;
    }

  private:
    JNIEnv* env_;
    std::vector<jobject> refs_;
};

// Clears a pending exception; true if there was one.
bool clearException(JNIEnv* env) {
    if (!env->ExceptionCheck()) return false;
    env->ExceptionClear();
    return true;
}

}  // namespace

JniHostBridge::JniHostBridge(JavaVM_* vm, std::string hostClass, Log& log)
    : vm_(vm), hostClass_(std::move(hostClass)), log_(log) {
    std::replace(hostClass_.begin(), hostClass_.end(), '.', '/');
}

bool JniHostBridge::call(const std::string& method, const std::string& signature,
                         const std::vector<HostArg>& args) {
    const auto kinds = parseSignature(signature);
    if (!kinds || !argsFit(*kinds, args)) {
        log_.print("host: %s %s cannot be called with these %zu arguments, call skipped",
                   method.c_str(), signature.c_str(), args.size());
        return false;
    }
    JNIEnv* env = vm_ ? environment(vm_) : nullptr;
    if (!env) {
        log_.print("host: no JVM on this thread, call %s %s skipped", method.c_str(),
                   signature.c_str());
        return false;
    }
    if (clearException(env)) log_.print("host: cleared an exception left pending by earlier code");

    LocalRefs refs(env);
    jclass hostClass = refs.keep(env->FindClass(hostClass_.c_str()));
    if (!hostClass) {
        clearException(env);
        log_.print("host: no class %s, call %s skipped", hostClass_.c_str(), method.c_str());
        return false;
    }
    const jmethodID id = env->GetStaticMethodID(hostClass, method.c_str(), signature.c_str());
    if (!id) {
        clearException(env);
        log_.print("host: no method %s %s, call skipped", method.c_str(), signature.c_str());
        return false;
    }
    std::vector<jvalue> values(args.size());
    for (size_t i = 0; i < args.size(); ++i) {
        if (const int* number = std::get_if<int>(&args[i])) {
            values[i].i = jint(*number);
            continue;
        }
        const std::u16string text = toUtf16(std::get<std::string>(args[i]));
        values[i].l = refs.keep(
            env->NewString(reinterpret_cast<const jchar*>(text.data()), jsize(text.size())));
        if (!values[i].l) {
            clearException(env);
            log_.print("host: cannot make a string for %s, call skipped", method.c_str());
            return false;
        }
    }
    env->CallStaticVoidMethodA(hostClass, id, values.data());
    if (clearException(env))
        log_.print("host: %s %s threw an exception; it was cleared", method.c_str(),
                   signature.c_str());
    return true;
}

}  // namespace easel
