#pragma once

#include <jni.h>

#include <span>
#include <string>
#include <string_view>

#include "app/java_side.h"

namespace gleamplate::jni {

// Keeps the JVM that loaded the library; null forgets it.
void setJavaVm(JavaVM* vm);
// The JVM that loaded the library, or null.
JavaVM* javaVm();
// The JNIEnv of the calling thread, or null when the thread is not attached to the JVM.
JNIEnv* currentEnv();

// A Java string holding UTF-8 `text` (see utf16FromUtf8), as a local reference; null, with no exception left
// pending, when the JVM could not make it.
jstring javaString(JNIEnv* env, std::string_view text);
// The text of a Java string as UTF-8; empty for null.
std::string utf8Text(JNIEnv* env, jstring text);

// The game's calls into Java, made through the JNIEnv of the calling thread: the engine's thread is the Java
// thread that runs the game, and a callback's thread is the Java thread that called it. Each call looks the class
// and method up again and makes its references in a local frame of its own, which it pops before returning, so
// that the frame loop, one native call that lasts as long as the game, can call for ever. A class or method that
// is missing, a method that throws, or a thread the JVM does not know skips the call (and reads as false), with no
// exception left pending and one log line per method and reason.
class JniJavaSide : public JavaSide {
public:
    void callVoid(std::string_view className, std::string_view method, std::string_view signature,
                  std::span<const std::string> args) override;
    bool callBool(std::string_view className, std::string_view method, std::string_view signature) override;
};

}  // namespace gleamplate::jni
