/*
 * Fetches web addresses on one background thread that drives libcurl's multi interface, and leaves
 * the results to be picked up on the engine's thread. A request is filled in by get(), queued for
 * the worker, run as a libcurl transfer, judged once it ends, and queued again as finished until
 * deliverOne() takes it. Addresses refused up front skip the transfer but pass through the same
 * finished queue. One mutex guards both queues and the stop flag, another guards the client's
 * settings, and the transfers under way belong to the worker thread. Stopping is final: the thread
 * is joined and not started again.
 */
#include "engine/network/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <stdexcept>
#include <string_view>
#include <thread>
#include <utility>

#include "engine/platform/platform.h"

namespace engine {

namespace {

// Anything else (file, ftp, gopher...) could read local files or reach services a game has no business with.
constexpr const char* kWebProtocols = "http,https";
constexpr const char* kSecureProtocols = "https";

struct EasyDeleter {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};

// One fetch, from get() to its completion. It is moved from queue to queue, so one thread at a
// time works on it and its fields need no lock. libcurl holds raw pointers to it and to its error
// buffer, so it lives on the heap and must stay put while the easy handle exists.
struct Request {
    std::string url;
    std::weak_ptr<void> owner;
    // Tells a request issued without an owner from one whose owner has died; lock() gives null for
    // both.
    bool hasOwner = false;
    Completion done;
    HttpLimits limits;
    bool secureOnly = false;
    std::string caBundle;

    HttpResponse response;
    bool bodyTooLarge = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    // Declared last so that it is destroyed first: the error buffer has to stay valid until the
    // handle is cleaned up.
    std::unique_ptr<CURL, EasyDeleter> easy;
};

void initialiseCurlOnce() {
    static std::once_flag once;
    // If the initialisation throws, call_once leaves the flag unset and the next call tries again.
    std::call_once(once, [] {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) throw std::runtime_error("curl_global_init failed");
    });
}

// A weak_ptr that was never bound to anything, as opposed to one whose object has gone.
bool isBound(const std::weak_ptr<void>& owner) {
    // Two weak_ptrs are equivalent when neither orders before the other. An expired one keeps its
    // control block and so still differs from the empty one, whereas expired() would be true for
    // both.
    const std::weak_ptr<void> empty;
    return owner.owner_before(empty) || empty.owner_before(owner);
}

// Write callback, run on the worker thread for each piece of body. Returning fewer bytes than were
// offered makes libcurl abort the transfer with a write error.
std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* request = static_cast<Request*>(user);
    const std::size_t bytes = size * count;
    // The body never grows past the cap, so the subtraction below cannot wrap. With a cap of 100
    // and 90 bytes held, a piece of 10 is taken and one of 11 ends the transfer.
    std::vector<std::uint8_t>& body = request->response.body;
    // Stop as soon as the cap would be passed, so a huge body never sits in memory.
    if (bytes > request->limits.maxBodyBytes - body.size()) {
        // Read by finish(), which would otherwise see only the general write error.
        request->bodyTooLarge = true;
        return 0;
    }
    // The insert throws when memory runs out, and an exception must not unwind through libcurl's C
    // frames.
    try {
        const auto* first = reinterpret_cast<const std::uint8_t*>(data);
        body.insert(body.end(), first, first + bytes);
    } catch (...) {
        return 0;
    }
    return bytes;
}

}  // namespace

struct HttpClient::Worker {
    Worker() : multi(curl_multi_init()) {
        if (multi == nullptr) throw std::runtime_error("curl_multi_init failed");
        // Started in the body, not in the initialiser list, because run() uses the mutex, the
        // condition variable and the queues at once and they are declared after the thread.
        thread = std::thread([this] { run(); });
    }

    ~Worker() {
        // The thread uses the multi handle until it is joined, so the cleanup has to come second.
        stop();
        curl_multi_cleanup(multi);
    }

    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    // Wakes the worker both ways because it may be asleep in either place: on the condition
    // variable when no transfer is active, or in curl_multi_poll when one is. After stop() the
    // request is dropped here and its completion does not run.
    void submit(std::shared_ptr<Request> request) {
        {
            std::lock_guard lock(mutex);
            if (stopping) return;
            incoming.push_back(std::move(request));
        }
        wake.notify_one();
        curl_multi_wakeup(multi);
    }

    // Called by the worker for ended transfers and directly by get() for refused addresses. The
    // count changes under the same lock as the queue, so the two agree whenever the mutex is free.
    void complete(std::shared_ptr<Request> request) {
        std::lock_guard lock(mutex);
        if (stopping) return;
        finished.push_back(std::move(request));
        finishedCount.fetch_add(1, std::memory_order_release);
    }

    std::shared_ptr<Request> takeFinished() {
        std::lock_guard lock(mutex);
        if (finished.empty()) return nullptr;
        std::shared_ptr<Request> request = std::move(finished.front());
        finished.pop_front();
        finishedCount.fetch_sub(1, std::memory_order_relaxed);
        return request;
    }

    // May be called again, as shutdown() and then the destructor do: the second time joinable() is
    // false and the queues are empty.
    void stop() {
        std::deque<std::shared_ptr<Request>> dropped;
        {
            std::lock_guard lock(mutex);
            // Set under the lock so that the worker cannot miss it between testing its wait
            // condition and falling asleep.
            stopping = true;
            dropped.swap(incoming);
        }
        wake.notify_one();
        curl_multi_wakeup(multi);
        if (thread.joinable()) thread.join();
        {
            std::lock_guard lock(mutex);
            dropped.insert(dropped.end(), std::make_move_iterator(finished.begin()),
                           std::make_move_iterator(finished.end()));
            finished.clear();
            finishedCount.store(0, std::memory_order_relaxed);
        }
        // `dropped` goes here, outside the lock, in case a completion's captures do work when destroyed.
    }

    void run() {
        std::vector<std::shared_ptr<Request>> starting;
        for (;;) {
            {
                std::unique_lock lock(mutex);
                // With transfers active this does not wait; the pause then comes from
                // curl_multi_poll below.
                if (active.empty()) wake.wait(lock, [this] { return stopping || !incoming.empty(); });
                if (stopping) break;
                starting.assign(std::make_move_iterator(incoming.begin()), std::make_move_iterator(incoming.end()));
                incoming.clear();
            }
            // Runs after the lock is released, because start() calls complete() on failure and
            // that takes the same non-recursive mutex.
            for (std::shared_ptr<Request>& request : starting) start(std::move(request));
            starting.clear();

            int running = 0;
            curl_multi_perform(multi, &running);
            collectDone();
            // Returns on socket activity, on curl_multi_wakeup, or after a second. A wakeup sent
            // before the poll begins is remembered, so a request submitted in between is not left
            // waiting.
            if (!active.empty()) curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
        // Taking a handle out of the multi handle ends its transfer on the spot.
        for (const std::shared_ptr<Request>& request : active) curl_multi_remove_handle(multi, request->easy.get());
        active.clear();
    }

    void start(std::shared_ptr<Request> request) {
        request->easy.reset(curl_easy_init());
        CURL* easy = request->easy.get();
        if (easy == nullptr) {
            fail(*request, "could not create a transfer");
            complete(std::move(request));
            return;
        }
        const HttpLimits& limits = request->limits;
        bool ok = true;
        // Once one option fails, ok stays false and the transfer is not added, so it cannot run
        // with its scheme or certificate restrictions missing.
        const auto check = [&ok](CURLcode code) { ok = ok && code == CURLE_OK; };
        check(curl_easy_setopt(easy, CURLOPT_URL, request->url.c_str()));
        const char* protocols = request->secureOnly ? kSecureProtocols : kWebProtocols;
        check(curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, protocols));
        check(curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, protocols));
        check(curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L));
        check(curl_easy_setopt(easy, CURLOPT_MAXREDIRS, static_cast<long>(limits.maxRedirects)));
        check(curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L));
        check(curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L));
        if (!request->caBundle.empty()) check(curl_easy_setopt(easy, CURLOPT_CAINFO, request->caBundle.c_str()));
        check(curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connectTimeout.count())));
        check(curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.totalTimeout.count())));
        check(curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, limits.lowSpeedBytes));
        check(curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, static_cast<long>(limits.lowSpeedTime.count())));
        // Refuses early when the server announces a body over the cap; onBody catches the rest.
        check(curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBodyBytes)));
        check(curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, onBody));
        check(curl_easy_setopt(easy, CURLOPT_WRITEDATA, request.get()));
        check(curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, request->errorBuffer));
        check(curl_easy_setopt(easy, CURLOPT_PRIVATE, request.get()));
        // Signals would reach the whole game, and time-outs work without them under the threaded resolver.
        check(curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L));
#if LIBCURL_VERSION_NUM >= 0x075700
        // Lets shutdown leave a slow name lookup behind instead of waiting for it.
        curl_easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L);
#endif
        if (!ok || curl_multi_add_handle(multi, easy) != CURLM_OK) {
            fail(*request, "could not configure the transfer");
            request->easy.reset();
            complete(std::move(request));
            return;
        }
        active.push_back(std::move(request));
    }

    void collectDone() {
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
            if (message->msg != CURLMSG_DONE) continue;
            // Copied out first, since removing the handle below invalidates the message.
            CURL* easy = message->easy_handle;
            const CURLcode result = message->data.result;
            const auto found = std::find_if(active.begin(), active.end(), [easy](const std::shared_ptr<Request>& r) {
                return r->easy.get() == easy;
            });
            if (found == active.end()) continue;
            std::shared_ptr<Request> request = std::move(*found);
            active.erase(found);
            // finish() asks the easy handle for the HTTP status, so it comes before the reset; the
            // handle must also leave the multi handle before it is destroyed.
            finish(*request, result);
            curl_multi_remove_handle(multi, easy);
            request->easy.reset();
            complete(std::move(request));
        }
    }

    static void fail(Request& request, std::string why) {
        request.response.succeeded = false;
        request.response.errorBuffer = std::move(why);
        request.response.body.clear();
    }

    static void finish(Request& request, CURLcode result) {
        HttpResponse& response = request.response;
        long code = 0;
        curl_easy_getinfo(request.easy.get(), CURLINFO_RESPONSE_CODE, &code);
        response.responseCode = code;
        // Tested first because a stop in onBody() also gives an error result, which would
        // otherwise be reported as a plain write failure. Further down, a 404 ends as not
        // succeeded with its body kept.
        if (request.bodyTooLarge || result == CURLE_FILESIZE_EXCEEDED) {
            fail(request, "body larger than " + std::to_string(request.limits.maxBodyBytes) + " bytes");
            // fail() empties the body but keeps its memory, which can be close to the cap.
            response.body.shrink_to_fit();
            response.refused = true;
        } else if (result == CURLE_UNSUPPORTED_PROTOCOL) {
            // Only a redirect can lead here: the first address was checked before the request was sent.
            fail(request, std::string("redirected to a scheme this request does not take: ") + request.errorBuffer);
            response.refused = true;
        } else if (result != CURLE_OK) {
            fail(request,
                 request.errorBuffer[0] != '\0' ? std::string(request.errorBuffer) : curl_easy_strerror(result));
        } else if (code < 200 || code > 299) {
            response.succeeded = false;
            response.errorBuffer = "HTTP status " + std::to_string(code);
        } else {
            response.succeeded = true;
        }
    }

    // Used by the worker thread alone while it runs, except for curl_multi_wakeup, which libcurl
    // allows from other threads.
    CURLM* multi = nullptr;
    std::thread thread;

    std::mutex mutex;
    std::condition_variable wake;
    // Set once and never cleared; guarded by the mutex, as are both queues.
    bool stopping = false;
    std::deque<std::shared_ptr<Request>> incoming;
    std::deque<std::shared_ptr<Request>> finished;
    // Mirrors finished.size() so an idle frame costs one atomic load.
    std::atomic<std::size_t> finishedCount{0};

    // Touched by the worker thread only.
    std::vector<std::shared_ptr<Request>> active;
};

HttpClient::HttpClient() {
    // Has to precede the Worker, whose constructor already creates a libcurl handle.
    initialiseCurlOnce();
    if (const char* bundle = std::getenv("SSL_CERT_FILE")) environmentCaBundle_ = bundle;
    worker_ = std::make_unique<Worker>();
}

HttpClient::~HttpClient() { shutdown(); }

void HttpClient::get(std::string url, std::string tag, std::weak_ptr<void> owner, Completion done,
                     RequestOptions options) {
    auto request = std::make_shared<Request>();
    request->secureOnly = options.secureOnly;
    // Tested before the owner is moved from, which would leave it looking unbound.
    request->hasOwner = isBound(owner);
    request->owner = std::move(owner);
    request->done = std::move(done);
    request->response.tag = std::move(tag);
    {
        std::lock_guard lock(settingsMutex_);
        request->limits = limits_;
        if (options.maxBodyBytes != 0)
            request->limits.maxBodyBytes = std::min(request->limits.maxBodyBytes, options.maxBodyBytes);
        // A bundle set by the game wins over the environment's; if both are empty, start() leaves
        // libcurl's default in place.
        request->caBundle = caBundle_.empty() ? environmentCaBundle_ : caBundle_;
    }
    if (!isWebUrl(url, options.secureOnly)) {
        Worker::fail(*request, std::string(options.secureOnly ? "only https" : "only http and https") +
                                   " URLs are fetched: " + url);
        request->response.refused = true;
        pending_.fetch_add(1, std::memory_order_acq_rel);
        // Goes through the finished queue so that the completion runs from deliverOne() and not
        // inside this call.
        worker_->complete(std::move(request));
        return;
    }
    request->url = std::move(url);
    // Counted before the hand-over: the request could otherwise be delivered first, and
    // subtracting from zero would wrap the unsigned count.
    pending_.fetch_add(1, std::memory_order_acq_rel);
    worker_->submit(std::move(request));
}

void HttpClient::deliverOne() {
    if (worker_->finishedCount.load(std::memory_order_acquire) == 0) return;
    while (std::shared_ptr<Request> request = worker_->takeFinished()) {
        pending_.fetch_sub(1, std::memory_order_acq_rel);
        // Holding the owner keeps it alive for as long as its completion runs.
        const std::shared_ptr<void> owner = request->owner.lock();
        // Expired owners do not use up the call. With three requests finished and the first two
        // owners gone, both are dropped and the third is delivered.
        if (request->hasOwner && !owner) continue;
        if (request->done) request->done(request->response);
        return;
    }
}

std::size_t HttpClient::readyCount() const { return worker_->finishedCount.load(std::memory_order_acquire); }

void HttpClient::shutdown() {
    worker_->stop();
    pending_.store(0, std::memory_order_release);
}

void HttpClient::setCaBundle(std::string path) {
    std::lock_guard lock(settingsMutex_);
    caBundle_ = std::move(path);
}

void HttpClient::setLimits(const HttpLimits& limits) {
    std::lock_guard lock(settingsMutex_);
    limits_ = limits;
}

void HttpClient::setTimeouts(std::chrono::milliseconds connect, std::chrono::milliseconds total) {
    // Both values change under one lock, so a request cannot pick up a new connect time-out with
    // an old total.
    std::lock_guard lock(settingsMutex_);
    limits_.connectTimeout = connect;
    limits_.totalTimeout = total;
}

void HttpClient::setMaxBodyBytes(std::size_t bytes) {
    std::lock_guard lock(settingsMutex_);
    limits_.maxBodyBytes = bytes;
}

HttpLimits HttpClient::limits() const {
    std::lock_guard lock(settingsMutex_);
    return limits_;
}

HttpClient& http() {
    static HttpClient client;
    return client;
}

}  // namespace engine
