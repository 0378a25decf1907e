/*
 * Tests TNKontakty, the address book: saving and loading its file, the header and extension
 * fields, and behaviour on foreign, damaged or missing files. It also covers interrupted writes,
 * automatic backups, sorting with the global collation, and filtering contacts by a selection of
 * groups. Each test gets a temporary folder, a TNSetup that the book reads and writes its file
 * name and flags through, and a Recorder for message boxes, menu ticks and the cursor.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "core/contacts/TNKontakty.h"
#include "core/io/Soubor.h"
#include "core/setup/TNSetup.h"
#include "core/text/Cp1250.h"
#include "core/text/Kolace.h"
#include "support/Recorder.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {
class KontaktyTest : public ::testing::Test {
  protected:
    TempDir d;
    TNSetup setup;
    TNKontakty k;
    Recorder rec;
    void SetUp() override {
        // Sorting and name comparison use the global collation, so it must be loaded before any
        // test runs.
        ASSERT_TRUE(TNKolace::Globalni().Nacti(std::string(KATALIX_PROGRAM_DIR) + "/znaky.dat"));
        k.Nastaveni = &setup;
    }
    std::vector<std::string> Jmena() const {
        std::vector<std::string> v;
        for (const auto& c : k)
            v.push_back(DoUtf8Jmeno(*c));
        return v;
    }
    static std::string DoUtf8Jmeno(const TNKontakt& c) { return c.CeleJmeno.Str(); }
    // Fills every text field with a distinct text that carries the contact number, the field's
    // index and accented letters. Numbers are set to edge values such as 65535, -1 and 1 << 30, so
    // a swapped, cut or dropped field shows up in the byte comparison.
    void NaplnKontakt(TNKontakt& c, int n) {
        int i = 0;
        for (TNString* t : {&c.RezervaText1,
                            &c.MobilniTelefon,
                            &c.MobilniTelefon2,
                            &c.MobilniTelefon3,
                            &c.Email,
                            &c.Email2,
                            &c.MobilniEmail,
                            &c.Internet,
                            &c.ICQ,
                            &c.Skype,
                            &c.KrestniJmeno,
                            &c.DruheJmeno,
                            &c.Prijmeni,
                            &c.TitulyPred,
                            &c.TitulyZa,
                            &c.Ulice,
                            &c.PSC,
                            &c.Obec,
                            &c.Okres,
                            &c.Kraj,
                            &c.Stat,
                            &c.PevnaLinka,
                            &c.Firma,
                            &c.Pozice,
                            &c.Obor,
                            &c.TelefonFirmy,
                            &c.InternetFirmy,
                            &c.CisloPrukazu,
                            &c.BankovniSpojeni,
                            &c.Pomocne1,
                            &c.Pomocne2,
                            &c.Pomocne3,
                            &c.Poznamka,
                            &c.RezervaText2,
                            &c.RezervaText3,
                            &c.RezervaText4})
            t->Nastav(Cz("pole ") + std::to_string(n) + "/" + std::to_string(i++) + Cz(" žluťoučký"));
        c.Pohlavi = 2;
        c.DatumNarozeni.Nastav(24, 12, 1970);
        c.Upozornovat = true;
        c.Skupiny = {0, 3};
        c.RezervaFlag1 = true;
        c.RezervaCislo1 = 11;
        c.RezervaCislo2 = 12;
        c.RezervaCislo3 = 13;
        c.RezervaCislo4 = 14;
        c.RezervaCislo5 = 15;
        c.RezervaCislo6 = 65535;
        c.RezervaFlag2 = false;
        c.RezervaFlag5 = true;
        c.RezervaCislo7 = -1;
        c.RezervaCislo8 = 1 << 30;
        c.RezervaCislo9 = 9;
    }
};

// Compares two contacts through their written bytes, so they count as equal only if every stored
// field matches.
bool StejneKontakty(const TNKontakt& a, const TNKontakt& b) {
    ByteWriter wa, wb;
    a.Zapis(wa);
    b.Zapis(wb);
    return wa.Data() == wb.Data();
}
} // namespace

// Saving a new book and loading it back must give no contacts, the five default groups with
// identifiers 0 to 4, and a file name recorded in the setup.
TEST_F(KontaktyTest, NewAddressBookRoundTripsWithTheDefaultGroups) {
    ASSERT_TRUE(k.UlozKontakty(d / "k.dat", true));
    const std::string bajty = ReadFile(d / "k.dat");
    // Header: magic, version 1, application number 4; then the application identifier.
    ASSERT_GT(bajty.size(), 30u);
    // Header layout: a two-byte magic length of 12, the 12 magic characters, then two-byte version
    // 1 and two-byte application number 4. Byte 18 is the one-byte length of the nine-character
    // identifier that follows.
    EXPECT_EQ(bajty.substr(0, 2), std::string("\x0c\x00", 2));
    EXPECT_EQ(bajty.substr(2, 12), "TarqContacts");
    EXPECT_EQ(bajty.substr(14, 4), std::string("\x01\x00\x04\x00", 4));
    EXPECT_EQ(uint8_t(bajty[18]), 9);

    TNKontakty znovu;
    znovu.Nastaveni = &setup;
    ASSERT_TRUE(znovu.NactiKontakty(d / "k.dat", true));
    EXPECT_EQ(znovu.Pocet(), 0);
    EXPECT_EQ(znovu.IdentifikatorAplikace.Str(), "pelikon-2");
    ASSERT_EQ(znovu.Skupiny.Pocet(), 5);
    const char* nazvy[] = {"Rodina", "Přátelé", "Kolegové", "Zákaznící", "Konkurenti"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(znovu.Skupiny[i].Id, i);
        EXPECT_EQ(znovu.Skupiny[i].Nazev.Str(), Cz(nazvy[i]));
        EXPECT_EQ(znovu.Skupiny[i].Barva, 0xFFFFFF);
        EXPECT_TRUE(znovu.Skupiny[i].Popis.Prazdny());
    }
    // A freshly loaded book is not marked modified, but its list is flagged as changed.
    EXPECT_FALSE(znovu.Zmeneno);
    EXPECT_TRUE(znovu.SeznamZmenen);
    // Loading a working file stores its path in the setup and sets the first-successful-open flag,
    // which the missing-file test depends on.
    EXPECT_EQ(DoUtf8(setup.Text("SouborKontakty").View()), d / "k.dat");
    EXPECT_TRUE(setup.JeNastaveno("PrvniSouborKontaktyUspesneOtevren"));
    EXPECT_TRUE(rec.zpravy.empty());
}

// Three filled contacts, a sixth group and the display columns must survive a save and load, down
// to identical file bytes.
TEST_F(KontaktyTest, EveryFieldIncludingReservedOnesRoundTrips) {
    for (int n = 0; n < 3; ++n)
        NaplnKontakt(k[k.Pridej(Cz("Kontakt ") + std::to_string(n))], n);
    k.Skupiny.NovaSkupina(0x123456, Cz("popis skupiny"), Cz("Sousedé"));
    VychoziSloupceZobrazeni(k.Sloupce, 1);
    ASSERT_TRUE(k.UlozKontakty(d / "k.dat", true));
    TNKontakty znovu;
    znovu.Nastaveni = &setup;
    // Sort mode 1 is the file-order mode in the sorting test below, so znovu[i] lines up with
    // k[i].
    znovu.RezimTrideni = 1;
    ASSERT_TRUE(znovu.NactiKontakty(d / "k.dat", true));
    ASSERT_EQ(znovu.Pocet(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(StejneKontakty(k[i], znovu[i])) << i;
    // The counter for the next contact identifier is stored in the file and restored.
    EXPECT_EQ(znovu.DalsiId, 4);
    EXPECT_EQ(znovu.Skupiny[5].Nazev.Str(), Cz("Sousedé"));
    EXPECT_EQ(znovu.Skupiny[5].Barva, 0x123456);
    EXPECT_TRUE(znovu.Sloupce == k.Sloupce);
    EXPECT_EQ(znovu.ZapisDoDat(), k.ZapisDoDat());
}

// The eight bytes just before the first contact are the extension flag and size, four bytes each.
// The rebuilt file sets them to 1 and 3 and puts three extra bytes after each contact. The loader
// must skip those bytes and keep the two values, and the next save must give back exactly the file
// written without them.
TEST_F(KontaktyTest, ExtensionBytesAreSkippedAndNeverWritten) {
    for (int n = 0; n < 2; ++n)
        NaplnKontakt(k[k.Pridej("X" + std::to_string(n))], n);
    const std::string bez = k.ZapisDoDat();
    // Rebuild the file with extension flag 1, size 3 and three bytes after each contact.
    ByteWriter hlava;
    hlava.Hlavicka("TarqContacts", 1, 4);
    ByteReader r(bez);
    r.Hlavicka("TarqContacts");
    // Everything up to the extension fields is unchanged: find them right before the first contact.
    ByteWriter kontakt0, kontakt1;
    k[0].Zapis(kontakt0);
    k[1].Zapis(kontakt1);
    // Contacts are the last part of the file, so they start at the file size minus the two
    // contacts' sizes.
    const size_t zacatekKontaktu = bez.size() - kontakt0.Velikost() - kontakt1.Velikost();
    std::string s = bez.substr(0, zacatekKontaktu - 8);
    s += std::string("\x01\x00\x00\x00\x03\x00\x00\x00", 8);
    s += kontakt0.Data() + "abc" + kontakt1.Data() + "def";
    WriteFile(d / "ext.dat", s);

    TNKontakty znovu;
    znovu.Nastaveni = &setup;
    ASSERT_TRUE(znovu.NactiKontakty(d / "ext.dat", true));
    ASSERT_EQ(znovu.Pocet(), 2);
    EXPECT_TRUE(StejneKontakty(znovu[1], k[1]));
    EXPECT_EQ(znovu.RozsireniFlag, 1);
    EXPECT_EQ(znovu.RozsireniVelikost, 3);
    ASSERT_TRUE(znovu.UlozKontakty(d / "ext.dat", true));
    EXPECT_EQ(ReadFile(d / "ext.dat"), bez);
}

// Group identifiers fill the smallest gap: deleting group 2 frees identifier 2 for the next new
// group, and the group after that gets 5 because 0 to 4 are taken again.
TEST_F(KontaktyTest, NewGroupTakesTheSmallestFreeIdentifier) {
    k.Skupiny.Smaz(2);
    const int32_t i = k.Skupiny.NovaSkupina(0xFF, "", "Nová");
    EXPECT_EQ(k.Skupiny[i].Id, 2);
    EXPECT_EQ(k.Skupiny[k.Skupiny.NovaSkupina(0xFF, "", "Další")].Id, 5);
}

// The helper text is cut to 255 characters and the note to 65535, the largest one- and two-byte
// lengths, while the 600-character name is kept whole.
TEST_F(KontaktyTest, OverlongTextsAreCutAndTheFileStaysReadable) {
    TNKontakt& c = k[k.Pridej(std::string(600, 'J'))];
    c.Pomocne1.Nastav(std::string(2048, 'p'));
    c.Poznamka.Nastav(std::string(70000, 'n'));
    ASSERT_TRUE(k.UlozKontakty(d / "k.dat", true));
    TNKontakty znovu;
    znovu.Nastaveni = &setup;
    ASSERT_TRUE(znovu.NactiKontakty(d / "k.dat", true));
    EXPECT_EQ(znovu[0].Pomocne1.Delka(), 255);
    EXPECT_EQ(znovu[0].Poznamka.Delka(), 65535);
    EXPECT_EQ(znovu[0].CeleJmeno.Delka(), 600);
}

// A contacts file with version 2, and a file with another magic, must both fail without touching
// the book, the stored file name or the first-open flag, and without any message.
TEST_F(KontaktyTest, ForeignFileChangesNothing) {
    k.Pridej("Ponechany");
    setup.NastavText("SouborKontakty", "puvodni", TypText16);
    std::string jiny = TNKontakty().ZapisDoDat();
    // Byte 14 is the low byte of the first version number in the header.
    jiny[14] = 2; // version 2
    WriteFile(d / "v2.dat", jiny);
    WriteFile(d / "cizi.dat", "TarqMediaList something else");
    for (const char* f : {"v2.dat", "cizi.dat"}) {
        EXPECT_FALSE(k.NactiKontakty(d / f, true));
        ASSERT_EQ(k.Pocet(), 1);
        EXPECT_EQ(k[0].CeleJmeno.Str(), "Ponechany");
        EXPECT_EQ(setup.Text("SouborKontakty").Str(), "puvodni");
        EXPECT_FALSE(setup.JeNastaveno("PrvniSouborKontaktyUspesneOtevren"));
    }
    EXPECT_TRUE(rec.zpravy.empty());
}

// Every truncation of a valid file is tried: each length from 18 to 400, then every 37 bytes. Each
// must produce one error box, replace the book with a new empty one holding the default groups and
// marked modified, and clear the stored file name.
TEST_F(KontaktyTest, DamagedFileIsReportedReplacedByANewBookAndNotNamedForSaving) {
    for (int n = 0; n < 2; ++n)
        NaplnKontakt(k[k.Pridej("X" + std::to_string(n))], n);
    VychoziSloupceZobrazeni(k.Sloupce, 0);
    const std::string dobry = k.ZapisDoDat();
    std::vector<std::string> pripady;
    for (size_t n = 18; n < dobry.size(); n += (n < 400 ? 1 : 37))
        pripady.push_back(dobry.substr(0, n));
    std::string obrovsky = dobry;
    obrovsky[19 + 9] = '\x7f'; // the contact count's high byte
    pripady.push_back(obrovsky);
    for (const auto& obsah : pripady) {
        SCOPED_TRACE(obsah.size());
        Recorder r;
        WriteFile(d / "k.dat", obsah);
        setup.NastavText("SouborKontakty", ZUtf8(d / "k.dat"), TypText16);
        TNKontakty kk;
        kk.Nastaveni = &setup;
        // A contact added before loading shows that the old contents are dropped, not merged.
        kk.Pridej("Stary");
        EXPECT_FALSE(kk.NactiKontakty(d / "k.dat", true));
        ASSERT_EQ(r.zpravy.size(), 1u);
        EXPECT_EQ(r.zpravy[0].TextUtf8(),
                  "Soubor kontaktů \"" + (d / "k.dat") +
                      "\" se nepodařilo otevřít!\nPříkazem menu Kontakty - Otevřít soubor... "
                      "otevřete jiný soubor.\nNyní bude vytvořena nová databáze kontaktů.");
        EXPECT_EQ(r.zpravy[0].TitulekUtf8(), "Kontakty nelze otevřít");
        EXPECT_EQ(r.zpravy[0].ikona, seam::Ikona::Chyba);
        EXPECT_EQ(kk.Pocet(), 0);
        EXPECT_EQ(kk.Skupiny.Pocet(), 5);
        EXPECT_TRUE(kk.Zmeneno);
        EXPECT_TRUE(setup.Text("SouborKontakty").Prazdny());
        // Saving to the empty name writes nothing; the damaged file stays as it was.
        EXPECT_FALSE(kk.UlozKontakty(DoUtf8(setup.Text("SouborKontakty").View()), true));
        EXPECT_EQ(ReadFile(d / "k.dat"), obsah);
    }
}

// A missing file shows no message until the first-open flag is set, and then it does. In both
// cases the book is left as a new, modified one.
TEST_F(KontaktyTest, MissingFileIsSilentOnTheFirstRunOnly) {
    EXPECT_FALSE(k.NactiKontakty(d / "neni.dat", true));
    EXPECT_TRUE(rec.zpravy.empty());
    EXPECT_TRUE(k.Zmeneno);
    EXPECT_FALSE(k.NactiKontakty("abc", true));
    EXPECT_TRUE(rec.zpravy.empty());
    setup.NastavCislo("PrvniSouborKontaktyUspesneOtevren", 1, TypFlag);
    EXPECT_FALSE(k.NactiKontakty("abc", true));
    ASSERT_EQ(rec.zpravy.size(), 1u);
    EXPECT_EQ(rec.zpravy[0].TextUtf8().substr(0, 22), "Soubor kontaktů \"abc\"");
}

// Saving with false writes a copy without recording its name. Loading with false marks the book
// modified and clears the stored name, so the restored backup is not treated as the working file.
TEST_F(KontaktyTest, RestoringABackupLeavesTheBookModifiedWithoutAFileName) {
    k.Pridej("Zaloha");
    ASSERT_TRUE(k.UlozKontakty(d / "zaloha.dat", false));
    EXPECT_TRUE(setup.Text("SouborKontakty").Prazdny()); // a copy does not become the file
    setup.NastavText("SouborKontakty", "jiny", TypText16);
    TNKontakty znovu;
    znovu.Nastaveni = &setup;
    ASSERT_TRUE(znovu.NactiKontakty(d / "zaloha.dat", false));
    EXPECT_EQ(znovu.Pocet(), 1);
    EXPECT_TRUE(znovu.Zmeneno);
    EXPECT_TRUE(setup.Text("SouborKontakty").Prazdny());
}

// PrenosnaCesta maps a path into the user folder. A working-file save or load to an unreachable
// place is redirected there and the new path is recorded, but a copy (false) is not redirected and
// fails.
TEST_F(KontaktyTest, FlashDiskRuleAppliesToWorkingFilesOnly) {
    fs::create_directory(d / "user");
    k.PrenosnaCesta = [&](const std::string& c) { return (d / "user/") + fs::path(c).filename().string(); };
    ASSERT_TRUE(k.UlozKontakty("/nonexistent/drive/k.dat", true));
    EXPECT_TRUE(fs::exists(d / "user/k.dat"));
    EXPECT_EQ(DoUtf8(setup.Text("SouborKontakty").View()), d / "user/k.dat");
    EXPECT_TRUE(k.NactiKontakty("/other/k.dat", true));
    EXPECT_FALSE(k.UlozKontakty("/nonexistent/drive/copy.dat", false));
}

// Mode 1 leaves file order, and mode 0 sorts by name with the collation, descending when the flag
// is true. The two "Adam" entries are told apart by their e-mail.
TEST_F(KontaktyTest, SortingByNameBothWaysIsStable) {
    for (const char* j : {"Čermák", "adam", "Zelený", "Adam", "cyril", "Adam", "Šíma"})
        k.Pridej(Cz(j));
    k[3].Email.Nastav("druhy");
    k[5].Email.Nastav("treti");
    TNKontakty svezi = k;
    auto jmena = [](const TNKontakty& kk) {
        std::vector<std::string> v;
        for (const auto& c : kk)
            v.push_back(c->CeleJmeno.Str() + "|" + c->Email.Str());
        return v;
    };
    k.SeradKontakty(1, false);
    EXPECT_EQ(jmena(k), jmena(svezi)); // file order
    k.SeradKontakty(0, true);
    const auto sestupne = jmena(k);
    for (size_t i = 1; i < sestupne.size(); ++i)
        EXPECT_GE(TNKolace::Globalni().Porovnej(k[int32_t(i - 1)].CeleJmeno, k[int32_t(i)].CeleJmeno), 0);
    k.SeradKontakty(0, false);
    // Marked changed so this copy also sorts. Its ascending result must equal the book that went
    // through a descending sort first, which shows the descending pass left no trace.
    svezi.SeznamZmenen = true;
    svezi.SeradKontakty(0, false);
    EXPECT_EQ(jmena(k), jmena(svezi));
    // The two "Adam"s keep their order of adding.
    std::vector<std::string> adamove;
    for (const auto& c : k)
        if (c->CeleJmeno.Str() == "Adam") adamove.push_back(c->Email.Str());
    EXPECT_EQ(adamove, (std::vector<std::string>{"druhy", "treti"}));
    // After sorting, the contacts themselves are in order, so the display index is the identity.
    EXPECT_EQ(k.ZobrazovaciIndex, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_FALSE(k.SeznamZmenen);
    // The recorder saw the cursor level rise above zero during the sort and end back at zero.
    EXPECT_GT(rec.maxKurzor, 0);
    EXPECT_EQ(rec.kurzor, 0);
}

TEST_F(KontaktyTest, RemovingAContactKeepsTheRequestedOrder) {
    // After the name sort, index 1 is "Bohdan". Removing it keeps the others in sorted order and
    // sets both change flags.
    for (const char* j : {"Cyril", "Adam", "Bohdan", "Dan"})
        k.Pridej(j);
    k.SeradKontakty(0, false);
    k.Zmeneno = false;
    k.SmazKontakt(1); // Bohdan
    std::vector<std::string> v;
    for (const auto& c : k)
        v.push_back(c->CeleJmeno.Str());
    EXPECT_EQ(v, (std::vector<std::string>{"Adam", "Cyril", "Dan"}));
    EXPECT_TRUE(k.Zmeneno);
    EXPECT_TRUE(k.SeznamZmenen);
}

// Backup names start with the date and time to the minute, with leading zeros, then an underscore
// and the file's name. Two saves in the same minute therefore share one backup name.
TEST_F(KontaktyTest, AutomaticBackupNamedByMinuteAndSwitchedOffWhenItFails) {
    TNDatumCas t;
    t.Nastav(24, 12, 2008, 15, 30);
    EXPECT_EQ(NazevAutomatickeZalohy(t, "kontakty.dat"), "20081224_1530_kontakty.dat");
    t.Nastav(3, 3, 2008, 4, 5);
    EXPECT_EQ(NazevAutomatickeZalohy(t, "k.dat"), "20080303_0405_k.dat");

    fs::create_directory(d / "zalohy");
    setup.NastavCislo("PovolitZalohovaniKontaktu", 1, TypFlag);
    setup.NastavText("SlozkaZalohovaniKontaktu", ZUtf8(d / "zalohy"), TypText16);
    k.Pridej("Prvni");
    ASSERT_TRUE(k.UlozKontakty(d / "kontakty.dat", true));
    k.Pridej("Druhy");
    ASSERT_TRUE(k.UlozKontakty(d / "kontakty.dat", true));
    std::vector<fs::path> zalohy;
    for (const auto& e : fs::directory_iterator(d / "zalohy"))
        zalohy.push_back(e.path());
    // Two saves within one minute leave one backup holding the second state (two when the minute
    // turned over between them; the newest one holds the second state in any case).
    ASSERT_GE(zalohy.size(), 1u);
    std::sort(zalohy.begin(), zalohy.end());
    EXPECT_EQ(ReadFile(zalohy.back()), ReadFile(d / "kontakty.dat"));
    // The first 14 characters are the date-time stamp and its underscore.
    EXPECT_EQ(zalohy.back().filename().string().substr(14), "kontakty.dat");
    EXPECT_TRUE(rec.zpravy.empty());

    // A target that cannot be created (a folder of that name): message, switched off.
    fs::remove_all(d / "zalohy");
    fs::create_directory(d / "zalohy");
    TNDatumCas ted;
    ted.NastavTed();
    // Folders named for this minute and the next block the backup target, whichever minute the
    // save happens in.
    for (int m = 0; m < 2; ++m) {
        TNDatumCas kdy = ted;
        kdy.Minuta = uint16_t((ted.Minuta + m) % 60);
        fs::create_directory(d / ("zalohy/" + NazevAutomatickeZalohy(kdy, "kontakty.dat")));
    }
    // The backup menu item starts ticked, so the test can see the failure untick it.
    rec.menu[std::string(seam::menu::ZalohovaniKontaktu)] = true;
    EXPECT_TRUE(k.UlozKontakty(d / "kontakty.dat", true));
    ASSERT_EQ(rec.zpravy.size(), 1u);
    EXPECT_EQ(
        rec.zpravy[0].TextUtf8(),
        "Automatické zálohování kontaktů se nezdařilo!\nDisk může být plný nebo nemáte dostatečná přístupová "
        "práva do složky pro zálohování.Automatické zálohování bude nyní vypnuto.");
    EXPECT_EQ(rec.zpravy[0].titulek, "Chyba");
    EXPECT_FALSE(setup.JeNastaveno("PovolitZalohovaniKontaktu"));
    EXPECT_FALSE(rec.Zaskrtnuto(std::string(seam::menu::ZalohovaniKontaktu)));

    // A missing folder: its own message, switched off; the save itself succeeded.
    setup.NastavCislo("PovolitZalohovaniKontaktu", 1, TypFlag);
    setup.NastavText("SlozkaZalohovaniKontaktu", ZUtf8(d / "neni"), TypText16);
    // A missing backup folder gives its own message and also switches backups off, while the save
    // itself still succeeds.
    EXPECT_TRUE(k.UlozKontakty(d / "kontakty.dat", true));
    ASSERT_EQ(rec.zpravy.size(), 2u);
    EXPECT_EQ(
        rec.zpravy[1].TextUtf8(),
        "Složka pro automatické zálohování kontaktů neexistuje!\nAutomatické zálohování bude nyní vypnuto.");
    EXPECT_FALSE(setup.JeNastaveno("PovolitZalohovaniKontaktu"));
}

// The hook makes the write fail after n bytes, for every n up to the new file's size. Each failed
// save must leave the previous file intact, keep the book marked modified, and create no backup
// and no leftover temporary file.
TEST_F(KontaktyTest, InterruptedWriteLeavesThePreviousFileAndBackupIsNotMade) {
    k.Pridej("Puvodni");
    ASSERT_TRUE(k.UlozKontakty(d / "k.dat", true));
    const std::string puvodni = ReadFile(d / "k.dat");
    k.Pridej("Novy");
    k.Zmeneno = true;
    fs::create_directory(d / "zalohy");
    setup.NastavCislo("PovolitZalohovaniKontaktu", 1, TypFlag);
    setup.NastavText("SlozkaZalohovaniKontaktu", ZUtf8(d / "zalohy"), TypText16);
    const size_t novaVelikost = k.ZapisDoDat().size();
    for (uint64_t n = 0; n < novaVelikost; ++n) {
        testhook::SelhatPoBajtech(n);
        EXPECT_FALSE(k.UlozKontakty(d / "k.dat", true));
        EXPECT_EQ(ReadFile(d / "k.dat"), puvodni) << n;
    }
    testhook::SelhatPoBajtech(std::nullopt);
    EXPECT_TRUE(k.Zmeneno);
    EXPECT_TRUE(fs::is_empty(d / "zalohy"));
    // Only k.dat and the backup folder may remain in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(d.path()), fs::directory_iterator()),
              2);                                          // no temporary left
    // A path that passes through an existing file cannot be saved.
    EXPECT_FALSE(k.UlozKontakty(d / "k.dat/x.dat", true)); // a file where a folder is expected
}

// ---- group selections and filtered lists ----

TEST_F(KontaktyTest, FilteredListsFollowTheGroupSelection) {
    // Contacts 0 to 3 in file order: one in group 0, one in group 2, one without groups, and one
    // in both groups.
    const int32_t rodina = k.Pridej("Rodic");
    k[rodina].Skupiny = {0};
    const int32_t kolega = k.Pridej("Kolega");
    k[kolega].Skupiny = {2};
    const int32_t nikdo = k.Pridej("Nezarazeny");
    const int32_t obe = k.Pridej("Bratr kolega");
    k[obe].Skupiny = {2, 0};
    k.SeradKontakty(1, false);

    TNIndexySkupin vyber;
    // The selection has one entry per group, all selected, with the unassigned flag set.
    k.ObnovVyber(vyber);
    ASSERT_EQ(vyber.Pocet(), 5);
    EXPECT_EQ(vyber[3].IdSkupiny, 3);
    EXPECT_TRUE(vyber.Nezarazene);
    EXPECT_EQ(PocetVybranych(vyber), 5);

    TNIndexyKontaktu seznam;
    // All groups selected, unassigned cleared: every contact is listed anyway.
    vyber.Nezarazene = false;
    // With every group selected, every contact is listed even when unassigned ones are excluded,
    // and the first row is selected.
    ASSERT_TRUE(k.PrestavKontakty(seznam, vyber));
    EXPECT_EQ(seznam.Polozky, (std::vector<int32_t>{0, 1, 2, 3}));
    EXPECT_EQ(seznam.VybranyRadek, 0);
    EXPECT_FALSE(k.PrestavKontakty(seznam, vyber)); // nothing changed

    // Only "Rodina" with unassigned: the family and the contacts without groups.
    VyberVse(vyber, false);
    vyber[0].Vybrano = true;
    vyber.Nezarazene = true;
    // Group 0 plus unassigned lists the family member, the ungrouped contact and the contact in
    // groups 2 and 0, in file order.
    ASSERT_TRUE(k.PrestavKontakty(seznam, vyber));
    EXPECT_EQ(seznam.Polozky, (std::vector<int32_t>{rodina, nikdo, obe}));
    EXPECT_EQ(seznam.Pocet, 3);

    // Nothing selected: the contacts without groups.
    VyberVse(vyber, false);
    ASSERT_TRUE(k.PrestavKontakty(seznam, vyber));
    EXPECT_EQ(seznam.Polozky, (std::vector<int32_t>{nikdo}));

    // Adding a contact forces a rebuild for the same selection.
    EXPECT_FALSE(k.PrestavKontakty(seznam, vyber));
    // A new contact without groups forces a rebuild for an unchanged selection and appears as
    // index 4.
    k.Pridej("Novy");
    ASSERT_TRUE(k.PrestavKontakty(seznam, vyber));
    EXPECT_EQ(seznam.Polozky, (std::vector<int32_t>{nikdo, 4}));
}

// ObnovVyber leaves an existing selection alone until Prestavit is set. The rebuilt selection then
// covers all six groups, all of them selected. Equality also compares the unassigned flag.
TEST_F(KontaktyTest, SelectionRebuildsOnlyWhenAsked) {
    TNIndexySkupin vyber;
    k.ObnovVyber(vyber);
    VyberVse(vyber, false);
    k.Skupiny.NovaSkupina(0, "", "Nova");
    k.ObnovVyber(vyber); // not asked: unchanged
    EXPECT_EQ(vyber.Pocet(), 5);
    EXPECT_EQ(PocetVybranych(vyber), 0);
    vyber.Prestavit = true;
    k.ObnovVyber(vyber);
    EXPECT_EQ(vyber.Pocet(), 6);
    EXPECT_EQ(PocetVybranych(vyber), 6);
    TNIndexySkupin jiny = vyber;
    EXPECT_TRUE(jiny == vyber);
    jiny.Nezarazene = false;
    EXPECT_FALSE(jiny == vyber);
}
