/*
 * Checks process-wide platform services: logging to stderr, the choice of video driver, seeded
 * random numbers and the filter in front of opening a URL. The debug switch, the environment
 * variable and the missing-asset handler outlive a single test, so the log tests end with the
 * switch off, the variable unset and the earlier handler back. Tables of cases spell out the
 * rules, and recording callbacks show what was passed on.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/platform/application.h"
#include "engine/platform/log.h"
#include "engine/platform/platform.h"
#include "engine/platform/random.h"

namespace engine {
namespace {

TEST(Log, DebugLinesAppearOnlyWhileEnabled) {
    setDebugLogEnabled(false);
    testing::internal::CaptureStderr();
    debugLog("hidden %d", 1);
    log("shown %d", 2);
    setDebugLogEnabled(true);
    debugLog("shown %s", "too");
    setDebugLogEnabled(false);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "shown 2\nshown too\n");
}

TEST(Log, DebugSwitchReadsTheEnvironment) {
    struct Case {
        const char* value;
        bool enabled;
    };
    // A null value stands for an unset variable, which counts as off, just like "0" and the empty
    // string.
    for (const Case& c : {Case{nullptr, false}, Case{"1", true}, Case{"0", false}, Case{"", false}}) {
        if (c.value) {
            setenv("GLEAMPLATE_DEBUG", c.value, 1);
        } else {
            unsetenv("GLEAMPLATE_DEBUG");
        }
        // Streaming a null char pointer is undefined behaviour, hence the label for the unset
        // case.
        EXPECT_EQ(debugLogEnabledFromEnvironment(), c.enabled) << (c.value ? c.value : "(unset)");
    }
    unsetenv("GLEAMPLATE_DEBUG");
}

TEST(Log, MissingAssetIsLoggedOncePerNameButHandledEveryTime) {
    std::vector<std::string> heard;
    // The lambda refers to the local vector, so the earlier handler must be back before this test
    // returns.
    const MissingAssetHandler previous =
        setMissingAssetHandler([&](std::string_view name) { heard.emplace_back(name); });
    testing::internal::CaptureStderr();
    reportMissingAsset("log-test/pan.png");
    reportMissingAsset("log-test/pan.png");
    reportMissingAsset("log-test/pot.png");
    const std::string err = testing::internal::GetCapturedStderr();
    setMissingAssetHandler(previous);

    EXPECT_EQ(err, "missing asset: log-test/pan.png\nmissing asset: log-test/pot.png\n");
    EXPECT_EQ(heard, (std::vector<std::string>{"log-test/pan.png", "log-test/pan.png", "log-test/pot.png"}));
}

TEST(VideoDriver, OneThatShowsNothingMustBeAskedForByName) {
    struct Case {
        const char* driver;
        const char* requested;
        bool allowed;
    };
    // Only "offscreen" and "dummy" need a request. It must hold the driver's name as a whole entry
    // of a comma-separated list, at any place and in any letter case: "x11,offscreen" admits
    // "offscreen", while "offscreenx" and "off" do not.
    const Case cases[] = {
        {"x11", "", true},
        {"wayland", "offscreen", true},
        {"offscreen", "", false},
        {"dummy", "", false},
        {"offscreen", "offscreen", true},
        {"offscreen", "OFFSCREEN", true},
        {"offscreen", "x11,offscreen", true},
        {"offscreen", "offscreen,x11", true},
        {"dummy", "x11,offscreen", false},
        {"offscreen", "offscreenx", false},
        {"offscreen", "off", false},
        {"dummy", ",dummy", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isVideoDriverAllowed(c.driver, c.requested), c.allowed)
            << c.driver << " with '" << c.requested << "'";
}

TEST(Random, ASeedRepeatsItsSequence) {
    auto draw = [](std::uint32_t seed) {
        seedRandom(seed);
        std::vector<std::uint32_t> numbers;
        for (int i = 0; i < 8; ++i) numbers.push_back(randomNumber());
        return numbers;
    };
    // The second draw(7) starts eight numbers further on, so it matches only if seeding resets the
    // whole state of the generator.
    const auto first = draw(7);
    EXPECT_EQ(draw(7), first);
    EXPECT_NE(draw(8), first);
}

TEST(SdlPlatform, OpensOnlyWebAddresses) {
    std::vector<std::string> launched;
    // This callback takes the place of a real launch, so no browser starts.
    SdlPlatform p([&](const std::string& url) {
        launched.push_back(url);
        return true;
    });
    struct Case {
        const char* url;
        bool opens;
    };
    const Case cases[] = {
        {"https://example.org/recipes?id=3", true},
        {"HTTP://example.org", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"http://", false},
        {"https:///etc/passwd", false},
        {" https://example.org", false},
        {"https://example.org/a b", false},
        {"https://example.org/\n--new-window", false},
        {"mailto:chef@example.org", false},
        {"", false},
    };
    testing::internal::CaptureStderr();
    for (const Case& c : cases) {
        launched.clear();
        p.openUrl(c.url);
        EXPECT_EQ(launched, c.opens ? std::vector<std::string>{c.url} : std::vector<std::string>{}) << c.url;
    }
    testing::internal::GetCapturedStderr();
}

}  // namespace
}  // namespace engine
