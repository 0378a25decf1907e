#pragma once
// The field encodings of every data file: little-endian numbers, masked length-prefixed texts,
// dates, colours, identifier lists and the common header. Files are read whole into memory and
// parsed by one bounded reader, so a damaged file can never make us read past its end or
// allocate more than it holds.

#include <cstdint>
#include <cstring>
#include <optional>
#include <type_traits>
#include <string>
#include <string_view>
#include <vector>

#include "core/types/TNBarva.h"
#include "core/types/TNDatumCas.h"
#include "core/types/TNString.h"

// Every text byte of every data file is stored XOR-ed with this mask.
inline constexpr uint8_t kMaskaTextu = 0x4B;

class ByteReader {
  public:
    explicit ByteReader(std::string_view data) : d_(data) {}
    // The reader only views its data: a temporary would dangle.
    explicit ByteReader(std::string&&) = delete;

    // A failed read is sticky: every later read fails too and leaves its target unchanged.
    bool Ok() const { return ok_; }
    void Selhani() { ok_ = false; }
    size_t Pozice() const { return pos_; }
    size_t Zbyva() const { return ok_ ? d_.size() - pos_ : 0; }
    bool NaKonci() const { return pos_ == d_.size(); }

    // Little-endian unsigned number of 1-4 bytes; num32 keeps its bit pattern (-1 stays -1).
    bool Cislo(int bajtu, int32_t& out);
    template <class T> bool Num8(T& out) { return Typed(1, out); }
    template <class T> bool Num16(T& out) { return Typed(2, out); }
    template <class T> bool Num32(T& out) { return Typed(4, out); }
    bool Flag(bool& out);
    // prefix 1, 2 or 4: text8/16/32; 0: exactly `delka` bytes.
    bool Text(TNString& out, int prefix, bool maskovany = true, int32_t delka = 0);
    bool Text8(TNString& out) { return Text(out, 1); }
    bool Text16(TNString& out) { return Text(out, 2); }
    bool Text32(TNString& out) { return Text(out, 4); }
    bool Raw32(TNString& out) { return Text(out, 4, false); }
    bool Datum(TNDatumCas& out);
    bool Cas(TNDatumCas& out, bool sekunda = true, bool milisekunda = false);
    bool DatumCas(TNDatumCas& out) { return Datum(out) && Cas(out); }
    bool Barva(TNBarva& out);
    bool IdList(std::vector<int32_t>& out);
    // A count of items that each take at least `minVelikost` bytes; fails when the rest of the
    // data could not hold them, before anything is allocated.
    bool Pocet(int32_t& out, size_t minVelikost);
    bool Preskoc(size_t n);
    // The next n bytes as they are; empty and failed when fewer are left.
    std::string_view Bajty(size_t n) {
        if (!ok_ || d_.size() - pos_ < n) {
            ok_ = false;
            return {};
        }
        pos_ += n;
        return d_.substr(pos_ - n, n);
    }

    // The version after a matching magic; 0 for a wrong magic (reads nothing more) or a cut header.
    uint16_t Hlavicka(std::string_view magic, uint16_t* druheCislo = nullptr);

  private:
    template <class T> bool Typed(int bajtu, T& out) {
        int32_t v;
        if (!Cislo(bajtu, v)) return false;
        if constexpr (std::is_same_v<T, bool>)
            out = v != 0;
        else
            out = T(v);
        return true;
    }
    std::string_view d_;
    size_t pos_ = 0;
    bool ok_ = true;
};

class ByteWriter {
  public:
    // Narrow fields keep the file readable: num8/num16 clamp to their range (negative -> 0);
    // num32 stores the 32-bit pattern; a text longer than its field is cut to the field's limit.
    void Cislo(int64_t v, int bajtu) {
        uint32_t u;
        if (bajtu >= 4) {
            u = uint32_t(v);
            bajtu = 4;
        } else {
            const int64_t max = (int64_t(1) << (8 * bajtu)) - 1;
            u = uint32_t(v < 0 ? 0 : v > max ? max : v);
        }
        char* p = Misto(size_t(bajtu));
        for (int i = 0; i < bajtu; ++i)
            p[i] = char((u >> (8 * i)) & 0xFF);
    }
    void Num8(int64_t v) { Cislo(v, 1); }
    void Num16(int64_t v) { Cislo(v, 2); }
    void Num32(int64_t v) { Cislo(v, 4); }
    void Flag(bool v) { *Misto(1) = v ? 1 : 0; }
    void Text(std::string_view t, int prefix, bool maskovany = true);
    void Text(const TNString& t, int prefix, bool maskovany = true) { Text(t.View(), prefix, maskovany); }
    void Text8(const TNString& t) { Text(t, 1); }
    void Text16(const TNString& t) { Text(t, 2); }
    void Text32(const TNString& t) { Text(t, 4); }
    void Raw32(const TNString& t) { Text(t, 4, false); }
    void Datum(const TNDatumCas& d);
    void Cas(const TNDatumCas& d, bool sekunda = true, bool milisekunda = false);
    void DatumCas(const TNDatumCas& d) {
        Datum(d);
        Cas(d);
    }
    void Barva(const TNBarva& b);
    void IdList(const std::vector<int32_t>& ids);
    void Hlavicka(std::string_view magic, uint16_t verze, std::optional<uint16_t> druheCislo = std::nullopt);
    // Bytes already in their encoded form.
    void Bajty(std::string_view b) {
        if (!b.empty()) std::memcpy(Misto(b.size()), b.data(), b.size());
    }

    // Room for n bytes in advance (large files are written without regrowing the buffer).
    void Rezervuj(size_t n) { d_.reserve(n); }
    const std::string& Data() const {
        d_.resize(n_);
        return d_;
    }
    std::string Vezmi() {
        d_.resize(n_);
        n_ = 0;
        return std::move(d_);
    }
    size_t Velikost() const { return n_; }
    // Starts again from the beginning, keeping the buffer for the next bytes.
    void Vyprazdni() { n_ = 0; }

  private:
    // The next k bytes of the buffer, to be filled by the caller. The string is kept longer than
    // what is written (n_), so that a field is a plain store rather than an append.
    char* Misto(size_t k) {
        if (d_.size() - n_ < k) Rozsir(k);
        char* p = d_.data() + n_;
        n_ += k;
        return p;
    }
    void Rozsir(size_t k);

    mutable std::string d_;
    size_t n_ = 0;
};
