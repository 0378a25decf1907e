#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <filesystem>
#include <set>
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

// Starts this program as a second instance (handing over `soubor` when given) and waits for it
// while serving the first one.
int DruhyStart(const std::string& nazev, bool& zvednuto, const std::string& soubor = {}) {
    QProcess p;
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
