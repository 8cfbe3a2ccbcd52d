#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

struct HttpResponse {
    bool succeeded = false;
    // The last HTTP status seen, or 0 when no response arrived.
    long responseCode = 0;
    // Why the request failed; empty when it succeeded.
    std::string errorBuffer;
    // The body as received; also kept for error statuses so callers can inspect it.
    std::vector<std::uint8_t> body;
    std::string tag;
    // The request failed because the answer broke one of its bounds (a body over its cap, a scheme it does not
    // take, also after a redirect) rather than for want of an answer.
    bool refused = false;
};

using Completion = std::function<void(const HttpResponse&)>;

// Limits applied to each request; a request keeps the limits that were set when it was issued.
struct HttpLimits {
    std::chrono::milliseconds connectTimeout{10'000};
    std::chrono::milliseconds totalTimeout{30'000};
    // A transfer slower than lowSpeedBytes per second for lowSpeedTime is given up.
    long lowSpeedBytes = 16;
    std::chrono::seconds lowSpeedTime{10};
    std::size_t maxBodyBytes = 16 * 1024 * 1024;
    int maxRedirects = 5;
};

// What a single request takes, on top of the client's limits.
struct RequestOptions {
    // The largest body taken for this request; 0 keeps the client's cap, and a larger value is held to it.
    std::size_t maxBodyBytes = 0;
    // Only https, also where a redirect leads: a document must not arrive in the clear.
    bool secureOnly = false;
};

// Fetches http and https URLs on a worker thread and hands the results back on the engine's thread, one per
// deliverOne() call, so game code never sees a callback from another thread.
class HttpClient {
public:
    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Starts fetching `url`; `done` later runs from deliverOne() unless `owner` has expired by then. An empty
    // `owner` (never bound to an object) means the completion always runs.
    void get(std::string url, std::string tag, std::weak_ptr<void> owner, Completion done, RequestOptions options = {});

    // Runs at most one finished completion; called once a frame on the engine's thread.
    void deliverOne();
    // Finished requests waiting for deliverOne().
    std::size_t readyCount() const;
    // Requests sent whose completion has not yet run or been dropped.
    std::size_t pendingCount() const { return pending_.load(std::memory_order_acquire); }

    // Aborts transfers in progress, stops the worker and drops completions not yet delivered. Later get() calls
    // are dropped too.
    void shutdown();

    // Trusts only the certificates in `path` for requests issued afterwards; empty restores the default.
    void setCaBundle(std::string path);
    // Replaces the limits for requests issued afterwards.
    void setLimits(const HttpLimits& limits);
    // Sets the connect and whole-transfer time-outs for requests issued afterwards.
    void setTimeouts(std::chrono::milliseconds connect, std::chrono::milliseconds total);
    // Sets the largest body accepted, for requests issued afterwards.
    void setMaxBodyBytes(std::size_t bytes);
    // The limits new requests will get.
    HttpLimits limits() const;

private:
    struct Worker;

    mutable std::mutex settingsMutex_;
    HttpLimits limits_;
    std::string caBundle_;
    // The bundle named by SSL_CERT_FILE, read once so the worker never touches the environment.
    std::string environmentCaBundle_;
    std::unique_ptr<Worker> worker_;
    std::atomic<std::size_t> pending_{0};
};

// The game's shared client, made on first use.
HttpClient& http();

}  // namespace engine
