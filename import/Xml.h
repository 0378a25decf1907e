#pragma once
// A streaming XML reader for other programs' files (expat). Entity declarations of any kind are
// refused, so neither an entity bomb nor an external entity (a local file, an address) can get
// in; the external DTD a document names is never read.

#include <cstddef>
#include <istream>
#include <string>
#include <string_view>

namespace import {

class XmlUdalosti {
  public:
    virtual ~XmlUdalosti() = default;
    // Attributes as expat gives them: name, value, ..., nullptr.
    virtual void Zacatek(std::string_view jmeno, const char** atributy) = 0;
    // The element's whole text (its direct text, joined), then its end.
    virtual void Konec(std::string_view jmeno, std::string& text) = 0;
    // False stops the reading with Chyba() as the reason.
    virtual bool Pokracovat() const { return true; }
};

class XmlCtenar {
  public:
    static constexpr size_t kMaxHloubka = 64;

    // maxText: the longest text of one element that is kept.
    XmlCtenar(XmlUdalosti& u, size_t maxText);
    ~XmlCtenar();
    XmlCtenar(const XmlCtenar&) = delete;
    XmlCtenar& operator=(const XmlCtenar&) = delete;

    // Feeds the next piece of the document; false once the document is found broken.
    bool Cti(std::string_view data, bool posledni);
    // Feeds the rest of the stream in 64 KB pieces, then ends the document; false as Cti.
    bool CtiProud(std::istream& f);
    // Why the reading stopped (English, for the report); empty when it did not.
    const std::string& Chyba() const { return chyba_; }
    // True when the document declared an entity.
    bool Entita() const { return entita_; }

    // Called by the expat callbacks.
    void Start(const char* jmeno, const char** atributy);
    void End(const char* jmeno);
    void Data(const char* s, int n);
    void EntityDecl();

  private:
    void Zastav(std::string duvod);
    XmlUdalosti& u_;
    size_t maxText_;
    void* parser_;
    std::string text_;
    std::string textyRodicu_[kMaxHloubka];
    size_t hloubka_ = 0;
    bool entita_ = false;
    std::string chyba_;
};

} // namespace import
