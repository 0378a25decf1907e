/*
 * Reads entries of a zip archive with size checks made before and during unpacking, and writes new
 * archives whole. ZipCtenar must be opened with Otevri before Obsahuje or Cti are of use; Cti
 * streams an entry in 64 KB pieces to a callback and CtiCely gathers them into one string. Each
 * failure leaves its reason in chyba_, and oversized entries also set bomba_. ZipZapisovac gathers
 * entries, and Uloz builds the archive in a memory buffer and hands its bytes to ZapisAtomicky.
 */
#include "import/Zip.h"

#include <zip.h>

#include "core/io/Soubor.h"

namespace import {

ZipCtenar::~ZipCtenar() {
    if (zip_) zip_discard(static_cast<zip_t*>(zip_));
}

bool ZipCtenar::Otevri(const std::string& cesta) {
    int chyba = 0;
    zip_t* z = zip_open(cesta.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &chyba);
    if (!z) {
        zip_error_t e;
        zip_error_init_with_code(&e, chyba);
        chyba_ = std::string("not a readable zip archive: ") + zip_error_strerror(&e);
        zip_error_fini(&e);
        return false;
    }
    zip_ = z;
    return true;
}

bool ZipCtenar::Obsahuje(const std::string& jmeno) const {
    return zip_ && zip_name_locate(static_cast<zip_t*>(zip_), jmeno.c_str(), 0) >= 0;
}

bool ZipCtenar::Cti(const std::string& jmeno, uint64_t maxVelikost,
                    const std::function<bool(std::string_view)>& kus) {
    // Reset on every call, so Bomba() speaks only of this call's failure.
    bomba_ = false;
    auto* z = static_cast<zip_t*>(zip_);
    zip_stat_t st;
    zip_stat_init(&st);
    if (!z || zip_stat(z, jmeno.c_str(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) {
        chyba_ = jmeno + ": missing in the archive";
        return false;
    }
    // With no known packed size the divisor is 1, so any entry over 1 MB fails the ratio test;
    // 2,097,152 bytes from 8,000 packed gives 262, over the limit of 200.
    const uint64_t zabaleno = (st.valid & ZIP_STAT_COMP_SIZE) ? st.comp_size : 0;
    if (st.size > maxVelikost ||
        (st.size > (1u << 20) && st.size / (zabaleno ? zabaleno : 1) > kMaxPomerZipu)) {
        chyba_ = jmeno + ": unpacks to " + std::to_string(st.size) + " bytes, beyond what is accepted";
        bomba_ = true;
        return false;
    }
    zip_file_t* f = zip_fopen(z, jmeno.c_str(), 0);
    if (!f) {
        chyba_ = jmeno + ": cannot be unpacked (" + zip_strerror(z) + ")";
        return false;
    }
    std::string buf(1 << 16, '\0');
    uint64_t celkem = 0;
    bool ok = true;
    for (;;) {
        const zip_int64_t n = zip_fread(f, buf.data(), buf.size());
        if (n < 0) {
            chyba_ = jmeno + ": damaged (" + zip_file_strerror(f) + ")";
            ok = false;
            break;
        }
        if (n == 0) break;
        celkem += uint64_t(n);
        // The header may lie about the size; what is unpacked counts.
        if (celkem > st.size || celkem > maxVelikost) {
            chyba_ = jmeno + ": unpacks to more than it claims";
            bomba_ = true;
            ok = false;
            break;
        }
        // A false from kus ends the reading without setting chyba_, so the previous reason stays.
        if (!kus(std::string_view(buf.data(), size_t(n)))) {
            ok = false;
            break;
        }
    }
    zip_fclose(f);
    return ok;
}

bool ZipCtenar::CtiCely(const std::string& jmeno, uint64_t maxVelikost, std::string& out) {
    // After a failure out keeps whatever was unpacked before it.
    out.clear();
    return Cti(jmeno, maxVelikost, [&](std::string_view k) {
        out.append(k);
        return true;
    });
}

void ZipZapisovac::Pridej(std::string jmeno, std::string data, bool komprimovat) {
    polozky_.push_back({std::move(jmeno), std::move(data), komprimovat});
}

bool ZipZapisovac::Uloz(const std::string& cesta, std::string& chyba) {
    // Set first so that every early return carries a reason; it is cleared only on success.
    chyba = cesta + ": cannot be written";
    if (!LzeZapsat(cesta)) return false;
    // The archive is made in memory and goes over the target in one atomic step.
    zip_error_t e;
    zip_error_init(&e);
    zip_source_t* pamet = zip_source_buffer_create(nullptr, 0, 0, &e);
    zip_error_fini(&e);
    if (!pamet) return false;
    // Keeps the memory source alive past zip_close, which would otherwise free it, so the finished
    // archive can be read back below.
    zip_source_keep(pamet);
    zip_t* z = zip_open_from_source(pamet, ZIP_TRUNCATE, &e);
    if (!z) {
        zip_source_free(pamet);
        return false;
    }
    bool ok = true;
    for (const Polozka& p : polozky_) {
        // With freep 0 libzip does not copy the bytes, so polozky_ must hold each entry's data
        // until zip_close; ZIP_FL_OVERWRITE makes a later entry of the same name replace the
        // earlier one.
        zip_source_t* s = zip_source_buffer(z, p.data.data(), p.data.size(), 0);
        const zip_int64_t i =
            s ? zip_file_add(z, p.jmeno.c_str(), s, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) : -1;
        if (i < 0) {
            if (s) zip_source_free(s);
            ok = false;
            break;
        }
        if (!p.komprimovat) zip_set_file_compression(z, zip_uint64_t(i), ZIP_CM_STORE, 0);
    }
    if (!ok || zip_close(z) != 0) {
        if (!ok) zip_discard(z);
        zip_source_free(pamet);
        return false;
    }
    std::string data;
    zip_stat_t st;
    zip_stat_init(&st);
    // The source is reopened to read the finished archive; a read shorter than its stated size
    // fails the save.
    if (zip_source_stat(pamet, &st) == 0 && zip_source_open(pamet) == 0) {
        data.resize(size_t(st.size));
        const zip_int64_t n = zip_source_read(pamet, data.data(), data.size());
        zip_source_close(pamet);
        ok = n == zip_int64_t(st.size);
    } else
        ok = false;
    zip_source_free(pamet);
    if (!ok || ZapisAtomicky(cesta, data) != VysledekZapisu::Ok) return false;
    chyba.clear();
    return true;
}

} // namespace import
