#pragma once
// What the import tests compare: catalogue texts and code-list names as UTF-8.

#include <string>
#include <vector>

#include "core/media/TNMediaList.h"
#include "core/text/Cp1250.h"

inline std::string U(const TNString& t) {
    return DoUtf8(t.View());
}

// The names of the code-list items with these identifiers, in their order.
inline std::vector<std::string> Nazvy(const TNCiselnik& c, const std::vector<int32_t>& ids) {
    std::vector<std::string> out;
    for (int32_t id : ids)
        out.push_back(U(c[c.IndexPodleId(id)].Nazev));
    return out;
}
