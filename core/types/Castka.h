#pragma once
// Money is a signed 32-bit count of haléře (100 haléřů = 1 Kč).

#include <cstdint>
#include <string_view>

// The digits of the text in order, every other character skipped; 0 without digits.
int32_t CisloZTextu(std::string_view text);
// A single haléř digit means tenths: (12, 5) and (12, 50) both give 1250.
int32_t CastkaZKorun(int32_t koruny, int32_t halere);
void RozdelCastku(int32_t castka, int32_t& koruny, int32_t& halere);
