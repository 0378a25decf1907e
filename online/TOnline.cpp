/*
 * Runs the program's background online work on its own thread: login, news, birthday notices and
 * uploading catalogue records. Every read or write of settings, users, the catalogue or the window
 * goes through Hlavni, which runs a lambda on the main thread and waits, while the HTTP requests
 * themselves run on the calling thread. Smycka wakes every 100 ms and, following flags in
 * TNGlobal, detects the proxy, logs in, offers at most one record per pass and checks birthdays.
 * An upload answer is matched back to its record by identifier, catalogue creation time and user,
 * so it is applied only to the record and catalogue it was sent from.
 */
#include "online/TOnline.h"

#include <chrono>
#include <ctime>

#include "app/Konstanty.h"
#include "app/TNCommon.h"
#include "app/Uzivatele.h"
#include "core/contacts/TNKontakty.h"
#include "core/media/TNMediaList.h"
#include "core/seam/Seam.h"
#include "core/setup/TNSetup.h"
#include "core/text/Cp1250.h"
#include "core/users/TNUzivatele.h"
#include "core/web/webdata.h"
#include "online/Adresy.h"
#include "online/Pozadavky.h"
#include "online/Proxy.h"
#include "online/TNUpdate.h"
#include "online/TNWeb.h"

namespace {

// Runs on the main thread and waits; false when the program closes.
bool Hlavni(const std::function<void()>& prace) {
    // Callers that ignore the result go on with the default values their lambda would have
    // overwritten.
    return seam::Dispecer().NaHlavnimVlakne(prace);
}

std::string Cislo(int64_t n) {
    return std::to_string(n);
}

// Which catalogue and user an upload belongs to: its answer is applied only to the same ones. The
// catalogue is known by its creation time, not its file name, so that "Uložit jako..." during a
// request keeps the answer.
struct Identita {
    std::string uzivatel;
    TNDatumCas vytvoreno;
    bool operator==(const Identita&) const = default;
};
Identita KdoJeOtevren(TNGlobal& g) {
    return {g.Data().uzivatele->JmenoAktualniho(), g.Data().media->Vytvoreno};
}

} // namespace

void PrihlasitKServeru(TNGlobal& g) {
    Hlavni([] { seam::HlavniOkno().NastavAkci(ZUtf8("Přihlašuji se k serveru..."), true, 1); });
    // Cleared before the request, so any failed or refused login leaves the program marked
    // offline.
    g.Prihlaseno = false;
    int32_t idinst = -1;
    // Stays -1 when the dispatcher does not run the lambda, and -1 is then sent as the
    // installation number.
    Hlavni([&] { idinst = g.Data().uzivatele->CisloInstalace; });
    const std::string adresa = AdresaServeru() + "login.php?appid=" + Cislo(IdAplikace) +
                               "&appprefix=" + std::string(PrefixAplikace) + "&idinst=" + Cislo(idinst) +
                               "&verze=" + Cislo(g.CisloVerze) + "&sul=" + std::string(kSul);
    std::string odpoved;
    TNWebData d;
    HttpSend(adresa, false, odpoved, &d, true, g.Data().setup);
    // HttpSend leaves the answer empty only when no answer came, so this is the no-connection
    // case.
    if (odpoved.empty()) {
        Hlavni([] { seam::HlavniOkno().NastavOnline(false, true); });
    } else {
        // Without a "Login" item the online state and the flags stay as they were.
        if (const TNWebDataItem* l = d.Prvni("Login")) {
            if (l->Cislo == 1) {
                Hlavni([] { seam::HlavniOkno().NastavOnline(true, true); });
                g.PozadovatPrihlaseni = false;
                g.Prihlaseno = true;
                // A successful login also asks the loop to check birthdays on its next pass.
                g.PozadovatNarozeniny = true;
            } else {
                Hlavni([] { seam::HlavniOkno().NastavOnline(false, true); });
            }
        }
        if (const TNWebDataItem* i = d.Prvni("IDInstalace"))
            Hlavni([&g, c = i->Cislo] {
                TNUzivatele& u = *g.Data().uzivatele;
                if (u.CisloInstalace == c) return;
                u.CisloInstalace = c;
                // Kept at once: after a crash a new number would make the server refuse the edits
                // of everything uploaded under this one.
                UlozUzivatele(*g.Data().common, u);
            });
        // Only a newer version counts. With running version 120, server version 121 and automatic
        // update switched off, no thread is created and the notice is queued instead.
        if (const TNWebDataItem* v = d.Prvni("Verze"); v && v->Cislo > g.CisloVerze) {
            bool vytvoreno = false;
            Hlavni([&] {
                if (g.Data().setup->Cislo("PovolitAutomatickouAktualizaci") != 0 && !g.AktualizaceVytvorena)
                    vytvoreno = SpustAktualizaci(g);
            });
            if (!vytvoreno) OznamNovouVerzi(g);
        }
        if (const TNWebDataItem* h = d.Prvni("Homepage"))
            Hlavni([&g, t = h->Text] { g.Data().setup->NastavText("Homepage", t, TypText16); });
        // News are fetched only after an answer to the login arrived.
        NactiNovinky(g);
    }
    Hlavni([] { seam::HlavniOkno().NastavAkci({}, false, -1); });
    // Still set here means the login did not succeed, so the login timer is switched on for
    // another try.
    if (g.PozadovatPrihlaseni) {
        g.PozadovatPrihlaseni = false;
        Hlavni([] { seam::Dispecer().Casovac("timerLogin", true); });
    }
}

void NactiNovinky(TNGlobal& g) {
    int32_t idinst = -1, cas = -1, id = -1;
    // Returns without a request when the dispatcher does not run the read.
    if (!Hlavni([&] {
            idinst = g.Data().uzivatele->CisloInstalace;
            cas = g.Data().setup->Cislo("Novinky_Cas");
            id = g.Data().setup->Cislo("Novinky_ID");
        }))
        return;
    const std::string adresa = AdresaServeru() + "novinky.php?appid=" + Cislo(IdAplikace) +
                               "&idinst=" + Cislo(idinst) + "&verze=" + KodujUrl(g.VerzeCislo) +
                               "&cas=" + Cislo(cas) + "&id=" + Cislo(id);
    std::string odpoved;
    TNWebData d;
    HttpSend(adresa, false, odpoved, &d, true, g.Data().setup);
    if (odpoved.empty()) return;
    Hlavni([&] {
        TNSetup& s = *g.Data().setup;
        int pocet = 0;
        if (const auto* p = d.Prvni("Novinky_ID")) s.NastavCislo("Novinky_ID", p->Cislo, TypNum32), ++pocet;
        if (const auto* p = d.Prvni("Novinky_Cas")) s.NastavCislo("Novinky_Cas", p->Cislo, TypNum32), ++pocet;
        if (const auto* p = d.Prvni("Novinky_Nadpis"))
            s.NastavText("Novinky_Nadpis", p->Text, TypText8), ++pocet;
        if (const auto* p = d.Prvni("Novinky_Text"))
            s.NastavText("Novinky_Text", p->Text, TypText16), ++pocet;
        if (const auto* p = d.Prvni("Novinky_Odkaz"))
            s.NastavText("Novinky_Odkaz", p->Text, TypText16), ++pocet;
        // All five items are stored as they come, but the news are shown only when all five
        // arrived; an answer without news items changes nothing.
        if (pocet == 5) ZobrazNovinky(g);
    });
}

void ZobrazNovinky(TNGlobal& g) {
    const TNSetup& s = *g.Data().setup;
    const int32_t i =
        g.PridejInformaci(s.Text("Novinky_Nadpis").View(), s.Text("Novinky_Text").View(), true, 0, 4);
    // A negative index means nothing was queued, so nothing is shown.
    if (i >= 0) g.ZobrazInformaci(i);
}

void ZkontrolujNarozeniny(TNGlobal& g) {
    std::time_t t = std::time(nullptr);
    std::tm dnes{};
    // The local date is used; tm_mon counts from 0, hence the + 1 below. A contact with Den 14 and
    // Mesic 3 matches on 14 March of any year.
    localtime_r(&t, &dnes);
    TNKontakty& k = *g.Data().kontakty;
    // The entry names the contact by its identifier: the contacts may be reordered before the click.
    for (int32_t i = 0; i < k.Pocet(); ++i) {
        const TNKontakt& c = k[i];
        if (!c.Upozornovat || c.DatumNarozeni.Den != dnes.tm_mday || c.DatumNarozeni.Mesic != dnes.tm_mon + 1)
            continue;
        const int32_t j = g.PridejInformaci(c.CeleJmeno.Str() + ZUtf8(" má dnes narozeniny."),
                                            ZUtf8("Kliknutím sem otevřete okno s informacemi o kontaktu..."),
                                            false, c.Id, 1);
        if (j >= 0) g.ZobrazInformaci(j);
    }
    // Cleared after one pass, so the contacts are checked once per request, not on every loop.
    g.PozadovatNarozeniny = false;
}

namespace {

// Text values are URL-encoded; ParCislo appends its number as digits without encoding.
void Par(std::string& a, std::string_view klic, std::string_view text) {
    a += klic;
    a += KodujUrl(text);
}
void ParCislo(std::string& a, std::string_view klic, int64_t n) {
    a += klic;
    a += std::to_string(n);
}
// Identifiers missing from the code list are skipped, and each name is followed by ';'.
// Identifiers 5 and 9 with only 5 found send "Rock;" when 5 is named "Rock".
void ParSeznam(std::string& a, std::string_view klic, const TNCiselnik& c, const std::vector<int32_t>& ids) {
    std::string s;
    for (int32_t id : ids) {
        const int32_t i = c.IndexPodleId(id);
        if (i < 0) continue;
        s += c[i].Nazev.View();
        s += ';';
    }
    Par(a, klic, s);
}

} // namespace

// Reads the catalogue and users directly, so it is called from main-thread lambdas only; an index
// out of range gives an empty string, which callers treat as nothing to send.
std::string SestavOdeslaniZaznamu(TNGlobal& g, int32_t index) {
    const TNMediaList& m = *g.Data().media;
    if (index < 0 || index >= m.Zaznamy.Pocet()) return {};
    const TNMediaItem& z = m.Zaznamy[index];
    std::string a = AdresaServeru() + "uloz-mediaitem.php?appid=" + Cislo(IdAplikace) +
                    "&appprefix=" + std::string(PrefixAplikace) +
                    "&idinst=" + Cislo(g.Data().uzivatele->CisloInstalace) + "&verze=" + Cislo(g.CisloVerze);
    // Numbers sent with Par also pass through KodujUrl, which leaves digits and '-' unchanged.
    Par(a, "&IDZaznamu=", Cislo(z.IDZaznamu));
    Par(a, "&Typ=", Cislo(z.Typ));
    Par(a, "&Nazev=", z.Nazev.View());
    Par(a, "&PuvodniNazev=", z.PuvodniNazev.View());
    Par(a, "&Interpret=", z.Interpret.View());
    ParCislo(a, "&DatumVydaniDen=", z.DatumVydani.Den);
    ParCislo(a, "&DatumVydaniMesic=", z.DatumVydani.Mesic);
    ParCislo(a, "&DatumVydaniRok=", z.DatumVydani.Rok);
    Par(a, "&Jazyk=", z.Jazyk.View());
    Par(a, "&ZemePuvodu=", z.ZemePuvodu.View());
    Par(a, "&Poznamka=", z.Poznamka.View());
    Par(a, "&Popis=", z.Popis.View());
    Par(a, "&Homepage=", z.Homepage.View());
    Par(a, "&FanClubHomepage=", z.FanClubHomepage.View());
    ParSeznam(a, "&Kategorie=", m.Kategorie, z.Kategorie);
    ParSeznam(a, "&Keywords=", m.KeyWords, z.Keywords);
    // The type's own fields are added only when its detail object exists; otherwise only the
    // common fields go.
    if (z.Typ == TypAudio && z.Audio) {
        const TNMediaAudio& x = *z.Audio;
        Par(a, "&Vydavatel=", x.Vydavatel.View());
        Par(a, "&WwwStrankyVydavatele=", x.WwwStrankyVydavatele.View());
        Par(a, "&OSA=", x.OSA.View());
    } else if (z.Typ == TypVideo && z.Video) {
        const TNMediaVideo& x = *z.Video;
        Par(a, "&Distributor=", x.Distributor.View());
        Par(a, "&WwwStrankyDistributora=", x.WwwStrankyDistributora.View());
        Par(a, "&Producent=", x.Producent.View());
        Par(a, "&Namet=", x.Namet.View());
        Par(a, "&Scenar=", x.Scenar.View());
        Par(a, "&Kamera=", x.Kamera.View());
        Par(a, "&Hudba=", x.Hudba.View());
        Par(a, "&Zvuk=", x.Zvuk.View());
        Par(a, "&OSA=", x.OSA.View());
        Par(a, "&WwwStrankyIMDB=", x.WwwStrankyIMDB.View());
        ParCislo(a, "&Delka=", x.Delka);
        ParCislo(a, "&Barevny=", x.Barevny ? 1 : 0);
    } else if (z.Typ == TypKniha && z.Kniha) {
        const TNMediaKniha& x = *z.Kniha;
        ParCislo(a, "&TypKnihy=", x.TypKnihy);
        Par(a, "&WwwStrankyAutora=", x.WwwStrankyAutora.View());
        Par(a, "&NarodnostAutora=", x.NarodnostAutora.View());
        ParCislo(a, "&DatumNarozeniAutoraDen=", x.DatumNarozeniAutora.Den);
        ParCislo(a, "&DatumNarozeniAutoraMesic=", x.DatumNarozeniAutora.Mesic);
        ParCislo(a, "&DatumNarozeniAutoraRok=", x.DatumNarozeniAutora.Rok);
        Par(a, "&UdajeOAutorovi=", x.UdajeOAutorovi.View());
        Par(a, "&JmenoPrekladatele=", x.Prekladatel.View());
        Par(a, "&JmenoIlustratora=", x.Ilustrator.View());
        Par(a, "&Nakladatelstvi=", x.Nakladatelstvi.View());
        Par(a, "&WwwStrankyNakladatelstvi=", x.WwwStrankyNakladatelstvi.View());
        Par(a, "&ISBN=", x.ISBN.View());
        ParCislo(a, "&CisloVydani=", x.CisloVydani);
        ParCislo(a, "&DatumVydaniOriginaluDen=", x.DatumVydaniOriginalu.Den);
        ParCislo(a, "&DatumVydaniOriginaluMesic=", x.DatumVydaniOriginalu.Mesic);
        ParCislo(a, "&DatumVydaniOriginaluRok=", x.DatumVydaniOriginalu.Rok);
        Par(a, "&FormatKnihy=", x.FormatKnihy.View());
        ParCislo(a, "&PocetStran=", x.PocetStran);
        ParCislo(a, "&Desky=", x.Desky);
        ParCislo(a, "&Vazba=", x.Vazba);
        ParCislo(a, "&Papir=", x.Papir);
        ParCislo(a, "&PapirovaObalka=", x.PapirovaObalka ? 1 : 0);
        ParCislo(a, "&Zalozka=", x.Zalozka ? 1 : 0);
        ParCislo(a, "&ViceSvazkovaKniha=", x.VicesvazkovaKniha ? 1 : 0);
        ParCislo(a, "&PocetSvazku=", x.PocetSvazku);
        ParCislo(a, "&ObsahujeObrazky=", x.Obrazky);
        ParCislo(a, "&KnihaJeBarevna=", x.Barevna ? 1 : 0);
    }
    return a;
}

void OdesliDalsiZaznam(TNGlobal& g) {
    // Returns without touching the counter while it is 14 or less.
    if (g.PauzaNahravani.load() <= 14) return;
    std::string adresa;
    int32_t id = 0;
    TNDatumCas zmeneno;
    Identita kdo;
    bool pozastaveno = false;
    Hlavni([&] {
        // The counter stays: the upload goes as soon as the command ends.
        if (g.NahravaniPozastaveno.load() > 0) {
            // Nothing is sent and the counter is left as it is, so the next pass tries again.
            pozastaveno = true;
            return;
        }
        const TNMediaList& m = *g.Data().media;
        for (int32_t i = 0; i < m.Zaznamy.Pocet(); ++i) {
            const TNMediaItem& z = m.Zaznamy[i];
            // Eligible records are not deleted, allowed for upload, have OdeslanoCas 0 or 1 and an
            // IDZaznamu other than -2; the first one found is sent.
            if (z.Smazano || !z.PovolitOdeslaniNaInternet || (z.OdeslanoCas != 0 && z.OdeslanoCas != 1) ||
                z.IDZaznamu == -2)
                continue;
            std::string a = SestavOdeslaniZaznamu(g, i);
            // Refused once in this run: the others are not held up by it.
            if (g.OdmitnuteNahravani.count(a)) continue;
            adresa = std::move(a);
            id = z.Id;
            zmeneno = z.Zmeneno;
            kdo = KdoJeOtevren(g);
            break;
        }
    });
    if (pozastaveno) return;
    // The counter is 0 while the request runs and 1 after it, whatever the outcome.
    g.PauzaNahravani = 0;
    if (!adresa.empty()) {
        std::string odpoved;
        TNWebData d;
        HttpSend(adresa, false, odpoved, &d, true, g.Data().setup);
        const TNWebDataItem* p = d.Prvni("IDZaznamu");
        // Without an "IDZaznamu" item nothing changes and the record stays eligible for a later
        // pass.
        if (!odpoved.empty() && p) {
            bool hotovo = false;
            // While uploads are paused the answer waits, retrying every 100 ms, until the main
            // thread takes it or the program closes.
            while (!hotovo && !g.Zavira.load()) {
                const bool naHlavnim = Hlavni([&] {
                    if (g.NahravaniPozastaveno.load() > 0) return;
                    hotovo = true;
                    if (p->Cislo <= 0) {
                        // Refused: nothing counts as sent.
                        g.OdmitnuteNahravani.insert(adresa);
                        const int32_t i = g.PridejInformaci(
                            ZUtf8("Server odmítl přijmout některé záznamy. Zůstávají označené k odeslání."),
                            ZUtf8("Program je zkusí odeslat znovu po jejich úpravě nebo při příštím "
                                  "spuštění."),
                            true, 0, DruhOdmitnuteNahravani);
                        if (i >= 0) g.ZobrazInformaci(i);
                        return;
                    }
                    // The record is found again by its identifier, and only in the catalogue and
                    // for the user it was sent from: meanwhile the list may have changed or another
                    // catalogue been opened.
                    if (!(KdoJeOtevren(g) == kdo)) return;
                    TNMediaList& m = *g.Data().media;
                    // The records stay locked until the upload state of both copies is written.
                    auto zamek = m.ZamkniZaznamy();
                    const int32_t i = m.Zaznamy.IndexPodleId(id);
                    if (i < 0) return;
                    // Saved again while the request was on its way: the new text still has to go, as
                    // an edit of the number just given. The change time has whole seconds only, so
                    // the text sent is compared too.
                    const bool bezeZmeny =
                        m.Zaznamy[i].Zmeneno == zmeneno && SestavOdeslaniZaznamu(g, i) == adresa;
                    // Saved during the request: IDZaznamu still takes the server's number but
                    // OdeslanoCas stays as it was, so the record remains eligible and goes again
                    // as an edit of that number.
                    const int32_t cas = int32_t(std::time(nullptr));
                    // Both the list entry and the editor's copy are updated, the copy only when it
                    // holds the same record.
                    for (TNMediaItem* z : {&m.Zaznamy[i], &m.AktivniZaznam}) {
                        // An editor open on the same record keeps the upload state when it saves.
                        if (z == &m.AktivniZaznam && z->Id != id) continue;
                        z->IDZaznamu = p->Cislo;
                        if (bezeZmeny) z->OdeslanoCas = cas;
                    }
                    m.OznacZmenu(true, true);
                    zamek.unlock();
                    seam::HlavniOkno().ObnovSeznam();
                });
                // The dispatcher refused the work, so waiting ends without applying the answer.
                if (!naHlavnim) break;
                if (!hotovo) std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        }
    }
    g.PauzaNahravani = 1;
}

// ---- the thread ----

TOnline::TOnline(TNGlobal& g) : g_(g) {}

TOnline::~TOnline() {
    Ukonci();
}

void TOnline::Spust() {
    // A second call while the thread object is joinable does nothing.
    if (vlakno_.joinable()) return;
    bezi_ = true;
    vlakno_ = std::thread([this] { Smycka(); });
}

void TOnline::Ukonci() {
    // Set before the join so the loop sees it within one 100 ms sleep and between its steps.
    stop_ = true;
    if (vlakno_.joinable()) vlakno_.join();
}

void TOnline::Smycka() {
    auto konec = [this] { return stop_.load() || g_.Zavira.load(); };
    try {
        while (!konec()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (konec()) break;
            bool zjisteno = true;
            // zjisteno defaults to true, so when the dispatcher does not run the read no detection
            // is attempted.
            Hlavni([&] { zjisteno = g_.Data().setup->Cislo("Proxy_AutomatickyZjisteno") != 0; });
            if (!zjisteno && !konec()) {
                const int32_t r = ZjistiProxy(true, true, nullptr, g_.Data().setup);
                // Only results 2 and 3 mark the detection as done; any other result makes the next
                // pass try again.
                if (r == 2 || r == 3)
                    Hlavni([this] { g_.Data().setup->NastavCislo("Proxy_AutomatickyZjisteno", 1, TypFlag); });
            }
            // The closing check before each step keeps a request from starting after stop or
            // closing was signalled.
            if (g_.PozadovatPrihlaseni && !konec()) PrihlasitKServeru(g_);
            if (g_.Prihlaseno && !konec()) OdesliDalsiZaznam(g_);
            if (g_.PozadovatNarozeniny && !konec()) Hlavni([this] { ZkontrolujNarozeniny(g_); });
        }
    } catch (...) {
        // Any exception ends the loop for good and only flags RestartOnline for the rest of the
        // program.
        g_.RestartOnline = true;
    }
    bezi_ = false;
}
