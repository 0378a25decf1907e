#pragma once
// Realistic catalogues for benchmarks: all three types, Czech titles and names, descriptions of a
// few hundred bytes, media with tracks, casts of 2-6, chapters and some loans. Deterministic per seed.

#include <cstdint>

class TNMediaList;

// Smiseny: the three types in turn. Filmy: films only, each with a cast of 2-6 (actor and role),
// one DVD with 1-3 regions, sound tracks and subtitles.
enum class DruhKatalogu { Smiseny, Filmy };

void GenerujKatalog(TNMediaList& k, int32_t zaznamu, uint32_t seed = 1,
                    DruhKatalogu druh = DruhKatalogu::Smiseny);
