#pragma once
// The program's fixed values.

#include <cstdint>
#include <string_view>

inline constexpr int32_t IdAplikace = 4;
inline constexpr std::string_view PrefixAplikace = "ktlx1";
inline constexpr std::string_view NazevAVerze = "Katalix 1";
inline constexpr std::string_view NazevVyrobce = "Velmora";
inline constexpr int32_t VerzeProgramu = 107;
// The base address of the program's folder on the maker's server, ending with '/'.
std::string_view ZakladniAdresa();

// Capacity limits.
inline constexpr int32_t MaxKontaktu = 5000;
inline constexpr int32_t MaxZaznamu = 100000;
inline constexpr int32_t MaxObalu = 8;
inline constexpr int32_t MaxPostav = 500;
inline constexpr int32_t MaxMedii = 100;
inline constexpr int32_t MaxStop = 500;
inline constexpr int32_t MaxKapitol = 500;
