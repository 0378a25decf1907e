#pragma once
// The application object: version values, the main window's tabs and status texts, the
// information queue, the on-line state shared with the background threads, the registry values,
// portable mode, opening and saving the catalogue and the contacts, backups, and the start-up and
// shut-down sequences that the main window runs.

#include <atomic>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/VyberKontaktu.h"
#include "core/types/TNSeznam.h"
#include "core/types/TNString.h"

class TNCommon;
class TNSetup;
class TNUzivatele;
class TNKontakty;
class TNMediaList;
enum class VysledekOtevreni;

struct TNZalozka {
    int32_t Id = 0;
    TNString Titulek, Stranka, Tlacitko;
    bool Aktivni = false;
};

class TNZalozky : public TNSeznam<TNZalozka> {
  public:
    TNZalozky() { DalsiId = 0; }
};

struct TNInformace {
    int32_t Druh = 0;
    int32_t Parametr = 0;
    TNString Text, Napoveda;
    int64_t Cas = 0; // seconds
};

class TNFrontaInformaci {
  public:
    // Index of the new entry; with `unikatni` an entry of the same kind is returned instead.
    // -1 when the queue cannot grow.
    int32_t Pridej(std::string_view text, std::string_view napoveda, bool unikatni, int32_t parametr,
                   int32_t druh);
    // The newest entry (largest time, the first of equal ones); -1 when empty.
    int32_t Nejnovejsi() const;
    void Odeber(int32_t index);
    int32_t Pocet() const { return int32_t(polozky_.size()); }
    const TNInformace& operator[](int32_t i) const { return polozky_[size_t(i)]; }
    // Time source, replaceable by tests.
    int64_t (*Hodiny)() = nullptr;

  private:
    std::vector<TNInformace> polozky_;
};

// The window's values that the settings keep at exit.
struct HodnotyOkna {
    bool maximalizovano = false;
    int32_t x = -1, y = -1, sirka = 790, vyska = 560; // the normal (restored) geometry
    int32_t vyskaNahledu = 145;
};

class TNGlobal {
  public:
    // The data objects of the process; the default instance uses the process-wide ones.
    struct Objekty {
        TNCommon* common;
        TNSetup* setup;
        TNUzivatele* uzivatele;
        TNKontakty* kontakty;
        TNMediaList* media;
    };
    explicit TNGlobal(Objekty o);
    static TNGlobal& Globalni();
    const Objekty& Data() const { return o_; }

    // ---- version and captions ----
    void NastavVerzi(std::string_view nazev, int32_t hlavni, std::string_view pripona, int32_t vedlejsi);
    TNString Nazev;
    int32_t VerzeHlavni = 0, VerzeVedlejsi = 0;
    TNString VerzePripona;
    int32_t CisloVerze = 0; // 107
    std::string VerzeTecka; // "1.07"
    std::string VerzeCislo; // "107"
    TNString TitulekProgramu(bool sVedlejsi, bool sPriponou) const;
    TNString TitulekOkna() const;
    void NastavTitulky() const;

    // ---- tabs and status texts ----
    TNZalozky Zalozky;
    int32_t AktivniZalozka = -1;
    int32_t PosledniZalozka = -1;
    int32_t PridejZalozku(std::string_view titulek, std::string_view stranka, std::string_view tlacitko);
    void AktivujZalozku(int32_t index);
    static constexpr int32_t kPocetStavu = 16;
    TNString StavovyText[kPocetStavu];
    void NastavStavovyText(int32_t zalozka, std::string_view text);

    // ---- information queue ----
    TNFrontaInformaci Informace;
    int32_t PridejInformaci(std::string_view text, std::string_view napoveda, bool unikatni, int32_t parametr,
                            int32_t druh);
    // -2: the newest entry. Shows it on the information bar.
    void ZobrazInformaci(int32_t index);
    int32_t ZobrazenaInformace = -1;
    void VymazAktivniInformaci(int32_t index);

    // ---- on-line state shared with the background threads ----
    std::atomic<bool> PozadovatPrihlaseni{true};
    std::atomic<bool> Prihlaseno{false};
    std::atomic<bool> PozadovatNarozeniny{false};
    std::atomic<bool> NovaVerzeOznamena{false};
    std::atomic<int32_t> PauzaNahravani{15};
    std::atomic<bool> RestartOnline{false};
    std::atomic<bool> RestartHledani{false};
    std::atomic<bool> Zavira{false};
    // Commands that replace the catalogue or the account hold the record upload while they run:
    // an answer applied meanwhile would mark records in a catalogue that is then dropped unsaved.
    std::atomic<int32_t> NahravaniPozastaveno{0};
    class DrzNahravani {
      public:
        explicit DrzNahravani(TNGlobal& g) : g_(g) { ++g_.NahravaniPozastaveno; }
        ~DrzNahravani() { --g_.NahravaniPozastaveno; }
        DrzNahravani(const DrzNahravani&) = delete;
        DrzNahravani& operator=(const DrzNahravani&) = delete;

      private:
        TNGlobal& g_;
    };
    // Upload requests the server refused in this run: not sent again until the record changes.
    // Main thread.
    std::set<std::string> OdmitnuteNahravani;

    // ---- automatic filling ----
    // The report of the last answer (CR LF lines) and the names of the answer items that were
    // stored into the catalogue's InternetovyZaznam, so that taking the data over merges only
    // what the server sent.
    TNString ZpravaAutomatickehoVyplneni;
    std::set<std::string> PolozkyAutomatickehoVyplneni;

    // ---- background threads of the layers above (on-line, update, sound) ----
    class Vlakno {
      public:
        virtual ~Vlakno() = default;
        // Ends the thread and waits for it.
        virtual void Ukonci() = 0;
    };
    std::unique_ptr<Vlakno> Online, Aktualizace, Zvuk;
    // Whether the update thread was created in this run (at most once).
    std::atomic<bool> AktualizaceVytvorena{false};
    // The update thread is fetching a chunk: the status bar shows its mark.
    std::atomic<bool> StahujeAktualizaci{false};
    // Sets the closing flag, then ends and joins every thread above: the on-line thread first, as
    // it may still create the update thread. Main thread.
    void UkonciVlakna();

    // ---- the last file dialog ----
    struct {
        std::string Cesta;
        int32_t IndexFiltru = 1;
    } VybranySoubor;
    bool VyberSouborProUlozeni(std::string_view titulek, std::string_view filtr, bool hlavniSlozka,
                               const std::string& navrh, std::string_view pripona);
    bool VyberSouborProOtevreni(std::string_view titulek, std::string_view filtr, bool hlavniSlozka,
                                const std::string& navrh, std::string_view pripona);

    // ---- registry ----
    std::string KlicRegistru() const;
    // The key of the named account ("" = no account).
    static std::string KlicRegistruUzivatele(std::string_view jmeno);
    void NactiRegistr();
    void UlozRegistr();

    // ---- portable mode ----
    bool RezimFlashDisku() const;
    void ZjistiFlashDisk();
    bool UlozFlashDisk(bool zobrazitChyby);
    void mnuFlashDiskClick();

    // ---- paths kept in the settings (windows-1250 there, native here) ----
    std::string CestaZNastaveni(std::string_view klic) const;
    void NastavCestu(std::string_view klic, const std::string& cesta);
    // The flash-disk rule for working files: the user's folder and the file-name part.
    std::string PrenosnaCesta(const std::string& cesta) const;

    // ---- the contact group selection, the filtered contact lists and the picked contact ----
    TNVyberKontaktu VyberKontaktu;

    // ---- the contacts file commands ----
    bool UlozKontaktyPrikaz();        // "Uložit"
    bool UlozKontaktyJakoPrikaz();    // "Uložit jako..."
    bool OtevriKontaktyPrikaz();      // "Otevřít..."
    void NoveKontaktyPrikaz();        // "Nový..."
    void CestaKontaktuPrikaz() const; // "Cesta aktuálního souboru kontaktů..."
    // Asks to save modified contacts; false when the user cancelled.
    bool ZeptejSeNaUlozeniKontaktu();
    void ZalohujKontaktyPrikaz();
    void ObnovKontaktyPrikaz();
    void PrepniZalohovaniKontaktu();

    // ---- the catalogue ----
    bool OtevriDatabazi(const std::string& soubor, bool pamatovat);
    bool UlozDatabazi(const std::string& soubor, bool zobrazitChyby, bool pamatovat);
    // The confirm step of the password prompt page: true when accepted (the catalogue reopened).
    bool PotvrdHesloDatabaze(std::string_view heslo, bool pamatovat);
    // timerHeslo: shows the prompt and, when it was not accepted, starts a new catalogue.
    void timerHesloTimer();
    bool HesloPrijato = false;
    VysledekOtevreni PosledniOtevreni{};
    bool NovaDatabazePrikaz();
    bool OtevriDatabaziPrikaz();
    // A catalogue named on the command line: the start opens it instead of the last one.
    std::string SouborZPrikazoveRadky;
    // A catalogue handed over by a second start: the usual save question, then it is opened.
    bool OtevriPredanouDatabazi(const std::string& soubor);
    bool UlozDatabaziPrikaz();
    bool UlozDatabaziJakoPrikaz();
    void CestaDatabazePrikaz() const;
    bool ZeptejSeNaUlozeniDatabaze(std::string_view otazkaUtf8 = {});
    void ZalohujDatabaziPrikaz();
    void ObnovDatabaziPrikaz();
    void PrepniZalohovaniDatabaze();
    void PridejUkazkoveZaznamy();
    // The covers folder of the current catalogue (native path with a trailing '/').
    std::string SlozkaObalu() const;
    // The covers folder of a catalogue without a file name (created when missing).
    std::string SlozkaObaluBezSouboru() const;

    // ---- start-up and shut-down ----
    // Steps of the main window's constructor that the application does (2, 4, 6, 11-16 and 19).
    void SpustProgram();
    void DokonciInicializaciProgramu();
    // Whether the window may close.
    bool FormCloseQuery();
    void FormClose(const HodnotyOkna& okno);
    void UlozHodnotyNastaveni(const HodnotyOkna& okno);
    bool UlozVse(const HodnotyOkna& okno);
    bool NactiVse();
    // The login page at start when the current account does not log in automatically; false
    // when the user ended the program there (KonecPriPrihlaseni is then set).
    bool PrihlaseniPriStartu();
    // While the start's login page is open: the start loads the chosen account's data itself.
    bool PrihlasujePriStartu = false;
    bool KonecPriPrihlaseni = false;
    // The settings file of the current user.
    std::string SouborNastaveni() const;
    // The product's home page (a build setting) and its discussion forum.
    std::string AdresaFora;

  private:
    void NactiDataUzivatele();
    void AutomatickaZalohaDatabaze();
    Objekty o_;
    std::string hesloSoubor_;
    bool hesloPamatovat_ = true;
    bool overujeHeslo_ = false;
};
