#pragma once
// The catalogue as JSON (every stored field, names as in the code) and as CSV (one row per record).

#include <string>

#include <nlohmann/json.hpp>

class TNMediaList;

nlohmann::ordered_json KatalogDoJson(const TNMediaList& k);
std::string KatalogDoCsv(const TNMediaList& k);
