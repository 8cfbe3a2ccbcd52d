/*
 * Runs a small web server on loopback, over TLS with a certificate made on the spot or in clear
 * text, and counts the requests for each path. Construction writes the key and certificate to a
 * temporary directory and loads them; routes are added next, and only then is the server started
 * on a thread of its own. Handlers run on the server library's threads and share the state with
 * the test, so the counts and the stall flags are guarded by one mutex. Destruction wakes stalled
 * replies, stops the server, joins the thread and deletes the directory.
 */
#include "support/https_server.h"

// The server library is prebuilt; its header must see the same options it was built with, which its package
// configuration supplies.
#ifndef CPPHTTPLIB_OPENSSL_SUPPORT
#error "build the test support with the cpp-httplib package flags"
#endif
#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace testing_support {

namespace {

struct KeyDeleter {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertDeleter {
    void operator()(X509* cert) const { X509_free(cert); }
};
// A unique_ptr does not call its deleter on null, so a failed fopen never reaches fclose.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

void require(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string("test HTTPS server: ") + what);
}

// The certificate stands as both issuer and subject, as fits a self-signed one. Its public key
// must be set before this is called, since the key identifier is a hash of it. Adding stores a
// copy, so the extension is freed here.
void addExtension(X509* cert, int nid, const std::string& value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str());
    require(ext != nullptr, "bad certificate extension");
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

// Digits and dots alone count as IPv4 and a colon marks IPv6, while "localhost" is neither. The
// difference matters because clients look up addresses and names in different kinds of entry.
bool isIpAddress(const std::string& name) {
    return name.find_first_not_of("0123456789.") == std::string::npos || name.find(':') != std::string::npos;
}

// Writes a fresh key and a self-signed certificate naming `hostNames` into `dir`.
void writeCertificate(const std::filesystem::path& dir, const std::vector<std::string>& hostNames) {
    // An EC key is made in milliseconds, where RSA would slow every test run down.
    std::unique_ptr<EVP_PKEY, KeyDeleter> key(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
    require(key != nullptr, "key generation failed");

    std::unique_ptr<X509, CertDeleter> cert(X509_new());
    require(cert != nullptr, "X509_new failed");
    // The field counts from zero, so 2 means version 3, the one that allows extensions.
    X509_set_version(cert.get(), 2);
    unsigned char serial[8] = {};
    RAND_bytes(serial, sizeof serial);
    // Clearing the top bit keeps the serial number positive within its eight bytes.
    serial[0] &= 0x7f;
    BIGNUM* serialNumber = BN_bin2bn(serial, sizeof serial, nullptr);
    BN_to_ASN1_INTEGER(serialNumber, X509_get_serialNumber(cert.get()));
    BN_free(serialNumber);
    // Starting an hour in the past keeps the certificate valid for a clock that runs slightly
    // behind; it ends a day from now.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 24 * 3600);
    X509_set_pubkey(cert.get(), key.get());

    X509_NAME* name = X509_get_subject_name(cert.get());
    const std::string commonName = hostNames.empty() ? std::string("test") : hostNames.front();
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName.c_str()), -1,
                               -1, 0);
    X509_set_issuer_name(cert.get(), name);

    std::string altNames;
    // Hosts "a.test" and "b.test" give "DNS:a.test,DNS:b.test". An empty list leaves the extension
    // out, and the common name is then "test".
    for (const std::string& host : hostNames) {
        if (!altNames.empty()) altNames += ',';
        altNames += (isIpAddress(host) ? "IP:" : "DNS:") + host;
    }
    if (!altNames.empty()) addExtension(cert.get(), NID_subject_alt_name, altNames);
    addExtension(cert.get(), NID_basic_constraints, "critical,CA:TRUE");
    addExtension(cert.get(), NID_subject_key_identifier, "hash");
    // The signature covers the fields and extensions above, so it must come after the last of
    // them.
    require(X509_sign(cert.get(), key.get(), EVP_sha256()) > 0, "signing failed");

    // Both files are closed, and so flushed, when this function returns, which is before the
    // constructor lets the server load them.
    std::unique_ptr<std::FILE, FileCloser> certFile(std::fopen((dir / "cert.pem").c_str(), "w"));
    require(certFile && PEM_write_X509(certFile.get(), cert.get()) == 1, "cannot write the certificate");
    std::unique_ptr<std::FILE, FileCloser> keyFile(std::fopen((dir / "key.pem").c_str(), "w"));
    require(keyFile && PEM_write_PrivateKey(keyFile.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) == 1,
            "cannot write the key");
}

// mkdtemp replaces the X's in place, so the string that it was given holds the real name
// afterwards.
std::filesystem::path makeTempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "gleamplate-https-XXXXXX").string();
    require(mkdtemp(pattern.data()) != nullptr, "cannot make a temporary directory");
    return pattern;
}

}  // namespace

struct HttpsServer::State {
    std::filesystem::path dir;
    std::filesystem::path cert;
    std::unique_ptr<httplib::Server> server;
    bool cleartext = false;
    std::thread thread;
    int port = -1;

    // Guards `stopping`, `released` and `hits`. Neither flag goes back to false, so once one is
    // set, later stalls end at once.
    mutable std::mutex mutex;
    std::condition_variable stopped;
    bool stopping = false;
    bool released = false;
    std::map<std::string, int> hits;

    // Sleeps for `duration`, but wakes early when the server is being torn down so stalled replies never hold
    // up the end of a test run, or when the test releases them.
    void stall(std::chrono::milliseconds duration) {
        // The condition is tested under the lock before sleeping, so a flag set just before the
        // wait is not missed.
        std::unique_lock lock(mutex);
        stopped.wait_for(lock, duration, [this] { return stopping || released; });
    }
};

HttpsServer::HttpsServer(std::vector<std::string> hostNames, Transport transport) : state_(std::make_unique<State>()) {
    state_->dir = makeTempDir();
    state_->cert = state_->dir / "cert.pem";
    writeCertificate(state_->dir, hostNames);
    const std::string keyPath = (state_->dir / "key.pem").string();
    state_->cleartext = transport == Transport::Cleartext;
    if (state_->cleartext)
        state_->server = std::make_unique<httplib::Server>();
    else
        state_->server = std::make_unique<httplib::SSLServer>(state_->cert.c_str(), keyPath.c_str());
    require(state_->server->is_valid(), "cannot load the certificate");
    // Idle keep-alive connections would otherwise hold the server's threads for seconds at shut-down.
    state_->server->set_keep_alive_timeout(1);
    // Small replies would otherwise wait on delayed acknowledgements, tens of milliseconds each.
    state_->server->set_tcp_nodelay(true);
}

HttpsServer::~HttpsServer() {
    {
        // The flag must be set and the sleepers woken before the join, because the server thread
        // waits for its running handlers, and a stalled one would hold it for its full duration.
        std::lock_guard lock(state_->mutex);
        state_->stopping = true;
    }
    state_->stopped.notify_all();
    state_->server->stop();
    if (state_->thread.joinable()) state_->thread.join();
    // Taking an error code keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(state_->dir, ignored);
}

void HttpsServer::serve(std::string path, HttpsReply reply) {
    require(!state_->thread.joinable(), "routes must be added before start()");
    // The handlers keep this bare pointer; it stays valid because the destructor joins the server
    // thread before the state is freed.
    State* state = state_.get();
    state->hits[path] = 0;
    state->server->Get(path, [state, path, reply](const httplib::Request&, httplib::Response& res) {
        {
            // The request is counted before its reply is sent, so a test can see the hit while the
            // reply is still stalled.
            std::lock_guard lock(state->mutex);
            ++state->hits[path];
        }
        res.status = reply.status;
        if (!reply.location.empty()) res.set_header("Location", reply.location);
        if (!reply.chunked && reply.stall.count() == 0) {
            res.set_content(reply.body, "text/plain");
            return;
        }
        // The body goes out first and the stall follows, so the client has the data but not the
        // end of the reply. The provider runs after the handler has returned, hence its own copy
        // of `reply`. Returning false, when the client can no longer be written to, gives the
        // reply up.
        res.set_chunked_content_provider("text/plain", [state, reply](std::size_t, httplib::DataSink& sink) {
            if (!reply.body.empty() && !sink.write(reply.body.data(), reply.body.size())) return false;
            state->stall(reply.stall);
            sink.done();
            return true;
        });
    });
}

void HttpsServer::start() {
    require(!state_->thread.joinable(), "already started");
    // The system picks a free port, so servers in parallel test runs do not collide.
    state_->port = state_->server->bind_to_any_port("127.0.0.1");
    require(state_->port > 0, "cannot bind to loopback");
    // The socket is already listening, so clients may connect before the accept loop runs.
    state_->thread = std::thread([server = state_->server.get()] { server->listen_after_bind(); });
}

void HttpsServer::releaseStalls() {
    {
        std::lock_guard lock(state_->mutex);
        state_->released = true;
    }
    state_->stopped.notify_all();
}

// The port is -1 until the server has started, so a usable URL exists only after that; `path` has
// to bring its leading slash.
std::string HttpsServer::url(const std::string& path) const {
    return (state_->cleartext ? "http://127.0.0.1:" : "https://127.0.0.1:") + std::to_string(state_->port) + path;
}

int HttpsServer::port() const { return state_->port; }

const std::filesystem::path& HttpsServer::certPath() const { return state_->cert; }

int HttpsServer::hits(const std::string& path) const {
    std::lock_guard lock(state_->mutex);
    // Uses find because indexing would insert the path; one that was never served therefore reads
    // as 0, like one never asked for.
    const auto found = state_->hits.find(path);
    return found == state_->hits.end() ? 0 : found->second;
}

}  // namespace testing_support
