#include "core/media/TNMediaList.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "core/io/Soubor.h"
#include "core/media/Jpeg.h"
#include "core/seam/Seam.h"
#include "core/setup/Heslo.h"
#include "core/text/Cp1250.h"

namespace fs = std::filesystem;

namespace {
// The second number of the catalogue file header: the application's number.
constexpr uint16_t kIdAplikace = 4;
} // namespace

// ---- the catalogue object ----

void TNMediaList::Vycisti() {
    auto zamek = ZamkniZaznamy();
    VycistiKromeVychozich();
    for (TNCiselnik* c : {static_cast<TNCiselnik*>(&Kategorie), static_cast<TNCiselnik*>(&KeyWords),
                          static_cast<TNCiselnik*>(&Regiony), static_cast<TNCiselnik*>(&Zvuky),
                          static_cast<TNCiselnik*>(&Titulky)})
        c->VychoziPolozky();
    KategoriePracovni.Prevezmi(Kategorie);
    KeyWordsPracovni.Prevezmi(KeyWords);
    RegionyPracovni.Prevezmi(Regiony);
    ZvukyPracovni.Prevezmi(Zvuky);
    TitulkyPracovni.Prevezmi(Titulky);
    VychoziSloupce(-1);
}

void TNMediaList::VycistiKromeVychozich() {
    Upraveno = Prestavit = OtevreniSelhalo = Nacteno = PrenosnaCesta = false;
    CestaPrenosna.Vymaz();
    Verze = kVerze;
    Soubor.clear();
    OpusteneObrazky.clear();
    Aplikace.Nastav("Katalix");
    Vytvoreno.NastavTed();
    Ulozeno.Reset();
    Nazev.Nastav(ZUtf8("Moje multimediální databáze"));
    Jmeno.Vymaz();
    ChranitHeslem = false;
    Heslo.Vymaz();
    Poznamka.Vymaz();
    Zaznamy.Vymaz();
    Zaznamy.DalsiId = 1;
    AktivniZaznam.Vycisti();
    InternetovyZaznam.Vycisti();
    AktualniZalozka = 0;
    for (auto& f : Filtry)
        f = TNFiltr();
    HledaniAktivni = false;
    Pujcky.Reset();
}

int32_t TNMediaList::Pridej(int32_t typ) {
    auto zamek = ZamkniZaznamy();
    const int32_t i = Zaznamy.Pridej();
    if (i >= 0) Zaznamy[i].NastavTyp(typ);
    return i;
}

bool TNMediaList::KodJeVolny(std::string_view kod, int32_t krome) const {
    if (kod.empty()) return true;
    for (int32_t i = 0; i < Zaznamy.Pocet(); ++i)
        if (i != krome && Zaznamy[i].Kod == kod) return false;
    return true;
}

void TNMediaList::NastavOznaceni(bool hodnota) {
    for (auto& z : Zaznamy)
        z->KOdstraneni = hodnota;
}

void TNMediaList::Zkompaktuj() {
    auto zamek = ZamkniZaznamy();
    for (const auto& z : Zaznamy)
        if (z->KOdstraneni)
            for (const auto& o : z->Obaly)
                if (!o->Soubor.Prazdny()) OpusteneObrazky.push_back(o->Soubor.Str());
    Zaznamy.Zkompaktuj();
    OznacZmenu(true, true);
}

void TNMediaList::OznacZmenu(bool prestavit, bool zmeneno) {
    if (zmeneno) Upraveno = true;
    if (prestavit) {
        Prestavit = true;
        for (auto& f : Filtry)
            f.Prestavit = true;
    }
}

void TNMediaList::DoplnChybejiciId() {
    auto zamek = ZamkniZaznamy();
    for (auto& z : Zaznamy) {
        if (z->Id > 0) continue;
        z->Id = DalsiId++;
        OznacZmenu(true, true);
    }
}

void TNMediaList::VychoziSloupce(int32_t zobrazeni) {
    if (zobrazeni < 0) {
        for (int32_t v = 0; v < kPocetZobrazeni; ++v)
            VychoziSloupceZobrazeni(Sloupce[size_t(v)], v);
    } else if (zobrazeni <= 3) {
        VychoziSloupceZobrazeni(Sloupce[size_t(zobrazeni)], zobrazeni);
    }
}

// ---- password ----

bool TNMediaList::OverHeslo(std::string_view zadane) const {
    if (!ChranitHeslem || Heslo.Prazdny()) return true;
    return heslo::Over(Heslo.View(), zadane);
}

bool TNMediaList::NastavHeslo(std::string_view heslo) {
    if (heslo.empty()) {
        Heslo.Vymaz();
        return true;
    }
    const std::string v = heslo::VytvorOverovac(heslo);
    if (v.empty()) return false;
    Heslo.Nastav(v);
    return true;
}

// ---- properties (file fields 2-12) ----

int32_t TNMediaList::NactiVlastnosti(ByteReader& r, std::string_view zadaneHeslo) {
    chybnaSekce_ = "properties";
    int32_t n = 0;
    if (!r.Pocet(n, TNMediaItem::kMinVelikost) || !r.Num32(DalsiId)) return 0;
    r.Text8(Aplikace), r.DatumCas(Vytvoreno), r.DatumCas(Ulozeno), r.Text8(Nazev), r.Text8(Jmeno);
    r.Flag(ChranitHeslem), r.Text8(Heslo);
    if (!r.Ok()) return 0;
    if (ChranitHeslem && !OverHeslo(zadaneHeslo)) {
        chybnaSekce_ = "password";
        return 2;
    }
    if (!r.Text16(Poznamka)) return 0;
    chybnaSekce_ = "column sets";
    if (Verze == 1) {
        if (!Sloupce[0].Nacti(r)) return 0;
        VychoziSloupce(-1);
    } else {
        for (auto& s : Sloupce)
            if (!s.Nacti(r)) return 0;
    }
    chybnaSekce_ = "records";
    if (!Zaznamy.PripravMista(n)) return 0;
    chybnaSekce_.clear();
    return 1;
}

namespace {
void ZapisVlastnostiS(const TNMediaList& k, ByteWriter& w, const TNDatumCas& ulozeno, const TNString& heslo) {
    w.Num32(k.Zaznamy.Pocet());
    w.Num32(k.Zaznamy.DalsiId);
    w.Text8(k.Aplikace), w.DatumCas(k.Vytvoreno), w.DatumCas(ulozeno), w.Text8(k.Nazev), w.Text8(k.Jmeno);
    w.Flag(k.ChranitHeslem), w.Text8(heslo), w.Text16(k.Poznamka);
    for (const auto& s : k.Sloupce)
        s.Zapis(w);
}
} // namespace

void TNMediaList::ZapisVlastnosti(ByteWriter& w) const {
    TNDatumCas ted;
    ted.NastavTed();
    ZapisVlastnostiS(*this, w, ted, Heslo);
}

// ---- the file ----

namespace {

// Reading the records is most of an open's processor time, and records follow one another with no
// index. While the calling thread reads runs of records from the front, a second thread skims all
// the records (checks and passes them, builds nothing) to find where each run begins, then reads
// runs from the back until the two meet. A run read there counts only when it ended where the next
// run was found to begin, and the first of those runs must begin where the calling thread ended;
// otherwise the calling thread reads them again, as it does a run the second thread could not read.
// Each record is thus read from the position a read from the front gives it, and a damaged record
// is reported by the calling thread as the first one that fails. Each record is made by the thread
// that reads it. The calling thread gives back the part of the file behind it (never what the skim
// has still to pass); the part the second thread reads only when reading is over, since the
// calling thread may have to read it again.
class CteniNaDvou {
  public:
    CteniNaDvou(TNSeznam<TNMediaItem>& zaznamy, int verze, const std::function<void(size_t)>& uvolni)
        : zaznamy_(zaznamy), verze_(verze), uvolni_(uvolni) {}

    // -1 when every record was read, else the index of the first record that failed.
    int32_t Proved(ByteReader& r) {
        behu_ = (zaznamy_.Pocet() + kBeh - 1) / kBeh;
        zadni_ = behu_;
        std::thread pomocnik;
        if (behu_ >= 4 && std::thread::hardware_concurrency() > 1) {
            zacatky_.assign(size_t(behu_) + 1, 0);
            try {
                preskoceno_ = r.Pozice();
                pomocnik = std::thread([this, s = r] { Pomahej(s); });
            } catch (const std::system_error&) {
                preskoceno_ = SIZE_MAX;
            }
        }
        int32_t chyba = -1;
        try {
            chyba = CtiZepredu(r);
            Skonci(pomocnik, chyba >= 0);
            if (chyba < 0) chyba = CtiZepredu(r); // a run given back
        } catch (...) {
            Skonci(pomocnik, true);
            throw;
        }
        // Runs from zadni_ on were read by the second thread.
        if (chyba >= 0 || zadni_ == behu_ || r.Pozice() == zacatky_[size_t(zadni_)]) return chyba;
        // The skim and the reads disagreed: the runs read by the second thread are read again here.
        zadni_ = behu_;
        return CtiZepredu(r);
    }

  private:
    static constexpr int32_t kBeh = 1024;

    // Without memory for a record, reading fails at it, as it fails at a damaged one.
    int32_t CtiBeh(ByteReader& r, int32_t beh) {
        const int32_t konec = std::min(zaznamy_.Pocet(), (beh + 1) * kBeh);
        int32_t i = beh * kBeh;
        try {
            // The run's records first, side by side: a walk over the catalogue's records (a sort,
            // the search) runs through memory in order, not between their texts.
            for (; i < konec; ++i)
                zaznamy_.Vloz(i, std::make_unique<TNMediaItem>());
            for (i = beh * kBeh; i < konec; ++i)
                if (!zaznamy_[i].Nacti(r, verze_)) return i;
        } catch (const std::bad_alloc&) {
            r.Selhani();
            return i;
        }
        return -1;
    }

    // Takes runs at the front one by one while any are left.
    int32_t CtiZepredu(ByteReader& r) {
        for (;;) {
            int32_t beh;
            {
                std::lock_guard l(m_);
                if (predni_ >= zadni_) return -1;
                beh = predni_++;
            }
            if (const int32_t chyba = CtiBeh(r, beh); chyba >= 0) return chyba;
            if (uvolni_ && beh % 4 == 3) uvolni_(std::min(r.Pozice(), preskoceno_.load()));
        }
    }

    // Stops the second thread (it only finishes the run it reads, unless reading failed) and waits.
    void Skonci(std::thread& pomocnik, bool selhalo) {
        if (selhalo) zrusit_.store(true, std::memory_order_relaxed);
        konec_.store(true, std::memory_order_relaxed);
        if (pomocnik.joinable()) pomocnik.join();
    }

    void Pomahej(const ByteReader zacatek) {
        struct Preskoceno {
            std::atomic<size_t>& p;
            ~Preskoceno() { p = SIZE_MAX; }
        } preskoceno{preskoceno_};
        int32_t beh = -1;
        try {
            ByteReader s = zacatek;
            for (int32_t b = 0; b < behu_; ++b) {
                if (konec_.load(std::memory_order_relaxed)) return;
                zacatky_[size_t(b)] = s.Pozice();
                preskoceno_ = s.Pozice();
                const int32_t konec = std::min(zaznamy_.Pocet(), (b + 1) * kBeh);
                for (int32_t i = b * kBeh; i < konec; ++i)
                    if (!TNMediaItem::Preskoc(s, verze_)) return; // the calling thread finds the fault
            }
            zacatky_[size_t(behu_)] = s.Pozice();
            preskoceno_ = SIZE_MAX;
            for (;;) {
                {
                    std::lock_guard l(m_);
                    if (zadni_ <= predni_ || konec_.load(std::memory_order_relaxed)) return;
                    beh = --zadni_;
                }
                ByteReader r = zacatek;
                const bool ok = r.Preskoc(zacatky_[size_t(beh)] - zacatek.Pozice()) && CtiBeh(r, beh) < 0 &&
                                r.Pozice() == zacatky_[size_t(beh) + 1] &&
                                !zrusit_.load(std::memory_order_relaxed);
                if (!ok) {
                    std::lock_guard l(m_);
                    zadni_ = beh + 1; // given back
                    return;
                }
                beh = -1;
            }
        } catch (...) {
            std::lock_guard l(m_);
            if (beh >= 0) zadni_ = beh + 1;
        }
    }

    TNSeznam<TNMediaItem>& zaznamy_;
    const int verze_;
    const std::function<void(size_t)>& uvolni_;
    int32_t behu_ = 0;
    std::vector<size_t> zacatky_; // where each run begins, then where the last one ends
    std::mutex m_;
    // Runs [predni_, zadni_) are still to be read; those from zadni_ on are the second thread's.
    int32_t predni_ = 0, zadni_ = 0;
    std::atomic<bool> konec_{false}, zrusit_{false};
    std::atomic<size_t> preskoceno_{SIZE_MAX}; // how far the skim has come
};

} // namespace

bool TNMediaList::NactiCele(ByteReader& r, std::string_view heslo, VysledekOtevreni& v,
                            const std::function<void(size_t)>& uvolni) {
    chybnaSekce_ = "header";
    uint16_t druhe = 0;
    const uint16_t verze = r.Hlavicka(kMagic, &druhe);
    if (verze != 1 && verze != 2) {
        v = VysledekOtevreni::ChybnaVerze;
        return false;
    }
    // A read that fails resets everything (NactiZeDat); one that succeeds has replaced the column
    // sets and every code list that its version holds.
    VycistiKromeVychozich();
    Verze = verze;
    const int32_t p = NactiVlastnosti(r, heslo);
    if (p != 1) {
        v = p == 2 ? VysledekOtevreni::SpatneHeslo : VysledekOtevreni::Poskozeny;
        return false;
    }
    v = VysledekOtevreni::Poskozeny;
    chybnaSekce_ = "loans";
    if (!Pujcky.Nacti(r)) return false;
    struct {
        TNCiselnik* c;
        const char* jmeno;
        bool v1;
    } ciselniky[] = {{&Kategorie, "categories", true},
                     {&KeyWords, "keywords", true},
                     {&Regiony, "regions", false},
                     {&Zvuky, "sound tracks", false},
                     {&Titulky, "subtitles", false}};
    for (auto& c : ciselniky) {
        if (Verze == 1 && !c.v1) {
            c.c->VychoziPolozky();
            continue;
        }
        chybnaSekce_ = c.jmeno;
        if (!c.c->Nacti(r)) return false;
    }
    KategoriePracovni.Prevezmi(Kategorie);
    KeyWordsPracovni.Prevezmi(KeyWords);
    RegionyPracovni.Prevezmi(Regiony);
    ZvukyPracovni.Prevezmi(Zvuky);
    TitulkyPracovni.Prevezmi(Titulky);
    if (const int32_t i = CteniNaDvou(Zaznamy, Verze, uvolni).Proved(r); i >= 0) {
        chybnaSekce_ =
            "records (record " + std::to_string(i + 1) + " of " + std::to_string(Zaznamy.Pocet()) + ")";
        return false;
    }
    chybnaSekce_.clear();
    DoplnChybejiciId();
    Prestavit = true;
    v = VysledekOtevreni::Ok;
    return true;
}

VysledekOtevreni TNMediaList::NactiData(std::string_view data, std::string_view heslo) {
    return NactiZeDat(data, heslo, {});
}

VysledekOtevreni TNMediaList::NactiZeDat(std::string_view data, std::string_view heslo,
                                         const std::function<void(size_t)>& uvolni) {
    auto zamek = ZamkniZaznamy();
    ByteReader r(data);
    VysledekOtevreni v = VysledekOtevreni::Poskozeny;
    if (!NactiCele(r, heslo, v, uvolni)) {
        const std::string sekce = chybnaSekce_;
        const int32_t verze = Verze;
        Vycisti();
        chybnaSekce_ = sekce;
        if (v == VysledekOtevreni::SpatneHeslo) Verze = verze;
    }
    return v;
}

VysledekOtevreni TNMediaList::NactiSoubor(const std::string& cesta, std::string_view heslo) {
    ObrazSouboru obraz;
    if (obraz.Nacti(cesta) != VysledekCteni::Ok) {
        Vycisti();
        chybnaSekce_ = "file";
        return VysledekOtevreni::NelzeOtevrit;
    }
    // The records make up most of the file: the part already read is given back as they grow.
    const VysledekOtevreni v =
        NactiZeDat(obraz.Data(), heslo, [&](size_t pozice) { obraz.UvolniDo(pozice); });
    if (v == VysledekOtevreni::Ok) {
        Soubor = cesta;
        velikostSouboru_ = obraz.Data().size();
    }
    return v;
}

namespace {
// Pieces of about kKus are handed to the writer as the records are encoded, so the whole file is
// never in memory.
constexpr size_t kKus = size_t(1) << 20;

// Everything before the records.
void ZapisZahlavi(const TNMediaList& k, ByteWriter& w, const TNDatumCas& ulozeno, const TNString& heslo) {
    w.Hlavicka(TNMediaList::kMagic, TNMediaList::kVerze, kIdAplikace);
    ZapisVlastnostiS(k, w, ulozeno, heslo);
    k.Pujcky.Zapis(w);
    for (const TNCiselnik* c :
         {static_cast<const TNCiselnik*>(&k.Kategorie), static_cast<const TNCiselnik*>(&k.KeyWords),
          static_cast<const TNCiselnik*>(&k.Regiony), static_cast<const TNCiselnik*>(&k.Zvuky),
          static_cast<const TNCiselnik*>(&k.Titulky)})
        c->Zapis(w);
}

// Writes the pieces on a second thread while the next ones are encoded. Each piece is copied into
// one of three buffers that go round between the two threads, so a save holds a few megabytes,
// never the file. Without a thread the pieces are written at once.
class Zapisovac {
  public:
    explicit Zapisovac(AtomickyZapis& soubor) : soubor_(soubor) {
        volne_.resize(3);
        try {
            vlakno_ = std::thread([this] { Pis(); });
        } catch (const std::system_error&) {
        }
    }
    ~Zapisovac() { Dokonci(); }
    Zapisovac(const Zapisovac&) = delete;
    Zapisovac& operator=(const Zapisovac&) = delete;

    // False once a write has failed: the save stops there.
    bool Predej(std::string_view kus) {
        if (!vlakno_.joinable()) return soubor_.Zapis(kus);
        std::unique_lock l(m_);
        volno_.wait(l, [&] { return !volne_.empty() || chyba_; });
        if (chyba_) return false;
        std::string b = std::move(volne_.back());
        volne_.pop_back();
        l.unlock();
        b.assign(kus);
        l.lock();
        fronta_.push_back(std::move(b));
        prace_.notify_one();
        return true;
    }
    // Waits until every piece is written; false when any write failed.
    bool Dokonci() {
        if (vlakno_.joinable()) {
            {
                std::lock_guard l(m_);
                konec_ = true;
            }
            prace_.notify_one();
            vlakno_.join();
        }
        return !chyba_;
    }

  private:
    void Pis() {
        std::unique_lock l(m_);
        for (;;) {
            prace_.wait(l, [&] { return !fronta_.empty() || konec_; });
            if (fronta_.empty()) return;
            std::string kus = std::move(fronta_.front());
            fronta_.pop_front();
            const bool pis = !chyba_;
            l.unlock();
            const bool ok = pis && soubor_.Zapis(kus);
            l.lock();
            if (!ok) chyba_ = true;
            volne_.push_back(std::move(kus));
            volno_.notify_one();
        }
    }

    AtomickyZapis& soubor_;
    std::mutex m_;
    std::condition_variable prace_, volno_;
    std::deque<std::string> fronta_;
    std::vector<std::string> volne_;
    bool konec_ = false, chyba_ = false;
    std::thread vlakno_;
};

// Encoding is most of a save's processor time: two threads encode the records in runs of kBeh,
// run i on thread i % 2, and hand their bytes to the writer in file order. A thread hands its bytes
// whenever they reach kKus and its run is the next one, so each holds about one piece.
class KodovaniNaDvou {
  public:
    KodovaniNaDvou(const TNSeznam<TNMediaItem>& zaznamy, Zapisovac& zapisovac)
        : zaznamy_(zaznamy), zapisovac_(zapisovac) {}

    bool Proved() {
        std::thread druhe;
        try {
            druhe = std::thread([this] { Koduj(1); });
        } catch (const std::system_error&) {
            krok_ = 1; // without a second thread this one encodes every run
        }
        Koduj(0);
        if (druhe.joinable()) druhe.join();
        return !chyba_;
    }

  private:
    static constexpr int64_t kBeh = 1024;

    void Koduj(int64_t prvni) {
        try {
            ByteWriter w;
            w.Rezervuj(2 * kKus);
            const int64_t n = zaznamy_.Pocet();
            for (int64_t beh = prvni; beh * kBeh < n; beh += krok_) {
                const int64_t konec = std::min(n, (beh + 1) * kBeh);
                for (int64_t i = beh * kBeh; i < konec; ++i) {
                    zaznamy_[int32_t(i)].Zapis(w, 2);
                    if (w.Velikost() >= kKus && !Predej(beh, w, false)) return;
                }
                if (!Predej(beh, w, true)) return;
            }
        } catch (const std::bad_alloc&) {
            std::lock_guard l(m_);
            chyba_ = true;
            naRade_.notify_all();
        }
    }

    // Waits for the run's turn, then hands what w holds; the turn passes on at the end of a run.
    bool Predej(int64_t beh, ByteWriter& w, bool konecBehu) {
        std::unique_lock l(m_);
        naRade_.wait(l, [&] { return poradi_ == beh || chyba_; });
        if (chyba_) return false;
        l.unlock(); // only the thread whose run is next gets here
        const bool ok = w.Velikost() == 0 || zapisovac_.Predej(w.Data());
        w.Vyprazdni();
        l.lock();
        if (!ok)
            chyba_ = true;
        else if (konecBehu)
            ++poradi_;
        naRade_.notify_all();
        return ok;
    }

    const TNSeznam<TNMediaItem>& zaznamy_;
    Zapisovac& zapisovac_;
    std::mutex m_;
    std::condition_variable naRade_;
    int64_t poradi_ = 0, krok_ = 2;
    bool chyba_ = false;
};
} // namespace

std::string TNMediaList::ZapisData(const TNDatumCas& ulozeno) const {
    ByteWriter w;
    w.Rezervuj(std::max(velikostSouboru_ + velikostSouboru_ / 8, size_t(Zaznamy.Pocet()) * 512 + 65536));
    ZapisZahlavi(*this, w, ulozeno, Heslo);
    for (const auto& z : Zaznamy)
        z->Zapis(w, 2);
    return w.Vezmi();
}

namespace {
// Encodes into the atomic writer as it goes; the written size on success.
std::optional<uint64_t> ZapisDoSouboru(const TNMediaList& k, const std::string& cesta,
                                       const TNDatumCas& ulozeno, const TNString& heslo) {
    AtomickyZapis soubor;
    if (soubor.Otevri(cesta) != VysledekZapisu::Ok) return std::nullopt;
    try {
        ByteWriter w;
        ZapisZahlavi(k, w, ulozeno, heslo);
        Zapisovac zapisovac(soubor);
        if (!zapisovac.Predej(w.Data()) || !KodovaniNaDvou(k.Zaznamy, zapisovac).Proved() ||
            !zapisovac.Dokonci())
            return std::nullopt;
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    if (soubor.Dokonci() != VysledekZapisu::Ok) return std::nullopt;
    return soubor.Zapsano();
}
} // namespace

bool TNMediaList::HesloKUlozeni(TNString& heslo) const {
    heslo = Heslo;
    // A plain password from an older file is replaced by a verifier now.
    if (ChranitHeslem && !Heslo.Prazdny() && Heslo[0] != '$') {
        const std::string v = heslo::VytvorOverovac(Heslo.View());
        if (v.empty()) return false;
        heslo.Nastav(v);
    }
    return true;
}

bool TNMediaList::UlozSoubor(const std::string& cesta) {
    auto zamek = ZamkniZaznamy();
    TNString heslo;
    if (!HesloKUlozeni(heslo)) return false;
    TNDatumCas ted;
    ted.NastavTed();
    const std::optional<uint64_t> zapsano = ZapisDoSouboru(*this, cesta, ted, heslo);
    if (!zapsano) return false;
    velikostSouboru_ = size_t(*zapsano);
    Pujcky.VerzeSekce = TNMediaPujcky::kVerze;
    Ulozeno = ted;
    Heslo = heslo;
    Upraveno = false;
    Soubor = cesta;
    return true;
}

bool TNMediaList::UlozKopii(const std::string& cesta, const TNDatumCas& ulozeno) {
    auto zamek = ZamkniZaznamy();
    TNString heslo;
    return HesloKUlozeni(heslo) && ZapisDoSouboru(*this, cesta, ulozeno, heslo).has_value();
}

// ---- filtered lists ----

bool TNMediaList::PodminkaZalozky(int32_t t, const TNMediaItem& z) const {
    switch (t) {
    case 0:
        return !z.NaSeznamuPrani && !z.Smazano;
    case 1:
        return z.NaSeznamuPrani && !z.Smazano;
    case 2:
        return z.Smazano;
    case 3:
        return z.Nalezeno.load(std::memory_order_relaxed) && !z.Smazano && HledaniAktivni;
    default:
        return false;
    }
}

bool TNMediaList::PrestavFiltr() {
    const int32_t t = AktualniZalozka;
    if (t < 0 || t >= kPocetZalozek || !Filtry[size_t(t)].Prestavit) return true;
    auto zamek = ZamkniZaznamy();
    std::optional<seam::BusyCursor> kurzor;
    if (Zaznamy.Pocet() > 5000) kurzor.emplace();
    TNFiltr& f = Filtry[size_t(t)];
    const bool ok = f.Postav(
        Zaznamy.Pocet(),
        [&](int32_t j) {
            const TNMediaItem& z = Zaznamy[j];
            return PodminkaZalozky(t, z) && f.PropoustiTyp(z.Typ) && f.PropoustiStav(z.Pujceno) &&
                   f.PropoustiVyber(z.Id);
        },
        [&](int32_t j) { return Zaznamy[j].Id; });
    if (!ok) return false;
    if (!SeradFiltr()) return false;
    f.Prestavit = false;
    return true;
}

bool TNMediaList::SeradFiltr() {
    const int32_t t = AktualniZalozka;
    if (t < 0 || t >= kPocetZalozek) return true;
    TNSloupce& s = Sloupce[size_t(std::clamp(TypZobrazeniSloupcu, 0, kPocetZobrazeni - 1))];
    std::string klic;
    bool vzestupne = true;
    SloupecRazeni(s, klic, vzestupne);
    return SeradZaznamy(Filtry[size_t(t)], Zaznamy, klic, vzestupne);
}

bool TNMediaList::ZacniHledani(const TNString& text) {
    if (text.Delka() < 2) {
        seam::Chyba(ZUtf8("Pro hledání zadejte nejméně dva znaky!"));
        return false;
    }
    AktualniZalozka = 3;
    HledaniAktivni = false;
    return true;
}

void TNMediaList::DokonciHledani() {
    HledaniAktivni = true;
    AktualniZalozka = 3;
    Filtry[3].Prestavit = true;
    PrestavFiltr();
}

// ---- loans ----

int32_t TNMediaList::UlozPujcku(int32_t indexPujcky, int32_t indexZaznamu) {
    auto zamek = ZamkniZaznamy();
    int32_t i = indexPujcky;
    if (!Pujcky.PlatnyIndex(i)) {
        i = Pujcky.Pridej();
        if (i < 0) {
            seam::Chyba(
                ZUtf8("Půjčku se nepodařilo uložit do databáze!\nProgram pravděpodobně nemá dostatek "
                      "paměti.\nUkončete některé aplikace a opakujte akci. Případně restartujte počítač."));
            return -1;
        }
    }
    Pujcky[i].Prevezmi(Pujcky.AktivniPujcka, false);
    OznacZmenu(true, true);
    if (Zaznamy.PlatnyIndex(indexZaznamu)) {
        TNMediaItem& z = Zaznamy[indexZaznamu];
        z.Pujceno = !Pujcky[i].Vraceno;
        z.IdPujcky = Pujcky[i].Id;
    }
    Pujcky.OznacProPrestaveni();
    return i;
}

// ---- samples ----

void TNMediaList::VlozUkazkoveZaznamy() {
    auto zamek = ZamkniZaznamy();
    auto t = [](const char* s) { return TNString(ZUtf8(s)); };
    const int32_t prvni = Zaznamy.Pocet();
    int32_t i = Pridej(TypAudio);
    if (i >= 0) {
        TNMediaItem& z = Zaznamy[i];
        z.Nazev = t("Ranní mlhy nad Vltavou");
        z.PuvodniNazev = t("Morning Mist over the Vltava");
        z.Interpret = t("Kvarteto Modrý kámen");
        z.DatumVydani.Rok = 2005;
        z.Poznamka = t("Ukázkový záznam hudebního alba. Můžete jej upravit nebo smazat.");
        z.Popis = t("1. Svítání (4:12)\r\n2. Přívoz u Podolí (3:48)\r\n3. Mlýnská strouha (5:05)\r\n"
                    "4. Kamenný most (4:31)\r\n5. Večerní proud (6:02)");
        z.Jazyk = t("Česky");
        z.ZemePuvodu = t("Česká republika");
        z.Homepage = t("https://www.example.com/modry-kamen");
        z.EAN = t("8590000000017");
        z.Original = 1;
        if (z.Audio) {
            z.Audio->Vydavatel = t("Vydavatelství Katalix");
            const int32_t m = z.Audio->Media.Pridej();
            if (m >= 0) {
                auto& med = z.Audio->Media[m];
                med.Typ = 1;
                med.Oznaceni = t("CD 1");
                med.Nazev = t("Ranní mlhy nad Vltavou");
            }
        }
    }
    i = Pridej(TypVideo);
    if (i >= 0) {
        TNMediaItem& z = Zaznamy[i];
        z.Nazev = t("Poslední vlak do Lhoty");
        z.PuvodniNazev = t("The Last Train to Lhota");
        z.Interpret = t("Jana Horáková");
        z.DatumVydani.Nastav(28, 11, 2007);
        z.Poznamka = t("Ukázkový záznam filmu.");
        z.Popis =
            t("Výpravčí malé horské stanice Lhota se dozví, že trať bude po sto letech zrušena. Než "
              "odjede poslední vlak, musí se vyrovnat s tím, co pro něj stanice znamenala, usmířit se se "
              "synem, který odešel do města, a zachránit starou parní lokomotivu, o kterou má zájem "
              "sběratel z Prahy. Komedie o stáří, tvrdohlavosti a o tom, že každá cesta jednou končí.");
        z.Jazyk = t("Česky, anglicky");
        z.Original = 1;
        if (z.Video) {
            z.Video->Delka = 104;
            const int32_t p = z.Video->Postavy.Pridej();
            if (p >= 0) {
                auto& po = z.Video->Postavy[p];
                po.HlavniRole = true;
                po.Herec = t("Karel Vondráček");
                po.Postava = t("výpravčí Josef Mrázek");
                po.TypPostavy = 1;
            }
        }
    }
    i = Pridej(TypKniha);
    if (i >= 0) {
        TNMediaItem& z = Zaznamy[i];
        z.Nazev = t("Maják na konci světa");
        z.PuvodniNazev = t("The Lighthouse at the End of the World");
        z.Interpret = t("Margaret O'Donnell");
        z.DatumVydani.Rok = 2004;
        z.Popis =
            t("Mladá kartografka přijíždí na opuštěný ostrov, aby zmapovala jeho pobřeží. Ve starém "
              "majáku najde deníky posledního strážce a zjistí, že ostrov skrývá víc, než ukazují mapy.");
        z.Jazyk = t("Česky");
        z.ZemePuvodu = t("USA");
        z.EAN = t("9788000000003");
        z.Original = 2;
        if (z.Kniha) {
            z.Kniha->TypKnihy = 2;
            z.Kniha->PocetStran = 312;
        }
    }
    // Sample data is the program's own, not the user's: it is never offered to the internet database.
    for (int32_t j = prvni; j < Zaznamy.Pocet(); ++j)
        Zaznamy[j].PovolitOdeslaniNaInternet = false;
    OznacZmenu(true, true);
}

// ---- covers ----

bool JeHoleJmenoSouboru(std::string_view j) {
    if (j.empty() || j == "." || j.find("..") != std::string_view::npos) return false;
    for (char c : j)
        if (c == '/' || c == '\\' || c == '\0' || c == ':') return false;
    return true;
}

std::string TNMediaList::VratSlozkuObalu() {
    if (Soubor.empty()) return SlozkaObaluBezSouboru ? SlozkaObaluBezSouboru() : std::string();
    const fs::path soubor(Soubor);
    std::string zaklad = DatovaSlozkaPrenosna.empty() ? soubor.parent_path().string() : DatovaSlozkaPrenosna;
    if (!zaklad.empty() && zaklad.back() != '/') zaklad += '/';
    const std::string slozka = zaklad + "obaly_" + soubor.filename().string();
    std::error_code ec;
    fs::create_directories(slozka, ec);
    if (!fs::is_directory(slozka, ec)) return {};
    return slozka + "/";
}

namespace {
void ZpravaNeniJpeg() {
    seam::Okna().Zprava(ZUtf8("Chyba při načítání obrázku!\nObrázek není v podporovaném formátu JPG."),
                        "CHYBA", seam::Ikona::Chyba, seam::Tlacitka::Ok);
}
void ZpravaNedostatekPameti() {
    seam::Chyba(
        ZUtf8("Nedostatek paměti pro zpracování příkazu (1)!\nUkončete některé programy a opakujte akci."));
}
// The largest picture file we read (a JPEG of the largest accepted picture fits easily).
constexpr uint64_t kMaxSouborObrazku = uint64_t(256) << 20;

// The thumbnail (or display image) of JPEG bytes fitted into the box.
enum class Nahled { Ok, NeniJpeg, Pamet };
Nahled Zmensi(std::string_view jpegData, int32_t box, TNObrazek& out) {
    int32_t w = 0, h = 0;
    if (!jpeg::Rozmery(jpegData, w, h)) return Nahled::NeniJpeg;
    int32_t tw = 0, th = 0;
    jpeg::VelikostNahledu(w, h, box, tw, th);
    TNBitmapa b;
    if (!jpeg::Dekoduj(jpegData, tw, th, b)) return Nahled::NeniJpeg;
    std::string data;
    try {
        if (!jpeg::Koduj(jpeg::Roztahni(b, tw, th), 80, data)) return Nahled::Pamet;
    } catch (const std::bad_alloc&) {
        return Nahled::Pamet;
    }
    out.Sirka = tw;
    out.Vyska = th;
    out.Jpeg = std::move(data);
    return Nahled::Ok;
}

// Shrinks a picture for a box; a picture that is no JPEG or needs too much memory is reported.
bool ZmensiSeZpravou(std::string_view data, int32_t box, TNObrazek& o) {
    switch (Zmensi(data, box, o)) {
    case Nahled::NeniJpeg:
        ZpravaNeniJpeg();
        return false;
    case Nahled::Pamet:
        ZpravaNedostatekPameti();
        return false;
    case Nahled::Ok:
        break;
    }
    return true;
}
} // namespace

bool TNMediaList::VytvorNahled(TNMediaObal& obal, int32_t box) {
    const std::string slozka = VratSlozkuObalu();
    const std::string jmeno = DoUtf8(obal.Soubor.View());
    std::string data;
    if (slozka.empty() || !JeHoleJmenoSouboru(obal.Soubor.View()) ||
        NactiCelySoubor(slozka + jmeno, data, kMaxSouborObrazku) != VysledekCteni::Ok) {
        std::string text = ZUtf8("Chyba při načítání obalu!\nSoubor ");
        text += obal.Soubor.View();
        text += ZUtf8(" neexistuje!");
        seam::Chyba(text);
        return false;
    }
    TNObrazek o;
    if (!ZmensiSeZpravou(data, box, o)) return false;
    if (!obal.Nahled.Nastav(o.Jpeg)) {
        ZpravaNedostatekPameti();
        return false;
    }
    return true;
}

bool TNMediaList::PridejObrazekObalu(TNMediaObal& obal, const std::string& vybranySoubor) {
    auto selhani = [&] {
        obal.Soubor.Vymaz();
        obal.Nahled.Vymaz();
        return false;
    };
    std::string data;
    if (NactiCelySoubor(vybranySoubor, data, kMaxSouborObrazku) != VysledekCteni::Ok) return selhani();
    const std::string slozka = VratSlozkuObalu();
    if (slozka.empty()) return selhani();
    // A second cover added within the same second gets its own name instead of overwriting. An
    // import adds thousands a second: the next number is remembered, so each name costs one probe
    // and no count of covers per second runs out.
    static std::mutex zamekJmen;
    static long long posledniSekundy = -1;
    static int posledniK = 0;
    const std::lock_guard<std::mutex> zamekJmena(zamekJmen);
    const long long sekundy = (long long)std::time(nullptr);
    std::string jmeno;
    std::error_code ec;
    for (int k = sekundy == posledniSekundy ? posledniK + 1 : 1; k > 0 && k < 100000000; ++k) {
        char buf[64];
        if (k == 1)
            std::snprintf(buf, sizeof buf, "img%lld.jpg", sekundy);
        else
            std::snprintf(buf, sizeof buf, "img%lld_%d.jpg", sekundy, k);
        if (!fs::exists(slozka + buf, ec)) {
            jmeno = buf;
            posledniSekundy = sekundy;
            posledniK = k;
            break;
        }
    }
    if (jmeno.empty() || ZapisAtomicky(slozka + jmeno, data) != VysledekZapisu::Ok) return selhani();
    obal.Soubor.Nastav(jmeno);
    if (VytvorNahled(obal, 135)) return true;
    // The copy belongs to no cover now.
    fs::remove(slozka + jmeno, ec);
    return selhani();
}

bool TNMediaList::SmazObal(TNMediaItem& zaznam, int32_t index) {
    if (!zaznam.Obaly.PlatnyIndex(index)) return false;
    const TNString jmeno = zaznam.Obaly[index].Soubor;
    zaznam.Obaly.Smaz(index);
    if (JeHoleJmenoSouboru(jmeno.View())) {
        const std::string slozka = VratSlozkuObalu();
        std::error_code ec;
        if (!slozka.empty()) fs::remove(slozka + DoUtf8(jmeno.View()), ec);
    }
    return true;
}

void TNMediaList::SmazOpusteneObrazky(const std::string& slozka) {
    auto zamek = ZamkniZaznamy();
    for (const std::string& jmeno : OpusteneObrazky) {
        if (slozka.empty() || !JeHoleJmenoSouboru(jmeno)) continue;
        bool pouzit = false;
        for (const auto& z : Zaznamy)
            for (const auto& o : z->Obaly)
                pouzit = pouzit || o->Soubor == jmeno;
        std::error_code ec;
        if (!pouzit) fs::remove(slozka + DoUtf8(jmeno), ec);
    }
    OpusteneObrazky.clear();
}

bool NahledProZobrazeni(TNMediaObal& obal, int32_t box) {
    TNObrazek& cil = box >= 135 ? obal.ObrazekNahledu : obal.ObrazekSeznamu;
    cil = TNObrazek();
    if (obal.Nahled.Prazdny()) return false;
    TNObrazek o;
    if (!ZmensiSeZpravou(obal.Nahled.View(), box, o)) return false;
    cil = std::move(o);
    return true;
}
