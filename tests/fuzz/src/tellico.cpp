// Tellico's files: a .tc zip or plain XML of any content is read, and what reads is added to a
// catalogue (code lists, covers through the covers folder, loans) as the import does it.
#include <cstdint>
#include <filesystem>

#include "Docasny.h"
#include "core/media/TNMediaList.h"
#include "import/Import.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string cesta = fuzz::Zapis("vstup.tc", data, size);
    import::Davka d;
    if (!import::NactiTellico(cesta, d)) return 0;
    TNMediaList k;
    k.Soubor = fuzz::Slozka() + "k.dtb";
    import::Vloz(k, nullptr, d);
    std::error_code ec;
    std::filesystem::remove_all(fuzz::Slozka() + "obaly_k.dtb", ec);
    return 0;
}
