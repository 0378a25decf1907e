#pragma once
// The program's byte string: windows-1250 text or raw bytes, always followed by two zero bytes.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class TNString {
  public:
    TNString() = default;
    TNString(const char* text) { Nastav(text); }
    TNString(std::string_view bytes) { Nastav(bytes); }
    TNString(const TNString& o) : Nalezeno(o.Nalezeno) {
        if (o.p_) Nastav(o.View());
    }
    TNString& operator=(const TNString& o) {
        if (this != &o) {
            if (o.p_)
                Nastav(o.View());
            else
                Vymaz();
            Nalezeno = o.Nalezeno;
        }
        return *this;
    }
    TNString(TNString&& o) noexcept : p_(std::move(o.p_)), n_(o.n_), Nalezeno(o.Nalezeno) { o.n_ = 0; }
    TNString& operator=(TNString&& o) noexcept {
        if (this != &o) {
            p_ = std::move(o.p_);
            n_ = o.n_;
            o.n_ = 0;
            Nalezeno = o.Nalezeno;
        }
        return *this;
    }

    // Releases the buffer; length 0.
    void Vymaz() {
        p_.reset();
        n_ = 0;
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

    int32_t Delka() const { return n_; }
    bool Prazdny() const { return n_ == 0; }
    bool MaBuffer() const { return p_ != nullptr; }
    const char* c_str() const { return p_ ? p_.get() : ""; }
    char* data() { return p_.get(); }
    const char* data() const { return p_.get(); }
    std::string_view View() const { return std::string_view(c_str(), size_t(n_)); }
    std::string Str() const { return std::string(View()); }
    uint8_t operator[](int32_t i) const { return uint8_t(p_[size_t(i)]); }

    friend bool operator==(const TNString& a, const TNString& b) { return a.View() == b.View(); }
    friend bool operator==(const TNString& a, std::string_view b) { return a.View() == b; }

  private:
    // The bytes and two zeros in one allocation; no buffer = nullptr. Kept to 16 bytes with the
    // flag below: a catalogue holds millions of mostly empty texts.
    std::unique_ptr<char[]> p_;
    int32_t n_ = 0;

  public:
    bool Nalezeno = false;
};

// The letter without its Czech accent (the map of OdstranDiakritiku); other bytes unchanged.
uint8_t BezDiakritiky(uint8_t c);
