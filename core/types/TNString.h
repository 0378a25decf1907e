#pragma once
// The program's byte string: windows-1250 text or raw bytes, always followed by two zero bytes.

#include <cstdint>
#include <string>
#include <string_view>

class TNString {
public:
    TNString() = default;
    TNString(const char* text) { Nastav(text); }
    TNString(std::string_view bytes) { Nastav(bytes); }

    // Releases the buffer; length 0.
    void Vymaz() { s_.clear(); s_.shrink_to_fit(); }
    // Fails (string unchanged) for a negative length; keeps the first min(old, n) bytes.
    bool NastavDelku(int32_t n);
    bool Nastav(const char* text);
    bool Nastav(std::string_view bytes);
    bool Zkopiruj(const TNString& other) { return Nastav(other.View()); }

    // Position of the first match at or after start (or its end when returnEnd);
    // callers test Nalezeno, since 0 is a valid position.
    int32_t Najdi(std::string_view text, int32_t start = 0, bool returnEnd = false, bool caseSensitive = true);
    void OdstranDiakritiku();

    int32_t Delka() const { return s_.empty() ? 0 : int32_t(s_.size() - 1); }
    bool Prazdny() const { return Delka() == 0; }
    bool MaBuffer() const { return !s_.empty(); }
    const char* c_str() const { return s_.empty() ? "" : s_.c_str(); }
    char* data() { return s_.empty() ? nullptr : s_.data(); }
    const char* data() const { return s_.empty() ? nullptr : s_.data(); }
    std::string_view View() const { return std::string_view(c_str(), size_t(Delka())); }
    std::string Str() const { return std::string(View()); }
    uint8_t operator[](int32_t i) const { return uint8_t(s_[size_t(i)]); }

    friend bool operator==(const TNString& a, const TNString& b) { return a.View() == b.View(); }
    friend bool operator==(const TNString& a, std::string_view b) { return a.View() == b; }

    bool Nalezeno = false;

private:
    // Holds the bytes plus one zero; std::string adds the second. Empty = no buffer.
    std::string s_;
};

// The letter without its Czech accent (the map of OdstranDiakritiku); other bytes unchanged.
uint8_t BezDiakritiky(uint8_t c);
