/*
 * Exercises the HTTP server's scripts through the ServerTest fixture: requests go out with Get or
 * GetPolozky, and answers are read as TNWebData fields and compared with what db_ stored. The
 * tests cover installation numbers at login, news, uploads and their ownership rules, automatic
 * filling and its ranking, and recommendation mail with its limits, outbox and SMTP relay. They
 * also cover signed release publishing and chunked download, hostile and oversized requests, the
 * per-address rate limit and concurrent clients. Tests needing other limits restart the fixture's
 * server with Spust or build their own HttpServer on port 0.
 */
#include <fcntl.h>
#include <sodium.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <thread>

#include "server/release.h"
#include "server/text.h"
#include "support.h"

namespace fs = std::filesystem;

namespace {

// Expected texts go through Cp1250, the same conversion used for what is sent.
std::string Utf(const char* s) {
    return Cp1250(s);
}

TEST_F(ServerTest, LoginGivesNewRandomInstallationsAndKeepsKnownOnes) {
    std::set<int32_t> cisla;
    for (int i = 0; i < 12; ++i) {
        const TNWebData d = GetPolozky(Login(-1));
        ASSERT_NE(d.Prvni("Login"), nullptr);
        EXPECT_EQ(d.Prvni("Login")->Cislo, 1);
        EXPECT_EQ(d.Prvni("Verze")->Cislo, 107);
        EXPECT_EQ(d.Prvni("Homepage")->Text, "https://katalix.example.cz/");
        const int32_t id = d.Prvni("IDInstalace")->Cislo;
        EXPECT_GT(id, 0);
        cisla.insert(id);
    }
    // All twelve numbers are distinct and positive.
    ASSERT_EQ(cisla.size(), 12u);
    // Not a counter: consecutive numbers would tell how many installations exist.
    int sousedni = 0;
    for (auto it = std::next(cisla.begin()); it != cisla.end(); ++it)
        sousedni += (*it - *std::prev(it)) == 1;
    EXPECT_LT(sousedni, 3);

    // The smallest issued number must log in as itself.
    const int32_t znama = *cisla.begin();
    EXPECT_EQ(GetPolozky(Login(znama)).Prvni("IDInstalace")->Cislo, znama);
    // A number the server never gave out is replaced, never adopted.
    for (int64_t cizi : {int64_t{0}, int64_t{-7}, int64_t{123}}) {
        // Skipped in the unlikely case that the server issued this very number.
        if (cisla.count(static_cast<int32_t>(cizi))) continue;
        const int32_t nove = GetPolozky(Login(cizi)).Prvni("IDInstalace")->Cislo;
        EXPECT_GT(nove, 0);
        EXPECT_NE(nove, cizi);
    }
}

TEST_F(ServerTest, NovinkySendsTheNewestUnseenItemAsAllFive) {
    const int32_t inst = NovaInstalace();
    EXPECT_EQ(Get(Novinky(inst, -1, -1)).Polozky().Pocet(), 0);
    // b is newer than a, and its texts hold ':]', ']' and a backslash, which the answer must carry
    // intact.
    Novinka a{0, 1700000000, Utf("Starší"), "text", "https://a.example.cz/"};
    Novinka b{0, 1700000100, Utf("Nová verze s českými znaky: ž]\\"), Utf("Přečtěte si :] novinky"),
              "https://b.example.cz/x?y=1"};
    a.Id = db_->PridejNovinku(a);
    b.Id = db_->PridejNovinku(b);
    const TNWebData d = GetPolozky(Novinky(inst, -1, -1));
    // Exactly five fields, all of them for b, the newest item.
    ASSERT_EQ(d.Pocet(), 5);
    EXPECT_EQ(d.Prvni("Novinky_ID")->Cislo, b.Id);
    EXPECT_EQ(d.Prvni("Novinky_Cas")->Cislo, 1700000100);
    EXPECT_EQ(d.Prvni("Novinky_Nadpis")->Text, b.Nadpis);
    EXPECT_EQ(d.Prvni("Novinky_Text")->Text, b.Text);
    EXPECT_EQ(d.Prvni("Novinky_Odkaz")->Text, b.Odkaz);
    // With b's time and id given as last seen nothing is sent; with a's id, b still is.
    EXPECT_EQ(Get(Novinky(inst, 1700000100, b.Id)).Polozky().Pocet(), 0);
    EXPECT_EQ(GetPolozky(Novinky(inst, 0, a.Id)).Prvni("Novinky_ID")->Cislo, b.Id);
}

TEST_F(ServerTest, TestProxyAnswersExactlyTheMarker) {
    const HttpOdpoved o = Get("/system/funkce/test-proxy.php");
    EXPECT_EQ(o.Kod, 200);
    EXPECT_EQ(o.Telo, "[ProxyTest:1:]");
    EXPECT_EQ(Get("/katalix/test-proxy.php").Kod, 404);
    EXPECT_EQ(Get("/katalix/neni.php").Kod, 404);
    EXPECT_EQ(Get("/jinde/login.php").Kod, 404);
}

// A video record with every field of the upload, texts holding windows-1250 letters and the
// answer format's own characters.
std::vector<std::pair<std::string, std::string>> VideoTexty(const std::string& nazev) {
    // Each text field a type-2 record takes, paired with the value that must come back unchanged.
    return {{"Nazev", nazev},
            {"PuvodniNazev", "Cosy Life"},
            {"Interpret", Utf("Jiří Menzel")},
            {"Jazyk", Utf("čeština")},
            {"ZemePuvodu", Utf("Československo")},
            {"Poznamka", "pozn :] \\ ]"},
            {"Popis", Utf("Příběh o ž")},
            {"Homepage", "http://film.example.cz/"},
            {"FanClubHomepage", ""},
            {"Kategorie", Utf("Komedie;Drama;")},
            {"Keywords", "klic;"},
            {"Distributor", "Distrib"},
            {"WwwStrankyDistributora", "http://d.example.cz/"},
            {"Producent", "Prod"},
            {"Namet", "Namet"},
            {"Scenar", Utf("Scénář")},
            {"Kamera", "Kam"},
            {"Hudba", "Hud"},
            {"Zvuk", "Zv"},
            {"OSA", "osa"},
            {"WwwStrankyIMDB", "http://imdb.example/"}};
}
// Numeric fields, sent as text and stored as the same text.
const std::vector<std::pair<std::string, std::string>> kVideoCisla = {{"DatumVydaniDen", "3"},
                                                                      {"DatumVydaniMesic", "12"},
                                                                      {"DatumVydaniRok", "1968"},
                                                                      {"Delka", "95"},
                                                                      {"Barevny", "1"}};

TEST_F(ServerTest, UploadStoresEveryFieldAndOnlyTheOwnerMayChangeIt) {
    // ja owns the record and jiny tries to overwrite it.
    const int32_t ja = NovaInstalace();
    const int32_t jiny = NovaInstalace();
    const std::string nazev = Utf("Rozmarné léto");
    // -1 as the record number asks for a new record.
    const TNWebData d = GetPolozky(Upload(ja, -1, 2, VideoTexty(nazev), kVideoCisla));
    ASSERT_NE(d.Prvni("IDZaznamu"), nullptr);
    const int32_t id = d.Prvni("IDZaznamu")->Cislo;
    ASSERT_GT(id, 0);

    auto p = db_->NactiPrispevek(id);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->IdInstalace, ja);
    EXPECT_EQ(p->Nazev, nazev);
    TNWebData ulozeno;
    // The stored field list is parsed back so each field can be compared byte for byte.
    ulozeno.Rozloz(p->Polozky);
    for (const auto& [k, v] : VideoTexty(nazev)) {
        ASSERT_NE(ulozeno.Prvni(k), nullptr) << k;
        EXPECT_EQ(ulozeno.Prvni(k)->Text, v) << k;
    }
    for (const auto& [k, v] : kVideoCisla)
        EXPECT_EQ(ulozeno.Prvni(k)->Text, v) << k;

    // The owner updates its record under the same number.
    auto zmena = VideoTexty(Utf("Rozmarné léto (1968)"));
    // The owner sending the existing id updates in place and gets that id back.
    EXPECT_EQ(GetPolozky(Upload(ja, id, 2, zmena, kVideoCisla)).Prvni("IDZaznamu")->Cislo, id);
    EXPECT_EQ(db_->NactiPrispevek(id)->Nazev, Utf("Rozmarné léto (1968)"));

    // Another installation, an unknown one and a record that does not exist are refused with 0.
    for (const auto& [inst, zaznam] : std::vector<std::pair<int64_t, int64_t>>{
             {jiny, id}, {-1, id}, {-1, -1}, {987654, -1}, {ja, id + 1000}}) {
        EXPECT_EQ(GetPolozky(Upload(inst, zaznam, 2, VideoTexty("Prepsano"), kVideoCisla))
                      .Prvni("IDZaznamu")
                      ->Cislo,
                  0)
            << inst << " " << zaznam;
    }
    // None of the refused uploads changed the record or added a row.
    EXPECT_EQ(db_->NactiPrispevek(id)->Nazev, Utf("Rozmarné léto (1968)"));
    EXPECT_EQ(db_->Prispevky(false, 100).size(), 1u);

    // A type the program does not have and a value beyond any field are refused too.
    EXPECT_EQ(GetPolozky(Upload(ja, -1, 7, VideoTexty("x"))).Prvni("IDZaznamu")->Cislo, 0);
    // A 70000-byte title is longer than any field allows and refuses the whole upload.
    EXPECT_EQ(GetPolozky(Upload(ja, -1, 2, {{"Nazev", std::string(70000, 'a')}})).Prvni("IDZaznamu")->Cislo,
              0);
}

TEST_F(ServerTest, ANewRecordSentAgainByItsInstallationIsStoredOnce) {
    // The program lost the answer (another catalogue opened meanwhile) and sends the record again.
    const int32_t ja = NovaInstalace();
    const int32_t jiny = NovaInstalace();
    // Uploads a new record (-1) with the full video texts and returns the number answered.
    auto id = [&](int32_t inst, const char* nazev, int typ = 2) {
        return GetPolozky(Upload(inst, -1, typ, VideoTexty(Utf(nazev)), kVideoCisla))
            .Prvni("IDZaznamu")
            ->Cislo;
    };
    const int32_t prvni = id(ja, "Rozmarné léto");
    ASSERT_GT(prvni, 0);
    // The same installation, text and type again returns the first number rather than making a
    // second row.
    EXPECT_EQ(id(ja, "Rozmarné léto"), prvni);
    // Another installation's, another text's or another type's is a submission of its own.
    std::set<int32_t> ruzne = {prvni, id(jiny, "Rozmarné léto"), id(ja, "Rozmarné léto 2"),
                               id(ja, "Rozmarné léto", 1)};
    EXPECT_EQ(ruzne.size(), 4u);
    EXPECT_EQ(ruzne.count(0), 0u);
    EXPECT_EQ(db_->Prispevky(false, 100).size(), 4u);
}

TEST_F(ServerTest, UploadKeepsOnlyTheFieldsOfTheRecordsType) {
    const int32_t ja = NovaInstalace();
    // Type 1 is sent a field it lacks (Distributor), an unknown field and a numeric field it does
    // not take (Delka); only its own fields survive.
    const int32_t id =
        GetPolozky(
            Upload(
                ja, -1, 1,
                {{"Nazev", "Album"}, {"Vydavatel", "Supraphon"}, {"Distributor", "cizi"}, {"Neznamy", "x"}},
                {{"DatumVydaniRok", "12abc"}, {"Delka", "5"}}))
            .Prvni("IDZaznamu")
            ->Cislo;
    ASSERT_GT(id, 0);
    TNWebData d;
    d.Rozloz(db_->NactiPrispevek(id)->Polozky);
    EXPECT_EQ(d.Prvni("Vydavatel")->Text, "Supraphon");
    EXPECT_EQ(d.Prvni("Distributor"), nullptr);
    EXPECT_EQ(d.Prvni("Neznamy"), nullptr);
    EXPECT_EQ(d.Prvni("Delka"), nullptr);
    EXPECT_EQ(d.Prvni("DatumVydaniRok")->Text, "0"); // not a number: stored as 0
}

class AutomatickeVyplneni : public ServerTest {
  protected:
    // Every upload carries categories "A;B;" and year 2001, so each hit can be checked for them;
    // schvalit approves the upload as well.
    int64_t Nahraj(int32_t inst, int typ, const std::string& nazev, const std::string& puvodni,
                   const std::string& interpret, const std::string& popis, bool schvalit) {
        const int64_t id = GetPolozky(Upload(inst, -1, typ,
                                             {{"Nazev", nazev},
                                              {"PuvodniNazev", puvodni},
                                              {"Interpret", interpret},
                                              {"Popis", popis},
                                              {"Kategorie", "A;B;"}},
                                             {{"DatumVydaniRok", "2001"}}))
                               .Prvni("IDZaznamu")
                               ->Cislo;
        EXPECT_GT(id, 0);
        if (schvalit) {
            EXPECT_GT(db_->SchvalPrispevek(id, 1), 0);
        }
        return id;
    }
    std::string Popis(const TNWebData& d) {
        const auto* p = d.Prvni("Popis");
        return p ? p->Text : "<none>";
    }
};

TEST_F(AutomatickeVyplneni, RanksApprovedFirstThenFieldsInOrderIgnoringCaseAndDiacritics) {
    const int32_t inst = NovaInstalace();
    // The same title as a submission and as an approved record, another type, a longer title, an
    // original title only, a performer only, and three equal titles with different performers.
    Nahraj(inst, 2, Utf("Pelíšky"), "Cosy Dens", Utf("Jan Hřebejk"), "neschvaleny", false);
    Nahraj(inst, 2, Utf("Pelíšky"), "Cosy Dens", Utf("Jan Hřebejk"), "schvaleny", true);
    Nahraj(inst, 1, Utf("Pelíšky"), "", "", "audio", true);
    Nahraj(inst, 2, Utf("Pelíšky 2"), "", "", "zacatek", true);
    Nahraj(inst, 2, "Jiny", Utf("Kolja"), "", "puvodni", false);
    Nahraj(inst, 2, "Treti", "", Utf("Miloš Forman"), "interpret", true);
    Nahraj(inst, 2, Utf("Obecná škola"), "", "Jan Sverak", "bez shody", true);
    Nahraj(inst, 2, Utf("Obecná škola"), "", "Jan Sverak X", "se shodou", true);
    Nahraj(inst, 2, Utf("Obecná škola"), "", "Jiny", "jiny", true);

    // schvaleno is the expected Schvaleno value: 1 for an approved record, 0 for a submission, -1
    // for no hit; podle is the expected HledanoPodle text.
    struct Pripad {
        int typ;
        std::string nazev, puvodni, interpret;
        std::string popis;
        int schvaleno;
        std::string podle;
    };
    const Pripad pripady[] = {
        // Case and Czech diacritics do not matter; the approved record wins over the submission.
        {2, "PELISKY", "", "", "schvaleny", 1, Utf("Název")},
        {2, Utf("pelíšky"), "", "", "schvaleny", 1, Utf("Název")},
        // Within the requested type only.
        {1, "pelisky", "", "", "audio", 1, Utf("Název")},
        // A beginning of the title is found when nothing matches whole.
        {2, "pelisky 2", "", "", "zacatek", 1, Utf("Název")},
        // Title first, original title next, performer last; submissions only when no record matches.
        {2, "nic takoveho", Utf("KOLJA"), "", "puvodni", 0, Utf("Původní název")},
        {2, "nic takoveho", "", Utf("milos forman"), "interpret", 1, Utf("Režie")},
        {3, "", "", "", "<none>", -1, ""},
        // Among equal titles, the one whose other typed fields agree.
        {2, Utf("obecna skola"), "", "JAN SVERAK X", "se shodou", 1, Utf("Název")},
    };
    for (const auto& p : pripady) {
        // Each answer has PocetNalezenych; in the -1 case it must be 0 and nothing else is
        // checked.
        const TNWebData d = GetPolozky(Automaticky(inst, p.typ, p.nazev, p.puvodni, p.interpret));
        ASSERT_NE(d.Prvni("PocetNalezenych"), nullptr);
        if (p.schvaleno < 0) {
            EXPECT_EQ(d.Prvni("PocetNalezenych")->Cislo, 0);
            continue;
        }
        EXPECT_GE(d.Prvni("PocetNalezenych")->Cislo, 1) << p.popis;
        EXPECT_EQ(Popis(d), p.popis) << p.nazev;
        ASSERT_NE(d.Prvni("Schvaleno"), nullptr);
        EXPECT_EQ(d.Prvni("Schvaleno")->Cislo, p.schvaleno) << p.popis;
        EXPECT_EQ(d.Prvni("HledanoPodle")->Text, p.podle) << p.popis;
        // Each hit carries the uploaded categories and year, whichever record it is.
        EXPECT_EQ(d.Prvni("Kategorie")->Text, "A;B;");
        EXPECT_EQ(d.Prvni("DatumVydaniRok")->Cislo, 2001);
    }
}

TEST_F(AutomatickeVyplneni, AMissIsLoggedForTheAdministrators) {
    const int32_t inst = NovaInstalace();
    const std::string nazev = Utf("Neznámý film");
    // Nothing matches, so the answer has count 0 and no Schvaleno, and the miss is stored with the
    // type, performer and installation asked for.
    const TNWebData d = GetPolozky(Automaticky(inst, 2, nazev, "", "Nikdo"));
    EXPECT_EQ(d.Prvni("PocetNalezenych")->Cislo, 0);
    EXPECT_EQ(d.Prvni("Schvaleno"), nullptr);
    const auto chybi = db_->Nenalezene(10);
    ASSERT_EQ(chybi.size(), 1u);
    EXPECT_EQ(chybi[0].Nazev, nazev);
    EXPECT_EQ(chybi[0].Interpret, "Nikdo");
    EXPECT_EQ(chybi[0].Typ, 2);
    EXPECT_EQ(chybi[0].IdInstalace, inst);
}

TEST_F(ServerTest, RecommendationChecksAddressesTextAndLimits) {
    // The fixture's settings, but at most 3 per installation and 1 per recipient, with the server
    // restarted under them.
    auto n = nastaveni_;
    n.DoporuceniNaInstalaci = 3;
    n.DoporuceniNaPrijemce = 1;
    NastaveniHttp h;
    h.Port = 0;
    h.PozadavkuZaSekundu = 0;
    Spust(h, n);
    const int32_t inst = NovaInstalace();
    const std::string text = "Ahoj, zkus program Katalix, je dobry.";
    struct Pripad {
        int64_t inst;
        std::string od, komu, zprava;
        int kod;
    };
    // Expected codes: 2 for a bad sender (empty, no '@', two '@', no dot in the domain, non-ASCII,
    // a header line), 3 for a bad recipient, 4 for a text of 19 or 2049 bytes and 5 for an unknown
    // installation.
    const Pripad pripady[] = {
        {inst, "", "b@example.cz", text, 2},
        {inst, "ab.example.cz", "b@example.cz", text, 2},
        {inst, "a@b@example.cz", "b@example.cz", text, 2},
        {inst, "a@example", "b@example.cz", text, 2},
        {inst, Utf("á@example.cz"), "b@example.cz", text, 2},
        {inst, "a@example.cz\r\nBcc: x@example.cz", "b@example.cz", text, 2}, // header injection
        {inst, "a@example.cz", "@example.cz", text, 3},
        {inst, "a@example.cz", "b@example.cz\nBcc:c@example.cz", text, 3},
        {inst, "a@example.cz", "b@example.cz", std::string(19, 'x'), 4},
        {inst, "a@example.cz", "b@example.cz", std::string(2049, 'x'), 4},
        {-1, "a@example.cz", "b@example.cz", text, 5},
        {424242, "a@example.cz", "b@example.cz", text, 5},
    };
    for (const auto& p : pripady) {
        const TNWebData d = GetPolozky(Doporuceni(p.inst, p.od, p.komu, p.zprava));
        ASSERT_NE(d.Prvni("ReturnCode"), nullptr);
        EXPECT_EQ(d.Prvni("ReturnCode")->Cislo, p.kod) << p.od << " " << p.komu;
        ASSERT_NE(d.Prvni("ReturnText"), nullptr);
        // Each refusal also explains itself in ReturnText.
        EXPECT_FALSE(d.Prvni("ReturnText")->Text.empty());
    }
    // No refused request reached the mail object.
    EXPECT_TRUE(posta_.Zpravy.empty());

    // 20 bytes is long enough; the recipient comes back lowercased in the answer and in the
    // message.
    TNWebData d = GetPolozky(Doporuceni(inst, "a@example.cz", "Pritel@Example.cz", std::string(20, 'x')));
    EXPECT_EQ(d.Prvni("ReturnCode")->Cislo, 1);
    EXPECT_EQ(d.Prvni("ReturnText")->Text,
              Utf("Doporučení bylo odesláno na adresu pritel@example.cz. Děkujeme!"));
    ASSERT_EQ(posta_.Zpravy.size(), 1u);
    const auto& z = posta_.Zpravy[0];
    EXPECT_EQ(z.Komu, "pritel@example.cz");
    // The sender's address goes into Reply-To and the recipient's into To, each line ending in
    // CRLF.
    EXPECT_NE(z.Text.find("Reply-To: <a@example.cz>\r\n"), std::string::npos);
    EXPECT_NE(z.Text.find("To: <pritel@example.cz>\r\n"), std::string::npos);
    EXPECT_NE(z.Text.find("xxxxxxxxxxxxxxxxxxxx"), std::string::npos);
    // The same recipient once a day only, whoever asks.
    EXPECT_EQ(
        GetPolozky(Doporuceni(inst, "a@example.cz", "PRITEL@example.cz", text)).Prvni("ReturnCode")->Cislo,
        6);
    // c and d are accepted, so three messages are now sent for this installation.
    EXPECT_EQ(GetPolozky(Doporuceni(inst, "a@example.cz", "c@example.cz", text)).Prvni("ReturnCode")->Cislo,
              1);
    EXPECT_EQ(GetPolozky(Doporuceni(inst, "a@example.cz", "d@example.cz", text)).Prvni("ReturnCode")->Cislo,
              1);
    // Three per installation.
    EXPECT_EQ(GetPolozky(Doporuceni(inst, "a@example.cz", "e@example.cz", text)).Prvni("ReturnCode")->Cislo,
              6);
    // Only the three accepted messages reached posta_.
    EXPECT_EQ(posta_.Zpravy.size(), 3u);
    // A relay that fails is reported, not claimed as sent.
    posta_.Selhat = true;
    // A fresh installation, so the per-installation limit plays no part; a failing relay answers
    // 7.
    const int32_t druha = NovaInstalace();
    EXPECT_EQ(GetPolozky(Doporuceni(druha, "a@example.cz", "f@example.cz", text)).Prvni("ReturnCode")->Cislo,
              7);
}

TEST_F(ServerTest, RecommendationWithoutRelayGoesToTheOutbox) {
    // With an outbox as the mail object, the accepted message is stored in db_ and not delivered.
    auto outbox = OdchoziSchranka(*db_);
    Skripty s(*db_, *outbox, nastaveni_);
    NastaveniHttp h;
    h.Port = 0;
    HttpServer server(h, s);
    std::string chyba;
    ASSERT_TRUE(server.Spust(chyba)) << chyba;
    const int32_t inst = NovaInstalace();
    // The text holds a lone '.' line between CRLFs and non-ASCII letters.
    const std::string text = Utf("Zdravím, vyzkoušej Katalix.\r\n.\r\nKonec");
    const TNWebData d =
        HttpGet(server.Port(), Doporuceni(inst, "a@example.cz", "b@example.cz", text)).Polozky();
    EXPECT_EQ(d.Prvni("ReturnCode")->Cislo, 1);
    const auto zpravy = db_->Odchozi(10);
    ASSERT_EQ(zpravy.size(), 1u);
    EXPECT_EQ(zpravy[0].Komu, "b@example.cz");
    // Quoted-printable: the user's lone "." line cannot end the SMTP data early.
    EXPECT_NE(zpravy[0].Zprava.find("\r\n=2E\r\n"), std::string::npos);
    EXPECT_EQ(zpravy[0].Zprava.find("\r\n.\r\n"), std::string::npos);
    // The non-ASCII byte is written as an =XX escape.
    EXPECT_NE(zpravy[0].Zprava.find("Zdrav=EDm"), std::string::npos);
}

// Finds a free port on 127.0.0.1 for a helper process.
uint16_t VolnyPort() {
    // A temporary server on port 0, with an in-memory SQLite, is given a port by the system; the
    // number is returned once that server ends with the function.
    NastaveniHttp h;
    h.Port = 0;
    auto u = OtevriSqlite(":memory:");
    ZachycenaPosta p;
    Skripty s(*u, p, {});
    HttpServer server(h, s);
    std::string chyba;
    if (!server.Spust(chyba)) return 0;
    return server.Port();
}

TEST_F(ServerTest, RecommendationIsDeliveredThroughAnSmtpRelay) {
    const uint16_t port = VolnyPort();
    ASSERT_NE(port, 0);
    const std::string vystup = slozka_.Cesta() + "/smtp.txt";
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    // The child runs the aiosmtpd module as the relay on that port, with its output in smtp.txt
    // for the checks below.
    if (pid == 0) {
        const int fd = ::open(vystup.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, 1);
        dup2(fd, 2);
        const std::string l = "127.0.0.1:" + std::to_string(port);
        execl("/usr/bin/python3", "python3", "-u", "-m", "aiosmtpd", "-n", "-l", l.c_str(), nullptr);
        _exit(127);
    }
    auto smtp = SmtpPosta("127.0.0.1:" + std::to_string(port), 10);
    Skripty s(*db_, *smtp, nastaveni_);
    NastaveniHttp h;
    h.Port = 0;
    HttpServer server(h, s);
    std::string chyba;
    ASSERT_TRUE(server.Spust(chyba)) << chyba;
    const int32_t inst = NovaInstalace();
    int kod = 0;
    // The relay takes a moment to start listening.
    for (int pokus = 0; pokus < 50 && kod != 1; ++pokus) {
        // Each try uses a new recipient, p0, p1 and so on, so a retry never repeats an address.
        const TNWebData d = HttpGet(server.Port(), Doporuceni(inst, "a@example.cz",
                                                              "p" + std::to_string(pokus) + "@example.cz",
                                                              "Ahoj, vyzkousej program Katalix."))
                                .Polozky();
        kod = d.Prvni("ReturnCode") ? d.Prvni("ReturnCode")->Cislo : 0;
        if (kod != 1) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // The relay is stopped and reaped before its output file is read.
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    EXPECT_EQ(kod, 1);
    std::ifstream f(vystup);
    const std::string zaznam((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    // The relay's output must hold the delivered Reply-To and text.
    EXPECT_NE(zaznam.find("Reply-To: <a@example.cz>"), std::string::npos) << zaznam;
    EXPECT_NE(zaznam.find("Ahoj, vyzkousej program Katalix."), std::string::npos) << zaznam;
}

class Aktualizace : public ServerTest {
  protected:
    // Writes the files under src<verze>, making subfolders as needed. The key pair is made only on
    // the first call, with its public half kept in verejny_ for the signature checks.
    void Publikuj(int32_t verze, const std::map<std::string, std::string>& soubory) {
        const std::string zdroj = slozka_.Cesta() + "/src" + std::to_string(verze);
        for (const auto& [jmeno, obsah] : soubory) {
            fs::create_directories(fs::path(zdroj + "/" + jmeno).parent_path());
            std::ofstream(zdroj + "/" + jmeno, std::ios::binary) << obsah;
        }
        if (!fs::exists(slozka_.Cesta() + "/klic.secret")) {
            std::string chyba;
            ASSERT_TRUE(VytvorKlice(slozka_.Cesta() + "/klic", verejny_, chyba)) << chyba;
        }
        std::string chyba;
        ASSERT_TRUE(PublikujVydani(*db_, verze, zdroj, slozka_.Cesta() + "/klic.secret", chyba)) << chyba;
    }
    // Downloads a file the way the program does: chunks from the local size until "StazenoVse".
    std::string Stahni(const std::string& nazev, int32_t verze, int* kousku) {
        std::string soubor;
        *kousku = 0;
        // Each request asks from the current local size. A chunk is appended only while the file
        // is shorter than Velikost, and kousku counts appended chunks. The loop stops once
        // StazenoVse is set and the size is reached; an error or a missing field returns
        // "<error>".
        for (int kolo = 0; kolo < 1000; ++kolo) {
            const TNWebData d =
                GetPolozky("/katalix/download.php?soubor=" + nazev + "&verze=" + std::to_string(verze) +
                           "&odkud=" + std::to_string(soubor.size()) + "&maxlength=65536");
            if (d.Prvni("ErrorCode") || !d.Prvni("Data") || !d.Prvni("Velikost") || !d.Prvni("StazenoVse"))
                return "<error>";
            // Delka must equal the chunk's length, and no chunk may exceed 65536 bytes.
            EXPECT_EQ(d.Prvni("Delka")->Cislo, static_cast<int32_t>(d.Prvni("Data")->Text.size()));
            EXPECT_LE(d.Prvni("Data")->Text.size(), 65536u);
            if (static_cast<int64_t>(soubor.size()) < d.Prvni("Velikost")->Cislo) {
                soubor += d.Prvni("Data")->Text;
                ++*kousku;
            }
            if (d.Prvni("StazenoVse")->Cislo &&
                static_cast<int64_t>(soubor.size()) >= d.Prvni("Velikost")->Cislo)
                break;
        }
        return soubor;
    }
    std::string verejny_;
};

// The same bytes on every run (mt19937 seeded 7): one draw in three appends one of the special
// sequences or a NUL, the others a random byte, and the result is cut to exactly velikost.
std::string Binarni(size_t velikost) {
    std::string s;
    std::mt19937 gen(7);
    const std::string vzory[] = {":]", "\\", std::string(1, '\0'), "[Data:", "\\:]", "]"};
    while (s.size() < velikost)
        s += (gen() % 3 == 0) ? vzory[gen() % 6] : std::string(1, static_cast<char>(gen()));
    s.resize(velikost);
    return s;
}

TEST_F(Aktualizace, ABinaryReleaseFileArrivesByteExactAndItsManifestIsSigned) {
    // Before anything is published there is no update.
    EXPECT_NE(GetPolozky("/katalix/aktualizace.php?verze=107").Prvni("ErrorCode"), nullptr);
    // 3 × 65536 + 1234 = 197842 bytes: three full chunks and one of 1234.
    const std::string program = Binarni(3 * 65536 + 1234);
    const std::string knihovna = Binarni(100);
    Publikuj(108, {{"katalix108", program}, {"Plugins/sub/lib.so", knihovna}, {"empty.txt", ""}});

    const TNWebData login = GetPolozky(Login(-1));
    // Login now reports the published version.
    EXPECT_EQ(login.Prvni("Verze")->Cislo, 108);
    const TNWebData d = GetPolozky("/katalix/aktualizace.php?verze=107");
    ASSERT_EQ(d.Prvni("ErrorCode"), nullptr);
    EXPECT_EQ(d.Prvni("NovaVerze")->Cislo, 108);
    // SeznamSlozek gives each listed file's folder at the same position: "Plugins\sub" for lib.so
    // and '?' for the top folder.
    EXPECT_EQ(d.Prvni("SeznamSouboru")->Text, "lib.so;empty.txt;katalix108;");
    EXPECT_EQ(d.Prvni("SeznamSlozek")->Text, "Plugins\\sub;?;?;");

    // The program checks the signature with the maker's public key before trusting the list.
    const std::string manifest = d.Prvni("Manifest")->Text;
    unsigned char pk[crypto_sign_PUBLICKEYBYTES], podpis[crypto_sign_BYTES];
    ASSERT_TRUE(ZHex(verejny_, pk, sizeof pk));
    ASSERT_TRUE(ZHex(d.Prvni("Podpis")->Text, podpis, sizeof podpis));
    EXPECT_EQ(crypto_sign_verify_detached(podpis, reinterpret_cast<const unsigned char*>(manifest.data()),
                                          manifest.size(), pk),
              0);
    // One bit flipped near the end must make the check fail.
    std::string zmeneny = manifest;
    zmeneny[zmeneny.size() - 2] ^= 1;
    EXPECT_NE(crypto_sign_verify_detached(podpis, reinterpret_cast<const unsigned char*>(zmeneny.data()),
                                          zmeneny.size(), pk),
              0);

    int kousku = 0;
    const std::string stazeny = Stahni("katalix108", 108, &kousku);
    ASSERT_EQ(stazeny.size(), program.size());
    EXPECT_TRUE(stazeny == program);
    // Four appended chunks, as worked out for 197842 bytes.
    EXPECT_EQ(kousku, 4);
    unsigned char h[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(h, reinterpret_cast<const unsigned char*>(stazeny.data()), stazeny.size());
    // The file's manifest line holds its name, the folder '?', the size and the SHA-256 of the
    // content in hex.
    EXPECT_NE(manifest.find("Soubor katalix108 ? " + std::to_string(program.size()) + " " + Hex(h, sizeof h) +
                            "\n"),
              std::string::npos)
        << manifest;
    EXPECT_EQ(Stahni("lib.so", 108, &kousku), knihovna);
    // An empty file downloads as empty, not as an error.
    EXPECT_EQ(Stahni("empty.txt", 108, &kousku), "");

    // Nothing newer for the newest version.
    EXPECT_NE(GetPolozky("/katalix/aktualizace.php?verze=108").Prvni("ErrorCode"), nullptr);
}

TEST_F(Aktualizace, DownloadNeverReachesBeyondThePublishedFiles) {
    Publikuj(108, {{"katalix108", "0123456789"}});
    // A file beside the releases folder, which a path escaping it would reach.
    fs::create_directories(nastaveni_.SlozkaVydani);
    std::ofstream(slozka_.Cesta() + "/tajne.txt") << "secret";
    // Plain and encoded parent paths, an absolute path, a version prefix, a wrong version, an
    // empty name, a negative offset, zero length and no name all answer ErrorCode without Data.
    for (const std::string zadost :
         {"soubor=../tajne.txt&verze=108&odkud=0&maxlength=65536",
          "soubor=..%2F..%2Ftajne.txt&verze=108&odkud=0&maxlength=65536",
          "soubor=%2Fetc%2Fpasswd&verze=108&odkud=0&maxlength=65536",
          "soubor=108/katalix108&verze=108&odkud=0&maxlength=65536",
          "soubor=katalix108&verze=107&odkud=0&maxlength=65536", "soubor=&verze=108&odkud=0&maxlength=65536",
          "soubor=katalix108&verze=108&odkud=-1&maxlength=65536",
          "soubor=katalix108&verze=108&odkud=0&maxlength=0", "verze=108"}) {
        const TNWebData d = GetPolozky("/katalix/download.php?" + zadost);
        EXPECT_NE(d.Prvni("ErrorCode"), nullptr) << zadost;
        EXPECT_EQ(d.Prvni("Data"), nullptr) << zadost;
    }
    // A too large length is cut to a chunk; a position at the end gives nothing and says "done".
    TNWebData d = GetPolozky("/katalix/download.php?soubor=katalix108&verze=108&odkud=4&maxlength=999999999");
    // From offset 4 of the 10-byte file comes the rest, "456789", and the end is reached.
    EXPECT_EQ(d.Prvni("Data")->Text, "456789");
    EXPECT_EQ(d.Prvni("StazenoVse")->Cislo, 1);
    // Offset 2, three bytes: "234", with five bytes left, so not done.
    d = GetPolozky("/katalix/download.php?soubor=katalix108&verze=108&odkud=2&maxlength=3");
    EXPECT_EQ(d.Prvni("Data")->Text, "234");
    EXPECT_EQ(d.Prvni("StazenoVse")->Cislo, 0);
    // Offset 50, past the 10 bytes: nothing, and done.
    d = GetPolozky("/katalix/download.php?soubor=katalix108&verze=108&odkud=50&maxlength=65536");
    EXPECT_EQ(d.Prvni("Delka")->Cislo, 0);
    EXPECT_EQ(d.Prvni("StazenoVse")->Cislo, 1);
}

TEST_F(Aktualizace, PublishingRefusesNamesTheProgramMustNotReceive) {
    std::string verejny, chyba;
    ASSERT_TRUE(VytvorKlice(slozka_.Cesta() + "/k", verejny, chyba));
    // Refused names: a space, a leading dot, two files of one name in different folders, non-ASCII
    // bytes, and ".." inside a name or a folder.
    for (const std::string jmeno :
         {"a b.exe", ".hidden", "dup/x.dll", "z\xc3\xa1.txt", "a..b", "..x/y.dll"}) {
        const std::string zdroj = slozka_.Cesta() + "/bad";
        fs::remove_all(zdroj);
        fs::create_directories(zdroj);
        fs::create_directories(fs::path(zdroj + "/" + jmeno).parent_path());
        std::ofstream(zdroj + "/" + jmeno) << "x";
        // dup/x.dll clashes with an x.dll in the top folder.
        if (jmeno == "dup/x.dll") std::ofstream(zdroj + "/x.dll") << "y";
        EXPECT_FALSE(PublikujVydani(*db_, 200, zdroj, slozka_.Cesta() + "/k.secret", chyba)) << jmeno;
    }
    // No refused publish left a version behind.
    EXPECT_EQ(db_->NejvyssiVerze(), 0);
    EXPECT_FALSE(VytvorKlice(slozka_.Cesta() + "/k", verejny, chyba)); // never overwrites a key
    // The created secret key is readable and writable by its owner only.
    EXPECT_EQ(fs::status(slozka_.Cesta() + "/k.secret").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(Aktualizace, ASecretKeyThatOthersMayReadIsRefused) {
    std::string verejny, chyba;
    ASSERT_TRUE(VytvorKlice(slozka_.Cesta() + "/k", verejny, chyba));
    const std::string zdroj = slozka_.Cesta() + "/src";
    fs::create_directories(zdroj);
    std::ofstream(zdroj + "/katalix108") << "x";
    // A group-readable key and an others-readable key are each refused, with an error naming chmod
    // 600.
    for (const auto prava : {fs::perms::group_read, fs::perms::others_read}) {
        fs::permissions(slozka_.Cesta() + "/k.secret",
                        fs::perms::owner_read | fs::perms::owner_write | prava);
        EXPECT_FALSE(PublikujVydani(*db_, 108, zdroj, slozka_.Cesta() + "/k.secret", chyba));
        EXPECT_NE(chyba.find("chmod 600"), std::string::npos) << chyba;
    }
    EXPECT_EQ(db_->NejvyssiVerze(), 0);
    // Back to owner-only, the same source publishes.
    fs::permissions(slozka_.Cesta() + "/k.secret", fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_TRUE(PublikujVydani(*db_, 108, zdroj, slozka_.Cesta() + "/k.secret", chyba)) << chyba;
}

TEST_F(ServerTest, HostileInputIsAnsweredWithoutHarm) {
    const int32_t inst = NovaInstalace();
    // Values that aim at SQL, percent decoding, the answer format, NUL, paths and length; each is
    // sent as every listed key to every script.
    const std::vector<std::string> zle = {"'; DROP TABLE prispevky; --",
                                          "\" OR 1=1 --",
                                          "x') OR ('1'='1",
                                          "%",
                                          "%zz%4",
                                          "\\",
                                          ":]",
                                          std::string(1, '\0'),
                                          "../../etc/passwd",
                                          std::string(5000, '\''),
                                          "1; DELETE FROM instalace"};
    const char* klice[] = {"appid",        "appprefix", "idinst",    "verze",     "sul",
                           "cas",          "id",        "IDZaznamu", "Typ",       "Nazev",
                           "PuvodniNazev", "Interpret", "Kategorie", "email",     "email_prijemce",
                           "zprava",       "soubor",    "odkud",     "maxlength", "OdPozice"};
    const char* skripty[] = {"login.php",
                             "novinky.php",
                             "uloz-mediaitem.php",
                             "automaticky-vyplnit.php",
                             "odeslat-doporuceni.php",
                             "aktualizace.php",
                             "download.php"};
    for (const char* skript : skripty)
        for (const auto& hodnota : zle) {
            std::string dotaz;
            for (const char* k : klice)
                dotaz += std::string("&") + k + "=" + KodujUrl(hodnota);
            const HttpOdpoved o = Get(std::string("/katalix/") + skript + "?" + dotaz.substr(1));
            EXPECT_EQ(o.Kod, 200) << skript << " " << hodnota.substr(0, 30);
            // The same, but sent raw: invalid percent-encoding and metacharacters as they come.
            std::string surovy;
            for (const char* k : klice)
                surovy += std::string("&") + k + "=" +
                          (hodnota.size() < 100 && hodnota.find('\0') == std::string::npos ? hodnota : "x");
            std::string bezpecny;
            // Space, quote, backslash and '#' become %20, so the request stays well formed and the
            // query is not cut at '#'.
            for (char c : surovy)
                bezpecny +=
                    (c == ' ' || c == '"' || c == '\\' || c == '#') ? std::string("%20") : std::string(1, c);
            EXPECT_EQ(Get(std::string("/katalix/") + skript + "?" + bezpecny.substr(1)).Kod, 200) << skript;
        }
    // SQL text is stored as text: a record named after an injection keeps its name byte for byte.
    const std::string jmeno = "'); DROP TABLE zaznamy; --";
    // A type-3 record named like an injection.
    const int32_t id = GetPolozky(Upload(inst, -1, 3, {{"Nazev", jmeno}})).Prvni("IDZaznamu")->Cislo;
    ASSERT_GT(id, 0);
    EXPECT_EQ(db_->NactiPrispevek(id)->Nazev, jmeno);
    ASSERT_GT(db_->SchvalPrispevek(id, 1), 0);
    // Once approved, it is found by its exact name through automatic filling.
    EXPECT_EQ(GetPolozky(Automaticky(inst, 3, jmeno, "", "")).Prvni("Nazev")->Text, jmeno);
    // The installation is still there and still logs in.
    EXPECT_TRUE(db_->InstalaceExistuje(inst));
    EXPECT_EQ(GetPolozky(Login(inst)).Prvni("IDInstalace")->Cislo, inst);
}

TEST_F(ServerTest, RequestLinesUpToAMegabyteAreTakenLongerOnesGet414) {
    const int32_t inst = NovaInstalace();
    // Long texts of a book at their field limit; every byte becomes "%E1": about 900 KB of query.
    const std::string dlouhy(60000, '\xe1');
    const std::string dotaz = Upload(inst, -1, 3,
                                     {{"Nazev", "Dlouhy"},
                                      {"Popis", dlouhy},
                                      {"Poznamka", dlouhy},
                                      {"UdajeOAutorovi", dlouhy},
                                      {"Jazyk", dlouhy},
                                      {"ZemePuvodu", dlouhy}});
    ASSERT_GT(dotaz.size(), 900000u);
    const TNWebData d = GetPolozky(dotaz);
    ASSERT_NE(d.Prvni("IDZaznamu"), nullptr);
    ASSERT_GT(d.Prvni("IDZaznamu")->Cislo, 0);
    TNWebData ulozeno;
    ulozeno.Rozloz(db_->NactiPrispevek(d.Prvni("IDZaznamu")->Cislo)->Polozky);
    EXPECT_EQ(ulozeno.Prvni("UdajeOAutorovi")->Text, dlouhy);
    // 2 MiB and 1 MiB + 100 are over the limit: 414, or -1 when the connection closes before an
    // answer.
    const HttpOdpoved velky = Get("/katalix/login.php?x=" + std::string(2 * 1024 * 1024, 'a'));
    EXPECT_TRUE(velky.Kod == 414 || velky.Kod == -1) << velky.Kod;
    const HttpOdpoved tesne = Get("/katalix/login.php?x=" + std::string(1024 * 1024 + 100, 'a'));
    EXPECT_TRUE(tesne.Kod == 414 || tesne.Kod == -1) << tesne.Kod;
    // The server still serves afterwards.
    EXPECT_EQ(GetPolozky(Login(inst)).Prvni("IDInstalace")->Cislo, inst);
}

TEST_F(ServerTest, AFloodFromOneAddressIsSlowedDownNotServed) {
    NastaveniHttp h;
    h.Port = 0;
    // 5 requests a second with a burst of 20.
    h.PozadavkuZaSekundu = 5;
    h.Davka = 20;
    Spust(h, nastaveni_);
    int ok = 0, omezeno = 0;
    const auto zacatek = std::chrono::steady_clock::now();
    // 150 quick requests from one address, each answered 200 or 429.
    for (int i = 0; i < 150; ++i) {
        const long kod = Get("/system/funkce/test-proxy.php").Kod;
        ok += kod == 200;
        omezeno += kod == 429;
    }
    const double sekund = std::chrono::duration<double>(std::chrono::steady_clock::now() - zacatek).count();
    EXPECT_EQ(ok + omezeno, 150);
    EXPECT_GE(ok, 20);
    // The burst plus what the bucket refilled meanwhile; a slow machine refills more.
    EXPECT_LE(ok, 20 + static_cast<int>(5 * sekund) + 2) << sekund << " s";
    EXPECT_GT(omezeno, 0);
    // In 450 ms the bucket refills about two requests, enough for one more 200.
    std::this_thread::sleep_for(std::chrono::milliseconds(450));
    EXPECT_EQ(Get("/system/funkce/test-proxy.php").Kod, 200);
}

TEST_F(ServerTest, SixtyFourConcurrentClients) {
    NastaveniHttp h;
    h.Port = 0;
    // Rate 0, 4 worker threads and 128 connections per address, more than the 64 clients from
    // 127.0.0.1.
    h.PozadavkuZaSekundu = 0;
    h.Vlakna = 4;
    h.LimitSpojeniNaAdresu = 128;
    Spust(h, nastaveni_);
    std::atomic<int> chyby{0};
    std::vector<int32_t> instalace(64);
    std::vector<std::thread> vlakna;
    for (int t = 0; t < 64; ++t)
        vlakna.emplace_back([&, t] {
            // Each client logs in for a new installation, then five times uploads a record and
            // searches for its title.
            const TNWebData d = HttpGet(server_->Port(), Login(-1)).Polozky();
            const auto* p = d.Prvni("IDInstalace");
            if (!p) {
                ++chyby;
                return;
            }
            instalace[static_cast<size_t>(t)] = p->Cislo;
            for (int i = 0; i < 5; ++i) {
                // Five different records: the same one sent again would be kept once.
                const TNWebData u = HttpGet(server_->Port(), Upload(p->Cislo, -1, 2,
                                                                    {{"Nazev", "Film " + std::to_string(t)},
                                                                     {"Popis", "dil " + std::to_string(i)}}))
                                        .Polozky();
                // A missing or non-positive number, or a search without a hit, counts as an error.
                if (!u.Prvni("IDZaznamu") || u.Prvni("IDZaznamu")->Cislo <= 0) ++chyby;
                const TNWebData a =
                    HttpGet(server_->Port(), Automaticky(p->Cislo, 2, "Film " + std::to_string(t), "", ""))
                        .Polozky();
                if (!a.Prvni("PocetNalezenych") || a.Prvni("PocetNalezenych")->Cislo < 1) ++chyby;
            }
        });
    for (auto& v : vlakna)
        v.join();
    EXPECT_EQ(chyby.load(), 0);
    // 64 distinct installations and 5 × 64 = 320 stored submissions.
    EXPECT_EQ(std::set<int32_t>(instalace.begin(), instalace.end()).size(), 64u);
    EXPECT_EQ(db_->Prispevky(false, 1000).size(), 320u);
}

} // namespace
