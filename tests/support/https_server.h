#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

// What the server answers on one path.
struct HttpsReply {
    int status = 200;
    std::string body;
    // Sent as the Location header, for redirects.
    std::string location;
    // Sends the body as chunks without a length, so the client cannot tell its size up front.
    bool chunked = false;
    // After sending the body, waits this long (or until the server stops) before ending the response.
    std::chrono::milliseconds stall{0};

    // A plain reply with `body`.
    static HttpsReply page(std::string body, int status = 200) {
        HttpsReply reply;
        reply.status = status;
        reply.body = std::move(body);
        return reply;
    }
    // A redirect to `location`.
    static HttpsReply redirect(std::string location, int status = 302) {
        HttpsReply reply;
        reply.status = status;
        reply.location = std::move(location);
        return reply;
    }
    // `body` sent in chunks, with no length.
    static HttpsReply chunks(std::string body) {
        HttpsReply reply = page(std::move(body));
        reply.chunked = true;
        return reply;
    }
    // `body`, then a wait of `duration` before the reply ends.
    static HttpsReply stalled(std::string body, std::chrono::milliseconds duration) {
        HttpsReply reply = chunks(std::move(body));
        reply.stall = duration;
        return reply;
    }
};

// An HTTPS server on 127.0.0.1 with a throw-away self-signed certificate made at start-up, for tests that need a
// real TLS peer without leaving the machine.
class HttpsServer {
public:
    enum class Transport { Tls, Cleartext };

    // Makes a certificate valid for `hostNames` (names or IP addresses); the server is not yet listening. A
    // cleartext server speaks plain http, for tests of what must not be taken in the clear.
    explicit HttpsServer(std::vector<std::string> hostNames = {"127.0.0.1", "localhost"},
                         Transport transport = Transport::Tls);
    ~HttpsServer();
    HttpsServer(const HttpsServer&) = delete;
    HttpsServer& operator=(const HttpsServer&) = delete;

    // Answers GET `path` with `reply`; only before start().
    void serve(std::string path, HttpsReply reply);
    // Starts listening on a free port.
    void start();

    // The https (or, in the clear, http) URL of `path` on this server.
    std::string url(const std::string& path) const;
    // The port it listens on, once started.
    int port() const;
    // The PEM certificate a client must trust to talk to this server.
    const std::filesystem::path& certPath() const;
    // How many requests for `path` have reached a handler.
    int hits(const std::string& path) const;
    // Ends the wait of every stalled reply now, and of every later one at once, so that a test can hold an answer
    // back for as long as it needs.
    void releaseStalls();

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace testing_support
