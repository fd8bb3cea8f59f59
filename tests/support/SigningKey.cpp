/*
 * Makes one Ed25519 pair per object at construction and serves both the public key and the
 * signatures from it, so the two belong together. A failing OpenSSL call yields an empty string.
 */
#include "tests/support/SigningKey.h"

#include <openssl/evp.h>

#include "platform/base/Base64.h"
#include "tests/support/OwnedSsl.h"

namespace testing_support {

struct TestSigningKey::Key {
    OwnedKey pkey{EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519")};
};

TestSigningKey::TestSigningKey() : key_(std::make_unique<Key>()) {}
// Defined here because unique_ptr can delete Key only where the struct is complete.
TestSigningKey::~TestSigningKey() = default;

std::string TestSigningKey::publicKeyBase64() const {
    unsigned char raw[32];
    std::size_t length = sizeof raw;
    if (EVP_PKEY_get_raw_public_key(key_->pkey.get(), raw, &length) != 1) return {};
    return base::base64Encode(std::string_view(reinterpret_cast<const char*>(raw), length));
}

std::string TestSigningKey::sign(std::string_view message) const {
    std::unique_ptr<EVP_MD_CTX, SslDeleter<EVP_MD_CTX, EVP_MD_CTX_free>> ctx(EVP_MD_CTX_new());
    unsigned char signature[64];
    std::size_t length = sizeof signature;
    // The digest stays null because Ed25519 does its own hashing and takes the whole message in
    // one call.
    if (EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key_->pkey.get()) != 1 ||
        EVP_DigestSign(ctx.get(), signature, &length,
                       reinterpret_cast<const unsigned char*>(message.data()), message.size()) != 1)
        return {};
    return base::base64Encode(std::string_view(reinterpret_cast<const char*>(signature), length));
}

}  // namespace testing_support
