#pragma once
// The catalogue: its properties, records, loans, code lists, column sets and the filtered lists
// of the four tabs, and the catalogue file (versions 1 and 2 read, version 2 written).

#include <array>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "core/io/Kodovani.h"
#include "core/media/Ciselniky.h"
#include "core/media/TNFiltr.h"
#include "core/media/TNMediaItem.h"
#include "core/media/TNMediaPujcky.h"
#include "core/media/TNSloupce.h"
#include "core/types/TNDatumCas.h"
#include "core/types/TNSeznam.h"
#include "core/types/TNString.h"

// The outcome of opening a catalogue file.
enum class VysledekOtevreni {
    Ok,
    NelzeOtevrit, // the file cannot be read
    ChybnaVerze,  // wrong magic, or a version other than 1 and 2
    SpatneHeslo,  // NactiVlastnosti gave 2
    Poskozeny,    // a later step failed
};

class TNMediaList {
  public:
    static constexpr std::string_view kMagic = "TarqMediaList";
    static constexpr uint16_t kVerze = 2;
    static constexpr int32_t kPocetZobrazeni = 5;
    static constexpr int32_t kPocetZalozek = 4;

    TNMediaList() { Vycisti(); }
    TNMediaList(const TNMediaList&) = delete;
    TNMediaList& operator=(const TNMediaList&) = delete;

    bool Upraveno = false;
    bool Prestavit = false;
    bool OtevreniSelhalo = false;
    bool Nacteno = false;
    bool PrenosnaCesta = false;
    TNString CestaPrenosna;
    int32_t Verze = kVerze;
    std::string Soubor; // full path of the catalogue file (native)
    TNString Aplikace;
    TNDatumCas Vytvoreno, Ulozeno;
    TNString Nazev, Jmeno;
    bool ChranitHeslem = false;
    TNString Heslo; // the password verifier (or an old plain value), never the password
    TNString Poznamka;
    TNSeznam<TNMediaItem> Zaznamy;
    TNMediaItem AktivniZaznam, InternetovyZaznam;
    int32_t& DalsiId = Zaznamy.DalsiId;
    TNMediaKategorie Kategorie, KategoriePracovni;
    TNMediaKeyWords KeyWords, KeyWordsPracovni;
    TNMediaVideoRegiony Regiony, RegionyPracovni;
    TNMediaVideoZvuky Zvuky, ZvukyPracovni;
    TNMediaVideoTitulky Titulky, TitulkyPracovni;
    std::array<TNSloupce, kPocetZobrazeni> Sloupce;
    int32_t AktualniZalozka = 0;
    std::array<TNFiltr, kPocetZalozek> Filtry;
    bool HledaniAktivni = false;
    // The setting "TypZobrazeniSloupcu": which column set sorts the tabs.
    int32_t TypZobrazeniSloupcu = 0;
    // Flash-disk mode: the user's data folder, which holds the covers folder instead of the
    // catalogue's own folder (empty otherwise). Ends with '/'.
    std::string DatovaSlozkaPrenosna;
    // The covers folder of a catalogue that has no file name yet (set by the application; ends
    // with '/'): covers can be added before the first save, which takes them along.
    std::function<std::string()> SlozkaObaluBezSouboru;
    // Picture files of records removed for good: deleted once the catalogue is saved without them
    // (the file on disk still names them until then).
    std::vector<std::string> OpusteneObrazky;

    // The loans are read, written and reset with the catalogue.
    TNMediaPujcky Pujcky;

    // A new, empty catalogue with the default code lists, column sets and loans.
    void Vycisti();
    // Appends a new record of the type with the next identifier; index or -1.
    int32_t Pridej(int32_t typ);
    bool KodJeVolny(std::string_view kod, int32_t krome) const;
    void NastavOznaceni(bool hodnota);
    // Removes the records marked KOdstraneni for good.
    void Zkompaktuj();
    void OznacZmenu(bool prestavit, bool zmeneno);
    void DoplnChybejiciId();
    void VychoziSloupce(int32_t zobrazeni);
    void VychoziSloupcePujcek() { ::VychoziSloupcePujcek(Pujcky.Sloupce); }

    // Fields 2-12 of the file: 0 failure, 1 success, 2 wrong password (nothing after it is read).
    int32_t NactiVlastnosti(ByteReader& r, std::string_view zadaneHeslo);
    void ZapisVlastnosti(ByteWriter& w) const;

    bool OverHeslo(std::string_view zadaneHeslo) const;
    // A new verifier with a fresh salt; an empty password clears it. False when hashing failed.
    bool NastavHeslo(std::string_view heslo);

    void VlozUkazkoveZaznamy();

    // The whole catalogue file. A failure other than a wrong password leaves an empty catalogue.
    VysledekOtevreni NactiSoubor(const std::string& cesta, std::string_view zadaneHeslo);
    VysledekOtevreni NactiData(std::string_view data, std::string_view zadaneHeslo);
    // Where the last read failed ("header", "properties", "columns", "loans", "categories", ...).
    const std::string& ChybnaSekce() const { return chybnaSekce_; }
    // Writes version 2 atomically; on success clears Upraveno and keeps the saved time.
    bool UlozSoubor(const std::string& cesta);
    // The same file written elsewhere with the given saved time, the same way (in pieces, atomic);
    // the catalogue itself, its file name and its modified mark do not change.
    bool UlozKopii(const std::string& cesta, const TNDatumCas& ulozeno);
    // The file's bytes with the given saved time (the catalogue itself does not change).
    std::string ZapisData(const TNDatumCas& ulozeno) const;

    // Filtered lists of the current tab.
    bool PrestavFiltr();
    bool SeradFiltr();
    // The tab condition of record j for tab t (without the type and loan conditions).
    bool PodminkaZalozky(int32_t t, const TNMediaItem& z) const;

    // Search: checks the text and prepares the tab; the search thread does the rest.
    bool ZacniHledani(const TNString& text);
    // The data side of the end of a search (on the main thread): tab 3 with the result.
    void DokonciHledani();

    // Saving a loan from the loan page: the working copy into the list (a new one is appended),
    // the record's loan state and the rebuild marks. Index of the loan or -1 (message shown).
    int32_t UlozPujcku(int32_t indexPujcky, int32_t indexZaznamu);

    // Covers. The covers folder ("obaly_" + the file name beside the catalogue, or in the data
    // folder in flash-disk mode), created when missing; ends with '/'; empty when unknown.
    std::string VratSlozkuObalu();
    bool PridejObrazekObalu(TNMediaObal& obal, const std::string& vybranySoubor);
    bool VytvorNahled(TNMediaObal& obal, int32_t box = 135);
    // The user's removal of a cover: the item and its picture file (a missing file is no error).
    bool SmazObal(TNMediaItem& zaznam, int32_t index);
    // Deletes the pictures of OpusteneObrazky that no record uses from the folder; empties the list.
    void SmazOpusteneObrazky(const std::string& slozka);

    // Held by the search while it walks the records; commands that add, remove, reorder or
    // write records take it and so wait for a running search to end.
    std::unique_lock<std::recursive_mutex> ZamkniZaznamy() { return std::unique_lock(zamekZaznamu_); }

  private:
    // Vycisti without the default code lists and column sets, which a read replaces.
    void VycistiKromeVychozich();
    // uvolni(pozice) may be called while the records are read: nothing before pozice is read again.
    bool NactiCele(ByteReader& r, std::string_view heslo, VysledekOtevreni& v,
                   const std::function<void(size_t)>& uvolni = {});
    VysledekOtevreni NactiZeDat(std::string_view data, std::string_view heslo,
                                const std::function<void(size_t)>& uvolni);
    std::recursive_mutex zamekZaznamu_;
    std::string chybnaSekce_;
    // The password as it is to be stored (a verifier, never a plain password); false when hashing failed.
    bool HesloKUlozeni(TNString& heslo) const;
    size_t velikostSouboru_ = 0; // of the last file read or written: the next write's buffer size
};

// A cover's file name from a data file is used only when it is a bare name.
bool JeHoleJmenoSouboru(std::string_view jmeno);
// The display image of a cover for box 135 (preview) or 40 (list) from its thumbnail.
bool NahledProZobrazeni(TNMediaObal& obal, int32_t box);
