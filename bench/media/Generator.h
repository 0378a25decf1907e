#pragma once
// Realistic catalogues for benchmarks: all three types, Czech titles and names, descriptions of a
// few hundred bytes, media with tracks, casts of 2-6, chapters and some loans. Deterministic per seed.

#include <cstdint>

class TNMediaList;

void GenerujKatalog(TNMediaList& k, int32_t zaznamu, uint32_t seed = 1);
