#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/background.h"
#include "engine/network/http_client.h"
#include "engine/storage/files.h"
#include "popups/web_document.h"
#include "screens/screen_test_support.h"
#include "support/https_server.h"

namespace web_test {

// The whole bytes of a built picture, to serve as a web picture.
inline std::string builtPicture(const std::string& name) {
    std::ifstream in(std::string(GLEAMPLATE_BUILT_ASSETS) + "/" + name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The game online, talking to a cross-promotion service on loopback.
class WebTest : public screens_test::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        java->online = true;
    }
    void TearDown() override {
        gleamplate::web_document::setHostOverride("");
        engine::http().setCaBundle("");
        ScreenTest::TearDown();
    }
    // Starts `server` (its replies set) and points the game at it, trusting it and the already started
    // `others` (which serve the pictures, since a document can only name a server that listens).
    void use(testing_support::HttpsServer& server, std::vector<const testing_support::HttpsServer*> others = {}) {
        server.start();
        gleamplate::web_document::setHostOverride("127.0.0.1:" + std::to_string(server.port()));
        others.push_back(&server);
        const std::string bundle = engine::files().writableDir() + "test-ca.pem";
        std::ofstream out(bundle, std::ios::binary);
        for (const auto* s : others) {
            std::ifstream in(s->certPath(), std::ios::binary);
            out << in.rdbuf() << "\n";
        }
        out.close();
        engine::http().setCaBundle(bundle);
    }
    // The address of `path` on `server` as a document would name it.
    static std::string address(const testing_support::HttpsServer& server, const std::string& path) {
        return server.url(path);
    }
    // Runs frames until `condition` holds, waiting for the network while no answer is ready; false when the
    // answers never bring it about.
    bool settle(const std::function<bool()>& condition, int frames = 4000) {
        for (int i = 0; i < frames; ++i) {
            if (condition()) return true;
            if (engine::http().readyCount() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            runFrames(1);
        }
        return condition();
    }
    // Runs frames until every request sent has been answered and every answer handled, the saving and reading
    // in the background included.
    bool settleNetwork() {
        // An answer handled may send the next request (a document its pictures, an icon the next icon).
        for (int round = 0; round < 50; ++round) {
            if (!settle([] { return engine::http().pendingCount() == 0; })) return false;
            engine::finishBackgroundWork();
            runFrames(2);
            if (engine::http().pendingCount() == 0) return true;
        }
        return false;
    }
    // Waits, without running a frame, until an answer is ready to be handed over.
    static bool answerReady() {
        for (int i = 0; i < 5000 && engine::http().readyCount() == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return engine::http().readyCount() > 0;
    }
    static std::string writable(const std::string& name) { return engine::files().writableDir() + name; }
    static void writeFile(const std::string& name, const std::string& bytes) {
        std::ofstream(writable(name), std::ios::binary) << bytes;
    }
};

}  // namespace web_test
