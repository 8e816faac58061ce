/*
 * Hashes a byte range in one OpenSSL call and spells each digest byte as two lowercase hexadecimal
 * digits, giving an empty string if hashing fails.
 */
#include "level/digest.hpp"

#include <openssl/evp.h>

#include <cstdio>

namespace rc {

std::string sha256_hex(const void* data, size_t n) {
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (EVP_Digest(data, n, md, &len, EVP_sha256(), nullptr) != 1) return std::string();
    std::string hex;
    char two[3];
    for (unsigned int i = 0; i < len; ++i) {
        std::snprintf(two, sizeof two, "%02x", md[i]);
        hex += two;
    }
    return hex;
}

}  // namespace rc
