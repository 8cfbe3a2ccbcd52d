#include "hosts/java/jni_java_side.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <limits>
#include <mutex>
#include <optional>
#include <set>
#include <type_traits>
#include <vector>

#include "engine/platform/log.h"
#include "hosts/java/utf16.h"

namespace gleamplate::jni {

static_assert(std::is_same_v<jchar, std::uint16_t>, "Java characters are UTF-16 code units");

namespace {

std::atomic<JavaVM*> loadedVm{nullptr};

// Logs a skipped call the first time for each class, method and reason: the game calls some wrappers many times a
// second, and one line is enough to tell that the Java side lacks something.
void reportSkip(std::string_view className, std::string_view method, std::string_view why) {
    static std::mutex mutex;
    static std::set<std::string, std::less<>> reported;
    std::string what = std::string(className) + "." + std::string(method) + ": " + std::string(why);
    {
        const std::lock_guard lock(mutex);
        if (!reported.insert(what).second) return;
    }
    engine::log("java: skipped %s", what.c_str());
}

// Clears a pending exception; true when there was one.
bool clearException(JNIEnv* env) {
    if (!env->ExceptionCheck()) return false;
    env->ExceptionClear();
    return true;
}

// True when `signature` takes `count` strings and nothing else and returns `result`: the arguments are handed
// over as strings, so any other signature would make the JVM read them wrongly.
bool takesStrings(std::string_view signature, std::size_t count, char result) {
    constexpr std::string_view kString = "Ljava/lang/String;";
    if (!signature.starts_with('(')) return false;
    signature.remove_prefix(1);
    for (std::size_t i = 0; i < count; ++i) {
        if (!signature.starts_with(kString)) return false;
        signature.remove_prefix(kString.size());
    }
    return signature.size() == 2 && signature[0] == ')' && signature[1] == result;
}

// The local frame of one call: every reference made while it is open goes when it closes, on every way out.
class LocalFrame {
public:
    LocalFrame(JNIEnv* env, std::size_t references) : env_(env) {
        open_ = env_->PushLocalFrame(static_cast<jint>(references)) == 0;
        if (!open_) clearException(env_);
    }
    ~LocalFrame() {
        if (open_) env_->PopLocalFrame(nullptr);
    }
    LocalFrame(const LocalFrame&) = delete;
    LocalFrame& operator=(const LocalFrame&) = delete;

    bool isOpen() const { return open_; }

private:
    JNIEnv* env_ = nullptr;
    bool open_ = false;
};

struct StaticMethod {
    jclass owner = nullptr;
    jmethodID id = nullptr;
};

// Finds a static method, inside an open local frame; nothing (and nothing pending) when the class or the method
// is missing.
std::optional<StaticMethod> findStatic(JNIEnv* env, std::string_view className, std::string_view method,
                                       std::string_view signature) {
    const std::string cls(className), name(method), sig(signature);
    const jclass owner = env->FindClass(cls.c_str());
    if (clearException(env) || !owner) {
        reportSkip(className, method, "no such class");
        return std::nullopt;
    }
    const jmethodID id = env->GetStaticMethodID(owner, name.c_str(), sig.c_str());
    if (clearException(env) || !id) {
        reportSkip(className, method, "no such method " + sig);
        return std::nullopt;
    }
    return StaticMethod{owner, id};
}

// The env of the calling thread, or null (logged) when there is none.
JNIEnv* envFor(std::string_view className, std::string_view method) {
    JNIEnv* env = currentEnv();
    if (!env) reportSkip(className, method, "the thread is not attached to the JVM");
    return env;
}

}  // namespace

void setJavaVm(JavaVM* vm) { loadedVm.store(vm); }

JavaVM* javaVm() { return loadedVm.load(); }

JNIEnv* currentEnv() {
    JavaVM* vm = javaVm();
    if (!vm) return nullptr;
    void* env = nullptr;
    if (vm->GetEnv(&env, JNI_VERSION_1_6) != JNI_OK) return nullptr;
    return static_cast<JNIEnv*>(env);
}

jstring javaString(JNIEnv* env, std::string_view text) {
    const std::vector<std::uint16_t> units = utf16FromUtf8(text);
    if (units.size() > static_cast<std::size_t>(std::numeric_limits<jsize>::max())) return nullptr;
    static constexpr jchar kNone = 0;
    const jstring s = env->NewString(units.empty() ? &kNone : units.data(), static_cast<jsize>(units.size()));
    if (clearException(env)) return nullptr;
    return s;
}

std::string utf8Text(JNIEnv* env, jstring text) {
    if (!text) return {};
    const jsize length = env->GetStringLength(text);
    std::vector<std::uint16_t> units(static_cast<std::size_t>(length));
    env->GetStringRegion(text, 0, length, units.data());
    if (clearException(env)) return {};
    return utf8FromUtf16(units);
}

void JniJavaSide::callVoid(std::string_view className, std::string_view method, std::string_view signature,
                           std::span<const std::string> args) {
    if (!takesStrings(signature, args.size(), 'V')) {
        reportSkip(className, method, "the signature does not take the arguments given");
        return;
    }
    JNIEnv* env = envFor(className, method);
    if (!env) return;
    // The class and one string per argument.
    const LocalFrame frame(env, args.size() + 1);
    if (!frame.isOpen()) return;
    const auto target = findStatic(env, className, method, signature);
    if (!target) return;
    std::vector<jvalue> values(std::max<std::size_t>(args.size(), 1));
    for (std::size_t i = 0; i < args.size(); ++i) {
        values[i].l = javaString(env, args[i]);
        if (!values[i].l) {
            reportSkip(className, method, "an argument could not be made into a Java string");
            return;
        }
    }
    env->CallStaticVoidMethodA(target->owner, target->id, values.data());
    if (clearException(env)) reportSkip(className, method, "it threw");
}

bool JniJavaSide::callBool(std::string_view className, std::string_view method, std::string_view signature) {
    if (!takesStrings(signature, 0, 'Z')) {
        reportSkip(className, method, "the signature does not return a boolean without arguments");
        return false;
    }
    JNIEnv* env = envFor(className, method);
    if (!env) return false;
    const LocalFrame frame(env, 1);
    if (!frame.isOpen()) return false;
    const auto target = findStatic(env, className, method, signature);
    if (!target) return false;
    const jvalue none{};
    const jboolean result = env->CallStaticBooleanMethodA(target->owner, target->id, &none);
    if (clearException(env)) {
        reportSkip(className, method, "it threw");
        return false;
    }
    return result == JNI_TRUE;
}

}  // namespace gleamplate::jni
