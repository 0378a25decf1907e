#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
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
        testhook::SelhatPoBajtech(n);
        EXPECT_EQ(ZapisAtomicky(cil, novy), VysledekZapisu::ChybaZapisu) << n;
        EXPECT_EQ(ReadFile(cil), stary) << n;
    }
    testhook::SelhatPoBajtech(std::nullopt);
    EXPECT_EQ(std::distance(fs::directory_iterator(d.path()), fs::directory_iterator()), 1); // no temp left
    ASSERT_EQ(ZapisAtomicky(cil, novy), VysledekZapisu::Ok);
    EXPECT_EQ(ReadFile(cil), novy);
    struct stat st{};
    ::stat(cil.c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u); // permissions kept
}

TEST(AtomickyZapis, RefusesTargetsThatCannotWork) {
    TempDir d;
    fs::create_directory(d / "slozka");
    WriteFile(d / "soubor", "x");
    EXPECT_EQ(ZapisAtomicky(d / "slozka", "data"), VysledekZapisu::NelzeOtevrit);   // a folder
    EXPECT_EQ(ZapisAtomicky(d / "soubor/a.dat", "d"), VysledekZapisu::NelzeOtevrit); // folder is a file
    EXPECT_EQ(ZapisAtomicky(d / "neni/a.dat", "d"), VysledekZapisu::NelzeOtevrit);   // no folder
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
    const pid_t pid = ::fork();
    if (pid == 0) {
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
    EXPECT_EQ(NactiCelySoubor(d.path(), out), VysledekCteni::NelzeOtevrit);
    EXPECT_EQ(NactiCelySoubor(d / "none", out), VysledekCteni::NelzeOtevrit);
    WriteFile(d / "big", std::string(100, 'b'));
    EXPECT_EQ(NactiCelySoubor(d / "big", out, 10), VysledekCteni::PrilisVelky);
    EXPECT_EQ(out, "keep");
    EXPECT_EQ(NactiCelySoubor(d / "big", out), VysledekCteni::Ok);
    EXPECT_EQ(out.size(), 100u);
}
