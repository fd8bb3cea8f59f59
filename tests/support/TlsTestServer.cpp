/*
 * Builds a throwaway certificate chain in memory and serves HTTPS with it. TestAuthority makes two
 * keys, signs its own CA certificate, signs the server certificate with the CA key, and writes
 * just the CA certificate to disk for clients. TlsTestServer loads the server pair into an SSL_CTX
 * and handles clients one after another on its own thread: handshake, request, handler, response,
 * close. The request list is shared with callers under the mutex, and the listener's stop() ends
 * the loop.
 */
#include "tests/support/TlsTestServer.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include "platform/base/Base64.h"
#include "tests/support/OwnedSsl.h"

namespace testing_support {

namespace {

using Cert = std::unique_ptr<X509, SslDeleter<X509, X509_free>>;

// The context names issuer and subject, which lets the value "hash" be computed from the subject's
// public key; that key must therefore be set beforehand. X509_add_ext stores a copy, so the
// extension made here is freed either way.
bool addExtension(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (ext == nullptr) return false;
    const bool added = X509_add_ext(cert, ext, -1) == 1;
    X509_EXTENSION_free(ext);
    return added;
}

// A certificate for `key` named `cn`, signed by `issuerKey` (self-signed when `issuer` is null).
Cert makeCertificate(EVP_PKEY* key, const char* cn, X509* issuer, EVP_PKEY* issuerKey, long serial) {
    Cert cert(X509_new());
    // The field counts from zero: 2 means X.509 v3, the version that permits extensions.
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial);
    // Valid from an hour ago until a day (86400 s) from now, so a slightly slow client clock still
    // accepts it.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 86400);
    X509_set_pubkey(cert.get(), key);
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(cn), -1, -1, 0);
    X509_set_issuer_name(cert.get(), issuer ? X509_get_subject_name(issuer) : name);
    X509* signer = issuer ? issuer : cert.get();
    bool ok = true;
    if (issuer == nullptr) {
        ok = addExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE") &&
             addExtension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign") &&
             addExtension(cert.get(), signer, NID_subject_key_identifier, "hash");
    } else {
        // Clients that connect by address compare it with the IP entry of the alternative names,
        // so the common name alone would not do.
        ok = addExtension(cert.get(), signer, NID_basic_constraints, "CA:FALSE") &&
             addExtension(cert.get(), signer, NID_subject_alt_name, "IP:127.0.0.1") &&
             addExtension(cert.get(), signer, NID_ext_key_usage, "serverAuth");
    }
    // Signing comes last because the signature covers every field set above. X509_sign returns the
    // signature's size, hence the test against zero.
    if (!ok || X509_sign(cert.get(), issuerKey, EVP_sha256()) <= 0) return nullptr;
    return cert;
}

// A P-256 key. Not EVP_EC_gen, whose macro casts its text's const away (clang's -Wcast-qual
// sees through it); the curve's name is passed as the writable text the call takes.
EVP_PKEY* newCurveKey() {
    char curve[] = "P-256";
    return EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", curve);
}

}  // namespace

struct TestAuthority::Keys {
    OwnedKey caKey{newCurveKey()};
    OwnedKey serverKey{newCurveKey()};
    Cert caCert;
    Cert serverCert;
};

// Each failed step returns early and leaves ok_ false; it turns true only when the CA certificate
// has been written. The serials 1 and 2 differ because both certificates carry the same issuer
// name.
TestAuthority::TestAuthority(const std::filesystem::path& folder)
    : keys_(std::make_unique<Keys>()), caFile_(folder / "test-ca.pem") {
    if (!keys_->caKey || !keys_->serverKey) return;
    keys_->caCert = makeCertificate(keys_->caKey.get(), "Tessaline Test CA", nullptr,
                                    keys_->caKey.get(), 1);
    if (!keys_->caCert) return;
    keys_->serverCert = makeCertificate(keys_->serverKey.get(), "127.0.0.1", keys_->caCert.get(),
                                        keys_->caKey.get(), 2);
    if (!keys_->serverCert) return;
    BIO* file = BIO_new_file(caFile_.c_str(), "w");
    if (file == nullptr) return;
    ok_ = PEM_write_bio_X509(file, keys_->caCert.get()) == 1;
    BIO_free(file);
}

TestAuthority::~TestAuthority() = default;

struct TlsTestServer::Context {
    std::unique_ptr<SSL_CTX, SslDeleter<SSL_CTX, SSL_CTX_free>> ctx{SSL_CTX_new(TLS_server_method())};
};

TlsTestServer::TlsTestServer(const TestAuthority& authority, Handler handler)
    : context_(std::make_unique<Context>()), handler_(std::move(handler)) {
    SSL_CTX* ctx = context_->ctx.get();
    // The SSL_CTX takes its own references to the certificate and key, so the authority need not
    // outlive the server.
    EXPECT_EQ(SSL_CTX_use_certificate(ctx, authority.keys().serverCert.get()), 1);
    EXPECT_EQ(SSL_CTX_use_PrivateKey(ctx, authority.keys().serverKey.get()), 1);
    // Started last, when the context is loaded and all members the thread uses exist.
    thread_ = std::thread([this] { serve(); });
}

TlsTestServer::~TlsTestServer() {
    listener_.stop();
    // Waits for the connection in progress, so the handler, context and request list outlive their
    // last use.
    thread_.join();
}

std::string TlsTestServer::base() const {
    return "https://127.0.0.1:" + std::to_string(listener_.port());
}

std::string TlsTestServer::url(const std::string& path) const {
    return base() + path;
}

std::vector<ReceivedRequest> TlsTestServer::requests() {
    std::lock_guard lock(mutex_);
    return requests_;
}

void TlsTestServer::serve() {
    for (int client; (client = listener_.accept()) >= 0;) {
        // With a single thread, a silent client would block all later ones; after five seconds
        // without progress the read or write fails and the connection ends.
        timeval limit{.tv_sec = 5, .tv_usec = 0};
        ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        ::setsockopt(client, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
        answer(client);
        ::close(client);
    }
}

// One request on one connection; a client that refuses the certificate ends the handshake.
void TlsTestServer::answer(int client) {
    // Freed on return, before serve() closes the socket; SSL_set_fd does not hand over ownership
    // of the descriptor.
    std::unique_ptr<SSL, SslDeleter<SSL, SSL_free>> ssl(SSL_new(context_->ctx.get()));
    SSL_set_fd(ssl.get(), client);
    if (SSL_accept(ssl.get()) != 1) return;
    std::string data;
    ReceivedRequest request;
    while (!parseRequest(data, request)) {
        char chunk[4096];
        const int n = SSL_read(ssl.get(), chunk, sizeof chunk);
        if (n <= 0) return;
        data.append(chunk, static_cast<std::size_t>(n));
    }
    {
        // The lock is released before the handler runs, so a handler may call requests() without
        // deadlock.
        std::lock_guard lock(mutex_);
        requests_.push_back(request);
    }
    const std::string response = handler_(request);
    std::size_t sent = 0;
    while (sent < response.size()) {
        // SSL_write takes an int length, so the response goes out in slices of at most 65536
        // bytes: 150000 bytes become 65536, 65536 and 18928.
        const int n = SSL_write(ssl.get(), response.data() + sent,
                                static_cast<int>(std::min<std::size_t>(response.size() - sent, 1 << 16)));
        if (n <= 0) return;
        sent += static_cast<std::size_t>(n);
    }
    // Sends close_notify, which lets the client tell a finished response from a cut connection.
    SSL_shutdown(ssl.get());
}

}  // namespace testing_support
