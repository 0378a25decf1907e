/*
 * Checks atomic file writing with ZapisAtomicky and AtomickyZapis, and whole-file reading with
 * NactiCelySoubor. A save writes a temporary file in the target's folder and replaces the target
 * only when finished. Failures at any byte, abandoned writes and refused targets therefore leave
 * the previous file and no leftovers; testhook::SelhatPoBajtech drives the byte failures. Other
 * tests cover permission bits taken from the target or the umask, writing through symbolic links,
 * removal of temporaries left by killed saves, and large writes synced while writing goes on. The
 * file replaces umask itself to count every change the process makes to it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/io/Soubor.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

TEST(AtomickyZapis, InterruptedWriteLeavesThePreviousFileIntact) {
    TempDir d;
    const std::string cil = d / "katalog.dtb";
    const std::string stary = "the previous contents";
    const std::string novy(100, 'n');
    WriteFile(cil, stary);
    ::chmod(cil.c_str(), 0640);
    for (uint64_t n = 0; n < novy.size(); ++n) {
        // Makes the write fail after n bytes; n runs over every point short of the full 100 bytes.
        testhook::SelhatPoBajtech(n);
        EXPECT_EQ(ZapisAtomicky(cil, novy), VysledekZapisu::ChybaZapisu) << n;
        EXPECT_EQ(ReadFile(cil), stary) << n;
    }
    // nullopt turns the failure hook off again.
    testhook::SelhatPoBajtech(std::nullopt);
    // Only the target is left, so no failed attempt left its temporary file.
    EXPECT_EQ(std::distance(fs::directory_iterator(d.path()), fs::directory_iterator()), 1); // no temp left
    ASSERT_EQ(ZapisAtomicky(cil, novy), VysledekZapisu::Ok);
    EXPECT_EQ(ReadFile(cil), novy);
    struct stat st {};
    ::stat(cil.c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u); // permissions kept
}

TEST(AtomickyZapis, RefusesTargetsThatCannotWork) {
    TempDir d;
    fs::create_directory(d / "slozka");
    WriteFile(d / "soubor", "x");
    EXPECT_EQ(ZapisAtomicky(d / "slozka", "data"), VysledekZapisu::NelzeOtevrit);    // a folder
    EXPECT_EQ(ZapisAtomicky(d / "soubor/a.dat", "d"), VysledekZapisu::NelzeOtevrit); // folder is a file
    EXPECT_EQ(ZapisAtomicky(d / "neni/a.dat", "d"), VysledekZapisu::NelzeOtevrit);   // no folder
    // The refused folder target is left in place.
    EXPECT_TRUE(fs::is_directory(d / "slozka"));
}

TEST(AtomickyZapis, ReadOnlyTargetIsRefusedForAnOrdinaryUser) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to switch to an unprivileged user";
    TempDir d;
    ::chmod(d.path().c_str(), 0777);
    const std::string cil = d / "ro.dat";
    WriteFile(cil, "puvodni");
    ::chmod(cil.c_str(), 0444);
    ::chown(cil.c_str(), 65534, 65534);
    // Forked so that only the child drops its privileges.
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Exit code 3 tells a failed user switch apart from a wrong result (1).
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
        ::_exit(ZapisAtomicky(cil, "novy") == VysledekZapisu::NelzeOtevrit ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadFile(cil), "puvodni");
}

TEST(CteniSouboru, FoldersAndMissingFilesCannotBeOpened) {
    TempDir d;
    std::string out = "keep";
    // On failure, out keeps its previous contents (checked below).
    EXPECT_EQ(NactiCelySoubor(d.path(), out), VysledekCteni::NelzeOtevrit);
    EXPECT_EQ(NactiCelySoubor(d / "none", out), VysledekCteni::NelzeOtevrit);
    WriteFile(d / "big", std::string(100, 'b'));
    // A limit of 10 bytes is below the file's 100 bytes.
    EXPECT_EQ(NactiCelySoubor(d / "big", out, 10), VysledekCteni::PrilisVelky);
    EXPECT_EQ(out, "keep");
    EXPECT_EQ(NactiCelySoubor(d / "big", out), VysledekCteni::Ok);
    EXPECT_EQ(out.size(), 100u);
}

TEST(AtomickyZapis, SymbolicLinksAreWrittenThroughAndStay) {
    TempDir d;
    fs::create_directories(d / "nas/katalogy");
    fs::create_directories(d / "home");
    WriteFile(d / "nas/katalogy/k.dtb", "stary");
    ::chmod((d / "nas/katalogy/k.dtb").c_str(), 0640);
    const struct {
        const char* nazev;
        std::string odkaz, cil; // link path, what it names (absolute or relative)
        std::string skutecny;   // the file that must receive the data
    } pripady[] = {
        {"absolute", d / "home/k.dtb", d / "nas/katalogy/k.dtb", d / "nas/katalogy/k.dtb"},
        {"relative", d / "home/r.dtb", "../nas/katalogy/k.dtb", d / "nas/katalogy/k.dtb"},
        {"chain", d / "home/c.dtb", "r.dtb", d / "nas/katalogy/k.dtb"},
        {"dangling", d / "home/n.dtb", d / "nas/katalogy/novy.dtb", d / "nas/katalogy/novy.dtb"},
    };
    for (const auto& p : pripady) {
        SCOPED_TRACE(p.nazev);
        // A relative link target is resolved from the link's folder; the chain case goes through
        // the relative link r.dtb.
        fs::create_symlink(p.cil, p.odkaz);
        const std::string data = std::string("novy obsah ") + p.nazev;
        ASSERT_EQ(ZapisAtomicky(p.odkaz, data), VysledekZapisu::Ok);
        // The link itself stays a link rather than being replaced by a regular file; a dangling
        // link's target is created.
        EXPECT_TRUE(fs::is_symlink(p.odkaz));
        EXPECT_EQ(ReadFile(p.skutecny), data);
        EXPECT_EQ(ReadFile(p.odkaz), data);
        EXPECT_TRUE(LzeZapsat(p.odkaz));
    }
    struct stat st {};
    ::stat((d / "nas/katalogy/k.dtb").c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // Nothing but the links was left in the link's folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(d / "home"), fs::directory_iterator()), 4);

    // Two links pointing at each other cannot be resolved, so the save is refused and the link
    // kept.
    fs::create_symlink(d / "home/smycka2", d / "home/smycka1");
    fs::create_symlink(d / "home/smycka1", d / "home/smycka2");
    EXPECT_EQ(ZapisAtomicky(d / "home/smycka1", "x"), VysledekZapisu::NelzeOtevrit);
    EXPECT_TRUE(fs::is_symlink(d / "home/smycka1"));
}

namespace {
std::atomic<int> g_zmenUmask{0};
} // namespace

// Every change of the process-wide umask in this test program is counted (and made).
extern "C" mode_t umask(mode_t maska) {
    // Counts the change, then calls the system call directly so this override does not call
    // itself.
    ++g_zmenUmask;
    return mode_t(::syscall(SYS_umask, maska));
}

TEST(AtomickyZapis, ModesComeFromTheTargetOrTheUmaskWhichNoSaveChanges) {
    TempDir d;
    // With umask 027 a new file gets 0666 & ~027 = 0640, which is checked below.
    const mode_t puvodni = ::umask(027);
    WriteFile(d / "stary.dat", "x");
    ::chmod((d / "stary.dat").c_str(), 0604);
    // Starts counting after the test's own umask call.
    g_zmenUmask = 0;
    // Another thread creating a file while the umask is changed would get a world-writable file.
    ASSERT_EQ(ZapisAtomicky(d / "novy.dat", "novy"), VysledekZapisu::Ok);
    ASSERT_EQ(ZapisAtomicky(d / "stary.dat", "novy"), VysledekZapisu::Ok);
    EXPECT_EQ(g_zmenUmask.load(), 0);
    ::umask(puvodni);
    struct stat st {};
    ::stat((d / "novy.dat").c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    ::stat((d / "stary.dat").c_str(), &st);
    // An existing target keeps its own 0604 instead of taking the umask.
    EXPECT_EQ(st.st_mode & 0777, 0604u);
}

TEST(AtomickyZapis, TemporaryFilesOfAKilledSaveAreRemovedByTheNextSave) {
    TempDir d;
    WriteFile(d / "k.dtb", "stary");
    // A save killed in the middle: its temporary file stays, unlocked, with part of the data.
    WriteFile(d / "k.dtb.ktxtmp-Ab3xYz", "polovina");
    // Stale temporaries of other targets in the folder are removed as well.
    WriteFile(d / "jiny.dat.ktxtmp-000000", "taky");
    // Files of other naming stay whatever they look like.
    const char* cizi[] = {"k.dtb.backup", "k.dtb.ktxtmp-abc", "k.dtb.ktxtmp-abc-de", "poznamky.txt"};
    for (const char* c : cizi)
        WriteFile(d / c, "uzivatel");
    // A live save holds its lock: its file is left alone.
    WriteFile(d / "z.dtb.ktxtmp-zivy00", "zapisuje se");
    const int zivy = ::open((d / "z.dtb.ktxtmp-zivy00").c_str(), O_RDONLY);
    // A lock held on a temporary file marks a save still in progress.
    ASSERT_EQ(::flock(zivy, LOCK_EX), 0);

    ASSERT_EQ(ZapisAtomicky(d / "k.dtb", "novy"), VysledekZapisu::Ok);
    EXPECT_EQ(ReadFile(d / "k.dtb"), "novy");
    EXPECT_FALSE(fs::exists(d / "k.dtb.ktxtmp-Ab3xYz"));
    EXPECT_FALSE(fs::exists(d / "jiny.dat.ktxtmp-000000"));
    EXPECT_TRUE(fs::exists(d / "z.dtb.ktxtmp-zivy00"));
    for (const char* c : cizi)
        EXPECT_EQ(ReadFile(d / c), "uzivatel") << c;
    ::close(zivy);
}

namespace {
// Counts the folder's entries, temporary files included.
size_t PocetSouboru(const std::string& slozka) {
    return size_t(std::distance(fs::directory_iterator(slozka), fs::directory_iterator()));
}
} // namespace

TEST(AtomickyZapis, PiecesReplaceTheTargetOnlyWhenFinished) {
    TempDir d;
    const std::string cil = d / "katalog.dtb";
    WriteFile(cil, "old");
    {
        AtomickyZapis z;
        ASSERT_EQ(z.Otevri(cil), VysledekZapisu::Ok);
        ASSERT_TRUE(z.Zapis("abc"));
        // An empty piece is accepted and adds nothing.
        ASSERT_TRUE(z.Zapis(""));
        ASSERT_TRUE(z.Zapis("def"));
        EXPECT_EQ(ReadFile(cil), "old"); // nothing visible before the end
        // The target plus one temporary file.
        EXPECT_EQ(PocetSouboru(d.path()), 2u);
        ASSERT_EQ(z.Dokonci(), VysledekZapisu::Ok);
        // Zapsano counts every byte of the pieces: 3 + 0 + 3 = 6.
        EXPECT_EQ(z.Zapsano(), 6u);
    }
    EXPECT_EQ(ReadFile(cil), "abcdef");
    EXPECT_EQ(PocetSouboru(d.path()), 1u);

    { // abandoned half way: the target stays, the temporary file goes
        AtomickyZapis z;
        ASSERT_EQ(z.Otevri(cil), VysledekZapisu::Ok);
        ASSERT_TRUE(z.Zapis("xyz"));
    }
    EXPECT_EQ(ReadFile(cil), "abcdef");
    EXPECT_EQ(PocetSouboru(d.path()), 1u);

    AtomickyZapis z; // a target that cannot be written: nothing is started
    // After a failed Otevri, Zapis returns false and Dokonci reports a write error.
    EXPECT_EQ(z.Otevri(d.path()), VysledekZapisu::NelzeOtevrit);
    EXPECT_FALSE(z.Zapis("abc"));
    EXPECT_EQ(z.Dokonci(), VysledekZapisu::ChybaZapisu);
}

// Past a few megabytes what is written is synced on a thread of its own while writing goes on:
// the file is whole when finished, and a write abandoned while that thread runs leaves nothing.
TEST(AtomickyZapis, LargeFilesAreSyncedAsTheyAreWritten) {
    TempDir d;
    const std::string cil = d / "katalog.dtb";
    std::string ocekavane;
    {
        AtomickyZapis z;
        ASSERT_EQ(z.Otevri(cil), VysledekZapisu::Ok);
        for (int i = 0; i < 20; ++i) {
            // 20 pieces of 1 MiB, each a different letter, so misplaced data shows in the
            // comparison.
            const std::string kus(size_t(1) << 20, char('A' + i));
            ASSERT_TRUE(z.Zapis(kus));
            ocekavane += kus;
        }
        ASSERT_EQ(z.Dokonci(), VysledekZapisu::Ok);
    }
    EXPECT_TRUE(ReadFile(cil) == ocekavane);
    // Abandoned after 5 or 13 MiB, while background syncing may be running.
    for (const int kusu : {5, 13}) {
        AtomickyZapis z;
        ASSERT_EQ(z.Otevri(cil), VysledekZapisu::Ok);
        for (int i = 0; i < kusu; ++i)
            ASSERT_TRUE(z.Zapis(std::string(size_t(1) << 20, 'x')));
    }
    EXPECT_TRUE(ReadFile(cil) == ocekavane);
    EXPECT_EQ(PocetSouboru(d.path()), 1u);
}

TEST(AtomickyZapis, FailureInALaterPieceKeepsTheTarget) {
    TempDir d;
    const std::string cil = d / "katalog.dtb";
    WriteFile(cil, "old");
    // The failure point counts bytes of the whole file, across the pieces.
    for (uint64_t n = 0; n < 9; ++n) {
        testhook::SelhatPoBajtech(n);
        AtomickyZapis z;
        ASSERT_EQ(z.Otevri(cil), VysledekZapisu::Ok);
        const bool prvni = z.Zapis("abc"), druhy = z.Zapis("def"), treti = z.Zapis("ghi");
        EXPECT_EQ(prvni, n >= 3) << n;
        EXPECT_EQ(druhy, n >= 6) << n;
        EXPECT_FALSE(treti) << n;
        // Any failed piece makes Dokonci fail and leaves the target alone.
        EXPECT_EQ(z.Dokonci(), VysledekZapisu::ChybaZapisu) << n;
        EXPECT_EQ(ReadFile(cil), "old") << n;
        EXPECT_EQ(PocetSouboru(d.path()), 1u) << n;
    }
    testhook::SelhatPoBajtech(std::nullopt);
}
