#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <filesystem>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/JednaInstance.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {
std::string g_self;

std::set<std::string> Obsah(const std::string& slozka) {
    std::set<std::string> s;
    for (const auto& e : fs::directory_iterator(slozka))
        s.insert(e.path().filename().string());
    return s;
}

// Starts this program as a second instance (handing over `soubor` when given; with another
// runtime folder when `runtime` is given) and waits for it while serving the first one. Its exit
// code is 0 when another instance ran, 1 when it was the only one.
int DruhyStart(const std::string& nazev, bool& zvednuto, const std::string& soubor = {},
               const std::string& runtime = {}) {
    QProcess p;
    if (!runtime.empty()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime));
        p.setProcessEnvironment(env);
    }
    QStringList argumenty{"--druha-instance", QString::fromStdString(nazev)};
    if (!soubor.empty()) argumenty << QFile::decodeName(QByteArray::fromStdString(soubor));
    p.start(QString::fromStdString(g_self), argumenty);
    if (!p.waitForStarted(5000)) return -1;
    QElapsedTimer t;
    t.start();
    while (p.state() != QProcess::NotRunning && t.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    for (int i = 0; i < 50 && !zvednuto; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return p.state() == QProcess::NotRunning && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
}
} // namespace

TEST(JednaInstance, SecondStartRaisesTheFirstAndEndsWithCodeZero) {
    TempDir runtime;
    ::setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    const std::string nazev = "KatalixTest" + std::to_string(::getpid());
    bool zvednuto = false;
    {
        platforma::JednaInstance prvni(nazev);
        ASSERT_TRUE(prvni.Prvni([&] { zvednuto = true; }));
        const auto pred = Obsah(runtime.path());
        EXPECT_EQ(DruhyStart(nazev, zvednuto), 0);
        EXPECT_TRUE(zvednuto);
        EXPECT_EQ(Obsah(runtime.path()), pred); // the second start created nothing
    }
    // The first instance has ended: the next start is the only one again.
    platforma::JednaInstance dalsi(nazev);
    EXPECT_TRUE(dalsi.Prvni(nullptr));
}

TEST(JednaInstance, SecondStartHandsItsFileToTheFirst) {
    TempDir runtime;
    ::setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    const std::string nazev = "KatalixTest" + std::to_string(::getpid());
    platforma::JednaInstance prvni(nazev);
    bool zvednuto = false;
    std::vector<std::string> otevreno;
    ASSERT_TRUE(
        prvni.Prvni([&] { zvednuto = true; }, {}, [&](const std::string& s) { otevreno.push_back(s); }));
    // Paths are bytes: spaces, Czech letters in UTF-8 and even a line break arrive unchanged.
    for (const std::string soubor : {"/tmp/Moje filmy/katalog č.1.dtb", "/tmp/dva\nřádky.dtb"}) {
        SCOPED_TRACE(soubor);
        zvednuto = false;
        otevreno.clear();
        ASSERT_EQ(DruhyStart(nazev, zvednuto, soubor), 0);
        for (int i = 0; i < 100 && otevreno.empty(); ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(5);
        }
        EXPECT_TRUE(zvednuto);
        EXPECT_EQ(otevreno, std::vector<std::string>{soubor});
    }
    // A start without a file only raises the window.
    zvednuto = false;
    otevreno.clear();
    ASSERT_EQ(DruhyStart(nazev, zvednuto), 0);
    EXPECT_TRUE(zvednuto);
    EXPECT_TRUE(otevreno.empty());
}

// Sets an environment variable for the life of the object.
class Prostredi {
  public:
    Prostredi(const char* nazev, const std::string& hodnota) : nazev_(nazev) {
        if (const char* v = ::getenv(nazev)) puvodni_ = v, mel_ = true;
        ::setenv(nazev, hodnota.c_str(), 1);
    }
    ~Prostredi() {
        if (mel_)
            ::setenv(nazev_, puvodni_.c_str(), 1);
        else
            ::unsetenv(nazev_);
    }

  private:
    const char* nazev_;
    std::string puvodni_;
    bool mel_ = false;
};

// The lock and the socket lie side by side in the private runtime folder, none in the shared
// temporary folder: a start with another runtime folder then runs beside the first without
// taking its socket, and a later start in the first one's session still hands over its file.
TEST(JednaInstance, LockAndSocketLieInTheRuntimeFolderOnly) {
    TempDir runtime, jinyRuntime, tmp;
    Prostredi r("XDG_RUNTIME_DIR", runtime.path());
    Prostredi t("TMPDIR", tmp.path());
    const std::string nazev = "KatalixTest" + std::to_string(::getpid());
    const std::string uid = std::to_string(::getuid());
    platforma::JednaInstance prvni(nazev);
    bool zvednuto = false;
    std::vector<std::string> otevreno;
    ASSERT_TRUE(
        prvni.Prvni([&] { zvednuto = true; }, {}, [&](const std::string& s) { otevreno.push_back(s); }));
    EXPECT_EQ(Obsah(runtime.path()), (std::set<std::string>{nazev + "-" + uid, nazev + "-" + uid + ".lock"}));
    EXPECT_TRUE(Obsah(tmp.path()).empty());

    ASSERT_EQ(DruhyStart(nazev, zvednuto, {}, jinyRuntime.path()), 1);
    EXPECT_FALSE(zvednuto);
    EXPECT_TRUE(Obsah(tmp.path()).empty());

    ASSERT_EQ(DruhyStart(nazev, zvednuto, "/tmp/sbirka.dtb"), 0);
    for (int i = 0; i < 100 && otevreno.empty(); ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    EXPECT_TRUE(zvednuto);
    EXPECT_EQ(otevreno, std::vector<std::string>{"/tmp/sbirka.dtb"});
}

// A runtime folder that others may use is no place for the lock or the socket, and neither is
// the shared temporary folder itself.
TEST(JednaInstance, RuntimeFolderOfOthersIsNotUsed) {
    struct Pripad {
        const char* nazev;
        mode_t mod;
        bool cizi; // owned by another user
    };
    const Pripad pripady[] = {
        {"writable by all", 0777, false},
        {"sticky like /tmp", 01777, false},
        {"readable by the group", 0750, false},
        {"of another user", 0700, true},
    };
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.nazev);
        TempDir runtime, tmp;
        ASSERT_EQ(::chmod(runtime.path().c_str(), p.mod), 0);
        if (p.cizi) {
            ASSERT_EQ(::chown(runtime.path().c_str(), ::getuid() + 1, ::getgid()), 0);
        }
        Prostredi r("XDG_RUNTIME_DIR", runtime.path());
        Prostredi t("TMPDIR", tmp.path());
        platforma::JednaInstance instance("KatalixTest" + std::to_string(::getpid()));
        EXPECT_TRUE(instance.Prvni(nullptr));
        EXPECT_TRUE(Obsah(runtime.path()).empty());
        // Qt's own fallback is a private folder of the user (TMPDIR/runtime-USER, 0700).
        for (const std::string& jmeno : Obsah(tmp.path())) {
            struct stat info {};
            ASSERT_EQ(::stat((tmp / jmeno).c_str(), &info), 0);
            EXPECT_TRUE(S_ISDIR(info.st_mode)) << jmeno;
            EXPECT_EQ(info.st_mode & 0777, 0700u) << jmeno;
            EXPECT_EQ(info.st_uid, ::geteuid()) << jmeno;
        }
    }
}

int main(int argc, char** argv) {
    if ((argc == 3 || argc == 4) && std::string(argv[1]) == "--druha-instance") {
        QCoreApplication app(argc, argv);
        platforma::JednaInstance druha(argv[2]);
        return druha.Prvni(nullptr, argc == 4 ? argv[3] : "") ? 1 : 0;
    }
    g_self = fs::canonical("/proc/self/exe").string();
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
