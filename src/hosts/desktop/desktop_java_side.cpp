/*
 * Answers the game's calls by method name and reports results through the callbacks. A rewarded
 * video is just a timed wait on a thread of its own, so its callback runs on that thread.
 */
#include "hosts/desktop/desktop_java_side.h"

#include <chrono>

#include "app/build_settings.h"
#include "app/java_callbacks.h"
#include "engine/platform/platform.h"
#include "engine/storage/files.h"

namespace gleamplate {

DesktopJavaSide::~DesktopJavaSide() {
    if (video_.joinable()) {
        video_.request_stop();
        wake_.notify_all();
        video_.join();
    }
}

void DesktopJavaSide::callVoid(std::string_view, std::string_view method, std::string_view,
                               std::span<const std::string> args) {
    if (method == "showAd" || method == "hideAd") {
        callbacks::HideBannerAd();  // there is no banner network here, so the game's own banners show
    } else if (method == "isAvailAd") {
        callbacks::NotAvailAd();
    } else if (method == "FaceBook_Reward") {
        watchVideoSoon();
    } else if (method == "showMoreApps" && !args.empty()) {
        engine::platform().openUrl(args[0]);
    } else if (method == "ShareImageJNI") {
        engine::platform().openFile(engine::files().writableDir() + "RenderedImage.jpg");
    }
    // "loadAdmob", "loadChartboost", "setValueForCheckScreen" and "loadApp" have nothing to do here.
}

bool DesktopJavaSide::callBool(std::string_view, std::string_view method, std::string_view) {
    // Answers from the build setting alone; no connection is tried.
    return method == "isConnected" && *build::kWebServiceHost != '\0';
}

// A new request replaces one still waiting: with the default length, two requests 500 ms apart
// give one callback, 2000 ms after the first.
void DesktopJavaSide::watchVideoSoon() {
    if (video_.joinable()) {
        video_.request_stop();
        wake_.notify_all();
        video_.join();
    }
    video_ = std::jthread([this](std::stop_token stop) {
        std::unique_lock lock(mutex_);
        // The predicate stays false, so a stray wake-up does not end the wait; the timeout or a
        // stop request does.
        wake_.wait_for(lock, stop, videoLength_, [] { return false; });
        if (!stop.stop_requested()) callbacks::myCppFunction();
    });
}

}  // namespace gleamplate
