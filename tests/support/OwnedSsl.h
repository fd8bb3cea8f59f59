// Owning handles for the OpenSSL objects the test helpers make: each frees its object with the
// library's own function. Any thread.
#pragma once

#include <memory>

#include <openssl/evp.h>

namespace testing_support {

template <class T, void (*Free)(T*)>
struct SslDeleter {
    void operator()(T* p) const { Free(p); }
};
using OwnedKey = std::unique_ptr<EVP_PKEY, SslDeleter<EVP_PKEY, EVP_PKEY_free>>;

}  // namespace testing_support
