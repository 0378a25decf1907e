// CSV files: the encoding and delimiter guesses, the known headers, and every column mapped to a
// field in turn, read into records of each type.
#include <cstdint>
#include <string_view>

#include "core/media/TNMediaList.h"
#include "import/Csv.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    import::CsvTabulka t;
    import::Zprava z;
    if (!import::RozlozCsv(bytes, t, z)) return 0;
    std::vector<std::string> klice;
    int32_t typ = TypVideo;
    std::string zdroj;
    if (!import::ZnamaHlavicka(t.radky[0], klice, typ, zdroj)) {
        const auto& cile = import::CileCsv();
        for (size_t s = 0; s < t.radky[0].size(); ++s)
            klice.push_back(cile[(s + size) % cile.size()].klic);
        typ = int32_t(size % 3) + TypAudio;
    }
    import::Davka d;
    import::PrevedCsv(t, klice, typ, d);
    TNMediaList k;
    import::Vloz(k, nullptr, d);
    // The user's other guesses read the same bytes.
    import::RozlozCsvJako(bytes, import::Kodovani::Cp1250, ';', t);
    return 0;
}
