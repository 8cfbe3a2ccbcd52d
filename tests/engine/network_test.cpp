/*
 * Runs HttpClient against local HTTPS servers and checks results, redirects, delivery and
 * shutdown. A request has two halves: get() hands it over and readyCount() rises once it has
 * finished, then deliverOne() runs its completion on the calling thread. Tests therefore wait with
 * waitForReady() before they deliver. The servers are started once and shared by the suite, so hit
 * counts carry over from test to test and are compared with a value read beforehand, while each
 * test has a client of its own.
 */
#include "engine/network/http_client.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/https_server.h"

namespace {

using engine::HttpClient;
using engine::HttpResponse;
using testing_support::HttpsReply;
using testing_support::HttpsServer;
using namespace std::chrono_literals;

// Ties the cap set on the client to the pages served: 64 bytes just fit, and the "over" pages have
// 65.
constexpr std::size_t kSmallCap = 64;
// A hang guard for waits on the worker, far beyond what loopback needs.
constexpr auto kPatience = 5s;

// Builds the string from the iterator range, so zero bytes in a body are kept too.
std::string text(const std::vector<std::uint8_t>& body) { return {body.begin(), body.end()}; }

// Accepts either word, since the wording of a TLS failure depends on which check failed.
bool mentionsTls(const std::string& error) {
    return error.find("SSL") != std::string::npos || error.find("certificate") != std::string::npos;
}

// Waits until `count` requests have finished on the worker side, without delivering any.
bool waitForReady(const HttpClient& client, std::size_t count) {
    // The steady clock is not moved by changes of the system time, so the wait can be neither cut
    // short nor stretched.
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    // The count is a lower bound on everything finished and undelivered, including requests made
    // before this call.
    while (client.readyCount() < count) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// Fetches `url` and delivers its completion.
HttpResponse fetch(HttpClient& client, const std::string& url) {
    // The client drops completions whose owner is gone, so this one has to live until deliverOne()
    // below has returned.
    auto owner = std::make_shared<int>(0);
    // Stays empty until the completion runs, which tells "never delivered" from a response with
    // default values.
    std::optional<HttpResponse> got;
    client.get(url, "fetch", owner, [&got](const HttpResponse& r) { got = r; });
    // The client must have no other request pending here; otherwise the one counted and delivered
    // could be that other one.
    EXPECT_TRUE(waitForReady(client, 1)) << url << " never finished";
    client.deliverOne();
    EXPECT_TRUE(got.has_value()) << url << " was not delivered";
    // The checks above have already recorded a failure if nothing came; the empty response merely
    // lets the caller carry on.
    return got.value_or(HttpResponse{});
}

// Sets or clears an environment variable for one scope.
class ScopedEnv {
public:
    // A null value clears the variable. The name is kept as a pointer and used again in the
    // destructor, so it must outlive this object, as a literal does.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // Copied into a string at once, because the setenv() below may invalidate what getenv()
        // returned.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value != nullptr)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        // A variable that was not set before is removed again, which is not the same as leaving it
        // empty.
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }
    // A copy would restore the variable a second time, perhaps after another scope had changed it.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

class HttpClientTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        server_ = std::make_unique<HttpsServer>();
        HttpsServer& s = *server_;
        s.serve("/hello", HttpsReply::page("hello"));
        s.serve("/created", HttpsReply::page("made", 201));
        s.serve("/missing", HttpsReply::page("no such page", 404));
        s.serve("/broken", HttpsReply::page("oops", 500));
        // Each size is served twice, plain and in chunks, because a chunked reply does not
        // announce its length and the cap can then only be noticed while the body arrives.
        s.serve("/cap", HttpsReply::page(std::string(kSmallCap, 'x')));
        s.serve("/cap-chunked", HttpsReply::chunks(std::string(kSmallCap, 'x')));
        s.serve("/over-cap", HttpsReply::page(std::string(kSmallCap + 1, 'x')));
        s.serve("/over-cap-chunked", HttpsReply::chunks(std::string(kSmallCap + 1, 'x')));
        s.serve("/to-hello", HttpsReply::redirect("/hello"));
        // Three redirects in a row, 3 to 2 to 1 to /hello, each with a different status code.
        s.serve("/hops/3", HttpsReply::redirect("/hops/2", 302));
        s.serve("/hops/2", HttpsReply::redirect("/hops/1", 301));
        s.serve("/hops/1", HttpsReply::redirect("/hello", 307));
        // Redirects to itself, so only a limit on the number of redirects ends it.
        s.serve("/loop", HttpsReply::redirect("/loop"));
        // Port 1 is closed, so a client that wrongly followed this would fail to connect rather than hang.
        s.serve("/to-ftp", HttpsReply::redirect("ftp://127.0.0.1:1/recipes.txt"));
        s.serve("/to-file", HttpsReply::redirect("file:///etc/hosts"));
        // Sends a few bytes and then holds the reply for 20 s, far longer than the limits of the
        // tests that use it.
        s.serve("/stall", HttpsReply::stalled("first bite", 20s));
        s.start();

        // The certificate of this server names a host under the reserved .invalid domain, so it
        // does not match the address the client connects to, even when the certificate itself is
        // trusted.
        otherHostServer_ = std::make_unique<HttpsServer>(std::vector<std::string>{"elsewhere.invalid"});
        otherHostServer_->serve("/hello", HttpsReply::page("hello"));
        otherHostServer_->start();
    }

    static void TearDownTestSuite() {
        server_.reset();
        otherHostServer_.reset();
    }

    // Without this bundle the requests to the test server would fail in the TLS handshake, as the
    // "not trusted" case below shows.
    void SetUp() override { client_.setCaBundle(server_->certPath().string()); }

    static std::string url(const std::string& path) { return server_->url(path); }

    static std::unique_ptr<HttpsServer> server_;
    static std::unique_ptr<HttpsServer> otherHostServer_;
    HttpClient client_;
};

std::unique_ptr<HttpsServer> HttpClientTest::server_;
std::unique_ptr<HttpsServer> HttpClientTest::otherHostServer_;

// --- Outcome of a single request ---

TEST_F(HttpClientTest, StatusDecidesSuccessAndBodyIsKept) {
    struct Case {
        const char* path;
        bool succeeded;
        long code;
        const char* body;
    };
    // A 404 or 500 is a complete transfer, so its code and body are kept although the request
    // counts as failed.
    const Case cases[] = {
        {"/hello", true, 200, "hello"},
        {"/created", true, 201, "made"},
        {"/missing", false, 404, "no such page"},
        {"/broken", false, 500, "oops"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const HttpResponse r = fetch(client_, url(c.path));
        EXPECT_EQ(r.succeeded, c.succeeded);
        EXPECT_EQ(r.responseCode, c.code);
        EXPECT_EQ(text(r.body), c.body);
        // The error text is empty exactly when the request succeeded, so a plain 404 must carry
        // one as well.
        EXPECT_EQ(r.errorBuffer.empty(), c.succeeded) << r.errorBuffer;
        EXPECT_EQ(r.tag, "fetch");
    }
}

TEST_F(HttpClientTest, CertificateMustBeTrustedAndNameTheHost) {
    enum class Trust { SetCaBundle, SslCertFile, Nothing };
    struct Case {
        const char* name;
        Trust trust;
        bool otherHost;
        bool succeeds;
    };
    const Case cases[] = {
        {"trusted through setCaBundle", Trust::SetCaBundle, false, true},
        {"trusted through SSL_CERT_FILE", Trust::SslCertFile, false, true},
        {"not trusted", Trust::Nothing, false, false},
        {"trusted but issued for another host", Trust::SetCaBundle, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HttpsServer& server = c.otherHost ? *otherHostServer_ : *server_;
        const std::string cert = server.certPath().string();
        // The client reads the variable when it is made.
        ScopedEnv env("SSL_CERT_FILE", c.trust == Trust::SslCertFile ? cert.c_str() : nullptr);
        // A new client for each case, since client_ already trusts the server through SetUp(). It
        // is made while env is in force, and a null value there clears any SSL_CERT_FILE set
        // outside the test.
        HttpClient client;
        if (c.trust == Trust::SetCaBundle) client.setCaBundle(cert);

        const HttpResponse r = fetch(client, server.url("/hello"));
        EXPECT_EQ(r.succeeded, c.succeeds) << r.errorBuffer;
        if (c.succeeds) {
            EXPECT_EQ(text(r.body), "hello");
        } else {
            // The failure has to come from TLS and not from, say, a refused connection, and no
            // body may arrive before the handshake is done.
            EXPECT_TRUE(mentionsTls(r.errorBuffer)) << r.errorBuffer;
            EXPECT_TRUE(r.body.empty());
        }
    }
}

TEST_F(HttpClientTest, BodyOverTheCapFailsWithOrWithoutALength) {
    struct Case {
        const char* path;
        bool succeeds;
    };
    const Case cases[] = {
        {"/cap", true},
        {"/cap-chunked", true},
        {"/over-cap", false},
        {"/over-cap-chunked", false},
    };
    client_.setMaxBodyBytes(kSmallCap);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const HttpResponse r = fetch(client_, url(c.path));
        EXPECT_EQ(r.succeeded, c.succeeds) << r.errorBuffer;
        // A body over the cap is dropped whole: 65 bytes leave 0, not the first 64.
        EXPECT_EQ(r.body.size(), c.succeeds ? kSmallCap : 0u);
    }
}

TEST_F(HttpClientTest, TransferOverTheTimeLimitFails) {
    client_.setTimeouts(2s, 200ms);
    // The reply begins and then stalls, so a limit on connecting alone would not end this request.
    const HttpResponse r = fetch(client_, url("/stall"));
    EXPECT_FALSE(r.succeeded);
    EXPECT_NE(r.errorBuffer.find("timed out"), std::string::npos) << r.errorBuffer;
}

// --- Where a request may go ---

TEST_F(HttpClientTest, RedirectsAreFollowedOnlyToHttpAndOnlyAFewTimes) {
    struct Case {
        const char* path;
        bool succeeds;
        // A word the error must contain, showing why it failed.
        const char* errorMentions;
    };
    const Case cases[] = {
        {"/to-hello", true, ""},   {"/hops/3", true, ""},       {"/loop", false, "redirect"},
        {"/to-ftp", false, "ftp"}, {"/to-file", false, "file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const HttpResponse r = fetch(client_, url(c.path));
        EXPECT_EQ(r.succeeded, c.succeeds) << r.errorBuffer;
        if (c.succeeds) {
            EXPECT_EQ(text(r.body), "hello");
        }
        // Successful rows have an empty word, which find() reports at position 0, so this check
        // passes for them.
        EXPECT_NE(r.errorBuffer.find(c.errorMentions), std::string::npos) << r.errorBuffer;
    }
}

TEST_F(HttpClientTest, OtherSchemesFailWithoutReachingTheWorker) {
    const std::string urls[] = {
        "ftp://127.0.0.1:" + std::to_string(server_->port()) + "/hello",
        "file:///etc/hosts",
        "gopher://127.0.0.1:" + std::to_string(server_->port()) + "/",
        "127.0.0.1:" + std::to_string(server_->port()) + "/hello",
    };
    // Other tests fetch /hello from the same server, so only the difference counts.
    const int helloHits = server_->hits("/hello");
    for (const std::string& u : urls) {
        SCOPED_TRACE(u);
        std::optional<HttpResponse> got;
        // No owner is given, so the completion cannot be dropped for want of one.
        client_.get(u, "odd", {}, [&got](const HttpResponse& r) { got = r; });
        // Refused on the spot: already finished, with no transfer started.
        EXPECT_EQ(client_.readyCount(), 1u);
        client_.deliverOne();
        ASSERT_TRUE(got.has_value());
        EXPECT_FALSE(got->succeeded);
        // No server answered, so there is no status code to report.
        EXPECT_EQ(got->responseCode, 0);
        EXPECT_EQ(got->tag, "odd");
    }
    EXPECT_EQ(server_->hits("/hello"), helloHits);
}

// --- Delivery on the engine's thread ---

TEST_F(HttpClientTest, OwnerDecidesWhetherTheCompletionRuns) {
    enum class Owner { Alive, Expired, None };
    struct Case {
        const char* name;
        Owner owner;
        bool runs;
    };
    const Case cases[] = {
        {"owner alive", Owner::Alive, true},
        {"owner gone", Owner::Expired, false},
        {"no owner given", Owner::None, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto owner = std::make_shared<int>(0);
        // An empty weak_ptr and one whose object is gone both say expired(), yet the first must
        // let the completion run and the second must drop it. The client has to tell them apart.
        std::weak_ptr<void> weakOwner;
        if (c.owner != Owner::None) weakOwner = owner;
        auto captured = std::make_shared<int>(0);
        const std::weak_ptr<int> capturedWatch = captured;
        bool ran = false;
        client_.get(url("/hello"), "owned", weakOwner, [&ran, captured](const HttpResponse&) { ran = true; });
        // From here the completion holds the only reference, so capturedWatch expires just when
        // the client destroys the completion.
        captured.reset();
        // The owner may go before or after the transfer finishes; the completion must be dropped
        // either way.
        if (c.owner == Owner::Expired) owner.reset();

        ASSERT_TRUE(waitForReady(client_, 1));
        client_.deliverOne();
        EXPECT_EQ(ran, c.runs);
        EXPECT_EQ(client_.readyCount(), 0u);
        // Run or dropped, the request and what its completion holds are let go.
        EXPECT_TRUE(capturedWatch.expired());
    }
}

TEST_F(HttpClientTest, EachDeliverOneRunsExactlyOneCompletionOnTheCallingThread) {
    auto owner = std::make_shared<int>(0);
    std::vector<std::string> ran;
    std::vector<std::thread::id> threads;
    for (const char* tag : {"a", "b", "c"}) {
        client_.get(url("/hello"), tag, owner, [&](const HttpResponse& r) {
            // The vectors need no lock, because completions run on the thread that calls
            // deliverOne(); the last loop of the test checks this.
            ran.push_back(r.tag);
            threads.push_back(std::this_thread::get_id());
        });
    }
    ASSERT_TRUE(waitForReady(client_, 3));
    EXPECT_TRUE(ran.empty()) << "completions ran before deliverOne";

    for (std::size_t call = 1; call <= 3; ++call) {
        client_.deliverOne();
        EXPECT_EQ(ran.size(), call);
    }
    // With nothing left to deliver, the call does nothing.
    client_.deliverOne();
    EXPECT_EQ(ran.size(), 3u);

    // Three requests may finish in any order, so the tags are sorted before they are compared.
    std::sort(ran.begin(), ran.end());
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "b", "c"}));
    for (std::thread::id id : threads) EXPECT_EQ(id, std::this_thread::get_id());
}

TEST_F(HttpClientTest, DroppedCompletionDoesNotUseUpTheCall) {
    auto gone = std::make_shared<int>(0);
    auto alive = std::make_shared<int>(0);
    bool goneRan = false;
    bool aliveRan = false;
    client_.get(url("/hello"), "gone", gone, [&goneRan](const HttpResponse&) { goneRan = true; });
    client_.get(url("/hello"), "alive", alive, [&aliveRan](const HttpResponse&) { aliveRan = true; });
    gone.reset();
    ASSERT_TRUE(waitForReady(client_, 2));

    // One call is enough whichever request finished first: if the ownerless one is in front, it is
    // passed over and the next completion runs.
    client_.deliverOne();
    EXPECT_TRUE(aliveRan);
    EXPECT_FALSE(goneRan);
}

// --- Quitting ---

TEST_F(HttpClientTest, ShutdownAbortsATransferInProgress) {
    const int stallHits = server_->hits("/stall");
    bool ran = false;
    client_.get(url("/stall"), "stall", {}, [&ran](const HttpResponse&) { ran = true; });
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    // readyCount() cannot help here, since the request does not finish. The hit count shows that
    // the server has it, so shutdown() really meets a running transfer.
    while (server_->hits("/stall") == stallHits && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    ASSERT_GT(server_->hits("/stall"), stallHits) << "the request never reached the server";

    const auto before = std::chrono::steady_clock::now();
    client_.shutdown();
    // The server holds the reply for 20 s; this only guards against waiting for it.
    EXPECT_LT(std::chrono::steady_clock::now() - before, 5s);

    // The aborted transfer is dropped and not delivered as a failure.
    client_.deliverOne();
    EXPECT_FALSE(ran);
    EXPECT_EQ(client_.readyCount(), 0u);
}

TEST_F(HttpClientTest, ShutdownDropsUndeliveredCompletionsAndLaterRequests) {
    bool ran = false;
    client_.get(url("/hello"), "early", {}, [&ran](const HttpResponse&) { ran = true; });
    ASSERT_TRUE(waitForReady(client_, 1));
    client_.shutdown();
    client_.get(url("/hello"), "late", {}, [&ran](const HttpResponse&) { ran = true; });
    // A refused scheme normally becomes ready inside get(), without a transfer; after shutdown
    // that shortcut must not queue anything either.
    client_.get("ftp://127.0.0.1/", "late", {}, [&ran](const HttpResponse&) { ran = true; });

    client_.deliverOne();
    client_.deliverOne();
    EXPECT_FALSE(ran);
    EXPECT_EQ(client_.readyCount(), 0u);
}

}  // namespace
