#pragma once
// One CSV cell (RFC 4180 quoting). Text that a spreadsheet would take as a formula gets a leading
// apostrophe: records and contacts hold other people's text (imports, automatic filling).

#include <string>
#include <string_view>

inline bool JeCislo(std::string_view s) {
    size_t i = s.size() > 1 && s[0] == '-' ? 1 : 0;
    bool cislice = false, tecka = false;
    for (; i < s.size(); ++i) {
        if (s[i] >= '0' && s[i] <= '9')
            cislice = true;
        else if (s[i] == '.' && !tecka && cislice)
            tecka = true;
        else
            return false;
    }
    return cislice && s.back() != '.';
}

inline std::string CsvBunka(const std::string& pole) {
    std::string s = pole;
    if (!s.empty() && std::string_view("=+-@\t\r").find(s[0]) != std::string_view::npos && !JeCislo(s))
        s.insert(0, 1, '\'');
    if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
    std::string o = "\"";
    for (char c : s) {
        if (c == '"') o += '"';
        o += c;
    }
    return o + '"';
}
