// The program's own start: what the window needs (the collation table) comes from the start
// sequence itself, never from a test's set-up.
#include <QScrollBar>
#include <algorithm>
#include <filesystem>

#include "UiSupport.h"
#include "core/text/Kolace.h"
#include "core/users/TNUzivatele.h"
#include "ui/ovladace/THlavickaSeznamu.h"

namespace fs = std::filesystem;

namespace {
// The expected Czech collation order: Č sorts between C and D, Ř between R and Z, and Ž after Z.
// SeradPodleNazvu adds these titles in reverse, so a list that was never sorted cannot match by
// accident.
const std::vector<std::string> kCesky = {"Auto", "Cesta", "Čaj", "Dům", "Rak", "Řeka", "Zebra", "Žába"};
// Byte order of windows-1250: Ž 0x8E, Č 0xC8, Ř 0xD8 after the plain letters.
const std::vector<std::string> kPodleBajtu = {"Auto", "Cesta", "Dům", "Rak", "Zebra", "Žába", "Čaj", "Řeka"};

class StartTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // As a new process finds them: no table, no users, default settings, empty catalogue.
        TNKolace::Globalni().NastavTabulku({});
        TNUzivatele::Globalni() = TNUzivatele();
        Nastaveni().Reset();
        Databaze().Vycisti();
        Databaze().Upraveno = false;
        G().Data().kontakty->Reset();
        G().Zavira = false;
    }
    // The window is destroyed first, while the globals it uses still hold this test's state. The
    // program folder is then pointed back at the real one and the collation reloaded, so later
    // tests in the same process see the shipped table and not the damaged one.
    void TearDown() override {
        okno.reset();
        G().Zavira = false;
        TNCommon::Globalni().NastavSlozkuProgramuProTesty(std::string(KATALIX_PROGRAM_DIR) + "/");
        TNCommon::Globalni().NactiKolaci();
    }

    // The program folder must be set before TfrmMain is constructed, because the window's own
    // start sequence reads znaky.dat from that folder.
    void Spust(const std::string& slozkaProgramu) {
        TNCommon::Globalni().NastavSlozkuProgramuProTesty(slozkaProgramu);
        okno = std::make_unique<TfrmMain>(true);
        okno->show();
    }

    // Adds the titles after the start, sorts by "Název/Původní" ascending and reads them back.
    std::vector<std::string> SeradPodleNazvu() {
        TNMediaList& db = Databaze();
        std::vector<std::string> vstup = kCesky;
        std::reverse(vstup.begin(), vstup.end());
        for (const auto& n : vstup) {
            const int i = db.Pridej(TypKniha);
            db.Zaznamy[i].Nazev.Nastav(Cz(n));
        }
        // The change is marked and the list refreshed so that the header and the filter both
        // reflect the eight new records before anything is clicked.
        db.OznacZmenu(true, false);
        okno->ObnovSeznam();
        THlavickaSeznamu* h = okno->Hlavicka();
        // The Název/Původní section is clicked until its title ends with '+', which this test
        // treats as ascending order. Three attempts bound the loop, so a header that never shows
        // '+' ends the loop instead of spinning forever.
        for (int pokus = 0; pokus < 3; ++pokus) {
            int k = -1;
            for (int i = 0; i < h->PocetSekci(); ++i)
                if (h->Titulek(i).startsWith(QString::fromUtf8("Název/Původní"))) k = i;
            // With no such section an empty vector comes back, and the caller's comparison then
            // fails rather than crashing.
            if (k < 0) return {};
            if (h->Titulek(k).endsWith('+')) break;
            okno->header2SeznamSectionClick(k);
        }
        std::vector<std::string> v;
        // Titles are read through the current tab's filter, which holds the displayed order. Any
        // record whose title is not in kCesky is skipped, so other records cannot shift the
        // result.
        const TNFiltr& f = db.Filtry[size_t(db.AktualniZalozka)];
        for (int i = 0; i < f.Pocet(); ++i) {
            const std::string n = DoUtf8(db.Zaznamy[f[i].Index].Nazev.View());
            if (std::find(kCesky.begin(), kCesky.end(), n) != kCesky.end()) v.push_back(n);
        }
        return v;
    }

    // Counts the recorded messages that mention znaky.dat: zero is expected after a good start and
    // exactly one when the table is missing or damaged.
    size_t ZpravyOZnacich() const {
        return size_t(std::count_if(rec.zpravy.begin(), rec.zpravy.end(), [](const ZaznamZpravy& z) {
            return z.TextUtf8().find("znaky.dat") != std::string::npos;
        }));
    }

    IsolatedHome home;
    Recorder rec;
    std::unique_ptr<TfrmMain> okno;
};
} // namespace

TEST_F(StartTest, SortByTitleFollowsTheCzechOrderAfterTheRealStart) {
    Spust(KATALIX_PROGRAM_DIR);
    EXPECT_EQ(ZpravyOZnacich(), 0u);
    EXPECT_EQ(SeradPodleNazvu(), kCesky);
}

TEST_F(StartTest, MissingOrDamagedTableIsToldOnceAndTextsStillSortConsistently) {
    const std::string spravna = ReadFile(std::string(KATALIX_PROGRAM_DIR) + "/znaky.dat");
    // The damaged cases are built from the shipped table, so its size is pinned first: 200 bytes
    // is then surely short, and 328 bytes is one byte too long.
    ASSERT_EQ(spravna.size(), 327u);
    std::string bezZ = spravna;
    std::replace(bezZ.begin(), bezZ.end(), 'Z', 'A'); // a letter missing from the order
    struct Pripad {
        const char* nazev;
        std::optional<std::string> obsah; // nullopt: no file at all
    };
    // Four starts, in order: no file at all, the first 200 bytes, the full table plus one byte,
    // and the full table with every Z turned into A, so A appears twice and Z never appears.
    const Pripad pripady[] = {{"missing", std::nullopt},
                              {"cut short", spravna.substr(0, 200)},
                              {"one byte too long", spravna + "x"},
                              {"a letter missing", bezZ}};
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.nazev);
        // Each case gets a fresh temporary folder, so a file written for one case cannot carry
        // over into the next.
        TempDir program;
        if (p.obsah) WriteFile(program / "znaky.dat", *p.obsah);
        // Messages from the previous iteration are cleared, so the count below covers only this
        // start.
        rec.zpravy.clear();
        Spust(program.path());
        ASSERT_TRUE(okno->isVisible()) << "the program starts";
        EXPECT_EQ(ZpravyOZnacich(), 1u);
        const auto it = std::find_if(rec.zpravy.begin(), rec.zpravy.end(), [](const ZaznamZpravy& z) {
            return z.TextUtf8().find("znaky.dat") != std::string::npos;
        });
        if (it != rec.zpravy.end()) {
            EXPECT_EQ(it->ikona, seam::Ikona::Varovani);
        }
        // Without a usable table, titles are expected in windows-1250 byte order (kPodleBajtu).
        // This is still one consistent ordering of all eight titles.
        EXPECT_EQ(SeradPodleNazvu(), kPodleBajtu) << "a total order, not the order of lengths";
        okno->UlozHodnotyNastaveni();
        okno->AktivujNastaveni(); // settings applied again (as after a user switch): no new message
        EXPECT_EQ(ZpravyOZnacich(), 1u);
        // SetUp runs only once for the whole loop, so each iteration tears down its own window,
        // catalogue, settings and users before the next start.
        okno.reset();
        Databaze().Vycisti();
        Nastaveni().Reset();
        TNUzivatele::Globalni() = TNUzivatele();
    }
}
