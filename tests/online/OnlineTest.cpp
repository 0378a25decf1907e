// The on-line thread's requests against a real katalix-server: login, news, birthdays, uploads,
// the recommendation and automatic filling.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <mutex>
#include <optional>
#include <thread>

#include "OnlineSupport.h"
#include "core/text/Cp1250.h"
#include "online/Adresy.h"
#include "online/Pozadavky.h"
#include "online/TNWeb.h"
#include "online/TOnline.h"
#include "support/Recorder.h"

using namespace std::chrono_literals;

namespace {

class OnlineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Cleared before each test because ClosingWhileTheServerStallsEndsTheThreadAtOnce sets
        // this switch to interrupt requests. Left set, every request of the next test would stop
        // early.
        PrerusitSit() = false;
        // The server must be running before its address is set as the program's server address.
        // ASSERT_TRUE in SetUp ends the test at once when katalix-server does not start.
        ASSERT_TRUE(server.Spust());
        NastavAdresuServeru(server.Adresa());
    }
    TNGlobal& g() { return beh->g; }
    TNMediaList& media() { return beh->media; }
    // Runs an administration command and returns its stdout. A non-zero exit code is recorded as a
    // failure, but the output, possibly empty, is still returned so the caller can go on.
    std::string Admin(std::vector<std::string> a) {
        std::string v;
        EXPECT_EQ(server.Admin(std::move(a), &v), 0);
        return v;
    }
    // Submissions the server keeps.
    int64_t Prispevky() {
        // Reads the submission count from the "stats" output. It gives -1 when the "submissions\t"
        // key is missing.
        const std::string s = Admin({"stats"});
        const size_t i = s.find("submissions\t");
        // 12 is the length of "submissions\t", so the number that follows is parsed. std::stoll
        // stops at the first non-digit: "submissions\t3\n..." gives 3.
        return i == std::string::npos ? -1 : std::stoll(s.substr(i + 12));
    }
    // A record of the type with the Czech title, ready to be sent.
    int32_t Zaznam(int32_t typ, const char* nazev, const char* interpret) {
        // Pridej returns an index, not an Id. Tests that move records (Prohod) look the record up
        // again by Id.
        const int32_t i = media().Pridej(typ);
        TNMediaItem& z = media().Zaznamy[i];
        // The title and Interpret are set through Cz, the same conversion the assertions apply to
        // their expected texts.
        z.Nazev.Nastav(Cz(nazev));
        z.Interpret.Nastav(Cz(interpret));
        return i;
    }

    // Members are built in declaration order. The isolated home and the program folder exist
    // before beh is made over program.path(). beh is destroyed first, before the server stops.
    IsolatedHome home;
    TempDir program;
    Recorder rec;
    KatalixServer server;
    std::unique_ptr<Beh> beh = std::make_unique<Beh>(program.path());
};

// Runs the work at once, one piece at a time: the test thread reads under the same lock.
class SerialDispecer : public seam::IDispecer {
  public:
    // Installs itself as the dispatcher and keeps the previous one, which the destructor puts
    // back. Instances must therefore end in the reverse order of their creation.
    SerialDispecer() { predchozi_ = seam::NastavDispecer(this); }
    ~SerialDispecer() override { seam::NastavDispecer(predchozi_); }
    // Work from any thread runs right away, under zamek. The test thread takes the same lock to
    // read shared data, so reads and main-thread work never overlap. Once zavira is set, work is
    // refused (false) and not run.
    bool NaHlavnimVlakne(const std::function<void()>& prace) override {
        std::lock_guard z(zamek);
        if (zavira) return false;
        prace();
        return true;
    }
    // Only turning timerLogin on is counted. Turning it off and other timers are ignored.
    void Casovac(std::string_view nazev, bool zapnout) override {
        if (nazev == "timerLogin" && zapnout) ++loginCasovac;
    }
    std::mutex zamek;
    bool zavira = false;
    int loginCasovac = 0;

  private:
    seam::IDispecer* predchozi_ = nullptr;
};

} // namespace

TEST_F(OnlineTest, LoginOfANewAndAKnownInstallation) {
    // A fresh installation: no installation number yet, so the server assigns one (checked below
    // to be positive).
    PrihlasitKServeru(g());
    EXPECT_TRUE(g().Prihlaseno);
    EXPECT_FALSE(g().PozadovatPrihlaseni);
    EXPECT_TRUE(g().PozadovatNarozeniny);
    EXPECT_TRUE(rec.online);
    const int32_t cislo = beh->uzivatele.CisloInstalace;
    EXPECT_GT(cislo, 0);
    // The test expects the login to store the home page given in the server's answer in the setup.
    EXPECT_EQ(beh->setup.Text("Homepage").Str(), "http://127.0.0.1/katalix-domov/");
    // After a successful login the retry timer is not left on.
    EXPECT_FALSE(rec.casovace["timerLogin"]);
    // The installation number is kept and sent again.
    g().PozadovatPrihlaseni = true;
    PrihlasitKServeru(g());
    EXPECT_EQ(beh->uzivatele.CisloInstalace, cislo);
    EXPECT_TRUE(g().Prihlaseno);
    // The status action was shown and hidden again.
    EXPECT_EQ(rec.akce, "");
}

TEST_F(OnlineTest, AFailedLoginRetriesThroughTheTimer) {
    // VolnyPort gives a port nothing listens on, so the connection is refused at once.
    NastavAdresuServeru("http://127.0.0.1:" + std::to_string(VolnyPort()) + "/katalix/");
    PrihlasitKServeru(g());
    EXPECT_FALSE(g().Prihlaseno);
    EXPECT_FALSE(rec.online);
    // A failed login clears the request flag; the retry is left to the timerLogin timer instead.
    EXPECT_FALSE(g().PozadovatPrihlaseni);
    EXPECT_TRUE(rec.casovace["timerLogin"]);
    // With no answer, the installation number keeps its initial -1.
    EXPECT_EQ(beh->uzivatele.CisloInstalace, -1);
}

TEST_F(OnlineTest, NewsAreShownOnceAndOnlyWhenComplete) {
    // The news item is put into the server's database directly, through the admin tool.
    Admin({"news", "add", "--title", "Nová verze katalogu", "--text", "Podrobnosti o novinkách", "--link",
           "https://www.velmora.cz/novinky"});
    PrihlasitKServeru(g());
    ASSERT_EQ(g().Informace.Pocet(), 1);
    EXPECT_EQ(g().Informace[0].Druh, 4);
    EXPECT_EQ(g().Informace[0].Text.Str(), Cz("Nová verze katalogu"));
    EXPECT_EQ(g().Informace[0].Napoveda.Str(), Cz("Podrobnosti o novinkách"));
    EXPECT_EQ(beh->setup.Text("Novinky_Odkaz").Str(), "https://www.velmora.cz/novinky");
    // The stored news identifier is what the next request sends, so the server returns only newer
    // items.
    EXPECT_GT(beh->setup.Cislo("Novinky_ID"), 0);
    // Pocet counts the recorded display calls for item 0. Exactly one means the item was shown
    // once, not once per field.
    EXPECT_EQ(rec.Pocet("ZobrazInformaci 0"), 1u);
    // Already sent: nothing new.
    NactiNovinky(g());
    EXPECT_EQ(g().Informace.Pocet(), 1);
}

TEST_F(OnlineTest, TodaysBirthdaysAreQueued) {
    std::time_t t = std::time(nullptr);
    std::tm dnes{};
    // localtime_r fills the local date; birthdays are compared against today in local time.
    localtime_r(&t, &dnes);
    struct Kontakt {
        const char* jmeno;
        bool upozornovat;
        int posunDne;
    };
    // Only the first contact both has notifying on and a birthday today. Petr is today but not
    // notified, and Eva is tomorrow. Exactly one entry is expected.
    for (const Kontakt& k :
         {Kontakt{"Jana Dvořáková", true, 0}, Kontakt{"Petr Malý", false, 0}, Kontakt{"Eva Nová", true, 1}}) {
        const int32_t i = beh->kontakty.Pridej(Cz(k.jmeno));
        TNKontakt& c = beh->kontakty[i];
        c.CeleJmeno.Nastav(Cz(k.jmeno));
        c.Upozornovat = k.upozornovat;
        std::tm d = dnes;
        d.tm_mday += k.posunDne;
        // mktime normalises an overflowing day. On 31 January, +1 gives tm_mday 32, which becomes
        // 1 February (tm_mday 1, tm_mon 1).
        std::mktime(&d);
        c.DatumNarozeni.Den = uint16_t(d.tm_mday);
        c.DatumNarozeni.Mesic = uint16_t(d.tm_mon + 1);
        // The year is fixed, so only the day and month vary between contacts.
        c.DatumNarozeni.Rok = 1980;
    }
    g().PozadovatNarozeniny = true;
    ZkontrolujNarozeniny(g());
    ASSERT_EQ(g().Informace.Pocet(), 1);
    EXPECT_EQ(g().Informace[0].Druh, 1);
    EXPECT_EQ(g().Informace[0].Text.Str(), Cz("Jana Dvořáková má dnes narozeniny."));
    // The queued entry carries the contact's Id in Parametr, not its index.
    EXPECT_EQ(g().Informace[0].Parametr, beh->kontakty[0].Id);
    // The flag is cleared, so the check runs once until it is requested again.
    EXPECT_FALSE(g().PozadovatNarozeniny);
}

TEST_F(OnlineTest, UploadsOfEveryTypeStoreExactlyWhatWasSent) {
    PrihlasitKServeru(g());
    const int32_t a = Zaznam(TypAudio, "Žluťoučký kůň", "Úpěl ďábelské ódy");
    media().Zaznamy[a].Audio->Vydavatel.Nastav(Cz("Vydavatelství Čeřovka"));
    const int32_t v = Zaznam(TypVideo, "Pelíšky", "Jan Hřebejk");
    media().Zaznamy[v].Video->Delka = 116;
    media().Zaznamy[v].Video->Barevny = true;
    // The video gets two categories by Id. Their names appear in the query below, joined with ';'.
    media().Zaznamy[v].Kategorie = {media().Kategorie[0].Id, media().Kategorie[1].Id};
    const int32_t k = Zaznam(TypKniha, "Babička", "Božena Němcová");
    media().Zaznamy[k].Kniha->ISBN = "80-00-00000-1";
    const int32_t nikdy = Zaznam(TypKniha, "Nikdy neposílat", "Nikdo");
    // This record carries IDZaznamu -2 while upload is allowed. The test expects it never to be
    // sent (checked after the loop and in the server's list).
    media().Zaznamy[nikdy].IDZaznamu = -2;
    media().Zaznamy[nikdy].PovolitOdeslaniNaInternet = true;

    // The pause counter holds the next upload back.
    g().PauzaNahravani = 14;
    // With the counter at 14 nothing is sent, and record a keeps -1.
    OdesliDalsiZaznam(g());
    EXPECT_EQ(media().Zaznamy[a].IDZaznamu, -1);
    // Each call with the counter at 15 sends exactly one record, in record order a, v, k. The
    // record gets an ID and a send time, the catalogue is marked changed, and the counter is left
    // at 1.
    for (int32_t i : {a, v, k}) {
        g().PauzaNahravani = 15;
        // Upraveno is reset before each call, so each pass proves its own upload marked the
        // catalogue.
        media().Upraveno = false;
        OdesliDalsiZaznam(g());
        EXPECT_GT(media().Zaznamy[i].IDZaznamu, 0) << i;
        EXPECT_GT(media().Zaznamy[i].OdeslanoCas, 1) << i;
        EXPECT_TRUE(media().Upraveno);
        EXPECT_EQ(g().PauzaNahravani, 1);
    }
    g().PauzaNahravani = 15;
    OdesliDalsiZaznam(g());
    EXPECT_EQ(media().Zaznamy[nikdy].IDZaznamu, -2);

    const std::string seznam = Admin({"submissions", "list"});
    // The admin list shows "title / <empty field> / performer", hence the double space between the
    // slashes.
    EXPECT_NE(seznam.find("Žluťoučký kůň /  / Úpěl ďábelské ódy"), std::string::npos) << seznam;
    EXPECT_NE(seznam.find("Pelíšky /  / Jan Hřebejk"), std::string::npos) << seznam;
    EXPECT_NE(seznam.find("Babička /  / Božena Němcová"), std::string::npos) << seznam;
    EXPECT_EQ(seznam.find("Nikdy"), std::string::npos) << seznam;

    // The exact query: general pairs in the table's order, then those of the type.
    const std::string dotaz = SestavOdeslaniZaznamu(g(), v);
    // rfind(prefix, 0) == 0 is a prefix test. The query starts with the server address, the fixed
    // application pairs, the installation number, the version and the record's server ID.
    EXPECT_EQ(dotaz.rfind(server.Adresa() + "uloz-mediaitem.php?appid=4&appprefix=ktlx1&idinst=" +
                              std::to_string(beh->uzivatele.CisloInstalace) +
                              "&verze=107&IDZaznamu=" + std::to_string(media().Zaznamy[v].IDZaznamu),
                          0),
              0u)
        << dotaz;
    // Letters outside ASCII are sent as single percent-escaped bytes and spaces as '+'. Unset
    // dates go as day 1, month 1, year 0. Categories are sent by name, each followed by ';', and
    // the whole value is URL-encoded.
    EXPECT_NE(
        dotaz.find("&Typ=2&Nazev=Pel%ED%9Aky&PuvodniNazev=&Interpret=Jan+H%F8ebejk&DatumVydaniDen=1&"
                   "DatumVydaniMesic=1&DatumVydaniRok=0&Jazyk=&ZemePuvodu=&Poznamka=&Popis=&Homepage=&"
                   "FanClubHomepage=&Kategorie=" +
                   KodujUrl(media().Kategorie[0].Nazev.Str() + ";" + media().Kategorie[1].Nazev.Str() + ";") +
                   "&Keywords=&Distributor="),
        std::string::npos)
        << dotaz;
    EXPECT_NE(dotaz.find("&WwwStrankyIMDB=&Delka=116&Barevny=1"), std::string::npos) << dotaz;
    // Vydavatel is set only on the audio record's Audio part, so the video's query does not carry
    // it.
    EXPECT_EQ(dotaz.find("&Vydavatel="), std::string::npos);
    // An index one past the last record gives an empty query, not a failure.
    EXPECT_EQ(SestavOdeslaniZaznamu(g(), media().Zaznamy.Pocet()), "");
}

TEST_F(OnlineTest, AnUploadAnswerGoesOnlyToTheCatalogueItCameFrom) {
    PrihlasitKServeru(g());
    const int32_t i = Zaznam(TypAudio, "Píseň", "Zpěvák");
    const int32_t id = media().Zaznamy[i].Id;
    // The user opens another catalogue while the request is on its way.
    struct Prepinac : seam::IDispecer {
        std::function<void()> pred;
        int volani = 0;
        bool NaHlavnimVlakne(const std::function<void()>& prace) override {
            if (++volani == 2 && pred) pred();
            prace();
            return true;
        }
    } d;
    const TNDatumCas vytvoreno = media().Vytvoreno;
    d.pred = [&] {
        media().Soubor = program / "jiny.dtb";
        // Changing the file name and the creation time makes it another catalogue. The answer must
        // be dropped: the record keeps ID -1 and send time 1.
        media().Vytvoreno.Rok = 1999; // another catalogue was made at another time
        media().Zaznamy[i].Nazev.Nastav(Cz("Jiný záznam"));
    };
    seam::IDispecer* predchozi = seam::NastavDispecer(&d);
    g().PauzaNahravani = 15;
    OdesliDalsiZaznam(g());
    seam::NastavDispecer(predchozi);
    EXPECT_EQ(media().Zaznamy[i].IDZaznamu, -1);
    EXPECT_EQ(media().Zaznamy[i].OdeslanoCas, 1);

    // In the same catalogue the answer finds the record by its identifier, though it moved, and
    // an editor open on it gets the upload state too; "Uložit jako..." meanwhile (another file
    // name, the same catalogue) keeps the answer.
    media().Vytvoreno = vytvoreno;
    d.volani = 0;
    d.pred = [&] { media().Soubor = program / "ulozeno-jako.dtb"; };
    seam::NastavDispecer(&d);
    media().Zaznamy[i].Nazev.Nastav(Cz("Píseň"));
    const int32_t novy = media().Pridej(TypKniha);
    // The new book may not be uploaded, so the record sent is still the original one, now at a
    // different index.
    media().Zaznamy[novy].PovolitOdeslaniNaInternet = false;
    // After the swap the original record sits at index novy. The answer must find it by Id, not by
    // the index it was sent from.
    media().Zaznamy.Prohod(i, novy);
    // The active record is a separate copy. It must receive the same ID and send time as the
    // stored record.
    media().AktivniZaznam = media().Zaznamy[novy];
    g().PauzaNahravani = 15;
    OdesliDalsiZaznam(g());
    seam::NastavDispecer(predchozi);
    const int32_t kde = media().Zaznamy.IndexPodleId(id);
    EXPECT_GT(media().Zaznamy[kde].IDZaznamu, 0);
    EXPECT_EQ(media().AktivniZaznam.IDZaznamu, media().Zaznamy[kde].IDZaznamu);
    EXPECT_EQ(media().AktivniZaznam.OdeslanoCas, media().Zaznamy[kde].OdeslanoCas);
}

TEST_F(OnlineTest, RecommendationShowsTheServerMessage) {
    PrihlasitKServeru(g());
    // A valid sender and recipient give result 1 and a "Dokončeno" message naming the recipient.
    EXPECT_EQ(OdesliDoporuceni(g(), "jan.novak@example.cz", "petr@example.cz",
                               Cz("Ahoj, zkus program Katalix, je výborný.")),
              1);
    ASSERT_EQ(rec.zpravy.size(), 1u);
    EXPECT_EQ(rec.zpravy[0].TitulekUtf8(), "Dokončeno");
    EXPECT_NE(rec.zpravy[0].TextUtf8().find("petr@example.cz"), std::string::npos);
    // A malformed first address gives result 2 and an error message titled "Chyba".
    EXPECT_EQ(OdesliDoporuceni(g(), "spatna-adresa", "petr@example.cz", "x"), 2);
    EXPECT_EQ(rec.zpravy.back().titulek, "Chyba");
}

TEST_F(OnlineTest, AutomaticFillingTakesTheAnswerAndRecordsWhatItHeld) {
    PrihlasitKServeru(g());
    const int32_t k = Zaznam(TypKniha, "Babička", "Božena Němcová");
    TNMediaKniha& kniha = *media().Zaznamy[k].Kniha;
    kniha.ISBN.Nastav("80-7335-000-1");
    kniha.PocetStran = 240;
    kniha.Desky = 2;
    kniha.PapirovaObalka = true;
    g().PauzaNahravani = 15;
    // The book is uploaded first so that the server has a record to find.
    OdesliDalsiZaznam(g());
    ASSERT_GT(media().Zaznamy[k].IDZaznamu, 0);

    // Found, not approved yet.
    EXPECT_EQ(NactiAutomatickeVyplneni(g(), TypKniha, -1, Cz("Babička"), "", ""), 2);
    const std::string zprava = DoUtf8(g().ZpravaAutomatickehoVyplneni.View());
    EXPECT_EQ(
        zprava.rfind("POZOR, TENTO ZÁZNAM NENÍ SCHVÁLEN! Záznam nemusí obsahovat korektní informace!\r\n"
                     "Nalezeno podle položky: ",
                     0),
        0u)
        << zprava;
    EXPECT_NE(zprava.find("Název: Babička\r\n"), std::string::npos) << zprava;
    EXPECT_NE(zprava.find("Autor: Božena Němcová\r\n\r\n"), std::string::npos) << zprava;
    EXPECT_NE(zprava.find("ISBN: 80-7335-000-1\r\n"), std::string::npos) << zprava;
    EXPECT_NE(zprava.find("Počet stran: 240\r\n"), std::string::npos) << zprava;
    EXPECT_NE(zprava.find("Papírová obálka: ANO\r\n"), std::string::npos) << zprava;
    const TNMediaItem& z = media().InternetovyZaznam;
    EXPECT_EQ(z.Typ, TypKniha);
    EXPECT_EQ(z.Nazev.Str(), Cz("Babička"));
    ASSERT_TRUE(z.Kniha);
    EXPECT_EQ(z.Kniha->ISBN.Str(), "80-7335-000-1");
    EXPECT_EQ(z.Kniha->Desky, 2);
    EXPECT_TRUE(z.Kniha->PapirovaObalka);
    // PolozkyAutomatickehoVyplneni holds the names of the fields the answer carried. Vydavatel was
    // never set on the book, so it is absent.
    const auto& drzene = g().PolozkyAutomatickehoVyplneni;
    for (const char* p : {"Nazev", "Interpret", "ISBN", "PocetStran", "Desky", "PapirovaObalka"})
        EXPECT_EQ(drzene.count(p), 1u) << p;
    EXPECT_EQ(drzene.count("Vydavatel"), 0u);

    // Approved: result 1.
    const std::string seznam = Admin({"submissions", "list"});
    // The first tab-separated column of the submissions list is passed to "records approve".
    Admin({"records", "approve", seznam.substr(0, seznam.find('\t'))});
    // A search by the last argument (author) alone now finds the approved record: result 1 with
    // the approved message.
    EXPECT_EQ(NactiAutomatickeVyplneni(g(), TypKniha, -1, "", "", Cz("Božena Němcová")), 1);
    EXPECT_EQ(DoUtf8(g().ZpravaAutomatickehoVyplneni.View())
                  .rfind("TENTO ZÁZNAM JE SCHVÁLEN ADMINISTRÁTORY SERVERU.\r\n", 0),
              0u);
    // Found results put their text into ZpravaAutomatickehoVyplneni and show no dialog.
    EXPECT_TRUE(rec.zpravy.empty());

    // Not found: the message, result 0.
    EXPECT_EQ(NactiAutomatickeVyplneni(g(), TypVideo, -1, "Neexistuje", "", ""), 0);
    ASSERT_EQ(rec.zpravy.size(), 1u);
    EXPECT_EQ(rec.zpravy[0].TitulekUtf8(), "Informace nebyla nalezena");
    // Too short: no request, the message.
    EXPECT_EQ(NactiAutomatickeVyplneni(g(), TypVideo, -1, "a", "b", "c"), 0);
    ASSERT_EQ(rec.zpravy.size(), 2u);
    EXPECT_EQ(rec.zpravy[1].titulek, "Chyba");
    EXPECT_EQ(rec.zpravy[1].TextUtf8().rfind("Pro Automatické vyplnění je nutné vyplnit minimálně", 0), 0u);
}

TEST_F(OnlineTest, AutomaticFillingAddsMissingCategoriesAndMarksTheCatalogue) {
    PrihlasitKServeru(g());
    const int32_t v = Zaznam(TypVideo, "Kolja", "Jan Svěrák");
    media().Zaznamy[v].Video->Barevny = true;
    // NajdiNeboPridej returns the index of an existing "Blues" or of one it adds. The Id is taken
    // from that index.
    const int32_t blues = media().Kategorie[media().Kategorie.NajdiNeboPridej("Blues", false)].Id;
    const int32_t nova = media().Kategorie.Pridej(Cz("Oscarové filmy"));
    media().Zaznamy[v].Kategorie = {blues, media().Kategorie[nova].Id};
    g().PauzaNahravani = 15;
    OdesliDalsiZaznam(g());

    // Another catalogue without that category.
    beh = std::make_unique<Beh>(program.path());
    beh->uzivatele.CisloInstalace = 1;
    const int32_t pred = media().Kategorie.Pocet();
    media().Upraveno = false;
    EXPECT_EQ(NactiAutomatickeVyplneni(g(), TypVideo, -1, "Kolja", "", ""), 2);
    // Only the missing category is added ("Blues" is already found), and adding it marks the
    // catalogue changed.
    EXPECT_EQ(media().Kategorie.Pocet(), pred + 1);
    EXPECT_TRUE(media().Upraveno);
    const TNMediaItem& z = media().InternetovyZaznam;
    ASSERT_EQ(z.Kategorie.size(), 2u);
    EXPECT_EQ(z.Kategorie[0], media().Kategorie[media().Kategorie.NajdiNeboPridej("Blues", false)].Id);
    EXPECT_EQ(media().Kategorie[media().Kategorie.IndexPodleId(z.Kategorie[1])].Nazev.Str(),
              Cz("Oscarové filmy"));
    const std::string zprava = DoUtf8(g().ZpravaAutomatickehoVyplneni.View());
    // The message lists category names with ", " after each one, the last included.
    EXPECT_NE(zprava.find("\r\nKategorie: Blues, Oscarové filmy, \r\n"), std::string::npos) << zprava;
    EXPECT_NE(zprava.find("Režie: Jan Svěrák\r\n"), std::string::npos) << zprava;
    EXPECT_NE(zprava.find("Barevný: ANO\r\n"), std::string::npos) << zprava;
    // A second answer finds the category now and changes nothing.
    media().Upraveno = false;
    // The category now exists, so a second answer adds nothing and leaves Upraveno false.
    NactiAutomatickeVyplneni(g(), TypVideo, -1, "Kolja", "", "");
    EXPECT_EQ(media().Kategorie.Pocet(), pred + 1);
    EXPECT_FALSE(media().Upraveno);
}

TEST_F(OnlineTest, ClosingWhileTheServerStallsEndsTheThreadAtOnce) {
    NemyServer nemy;
    NastavAdresuServeru("http://127.0.0.1:" + std::to_string(nemy.Port()) + "/katalix/");
    SerialDispecer d;
    // The detected-proxy flag is set to 1 before the thread starts.
    beh->setup.NastavCislo("Proxy_AutomatickyZjisteno", 1, TypFlag);
    auto t = std::make_unique<TOnline>(g());
    t->Spust();
    // The mute server accepts but never answers, so after the pause the thread is still inside its
    // request.
    std::this_thread::sleep_for(400ms); // the login request is waiting for an answer
    EXPECT_TRUE(t->Bezi());
    const auto start = std::chrono::steady_clock::now();
    {
        // zavira is set under the dispatcher's lock, so no main-thread work is running at that
        // moment. Work queued from now on is refused.
        std::lock_guard z(d.zamek);
        d.zavira = true;
    }
    // Closing flag, then the network interrupt, then Ukonci. The thread must end in under a second
    // although the server never answers.
    g().Zavira = true;
    PrerusitSit() = true;
    t->Ukonci();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
    EXPECT_FALSE(t->Bezi());
    // Reset so the next requests are not interrupted.
    PrerusitSit() = false;
}

TEST_F(OnlineTest, TheThreadDetectsLogsInAndUploads) {
    SerialDispecer d;
    int32_t i;
    {
        // The record is added under the lock because the thread may already be reading the
        // catalogue through the dispatcher.
        std::lock_guard z(d.zamek);
        i = Zaznam(TypAudio, "Písně z vlaku", "Trampové");
    }
    auto t = std::make_unique<TOnline>(g());
    t->Spust();
    bool hotovo = false;
    // Polls for up to about 10 s (100 × 100 ms), reading the record's ID under the lock.
    for (int n = 0; n < 100 && !hotovo; ++n) {
        std::this_thread::sleep_for(100ms);
        std::lock_guard z(d.zamek);
        hotovo = media().Zaznamy[i].IDZaznamu > 0;
    }
    EXPECT_TRUE(hotovo);
    EXPECT_TRUE(g().Prihlaseno);
    {
        std::lock_guard z(d.zamek);
        EXPECT_EQ(beh->setup.Cislo("Proxy_AutomatickyZjisteno"), 1);
        EXPECT_TRUE(rec.online);
    }
    // Zavira is set before Ukonci so the thread stops instead of starting new work.
    g().Zavira = true;
    t->Ukonci();
}

TEST_F(OnlineTest, UploadsWaitWhileACommandReplacesTheCatalogue) {
    PrihlasitKServeru(g());
    const int32_t i = Zaznam(TypAudio, "Píseň o čekání", "Zpěvák");
    // A command runs: nothing goes, and the turn is kept for when it ends.
    {
        // While the hold is kept, nothing is sent. The counter keeps 15, so the turn is kept for
        // later, and the server has no submission.
        const TNGlobal::DrzNahravani drz(g());
        g().PauzaNahravani = 15;
        OdesliDalsiZaznam(g());
        EXPECT_EQ(media().Zaznamy[i].IDZaznamu, -1);
        EXPECT_EQ(g().PauzaNahravani, 15);
        EXPECT_EQ(Prispevky(), 0);
    }

    // A command starts while the request is on its way: its answer waits for the command's end.
    struct Prikaz : seam::IDispecer {
        std::function<void(int)> pred;
        int volani = 0;
        bool NaHlavnimVlakne(const std::function<void()>& prace) override {
            pred(++volani);
            prace();
            return true;
        }
    } d;
    struct Pripad {
        const char* popis;
        bool jinyKatalog; // the command opened another catalogue
    };
    for (const Pripad& p : {Pripad{"cancelled", false}, Pripad{"another catalogue", true}}) {
        SCOPED_TRACE(p.popis);
        media().Zaznamy[i].IDZaznamu = -1;
        media().Zaznamy[i].OdeslanoCas = 1;
        const TNDatumCas vytvoreno = media().Vytvoreno;
        std::optional<TNGlobal::DrzNahravani> drz;
        int uvolneno = 0;
        d.volani = 0;
        d.pred = [&](int n) {
            // Dispatch 2 is the first try to apply the answer. Holding from there, dispatches 3
            // and 4 must not apply it. At 5 the hold is released; in the second case the creation
            // time changes first.
            if (n == 2) drz.emplace(g()); // the first try to apply the answer
            if (n == 5) {
                if (p.jinyKatalog) media().Vytvoreno.Rok = 1999;
                drz.reset();
                uvolneno = n;
            }
            if (n > 2 && n < 5)
                EXPECT_EQ(media().Zaznamy[i].IDZaznamu, -1) << "applied while the command ran";
        };
        seam::IDispecer* predchozi = seam::NastavDispecer(&d);
        g().PauzaNahravani = 15;
        OdesliDalsiZaznam(g());
        seam::NastavDispecer(predchozi);
        // Exactly five dispatches: the answer is tried again until the hold is gone, then applied
        // or dropped.
        EXPECT_EQ(uvolneno, 5);
        EXPECT_EQ(d.volani, 5);
        // When the command opened another catalogue, the answer is dropped, so the record stays
        // unsent.
        if (p.jinyKatalog) {
            EXPECT_EQ(media().Zaznamy[i].IDZaznamu, -1);
            EXPECT_EQ(media().Zaznamy[i].OdeslanoCas, 1);
        } else {
            EXPECT_GT(media().Zaznamy[i].IDZaznamu, 0);
            EXPECT_GT(media().Zaznamy[i].OdeslanoCas, 1);
        }
        // The creation time is restored so the next case and the final upload use the original
        // catalogue.
        media().Vytvoreno = vytvoreno;
    }
    // The record whose mark went with the other catalogue goes again: the server keeps it once.
    g().PauzaNahravani = 15;
    OdesliDalsiZaznam(g());
    EXPECT_GT(media().Zaznamy[i].OdeslanoCas, 1);
    EXPECT_EQ(Prispevky(), 1);
}

TEST_F(OnlineTest, AnEditSavedDuringItsUploadIsSentAfterwards) {
    // The server holds its answer to the upload until the editor has saved.
    std::atomic<bool> pustit{false};
    ZastupnyServer zastupce([&](const std::string& cil) {
        if (cil.find("uloz-mediaitem.php") != std::string::npos)
            while (!pustit)
                std::this_thread::sleep_for(10ms);
        return Stahni("http://127.0.0.1:" + std::to_string(server.Port()) + cil);
    });
    NastavAdresuServeru(zastupce.Adresa());
    SerialDispecer d;
    PrihlasitKServeru(g());
    int32_t i;
    {
        std::lock_guard z(d.zamek);
        i = Zaznam(TypVideo, "Pelíšky", "Jan Hřebejk");
        media().Zaznamy[i].Zmeneno.NastavTed();
    }
    g().PauzaNahravani = 15;
    std::thread nahravani([&] { OdesliDalsiZaznam(g()); });
    // Polls the targets received for up to about 5 s (500 × 10 ms) for a text inside one of them.
    auto odeslano = [&](const char* co) {
        for (int n = 0; n < 500; ++n) {
            for (const auto& c : zastupce.Cile())
                if (c.find(co) != std::string::npos) return true;
            std::this_thread::sleep_for(10ms);
        }
        return false;
    };
    ASSERT_TRUE(odeslano("Nazev=Pel%ED%9Aky"));
    {
        // What the editor's "Uložit" does to the record.
        std::lock_guard z(d.zamek);
        TNMediaItem& r = media().Zaznamy[i];
        r.Zmeneno.NastavTed();
        r.Nazev.Nastav(Cz("Pelíšky (režisérská verze)"));
        // OdeslanoCas 1, with a newer Zmeneno, is what a save leaves on a changed record.
        r.OdeslanoCas = 1;
    }
    pustit = true;
    nahravani.join();
    const int32_t id = media().Zaznamy[i].IDZaznamu;
    EXPECT_GT(id, 0);
    // The answer gives the record its ID but keeps send time 1, because the record changed after
    // its request left.
    EXPECT_EQ(media().Zaznamy[i].OdeslanoCas, 1) << "the new text is still to be sent";

    g().PauzaNahravani = 15;
    // The second upload updates the same server record: same ID, the new title in the list, and
    // still one submission.
    OdesliDalsiZaznam(g());
    EXPECT_EQ(media().Zaznamy[i].IDZaznamu, id);
    EXPECT_GT(media().Zaznamy[i].OdeslanoCas, 1);
    const std::string seznam = Admin({"submissions", "list"});
    EXPECT_NE(seznam.find("Pelíšky (režisérská verze)"), std::string::npos) << seznam;
    EXPECT_EQ(Prispevky(), 1);
}

TEST_F(OnlineTest, TheInstallationNumberOutlivesACrashAndARefusalIsNeverASend) {
    ASSERT_TRUE(g().PrihlaseniPriStartu());
    PrihlasitKServeru(g());
    const int32_t cislo = beh->uzivatele.CisloInstalace;
    ASSERT_GT(cislo, 0);
    const int32_t i = Zaznam(TypAudio, "Ranní zprávy", "Rozhlas");
    g().PauzaNahravani = 15;
    OdesliDalsiZaznam(g());
    const int32_t id = media().Zaznamy[i].IDZaznamu;
    ASSERT_GT(id, 0);
    const std::string katalog = program / "katalog.dtb";
    ASSERT_TRUE(media().UlozSoubor(katalog));

    // The program ends without its close: the next run knows the same installation.
    beh = std::make_unique<Beh>(program.path());
    ASSERT_TRUE(g().PrihlaseniPriStartu());
    ASSERT_EQ(media().NactiSoubor(katalog, ""), VysledekOtevreni::Ok);
    PrihlasitKServeru(g());
    EXPECT_EQ(beh->uzivatele.CisloInstalace, cislo);
    ASSERT_EQ(media().Zaznamy.Pocet(), 1);
    TNMediaItem& r = media().Zaznamy[0];
    r.Nazev.Nastav(Cz("Večerní zprávy"));
    r.Zmeneno.NastavTed();
    r.OdeslanoCas = 1;
    g().PauzaNahravani = 15;
    OdesliDalsiZaznam(g());
    EXPECT_EQ(r.IDZaznamu, id);
    EXPECT_GT(r.OdeslanoCas, 1);
    EXPECT_NE(Admin({"submissions", "list"}).find("Večerní zprávy"), std::string::npos);

    // The upload of another installation is refused: the record stays to be sent, the user is told
    // once, and the records after it still go.
    const std::string jina =
        Stahni(server.Adresa() + "login.php?appid=4&appprefix=ktlx1&idinst=-1&verze=107&sul=ktx");
    TNWebData dj;
    dj.Rozloz(jina);
    ASSERT_NE(dj.Prvni("IDInstalace"), nullptr);
    TNWebData dz;
    dz.Rozloz(Stahni(server.Adresa() + "uloz-mediaitem.php?appid=4&appprefix=ktlx1&idinst=" +
                     dj.Prvni("IDInstalace")->Text + "&verze=107&IDZaznamu=-1&Typ=1&Nazev=Cizi"));
    ASSERT_NE(dz.Prvni("IDZaznamu"), nullptr);
    const int32_t ciziId = dz.Prvni("IDZaznamu")->Cislo;
    ASSERT_GT(ciziId, 0);
    const int32_t odmitnuty = Zaznam(TypAudio, "Cizí záznam", "Někdo");
    // Claiming the foreign ID makes the server refuse this record's upload.
    media().Zaznamy[odmitnuty].IDZaznamu = ciziId;
    const int32_t dalsi = Zaznam(TypAudio, "Další záznam", "Někdo jiný");
    const int64_t pred = Prispevky();
    // Three turns: the refused record stays unsent with the foreign ID, the next record still goes
    // (one new submission), and exactly one refusal entry is queued.
    for (int kolo = 0; kolo < 3; ++kolo) {
        g().PauzaNahravani = 15;
        OdesliDalsiZaznam(g());
    }
    EXPECT_EQ(media().Zaznamy[odmitnuty].OdeslanoCas, 1);
    EXPECT_EQ(media().Zaznamy[odmitnuty].IDZaznamu, ciziId);
    EXPECT_GT(media().Zaznamy[dalsi].IDZaznamu, 0);
    EXPECT_EQ(Prispevky(), pred + 1);
    int odmitnuti = 0;
    for (int32_t n = 0; n < g().Informace.Pocet(); ++n)
        odmitnuti += g().Informace[n].Druh == DruhOdmitnuteNahravani;
    EXPECT_EQ(odmitnuti, 1);
}

TEST_F(OnlineTest, SampleRecordsAreNeverOffered) {
    PrihlasitKServeru(g());
    // Three sample records are inserted. Three upload turns must send none of them.
    media().VlozUkazkoveZaznamy();
    ASSERT_EQ(media().Zaznamy.Pocet(), 3);
    for (int kolo = 0; kolo < 3; ++kolo) {
        g().PauzaNahravani = 15;
        OdesliDalsiZaznam(g());
    }
    EXPECT_EQ(Prispevky(), 0);
}

TEST_F(OnlineTest, AutomaticFillingWithoutTheServerSaysSo) {
    PrihlasitKServeru(g());
    // A page that is not the server's answer (a proxy's error page).
    ZastupnyServer cizi([](const std::string&) { return std::string("<html>502 Bad Gateway</html>"); });
    struct Pripad {
        const char* popis;
        std::function<void()> nastav;
    };
    // The cases run in order. The second one turns the proxy off again, because the first case
    // left it on.
    const Pripad pripady[] = {
        {"an unreachable proxy",
         [&] {
             beh->setup.NastavCislo("Proxy_Pouzivat", 1, TypFlag);
             beh->setup.NastavText("Proxy_Host", "127.0.0.1", TypText16);
             // A free port on loopback: the proxy refuses the connection.
             beh->setup.NastavText("Proxy_Port", std::to_string(VolnyPort()), TypText16);
         }},
        {"an answer without the items",
         [&] {
             beh->setup.NastavCislo("Proxy_Pouzivat", 0, TypFlag);
             NastavAdresuServeru(cizi.Adresa());
         }},
    };
    for (const Pripad& p : pripady) {
        rec.zpravy.clear();
        p.nastav();
        // Both failures give result 0 and one "Chyba" message saying that the connection to the
        // server failed.
        EXPECT_EQ(NactiAutomatickeVyplneni(g(), TypVideo, -1, "Kolja", "", ""), 0) << p.popis;
        ASSERT_EQ(rec.zpravy.size(), 1u) << p.popis;
        EXPECT_EQ(rec.zpravy[0].TitulekUtf8(), "Chyba");
        EXPECT_EQ(rec.zpravy[0].TextUtf8().rfind(
                      "Spojení se serverem internetové databáze se nepodařilo navázat.", 0),
                  0u)
            << rec.zpravy[0].TextUtf8();
    }
}

TEST_F(OnlineTest, TheThreadsProxyDetectionStoresThePasswordOnlyProtected) {
    Tinyproxy proxy;
    ASSERT_TRUE(proxy.Spust("jan", "Tajne7q"));
    // The server answers only through the proxy; the account comes in curl's form without a scheme.
    ServerZaProxy cil;
    NastavAdresuServeru(cil.Adresa());
    // curl's form of the proxy setting: user and password before '@', without a scheme.
    setenv("http_proxy", ("jan:Tajne7q@127.0.0.1:" + std::to_string(proxy.Port())).c_str(), 1);
    SerialDispecer d;
    auto t = std::make_unique<TOnline>(g());
    t->Spust();
    bool zjisteno = false;
    // Polls for up to about 10 s until the thread marks the proxy as detected.
    for (int n = 0; n < 100 && !zjisteno; ++n) {
        std::this_thread::sleep_for(100ms);
        std::lock_guard z(d.zamek);
        zjisteno = beh->setup.Cislo("Proxy_AutomatickyZjisteno") == 1;
    }
    g().Zavira = true;
    t->Ukonci();
    // Removed after the thread has ended, so no later request sees this proxy setting.
    unsetenv("http_proxy");
    ASSERT_TRUE(zjisteno);
    EXPECT_EQ(beh->setup.Text("Proxy_Host").Str(), "127.0.0.1");
    EXPECT_EQ(beh->setup.Text("Docasne_Proxy_Host").Str(), "127.0.0.1");
    const std::string soubor = home.dir() / "setup.dat";
    // The setup is saved to a file in the isolated home and its bytes are checked.
    ASSERT_TRUE(beh->setup.UlozSoubor(soubor));
    const std::string bajty = ReadFile(soubor);
    // Keys are stored masked, so the file must contain the masked key name.
    EXPECT_NE(bajty.find(Maskovany("Docasne_Proxy_Host")), std::string::npos);
    // No four-byte piece of the password may occur in the file, in clear or masked.
    EXPECT_FALSE(ObsahujeCastHesla(bajty, "Tajne7q"));
}
