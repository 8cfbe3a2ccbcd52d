/*
 * Forwards the game's requests to static-style Java calls by passing a class name, a method name
 * and a JNI signature to javaSide(). Requests without arguments share one helper, those with text
 * pack it into an array first, and the online check alone hands a result back.
 */
#include "app/admob_helper.h"

#include <array>

#include "app/game_state.h"
#include "app/java_side.h"

namespace gleamplate {

namespace {

constexpr const char* kNoArguments = "()V";
// Signature and argument array must agree in count and order: this one takes one String and
// returns void.
constexpr const char* kOneText = "(Ljava/lang/String;)V";
constexpr const char* kThreeTexts = "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V";

void call(const char* method) { javaSide().callVoid(AppActivityClassName, method, kNoArguments, {}); }

}  // namespace

void AdmobHelper::showAd() { call("showAd"); }
void AdmobHelper::hideAd() { call("hideAd"); }
void AdmobHelper::loadAdmob() { call("loadAdmob"); }
// The Java name has a lower-case b, unlike the C++ one.
void AdmobHelper::loadChartBoost() { call("loadChartboost"); }
// Called as "()V", so no answer comes back here.
void AdmobHelper::isAvailAd() { call("isAvailAd"); }
void AdmobHelper::ShareImageJNI() { call("ShareImageJNI"); }
void AdmobHelper::FaceBook_Reward() { call("FaceBook_Reward"); }

void AdmobHelper::setValueForCheckScreen(const std::string& value) {
    const std::array args{value};
    javaSide().callVoid(AppActivityClassName, "setValueForCheckScreen", kOneText, args);
}

void AdmobHelper::showMoreApps(const std::string& link) {
    const std::array args{link};
    javaSide().callVoid(AppActivityClassName, "showMoreApps", kOneText, args);
}

void AdmobHelper::loadApp(const std::string& key, const std::string& b, const std::string& c) {
    const std::array args{key, b, c};
    javaSide().callVoid(AppActivityClassName, "loadApp", kThreeTexts, args);
}

bool AdmobHelper::isInternetConnected() { return javaSide().callBool(InternetClassName, "isConnected", "()Z"); }

}  // namespace gleamplate
