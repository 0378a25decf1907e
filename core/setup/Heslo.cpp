/*
 * Creates and checks password verifiers with libsodium. VytvorOverovac draws a random salt, hashes
 * with Argon2id and hex-encodes the salt followed by the hash after a "$". Over decodes that
 * value, hashes the typed text with the stored salt and compares the result; for a value without
 * "$", it compares the clear text directly. A test flag can force creation to fail.
 */
#include "core/setup/Heslo.h"

#include <atomic>
#include <sodium.h>

namespace heslo {

namespace {
std::atomic<bool> g_selhat{false};

bool Hash(std::string_view heslo, const unsigned char* sul, unsigned char* out) {
    return crypto_pwhash(out, kDelkaHashe, heslo.data(), heslo.size(), sul,
                         crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE,
                         crypto_pwhash_ALG_ARGON2ID13) == 0;
}
} // namespace

std::string VytvorOverovac(std::string_view heslo) {
    static_assert(kDelkaSoli == crypto_pwhash_SALTBYTES);
    // An empty result means "no verifier", both for an empty password and when hashing fails.
    if (heslo.empty() || g_selhat || sodium_init() < 0) return {};
    unsigned char sul[kDelkaSoli];
    unsigned char hash[kDelkaHashe];
    randombytes_buf(sul, sizeof sul);
    if (!Hash(heslo, sul, hash)) return {};
    char hex[2 * (kDelkaSoli + kDelkaHashe) + 1];
    // Each call writes a terminating NUL; the hash written second overwrites the salt's NUL. The
    // result is "$" plus 32 + 64 = 96 hex digits.
    sodium_bin2hex(hex, 2 * kDelkaSoli + 1, sul, kDelkaSoli);
    sodium_bin2hex(hex + 2 * kDelkaSoli, 2 * kDelkaHashe + 1, hash, kDelkaHashe);
    sodium_memzero(hash, sizeof hash);
    return "$" + std::string(hex, 2 * (kDelkaSoli + kDelkaHashe));
}

void testhook::SelhatHashovani(bool selhat) { g_selhat = selhat; }

bool Over(std::string_view ulozene, std::string_view zadane) {
    if (ulozene.empty()) return zadane.empty();
    // A clear value is compared only when the lengths are equal, and sodium_memcmp compares in
    // constant time.
    if (!JeOverovac(ulozene)) {
        return ulozene.size() == zadane.size() &&
               sodium_memcmp(ulozene.data(), zadane.data(), zadane.size()) == 0;
    }
    const std::string_view hex = ulozene.substr(1);
    // Anything other than exactly 96 hex digits after "$" is rejected without hashing.
    if (hex.size() != 2 * (kDelkaSoli + kDelkaHashe) || sodium_init() < 0) return false;
    unsigned char bin[kDelkaSoli + kDelkaHashe];
    size_t n = 0;
    if (sodium_hex2bin(bin, sizeof bin, hex.data(), hex.size(), nullptr, &n, nullptr) != 0 || n != sizeof bin)
        return false;
    unsigned char hash[kDelkaHashe];
    // The salt is the first 16 decoded bytes; the stored hash follows it.
    const bool ok = Hash(zadane, bin, hash) && sodium_memcmp(hash, bin + kDelkaSoli, kDelkaHashe) == 0;
    sodium_memzero(hash, sizeof hash);
    return ok;
}

} // namespace heslo
