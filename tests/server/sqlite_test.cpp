// What only the SQLite backend can get wrong: its file's mode and a database locked by another
// process while logins are being written.

#include <sqlite3.h>
#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "support.h"

namespace {

// Another process holding the write lock.
class CiziZamek {
  public:
    explicit CiziZamek(const std::string& soubor) {
        sqlite3_open(soubor.c_str(), &db_);
        sqlite3_exec(db_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
    }
    ~CiziZamek() {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db_);
    }

  private:
    sqlite3* db_ = nullptr;
};

TEST(SqliteUloziste, TheDatabaseIsTheOwnersOnlyWhateverTheUmask) {
    DocasnaSlozka slozka;
    const std::string soubor = slozka.Cesta() + "/k.db";
    const mode_t puvodni = umask(0);
    {
        auto u = OtevriSqlite(soubor);
        ASSERT_TRUE(u->VlozInstalaci(1, 1));
        struct stat st {};
        for (const std::string& s : {soubor, soubor + "-wal"}) {
            ASSERT_EQ(stat(s.c_str(), &st), 0) << s;
            EXPECT_EQ(st.st_mode & 0777, 0600u) << s;
        }
    }
    umask(puvodni);
}

TEST(SqliteUloziste, LoginCountsSurviveABusyDatabase) {
    DocasnaSlozka slozka;
    const std::string soubor = slozka.Cesta() + "/k.db";
    auto u = OtevriSqlite(soubor, 100);
    ASSERT_TRUE(u->VlozInstalaci(5, 1));
    EXPECT_TRUE(u->ZaznamenejPrihlaseni(5, 107, 10));
    EXPECT_EQ(u->Statistiky(20).Prihlaseni, 1);
    {
        CiziZamek zamek(soubor);
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(u->ZaznamenejPrihlaseni(5, 108, 100 + i));
        std::this_thread::sleep_for(std::chrono::milliseconds(1100));
        // This one is due to write the batch, which fails: it must neither throw nor drop the batch.
        EXPECT_NO_THROW(EXPECT_TRUE(u->ZaznamenejPrihlaseni(5, 108, 200)));
    }
    const Statistika s = u->Statistiky(250);
    EXPECT_EQ(s.Prihlaseni, 5);
    EXPECT_EQ(s.AktivniZaDen, 1);
}

TEST(SqliteUlozisteDeathTest, ClosingWhileAnotherProcessWritesDoesNotEndTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    DocasnaSlozka slozka;
    const std::string soubor = slozka.Cesta() + "/k.db";
    OtevriSqlite(soubor)->VlozInstalaci(5, 1);
    EXPECT_EXIT(
        {
            auto u = OtevriSqlite(soubor, 100);
            u->ZaznamenejPrihlaseni(5, 107, 10);
            CiziZamek zamek(soubor);
            u.reset();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
