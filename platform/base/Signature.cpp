/*
 * Wraps OpenSSL's one-shot verify in a single stateless call, where a failure at any step gives
 * the same false as a mismatch.
 */
#include "platform/base/Signature.h"

#include <openssl/evp.h>

#include <memory>

namespace base {

bool ed25519Verify(const Bytes& publicKey, std::string_view message, const Bytes& signature) {
    if (publicKey.size() != kEd25519PublicKeyBytes || signature.size() != kEd25519SignatureBytes)
        return false;
    const std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, publicKey.data(), publicKey.size()),
        EVP_PKEY_free);
    if (!key) return false;
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(),
                                                                          EVP_MD_CTX_free);
    // The digest argument stays null because Ed25519 does its own hashing; naming one makes the
    // setup fail.
    if (!context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return false;
    // OpenSSL returns 0 for a mismatch and may return a negative value for other errors, so only
    // exactly 1 counts.
    return EVP_DigestVerify(context.get(), signature.data(), signature.size(),
                            reinterpret_cast<const unsigned char*>(message.data()),
                            message.size()) == 1;
}

}  // namespace base
