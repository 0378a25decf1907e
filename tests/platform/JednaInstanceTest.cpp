#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <filesystem>
#include <set>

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

// Starts this program as a second instance and waits for it while serving the first one.
int DruhyStart(const std::string& nazev, bool& zvednuto) {
    QProcess p;
    p.start(QString::fromStdString(g_self), {"--druha-instance", QString::fromStdString(nazev)});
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

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--druha-instance") {
        QCoreApplication app(argc, argv);
        platforma::JednaInstance druha(argv[2]);
        return druha.Prvni(nullptr) ? 1 : 0;
    }
    g_self = fs::canonical("/proc/self/exe").string();
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
