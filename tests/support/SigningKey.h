// Ed25519 signing keys made at run time with OpenSSL, for the tests and fuzzing targets that
// need data signed the way a release is signed. Nothing of them is ever kept. Any thread.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace testing_support {

// An Ed25519 key pair made at run time.
class TestSigningKey {
  public:
    TestSigningKey();
    ~TestSigningKey();
    TestSigningKey(const TestSigningKey&) = delete;
    TestSigningKey& operator=(const TestSigningKey&) = delete;
    // The public key's 32 bytes in Base64 (44 characters).
    std::string publicKeyBase64() const;
    // The signature of exactly `message`, in Base64.
    std::string sign(std::string_view message) const;

  private:
    struct Key;
    std::unique_ptr<Key> key_;
};

}  // namespace testing_support
