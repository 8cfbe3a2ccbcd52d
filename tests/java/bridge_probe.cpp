// The test library's own natives, on com.cobaltfern.gleamplate.BridgeProbe: they make the running game call its
// Java side from the frame loop and tell the test what the game saw. Every request runs on the engine's thread
// and the caller waits for its result.
#include <jni.h>

#include <chrono>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/admob_helper.h"
#include "app/game_state.h"
#include "app/java_side.h"
#include "engine/core/director.h"
#include "engine/platform/platform.h"
#include "engine/storage/settings.h"
#include "hosts/java/jni_java_side.h"

namespace {

using gleamplate::AdmobHelper;
using Args = std::vector<std::string>;

// Spread over frames, as the game spreads its own calls; the frame loop stays one native call all the same.
constexpr int kCallsPerFrame = 100;

struct Wrapper {
    std::size_t arguments = 0;
    std::function<bool(const Args&)> call;
};

const std::map<std::string, Wrapper, std::less<>>& wrappers() {
    static const std::map<std::string, Wrapper, std::less<>> table = {
        {"showAd", {0, [](const Args&) { return AdmobHelper::showAd(), false; }}},
        {"hideAd", {0, [](const Args&) { return AdmobHelper::hideAd(), false; }}},
        {"loadAdmob", {0, [](const Args&) { return AdmobHelper::loadAdmob(), false; }}},
        {"loadChartBoost", {0, [](const Args&) { return AdmobHelper::loadChartBoost(), false; }}},
        {"isAvailAd", {0, [](const Args&) { return AdmobHelper::isAvailAd(), false; }}},
        {"ShareImageJNI", {0, [](const Args&) { return AdmobHelper::ShareImageJNI(), false; }}},
        {"FaceBook_Reward", {0, [](const Args&) { return AdmobHelper::FaceBook_Reward(), false; }}},
        {"setValueForCheckScreen", {1, [](const Args& a) { return AdmobHelper::setValueForCheckScreen(a[0]), false; }}},
        {"showMoreApps", {1, [](const Args& a) { return AdmobHelper::showMoreApps(a[0]), false; }}},
        {"loadApp", {3, [](const Args& a) { return AdmobHelper::loadApp(a[0], a[1], a[2]), false; }}},
        {"isInternetConnected", {0, [](const Args&) { return AdmobHelper::isInternetConnected(); }}},
    };
    return table;
}

std::mutex engineThreadMutex;
std::thread::id engineThread;

// Remembers each message with the thread it was shown on, since the game shows some from Java's threads.
class ProbePlatform : public engine::Platform {
public:
    void showMessage(std::string_view title, std::string_view text) override {
        const std::lock_guard lock(mutex_);
        bool onEngine = false;
        {
            const std::lock_guard engineLock(engineThreadMutex);
            onEngine = std::this_thread::get_id() == engineThread;
        }
        shown_ += std::string(title) + "|" + std::string(text) + "|" + (onEngine ? "engine" : "other") + "\n";
    }
    void openUrl(std::string_view) override {}
    void openFile(const std::string&) override {}

    std::string shown() {
        const std::lock_guard lock(mutex_);
        return shown_;
    }

private:
    std::mutex mutex_;
    std::string shown_;
};

ProbePlatform* probePlatform = nullptr;

struct Failure {
    std::string why;
};

void throwJava(JNIEnv* env, const std::string& why) {
    if (env->ExceptionCheck()) return;
    const jclass error = env->FindClass("java/lang/IllegalStateException");
    if (error) env->ThrowNew(error, why.c_str());
}

// Runs `job` on the engine's thread at its next frame, waits for it and returns its result. The wait is bounded
// so that a game that stopped running fails the test instead of hanging it.
template <class T>
T onEngine(std::function<void(std::shared_ptr<std::promise<T>>)> job) {
    auto done = std::make_shared<std::promise<T>>();
    std::future<T> result = done->get_future();
    engine::Director::instance().post([job, done] { job(done); });
    if (result.wait_for(std::chrono::minutes(2)) != std::future_status::ready)
        throw Failure{"the engine did not run the request: is the game running?"};
    return result.get();
}

template <class T>
T onEngineNow(std::function<T()> job) {
    return onEngine<T>([job](std::shared_ptr<std::promise<T>> done) { done->set_value(job()); });
}

Args bytesToArgs(JNIEnv* env, jobjectArray array) {
    Args args;
    if (!array) return args;
    const jsize count = env->GetArrayLength(array);
    for (jsize i = 0; i < count; ++i) {
        const auto bytes = static_cast<jbyteArray>(env->GetObjectArrayElement(array, i));
        if (env->ExceptionCheck() || !bytes) throw Failure{"an argument is missing"};
        std::string text(static_cast<std::size_t>(env->GetArrayLength(bytes)), '\0');
        env->GetByteArrayRegion(bytes, 0, static_cast<jsize>(text.size()), reinterpret_cast<jbyte*>(text.data()));
        env->DeleteLocalRef(bytes);
        args.push_back(std::move(text));
    }
    return args;
}

struct Batch {
    const Wrapper* wrapper = nullptr;
    Args args;
    int remaining = 0;
    int trues = 0;
    std::shared_ptr<std::promise<int>> done;
};

// Marks the calls that the probe makes, so that the test can tell them from the game's own calls on the same
// thread: the test records the engine's calls only between these two.
class ProbeWindow {
public:
    ProbeWindow() { mark("probeBegin"); }
    ~ProbeWindow() { mark("probeEnd"); }
    ProbeWindow(const ProbeWindow&) = delete;
    ProbeWindow& operator=(const ProbeWindow&) = delete;

private:
    static void mark(const char* method) {
        gleamplate::javaSide().callVoid(gleamplate::AppActivityClassName, method, "()V", {});
    }
};

void runBatch(const std::shared_ptr<Batch>& batch) {
    {
        const ProbeWindow window;
        for (int i = 0; i < kCallsPerFrame && batch->remaining > 0; ++i, --batch->remaining)
            if (batch->wrapper->call(batch->args)) ++batch->trues;
    }
    if (batch->remaining > 0)
        engine::Director::instance().post([batch] { runBatch(batch); });
    else
        batch->done->set_value(batch->trues);
}

// Runs a native's work, turning a failure into a Java exception for the test to report.
template <class T, class Work>
T probe(JNIEnv* env, Work work) {
    try {
        return work();
    } catch (const Failure& f) {
        throwJava(env, f.why);
    } catch (const std::exception& e) {
        throwJava(env, e.what());
    }
    return T{};
}

}  // namespace

extern "C" {

// Puts in the platform that remembers messages, and learns which thread the engine's is.
JNIEXPORT void JNICALL Java_com_cobaltfern_gleamplate_BridgeProbe_install(JNIEnv*, jclass) {
    auto platform = std::make_unique<ProbePlatform>();
    probePlatform = platform.get();
    engine::setPlatform(std::move(platform));
    engine::Director::instance().post([] {
        const std::lock_guard lock(engineThreadMutex);
        engineThread = std::this_thread::get_id();
    });
}

// Calls one of the game's wrappers `times` times from the frame loop; returns how many calls read true.
JNIEXPORT jint JNICALL Java_com_cobaltfern_gleamplate_BridgeProbe_callWrapper(JNIEnv* env, jclass, jstring name,
                                                                              jobjectArray args, jint times) {
    return probe<jint>(env, [&] {
        const std::string wrapperName = gleamplate::jni::utf8Text(env, name);
        const auto found = wrappers().find(wrapperName);
        if (found == wrappers().end()) throw Failure{"no wrapper " + wrapperName};
        auto batch = std::make_shared<Batch>();
        batch->wrapper = &found->second;
        batch->args = bytesToArgs(env, args);
        batch->remaining = times;
        if (batch->args.size() != batch->wrapper->arguments) throw Failure{wrapperName + ": wrong argument count"};
        return onEngine<int>([batch](std::shared_ptr<std::promise<int>> done) {
            batch->done = std::move(done);
            runBatch(batch);
        });
    });
}

// Calls the Java side directly from the frame loop; returns 1 for true and 0 for false or a void call.
JNIEXPORT jint JNICALL Java_com_cobaltfern_gleamplate_BridgeProbe_callSide(JNIEnv* env, jclass, jstring className,
                                                                           jstring method, jstring signature,
                                                                           jobjectArray args, jboolean asBool) {
    return probe<jint>(env, [&] {
        const std::string cls = gleamplate::jni::utf8Text(env, className);
        const std::string name = gleamplate::jni::utf8Text(env, method);
        const std::string sig = gleamplate::jni::utf8Text(env, signature);
        const Args texts = bytesToArgs(env, args);
        const bool wantsBool = asBool == JNI_TRUE;
        return onEngineNow<int>([=] {
            const ProbeWindow window;
            if (wantsBool) return gleamplate::javaSide().callBool(cls, name, sig) ? 1 : 0;
            gleamplate::javaSide().callVoid(cls, name, sig, texts);
            return 0;
        });
    });
}

// The two flags that the ad callbacks set, as the engine's thread sees them.
JNIEXPORT jstring JNICALL Java_com_cobaltfern_gleamplate_BridgeProbe_gameFlags(JNIEnv* env, jclass) {
    const std::string flags = probe<std::string>(env, [] {
        return onEngineNow<std::string>([] {
            return std::string("isAvail=") + (gleamplate::isAvail ? "true" : "false") +
                   " IsBannerShow=" + (gleamplate::IsBannerShow ? "true" : "false");
        });
    });
    return env->ExceptionCheck() ? nullptr : gleamplate::jni::javaString(env, flags);
}

// A boolean setting, as the engine's thread sees it.
JNIEXPORT jboolean JNICALL Java_com_cobaltfern_gleamplate_BridgeProbe_settingBool(JNIEnv* env, jclass, jstring key) {
    return probe<jboolean>(env, [&] {
        const std::string name = gleamplate::jni::utf8Text(env, key);
        return onEngineNow<bool>([name] { return engine::settings().getBool(name); }) ? JNI_TRUE : JNI_FALSE;
    });
}

// The messages shown so far, one "title|text|engine or other thread" line each.
JNIEXPORT jstring JNICALL Java_com_cobaltfern_gleamplate_BridgeProbe_messages(JNIEnv* env, jclass) {
    return gleamplate::jni::javaString(env, probePlatform ? probePlatform->shown() : std::string());
}

}  // extern "C"
