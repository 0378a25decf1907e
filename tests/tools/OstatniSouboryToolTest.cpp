/*
 * Tests the command-line tool end to end. Each test writes a data file with the library classes,
 * runs the tool on it as a child process through the shell, and checks the exit code and the
 * captured output text. `Spust` is the only bridge to the tool: it passes stdout and stderr
 * through files in the test's temporary directory. Covers the `info`, `check` and `export`
 * commands on contacts, user and settings files, including damaged input.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "core/contacts/TNKontakty.h"
#include "core/io/Kodovani.h"
#include "core/setup/Ochrana.h"
#include "core/setup/TNSetup.h"
#include "core/text/Cp1250.h"
#include "core/users/TNUzivatele.h"
#include "support/TestSupport.h"

using json = nlohmann::json;

namespace {
// Outcome of one tool run; `rc` stays -1 when the child did not exit normally, for example when
// killed by a signal.
struct Vysledek {
    int rc = -1;
    std::string out, err;
};

// Callers must quote path arguments themselves. Stdin comes from /dev/null so the tool can never
// wait for input. `ASAN_OPTIONS` turns off leak detection, so a leak report cannot change the exit
// code being tested.
Vysledek Spust(const TempDir& d, const std::string& argumenty) {
    const std::string out = d / "stdout.txt", err = d / "stderr.txt";
    const std::string prikaz = std::string("ASAN_OPTIONS=detect_leaks=0 '") + KATALIX_TOOL + "' " +
                               argumenty + " < /dev/null > '" + out + "' 2> '" + err + "'";
    const int st = std::system(prikaz.c_str());
    return {WIFEXITED(st) ? WEXITSTATUS(st) : -1, ReadFile(out), ReadFile(err)};
}
// Single quotes keep a temporary path with spaces as one shell argument.
std::string Q(const std::string& s) {
    return "'" + s + "'";
}
} // namespace

TEST(ToolOstatni, ContactsInfoCheckAndExport) {
    TempDir d;
    TNSetup setup;
    TNKontakty k;
    k.Nastaveni = &setup;
    TNKontakt& c = k[k.Pridej(Cz("Novák, \"Jan\""))];
    c.Email.Nastav("jan@example.cz");
    // The CSV export below shows these two groups by name, joined with "; ".
    c.Skupiny = {0, 4};
    // The seventh spare number ends up at index 6 of `Rezerva.Cisla` in the JSON export, since the
    // array is zero-based.
    c.RezervaCislo7 = -1;
    c.DatumNarozeni.Nastav(24, 12, 1970);
    c.Firma = TNString(Cz("=1+1"));
    k.Pridej(Cz("Eva Dvořáková"));
    ASSERT_TRUE(k.UlozKontakty(d / "k.dat", false));

    auto info = Spust(d, "info " + Q(d / "k.dat"));
    EXPECT_EQ(info.rc, 0) << info.err;
    EXPECT_NE(info.out.find("kind: contacts file"), std::string::npos);
    EXPECT_NE(info.out.find("application number: 4"), std::string::npos);
    EXPECT_NE(info.out.find("contacts: 2"), std::string::npos);
    EXPECT_NE(info.out.find("groups: 5"), std::string::npos);
    EXPECT_EQ(Spust(d, "check " + Q(d / "k.dat")).rc, 0);

    const auto j = Spust(d, "export --format json " + Q(d / "k.dat"));
    ASSERT_EQ(j.rc, 0) << j.err;
    const json doc = json::parse(j.out);
    ASSERT_EQ(doc["Kontakty"].size(), 2u);
    EXPECT_EQ(doc["Kontakty"][0]["CeleJmeno"], "Novák, \"Jan\"");
    EXPECT_EQ(doc["Kontakty"][0]["Email"], "jan@example.cz");
    EXPECT_EQ(doc["Kontakty"][0]["DatumNarozeni"], "1970-12-24");
    EXPECT_EQ(doc["Kontakty"][0]["Rezerva"]["Cisla"][6], -1);
    EXPECT_EQ(doc["Skupiny"][1]["Nazev"], "Přátelé");

    const auto csv = Spust(d, "export --format csv " + Q(d / "k.dat"));
    ASSERT_EQ(csv.rc, 0);
    // A header and one row per contact; quoted where needed; group names.
    size_t radku = 0;
    // Counts CRLF line ends: one header plus two contacts gives 3.
    for (size_t p = 0; (p = csv.out.find("\r\n", p)) != std::string::npos; p += 2)
        ++radku;
    EXPECT_EQ(radku, 3u);
    // The field holds a comma and quotes, so it is wrapped in quotes and each inner quote is
    // doubled.
    EXPECT_NE(csv.out.find("\"Novák, \"\"Jan\"\"\""), std::string::npos);
    EXPECT_NE(csv.out.find("Rodina; Konkurenti"), std::string::npos);
    // A text starting with '=' is exported with a leading apostrophe.
    EXPECT_NE(csv.out.find(",'=1+1,"), std::string::npos); // no formula in a spreadsheet

    // Damaged and foreign files.
    const std::string dobry = ReadFile(d / "k.dat");
    // Dropping the last 5 bytes must give exit code 4.
    WriteFile(d / "cut.dat", dobry.substr(0, dobry.size() - 5));
    EXPECT_EQ(Spust(d, "check " + Q(d / "cut.dat")).rc, 4);
    std::string v2 = dobry;
    // Changing the single byte at offset 14 must give exit code 3, which is distinct from the code
    // for truncation.
    v2[14] = 2;
    WriteFile(d / "v2.dat", v2);
    EXPECT_EQ(Spust(d, "check " + Q(d / "v2.dat")).rc, 3);
}

// User and settings files must export without passwords or protected values, in both the current
// layout and an older one with a clear password.
TEST(ToolOstatni, UsersAndSettingsNeverShowSecrets) {
    IsolatedHome home;
    TempDir d;
    TNUzivatele u;
    u.ZajistiVychoziUcet();
    u.PridejUzivatele("eva", "Eva", "", "", false, true);
    u[1].Heslo.Nastav("plainSecret1");      // an old clear value
    ASSERT_TRUE(u.UlozSoubor(d / "u.dat")); // writing replaces it by a verifier
    const auto uj = Spust(d, "export --format json " + Q(d / "u.dat"));
    ASSERT_EQ(uj.rc, 0) << uj.err;
    const json ud = json::parse(uj.out);
    EXPECT_EQ(ud["Ucty"][1]["Nazev"], "eva");
    EXPECT_EQ(ud["Ucty"][1]["Heslo"], "verifier");
    EXPECT_EQ(uj.out.find('$'), std::string::npos);
    // A file of an earlier version with the password in clear: the value is never shown.
    ByteWriter w;
    w.Hlavicka("Tarq_UsersFile", 1);
    w.Num32(0);
    w.Num32(1);
    for (const char* t : {"ota", "Ota", "plainSecret2", ""})
        w.Text(std::string_view(t), 1);
    w.Flag(false);
    w.Flag(true);
    w.Num32(-1);
    WriteFile(d / "stary.dat", w.Data());
    const auto stary = Spust(d, "export --format json " + Q(d / "stary.dat"));
    ASSERT_EQ(stary.rc, 0) << stary.err;
    EXPECT_EQ(stary.out.find("plainSecret2"), std::string::npos);
    EXPECT_NE(stary.out.find("plain (replaced by a verifier at the next save)"), std::string::npos);
    const auto uc = Spust(d, "export --format csv " + Q(d / "u.dat"));
    EXPECT_EQ(uc.rc, 0);
    EXPECT_NE(uc.out.find("admin,Admin,none"), std::string::npos);
    EXPECT_EQ(Spust(d, "check " + Q(d / "u.dat")).rc, 0);
    const auto ui = Spust(d, "info " + Q(d / "u.dat"));
    EXPECT_NE(ui.out.find("accounts: 2"), std::string::npos);

    // The key file is set before the settings are saved, so the remembered password is stored
    // protected with a key kept inside the test directory.
    TNOchrana::Globalni().NastavKlicovySoubor(d / "klic");
    TNSetup s;
    s.NastavText("ZapamatovaneHesloDB", "TajneHeslo42", TypText8);
    s.NastavText("SouborMediaList", Cz("/data/můj.dtb"), TypText16);
    ASSERT_TRUE(s.UlozSoubor(d / "s.dat"));
    // Both formats must hide the secret and its protected form while still printing ordinary text,
    // including the non-ASCII path.
    for (const char* format : {"json", "csv"}) {
        const auto r = Spust(d, std::string("export --format ") + format + " " + Q(d / "s.dat"));
        ASSERT_EQ(r.rc, 0) << r.err;
        EXPECT_EQ(r.out.find("TajneHeslo42"), std::string::npos);
        EXPECT_EQ(r.out.find("KTXP1:"), std::string::npos);
        EXPECT_NE(r.out.find("(protected)"), std::string::npos);
        EXPECT_NE(r.out.find("/data/můj.dtb"), std::string::npos);
    }
    const std::string dobry = ReadFile(d / "s.dat");
    // A settings file cut in half must fail the check with the same code 4 as the cut contacts
    // file.
    WriteFile(d / "s-cut.dat", dobry.substr(0, dobry.size() / 2));
    EXPECT_EQ(Spust(d, "check " + Q(d / "s-cut.dat")).rc, 4);
}
