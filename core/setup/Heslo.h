#pragma once
// Salted one-way password verifiers: Argon2id with a 16-byte random salt, written as
// "$" + salt in hex + hash in hex. An old value without the "$" is a password stored in clear.

#include <string>
#include <string_view>

namespace heslo {

inline constexpr size_t kDelkaSoli = 16;
inline constexpr size_t kDelkaHashe = 32;

// The verifier of a password; empty for an empty password or when hashing is impossible.
std::string VytvorOverovac(std::string_view heslo);
// Whether the typed text matches the stored value (a verifier, or an old clear value compared
// byte for byte); an empty stored value matches only an empty text.
bool Over(std::string_view ulozene, std::string_view zadane);
inline bool JeOverovac(std::string_view ulozene) {
    return !ulozene.empty() && ulozene.front() == '$';
}

namespace testhook {
// Makes the next verifiers fail as when Argon2id cannot get its memory (tests); false = off.
void SelhatHashovani(bool selhat);
} // namespace testhook

} // namespace heslo
