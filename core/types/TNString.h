#pragma once
// The program's byte string: windows-1250 text or raw bytes, always followed by two zero bytes.

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

class TNString {
  public:
    TNString() { Prazdna(); }
    TNString(const char* text) {
        Prazdna();
        Nastav(text);
    }
    TNString(std::string_view bytes) {
        Prazdna();
        Nastav(bytes);
    }
    TNString(const TNString& o) : Nalezeno(o.Nalezeno) {
        Prazdna();
        if (o.MaBuffer()) Nastav(o.View());
    }
    TNString& operator=(const TNString& o) {
        if (this != &o) {
            if (o.MaBuffer())
                Nastav(o.View());
            else
                Vymaz();
            Nalezeno = o.Nalezeno;
        }
        return *this;
    }
    TNString(TNString&& o) noexcept : Nalezeno(o.Nalezeno) {
        std::memcpy(r_, o.r_, sizeof r_);
        o.Prazdna();
    }
    TNString& operator=(TNString&& o) noexcept {
        if (this != &o) {
            Uvolni();
            std::memcpy(r_, o.r_, sizeof r_);
            o.Prazdna();
            Nalezeno = o.Nalezeno;
        }
        return *this;
    }
    ~TNString() { Uvolni(); }

    // Releases the buffer; length 0.
    void Vymaz() {
        Uvolni();
        Prazdna();
    }
    // Fails (string unchanged) for a negative length; keeps the first min(old, n) bytes.
    bool NastavDelku(int32_t n);
    bool Nastav(const char* text);
    bool Nastav(std::string_view bytes);
    bool Zkopiruj(const TNString& other) { return Nastav(other.View()); }

    // Position of the first match at or after start (or its end when returnEnd);
    // callers test Nalezeno, since 0 is a valid position.
    int32_t Najdi(std::string_view text, int32_t start = 0, bool returnEnd = false,
                  bool caseSensitive = true);
    void OdstranDiakritiku();

    int32_t Delka() const {
        const uint8_t z = Znacka();
        if (z <= kVnitrni) return kVnitrni - z;
        int32_t n;
        std::memcpy(&n, r_ + 8, sizeof n);
        return n;
    }
    bool Prazdny() const { return Delka() == 0; }
    bool MaBuffer() const { return Znacka() != kZadny; }
    // Without a buffer the inner bytes are all zero: an empty text.
    const char* c_str() const { return Znacka() == kHalda ? Halda() : r_; }
    char* data() { return Znacka() == kZadny ? nullptr : Znacka() == kHalda ? Halda() : r_; }
    const char* data() const { return Znacka() == kZadny ? nullptr : c_str(); }
    std::string_view View() const { return std::string_view(c_str(), size_t(Delka())); }
    std::string Str() const { return std::string(View()); }
    uint8_t operator[](int32_t i) const { return uint8_t(c_str()[i]); }

    friend bool operator==(const TNString& a, const TNString& b) { return a.View() == b.View(); }
    friend bool operator==(const TNString& a, std::string_view b) { return a.View() == b; }

  private:
    // 16 bytes with the flag below: a catalogue holds millions of texts, most of them empty or
    // short. Up to 13 bytes live inside the object (byte 14 is 13 - length, so a full text is
    // followed by two zeros as well); longer ones in one allocation of length + 2 bytes whose
    // address and length are in bytes 0-11, byte 14 then kHalda.
    static constexpr uint8_t kVnitrni = 13, kHalda = 0x40, kZadny = 0x41;
    alignas(8) char r_[15];

    uint8_t Znacka() const { return uint8_t(r_[14]); }
    char* Halda() const {
        char* p;
        std::memcpy(&p, r_, sizeof p);
        return p;
    }
    void Prazdna() {
        std::memset(r_, 0, sizeof r_);
        r_[14] = char(kZadny);
    }
    void Uvolni() {
        if (Znacka() == kHalda) delete[] Halda();
    }
    // Frees the old buffer, then takes the bytes (already followed by two zeros).
    void Prevezmi(char* halda, int32_t n);
    void PrevezmiVnitrni(const char* bajty, int32_t n);

  public:
    bool Nalezeno = false;
};

// The letter without its Czech accent (the map of OdstranDiakritiku); other bytes unchanged.
uint8_t BezDiakritiky(uint8_t c);
