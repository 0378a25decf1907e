/*
 * Implements the shared field encodings. ByteReader walks a view of the whole file with a position
 * and a sticky ok flag: each read checks the bytes left before touching them, and once a check
 * fails every later read fails. Counts and lengths are checked against the remaining bytes before
 * anything is allocated. ByteWriter stores into a string kept longer than its content through
 * Misto, and texts are XOR-masked with kMaskaTextu both ways, so a written text reads back
 * unchanged.
 */
#include "core/io/Kodovani.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

bool ByteReader::Cislo(int bajtu, int32_t& out) {
    // d_.size() - pos_ cannot underflow, since pos_ only advances after such a check.
    if (!ok_ || bajtu < 1 || bajtu > 4 || d_.size() - pos_ < size_t(bajtu)) {
        ok_ = false;
        return false;
    }
    uint32_t v = 0;
    for (int i = 0; i < bajtu; ++i)
        v |= uint32_t(uint8_t(d_[pos_ + size_t(i)])) << (8 * i);
    pos_ += size_t(bajtu);
    out = int32_t(v);
    return true;
}

bool ByteReader::Flag(bool& out) {
    int32_t v;
    if (!Cislo(1, v)) return false;
    out = v != 0;
    return true;
}

bool ByteReader::Preskoc(size_t n) {
    if (!ok_ || d_.size() - pos_ < n) {
        ok_ = false;
        return false;
    }
    pos_ += n;
    return true;
}

bool ByteReader::Text(TNString& out, int prefix, bool maskovany, int32_t delka) {
    int32_t n = delka;
    if (prefix == 1 || prefix == 2 || prefix == 4) {
        if (!Cislo(prefix, n)) return false;
    }
    // A negative fixed length (prefix 0) or one longer than the rest of the data fails before any
    // buffer is made.
    if (!ok_ || n < 0 || size_t(n) > d_.size() - pos_) {
        ok_ = false;
        return false;
    }
    if (n == 0) {
        // Most texts of a record are empty: they take no buffer.
        out.Vymaz();
        return true;
    }
    // Built in a temporary and moved in only on success, so a failed read leaves out unchanged.
    TNString t;
    if (!t.NastavDelku(n)) {
        ok_ = false;
        return false;
    }
    // One pointer and one branch outside the loop, so that the loop is vectorised.
    char* cil = t.data();
    const char* zdroj = d_.data() + pos_;
    if (maskovany)
        for (int32_t i = 0; i < n; ++i)
            cil[i] = char(uint8_t(zdroj[i]) ^ kMaskaTextu);
    else
        std::memcpy(cil, zdroj, size_t(n));
    pos_ += size_t(n);
    out = std::move(t);
    return true;
}

bool ByteReader::Datum(TNDatumCas& out) {
    int32_t d, m, r;
    if (!Cislo(1, d) || !Cislo(1, m) || !Cislo(2, r)) return false;
    out.Den = uint16_t(d);
    out.Mesic = uint16_t(m);
    out.Rok = uint16_t(r);
    return true;
}

bool ByteReader::Cas(TNDatumCas& out, bool sekunda, bool milisekunda) {
    int32_t h, m, s = out.Sekunda, ms = out.Milisekunda;
    if (!Cislo(1, h) || !Cislo(1, m)) return false;
    if (sekunda && !Cislo(1, s)) return false;
    if (milisekunda && !Cislo(2, ms)) return false;
    out.Hodina = uint16_t(h);
    out.Minuta = uint16_t(m);
    out.Sekunda = uint16_t(s);
    out.Milisekunda = uint16_t(ms);
    return true;
}

bool ByteReader::Barva(TNBarva& out) {
    int32_t r, g, b;
    if (!Cislo(1, r) || !Cislo(1, g) || !Cislo(1, b)) return false;
    out.Nastav(r, g, b);
    return true;
}

bool ByteReader::Pocet(int32_t& out, size_t minVelikost) {
    int32_t n;
    if (!Cislo(4, n)) return false;
    // Compared by division so n times minVelikost cannot overflow: with 100 bytes left and 11-byte
    // items, at most 9 pass.
    if (n < 0 || (minVelikost > 0 && size_t(n) > (d_.size() - pos_) / minVelikost)) {
        ok_ = false;
        return false;
    }
    out = n;
    return true;
}

bool ByteReader::IdList(std::vector<int32_t>& out) {
    int32_t n;
    if (!Pocet(n, 4)) return false;
    std::vector<int32_t> ids;
    try {
        ids.resize(size_t(n));
    } catch (const std::bad_alloc&) {
        ok_ = false;
        return false;
    }
    // Pocet already proved the bytes are there; the sticky flag is tested once after the loop.
    for (auto& id : ids)
        Cislo(4, id);
    if (!ok_) return false;
    out = std::move(ids);
    return true;
}

uint16_t ByteReader::Hlavicka(std::string_view magic, uint16_t* druheCislo) {
    // Restarts at offset 0 and clears any earlier failure.
    pos_ = 0;
    ok_ = true;
    int32_t n;
    if (!Cislo(2, n)) return 0;
    if (size_t(n) != magic.size() || d_.size() - pos_ < size_t(n) || d_.substr(pos_, size_t(n)) != magic) {
        ok_ = false;
        return 0;
    }
    pos_ += size_t(n);
    int32_t verze;
    if (!Cislo(2, verze)) return 0;
    if (druheCislo) {
        int32_t druhe;
        if (!Cislo(2, druhe)) return 0;
        *druheCislo = uint16_t(druhe);
    }
    return uint16_t(verze);
}

void ByteWriter::Rozsir(size_t k) {
    // Within the reserved room the string grows a page at a time; past it, geometrically.
    d_.resize(std::max(n_ + k, d_.size() + 4096));
}

void ByteWriter::Text(std::string_view t, int prefix, bool maskovany) {
    size_t n = t.size();
    // The length is cut to what its prefix holds before being written: a 300-byte text8 stores 255
    // and only the first 255 bytes.
    if (prefix == 1)
        n = std::min<size_t>(n, 0xFF);
    else if (prefix == 2)
        n = std::min<size_t>(n, 0xFFFF);
    else if (prefix == 4)
        n = std::min<size_t>(n, size_t(std::numeric_limits<int32_t>::max()));
    if (prefix == 1 || prefix == 2 || prefix == 4) Cislo(int64_t(n), prefix);
    if (n == 0) return;
    char* p = Misto(n);
    if (maskovany)
        for (size_t i = 0; i < n; ++i)
            p[i] = char(uint8_t(t[i]) ^ kMaskaTextu);
    else
        std::memcpy(p, t.data(), n);
}

void ByteWriter::Datum(const TNDatumCas& d) {
    Num8(d.Den);
    Num8(d.Mesic);
    Num16(d.Rok);
}

void ByteWriter::Cas(const TNDatumCas& d, bool sekunda, bool milisekunda) {
    Num8(d.Hodina);
    Num8(d.Minuta);
    if (sekunda) Num8(d.Sekunda);
    if (milisekunda) Num16(d.Milisekunda);
}

void ByteWriter::Barva(const TNBarva& b) {
    Num8(b.Cervena);
    Num8(b.Zelena);
    Num8(b.Modra);
}

void ByteWriter::IdList(const std::vector<int32_t>& ids) {
    Num32(int64_t(ids.size()));
    for (int32_t id : ids)
        Num32(id);
}

void ByteWriter::Hlavicka(std::string_view magic, uint16_t verze, std::optional<uint16_t> druheCislo) {
    Num16(int64_t(magic.size()));
    if (!magic.empty()) std::memcpy(Misto(magic.size()), magic.data(), magic.size());
    Num16(verze);
    if (druheCislo) Num16(*druheCislo);
}
