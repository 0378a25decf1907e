// The signed automatic update against a real katalix-server with a published release.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <filesystem>
#include <unistd.h>

#include "OnlineSupport.h"
#include "app/Instalace.h"
#include "online/Adresy.h"
#include "online/TNUpdate.h"
#include "online/TNWeb.h"
#include "online/TOnline.h"
#include "support/Recorder.h"

namespace fs = std::filesystem;

namespace {

// A program file that the answer format must carry: ":]", backslashes and zero bytes.
std::string Binarni(size_t n) {
    std::string s;
    for (size_t i = 0; s.size() < n; ++i) {
        s += "\x7f"
             "ELF:]\\\\:]\0\\]"[i % 12];
        s += char(i * 7);
    }
    s[0] = '\x7f';
    s[1] = 'E';
    s[2] = 'L';
    s[3] = 'F';
    return s;
}

class UpdateTest : public ::testing::Test {
  protected:
    void SetUp() override {
        PrerusitSit() = false;
        ASSERT_TRUE(server.Spust());
        NastavAdresuServeru(server.Adresa());
        const std::string klic = server.Slozka() / "klic";
        ASSERT_EQ(server.Admin({"keygen", klic}), 0);
        verejny = ReadFile(klic + ".public");
        while (!verejny.empty() && verejny.back() == '\n')
            verejny.pop_back();
        NastavVerejnyKlicAktualizaci(verejny);
        program_ = binarni;
        fs::create_directories(vydani / "Knihovny");
        WriteFile(vydani / "katalix108", program_);
        WriteFile(vydani / "Knihovny/pomoc.dat", "pomocna data\\:]");
        ASSERT_EQ(server.Admin({"release", "publish", "108", vydani.path(), "--key", klic + ".secret",
                                "--releases", server.Slozka() / "releases"}),
                  0);
    }
    void TearDown() override { NastavVerejnyKlicAktualizaci(""); }
    TNGlobal& g() { return beh->g; }

    IsolatedHome home;
    TempDir program, vydani;
    Recorder rec;
    KatalixServer server;
    std::string verejny;
    const std::string binarni = Binarni(200000);
    std::string program_;
    std::unique_ptr<Beh> beh = std::make_unique<Beh>(program.path() + "/");
};

} // namespace

TEST_F(UpdateTest, AFullUpdateDownloadsVerifiesAndInstalls) {
    ASSERT_TRUE(ZkontrolujAktualizaci(g()));
    ASSERT_EQ(g().Informace.Pocet(), 1);
    EXPECT_EQ(g().Informace[0].Druh, 6);
    EXPECT_EQ(ReadFile(program / "Update/108/katalix108"), binarni);
    EXPECT_TRUE(fs::exists(program / "update.dat"));
    // A later run finds the download complete and does not fetch it again.
    TNUpdate u(program.path() + "/", 107);
    ASSERT_TRUE(u.NactiStav());
    EXPECT_TRUE(u.Zahajeno && u.Dokonceno);
    ASSERT_EQ(u.Soubory.size(), 2u);
    for (const auto& f : u.Soubory)
        EXPECT_EQ(f.Slozka, f.Nazev == "pomoc.dat" ? "Knihovny" : "?") << f.Nazev;
    int pozadavky = 0;
    u.Indikator = [&](bool zap) { pozadavky += zap; };
    // The program ends: installed into the program folder, "update.dat" removed.
    ASSERT_TRUE(DokonciAktualizaci(g()));
    EXPECT_EQ(ReadFile(program / "katalix108"), binarni);
    EXPECT_EQ(ReadFile(program / "Knihovny/pomoc.dat"), "pomocna data\\:]");
    EXPECT_FALSE(fs::exists(program / "update.dat"));
    EXPECT_NE(fs::status(program / "katalix108").permissions() & fs::perms::owner_exec, fs::perms::none);
    EXPECT_EQ(pozadavky, 0);
}

TEST_F(UpdateTest, ChangedBytesManifestOrSignatureAreRefused) {
    // The maker's key is another one: nothing is fetched.
    NastavVerejnyKlicAktualizaci(std::string(64, 'a'));
    EXPECT_FALSE(ZkontrolujAktualizaci(g()));
    EXPECT_FALSE(fs::exists(program / "Update/108/katalix108"));
    NastavVerejnyKlicAktualizaci(verejny);

    // A manifest or signature that is not the signed one.
    std::string odpoved;
    TNWebData d;
    HttpSend(server.Adresa() + "aktualizace.php?verze=107", false, odpoved, &d, true);
    const std::string manifest = d.Prvni("Manifest")->Text, podpis = d.Prvni("Podpis")->Text;
    const std::string soubory = d.Prvni("SeznamSouboru")->Text, slozky = d.Prvni("SeznamSlozek")->Text;
    std::string jinyManifest = manifest;
    jinyManifest[jinyManifest.find("Soubor katalix108 ? 200000 ") + 27] ^= 1;
    std::string jinyPodpis = podpis;
    jinyPodpis[0] = jinyPodpis[0] == '0' ? '1' : '0';
    std::atomic<bool> zavira{false};
    struct Pripad {
        const char* popis;
        std::string manifest, podpis, soubory;
    };
    for (const Pripad& p : {Pripad{"manifest", jinyManifest, podpis, soubory},
                            Pripad{"signature", manifest, jinyPodpis, soubory},
                            Pripad{"file list", manifest, podpis, "katalix108;pomoc.dat;navic;"},
                            Pripad{"path in the list", manifest, podpis, "../katalix108;pomoc.dat;"}}) {
        TNUpdate u(program.path() + "/", 107);
        EXPECT_FALSE(
            u.StahniAktualizaci(108, server.Adresa(), slozky, p.soubory, p.manifest, p.podpis, zavira))
            << p.popis;
        EXPECT_FALSE(fs::exists(program / "Update/108/katalix108")) << p.popis;
    }

    // One byte changed on the server: the download does not count, nothing is installed. The
    // server keeps a release's bytes in its database, 65,536 to a row.
    const std::string zmenBajt =
        "/usr/bin/python3 -c \"import sqlite3, sys; c = sqlite3.connect(sys.argv[1]); k = ('katalix108', 1); "
        "d = bytearray(c.execute('SELECT data FROM data_vydani WHERE verze=108 AND nazev=? AND kus=?', k)"
        ".fetchone()[0]); d[100000 - 65536] ^= 0x20; "
        "c.execute('UPDATE data_vydani SET data=? WHERE verze=108 AND nazev=? AND kus=?', (bytes(d),) + k); "
        "c.commit()\" " +
        server.Db();
    ASSERT_EQ(std::system(zmenBajt.c_str()), 0);
    EXPECT_FALSE(ZkontrolujAktualizaci(g()));
    EXPECT_TRUE(DokonciAktualizaci(g()));
    EXPECT_FALSE(fs::exists(program / "katalix108"));

    // A byte changed on the disk after a complete download: refused at the install.
    ASSERT_EQ(std::system(zmenBajt.c_str()), 0); // changed back
    ASSERT_TRUE(ZkontrolujAktualizaci(g()));
    std::string stazeny = ReadFile(program / "Update/108/katalix108");
    stazeny[5] ^= 1;
    WriteFile(program / "Update/108/katalix108", stazeny);
    EXPECT_FALSE(DokonciAktualizaci(g()));
    EXPECT_FALSE(fs::exists(program / "katalix108"));
    EXPECT_FALSE(fs::exists(program / "Knihovny/pomoc.dat"));
}

TEST_F(UpdateTest, ADownloadStoppedByTheCloseResumesInTheNextRun) {
    std::string odpoved;
    TNWebData d;
    HttpSend(server.Adresa() + "aktualizace.php?verze=107", false, odpoved, &d, true);
    std::atomic<bool> zavira{false};
    {
        TNUpdate u(program.path() + "/", 107);
        int kusy = 0;
        // The program closes while the second chunk is on its way.
        u.Indikator = [&](bool zap) {
            if (zap && ++kusy == 2) zavira = true;
        };
        EXPECT_FALSE(u.StahniAktualizaci(108, server.Adresa(), d.Prvni("SeznamSlozek")->Text,
                                         d.Prvni("SeznamSouboru")->Text, d.Prvni("Manifest")->Text,
                                         d.Prvni("Podpis")->Text, zavira));
    }
    const auto cast = fs::file_size(program / "Update/108/katalix108");
    EXPECT_GT(cast, 0u);
    EXPECT_LT(cast, binarni.size());
    // The end of the program forgets the unfinished list, the bytes stay.
    EXPECT_TRUE(DokonciAktualizaci(g()));
    EXPECT_FALSE(fs::exists(program / "update.dat"));
    EXPECT_EQ(fs::file_size(program / "Update/108/katalix108"), cast);

    // The next run fetches only the rest.
    beh = std::make_unique<Beh>(program.path() + "/");
    TNUpdate u(program.path() + "/", 107);
    int kusy = 0;
    u.Indikator = [&](bool zap) { kusy += zap; };
    zavira = false;
    ASSERT_TRUE(u.StahniAktualizaci(108, server.Adresa(), d.Prvni("SeznamSlozek")->Text,
                                    d.Prvni("SeznamSouboru")->Text, d.Prvni("Manifest")->Text,
                                    d.Prvni("Podpis")->Text, zavira));
    const size_t zbyva = (binarni.size() - cast + 65535) / 65536;
    EXPECT_EQ(size_t(kusy), zbyva + 1); // and one chunk of the small file
    EXPECT_EQ(ReadFile(program / "Update/108/katalix108"), binarni);
    ASSERT_TRUE(DokonciAktualizaci(g()));
    EXPECT_EQ(ReadFile(program / "katalix108"), binarni);
}

TEST(UpdateStav, AForeignOrDamagedStateFileChangesNothing) {
    TempDir program;
    TNUpdate u(program.path() + "/", 107);
    u.NovaVerze = 109;
    u.Zahajeno = true;
    u.Soubory.push_back({true, false, "katalix109", "?", 10, 10});
    ASSERT_TRUE(u.UlozStav());
    const std::string dobry = ReadFile(program / "update.dat");
    for (size_t n = 0; n < dobry.size(); ++n) {
        WriteFile(program / "update.dat", dobry.substr(0, n));
        TNUpdate v(program.path() + "/", 107);
        v.NovaVerze = 7;
        EXPECT_FALSE(v.NactiStav()) << n;
        EXPECT_EQ(v.NovaVerze, 7) << n;
        EXPECT_TRUE(v.Soubory.empty()) << n;
    }
    WriteFile(program / "update.dat", dobry);
    TNUpdate v(program.path() + "/", 107);
    ASSERT_TRUE(v.NactiStav());
    EXPECT_EQ(v.NovaVerze, 109);
    ASSERT_EQ(v.Soubory.size(), 1u);
    EXPECT_EQ(v.Soubory[0].Nazev, "katalix109");
    EXPECT_EQ(v.Soubory[0].Prijato, 10);
}

// Root may write anywhere, yet a program folder under /usr is the package manager's.
TEST(UpdateInstalace, AnInstalledProgramFolderStartsNoUpdateAndSaysWhy) {
    IsolatedHome home;
    Recorder rec;
    const fs::path program = "/usr/lib/katalix-test-" + std::to_string(::getpid());
    std::error_code ec;
    fs::create_directory(program, ec);
    {
        Beh b(program.string() + "/");
        EXPECT_FALSE(SpustAktualizaci(b.g));
        EXPECT_FALSE(b.g.AktualizaceVytvorena);
        EXPECT_FALSE(b.g.Aktualizace);
        ASSERT_EQ(b.g.Informace.Pocet(), 1);
        EXPECT_EQ(b.g.Informace[0].Druh, DruhAktualizaceSpravcemBalicku);
    }
    EXPECT_TRUE(!fs::exists(program) || fs::is_empty(program, ec)) << "nothing was written into " << program;
    fs::remove_all(program, ec);
}

TEST_F(UpdateTest, TheFileNameGoesUnencodedIntoTheDownloadRequest) {
    ZastupnyServer zastupce([&](const std::string& cil) {
        return Stahni("http://127.0.0.1:" + std::to_string(server.Port()) + cil);
    });
    NastavAdresuServeru(zastupce.Adresa());
    ASSERT_TRUE(ZkontrolujAktualizaci(g()));
    bool nalezeno = false;
    for (const auto& c : zastupce.Cile()) {
        EXPECT_EQ(c.find("%2E"), std::string::npos) << c;
        nalezeno |= c == "/katalix/download.php?soubor=pomoc.dat&verze=108&odkud=0&maxlength=65536";
    }
    EXPECT_TRUE(nalezeno);
}

// A server, or anyone on the way to it, announces a newer version and hands out an older release
// that the maker once signed.
TEST(UpdateStarsi, AnOlderSignedReleaseIsNeitherFetchedNorInstalled) {
    IsolatedHome home;
    TempDir program, vydani;
    Recorder rec;
    KatalixServer server;
    PrerusitSit() = false;
    ASSERT_TRUE(server.Spust());
    const std::string klic = server.Slozka() / "klic";
    ASSERT_EQ(server.Admin({"keygen", klic}), 0);
    std::string verejny = ReadFile(klic + ".public");
    while (!verejny.empty() && verejny.back() == '\n')
        verejny.pop_back();
    NastavVerejnyKlicAktualizaci(verejny);
    WriteFile(vydani / "katalix105", Binarni(70000));
    ASSERT_EQ(server.Admin({"release", "publish", "105", vydani.path(), "--key", klic + ".secret"}), 0);
    const std::string skutecny = "http://127.0.0.1:" + std::to_string(server.Port());
    // Its login announces version 200; its update check hands out release 105 with its signature.
    ZastupnyServer zastupce([&](const std::string& cil) {
        if (cil.rfind("/katalix/aktualizace.php", 0) == 0)
            return Stahni(skutecny + "/katalix/aktualizace.php?verze=0");
        std::string a = Stahni(skutecny + cil);
        if (const size_t v = a.find("[Verze:"); v != std::string::npos)
            a.replace(v, a.find(":]", v) + 2 - v, "[Verze:200:]");
        return a;
    });
    NastavAdresuServeru(zastupce.Adresa());
    auto obsah = [&] {
        std::vector<std::string> v;
        for (const auto& e : fs::recursive_directory_iterator(program.path()))
            v.push_back(e.path().string());
        std::sort(v.begin(), v.end());
        return v;
    };
    auto odmitnuti = [](TNGlobal& g) {
        int n = 0;
        for (int32_t i = 0; i < g.Informace.Pocet(); ++i)
            n += g.Informace[i].Druh == DruhOdmitnuteAktualizace;
        return n;
    };
    {
        Beh b(program.path() + "/");
        const auto pred = obsah();
        // The login starts the update thread; the test thread waits under the same lock as the
        // main thread's work.
        struct Zamykany : seam::IDispecer {
            std::mutex zamek;
            bool NaHlavnimVlakne(const std::function<void()>& prace) override {
                std::lock_guard z(zamek);
                prace();
                return true;
            }
        } d;
        seam::IDispecer* predchozi = seam::NastavDispecer(&d);
        PrihlasitKServeru(b.g);
        ASSERT_TRUE(b.g.AktualizaceVytvorena);
        b.g.Aktualizace->Ukonci();
        seam::NastavDispecer(predchozi);
        EXPECT_FALSE(ZkontrolujAktualizaci(b.g));
        EXPECT_EQ(odmitnuti(b.g), 1) << "told once";
        DokonciAktualizaci(b.g);
        EXPECT_EQ(obsah(), pred) << "nothing in the program folder changed";
    }
    {
        // A complete download of 105 left by an older program (1.00) is not installed by 1.07.
        TNUpdate u(program.path() + "/", 100);
        std::atomic<bool> zavira{false};
        TNWebData d;
        d.Rozloz(Stahni(skutecny + "/katalix/aktualizace.php?verze=0"));
        ASSERT_NE(d.Prvni("Manifest"), nullptr);
        ASSERT_TRUE(u.StahniAktualizaci(105, server.Adresa(), d.Prvni("SeznamSlozek")->Text,
                                        d.Prvni("SeznamSouboru")->Text, d.Prvni("Manifest")->Text,
                                        d.Prvni("Podpis")->Text, zavira));
        Beh b(program.path() + "/");
        EXPECT_FALSE(DokonciAktualizaci(b.g));
        EXPECT_FALSE(fs::exists(program / "katalix105"));
        EXPECT_FALSE(fs::exists(program / "update.dat"));
    }
    NastavVerejnyKlicAktualizaci("");
}
