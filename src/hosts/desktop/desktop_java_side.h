#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "app/java_side.h"

namespace gleamplate {

// Plays the Java side's part on a desktop, which has no advertising network: its banner is always hidden, no
// interstitial is ever ready, a rewarded video counts as watched a moment after it is asked for, links open in
// the browser and the shared picture opens in the system's viewer.
class DesktopJavaSide : public JavaSide {
public:
    // `videoLength` is how long a rewarded video "plays" before it counts as watched.
    explicit DesktopJavaSide(std::chrono::milliseconds videoLength = std::chrono::milliseconds(1500))
        : videoLength_(videoLength) {}
    ~DesktopJavaSide() override;
    void callVoid(std::string_view className, std::string_view method, std::string_view signature,
                  std::span<const std::string> args) override;
    bool callBool(std::string_view className, std::string_view method, std::string_view signature) override;

private:
    void watchVideoSoon();

    std::chrono::milliseconds videoLength_;
    std::mutex mutex_;
    std::condition_variable_any wake_;
    std::jthread video_;
};

}  // namespace gleamplate
