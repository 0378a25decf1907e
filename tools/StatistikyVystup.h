#pragma once
// The statistics of a catalogue as JSON and as text (katalix-tool stats).

#include <string>

#include <nlohmann/json.hpp>

struct TNStatistiky;

nlohmann::ordered_json StatistikyDoJson(const TNStatistiky& s);
std::string StatistikyDoTextu(const TNStatistiky& s);
