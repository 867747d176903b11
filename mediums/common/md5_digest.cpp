// MD5 through libcrypto's direct digest routines. The general digest
// interface would serve as well, but its first use loads the library's
// configuration and provider tables, which stay resident (half a megabyte
// and more) in a program that digests one login key.
#define OPENSSL_SUPPRESS_DEPRECATED
#include "md5_digest.h"

#include <openssl/md5.h>

namespace medium {

std::string md5Digest(std::string_view input) {
    unsigned char digest[MD5_DIGEST_LENGTH];
    MD5_CTX context;
    MD5_Init(&context);
    MD5_Update(&context, input.data(), input.size());
    MD5_Final(digest, &context);
    return std::string(reinterpret_cast<const char*>(digest), sizeof digest);
}

}  // namespace medium
