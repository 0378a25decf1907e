// The program itself: a second start hands over to the running one and leaves no trace.
#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>
#include <set>
#include <unistd.h>
#include <vector>

#include "support/TestSupport.h"

namespace {
// Soubory walks koren recursively, including hidden entries, and returns every path that does not
// start with krome. The test passes the runtime folder as krome, so the lock file and anything
// else under it never count as a new file. The test is a plain string prefix, so a sibling such as
// "runtime2" would be skipped too.
std::set<QString> Soubory(const QString& koren, const QString& krome) {
    std::set<QString> s;
    QDirIterator it(koren, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        if (!p.startsWith(krome)) s.insert(p);
    }
    return s;
}
} // namespace

TEST(Program, SecondStartRaisesTheFirstAndEndsWithoutFiles) {
    IsolatedHome home;
    // KATALIX_PROGRAM_DIR is a string-literal macro, pasted directly before "/katalix107".
    const QString program = QStringLiteral(KATALIX_PROGRAM_DIR "/katalix107");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets both instances create their windows without a display.
    env.insert("QT_QPA_PLATFORM", "offscreen");
    // This turns off LeakSanitizer's check at exit in sanitizer builds, because that check can
    // change the exit code asserted below.
    env.insert("ASAN_OPTIONS", "detect_leaks=0");
    QProcess prvni;
    prvni.setProcessEnvironment(env);
    prvni.start(program, {});
    ASSERT_TRUE(prvni.waitForStarted(10000));
    const QString runtime = QString::fromStdString(home.dir() / "runtime");
    // The lock path is built from the user id, so uid 1000 gives
    // "<home>/runtime/Katalix-1000.lock".
    const QString zamek = runtime + "/Katalix-" + QString::number(getuid()) + ".lock";
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(zamek); }, 30000))
        << "the first instance holds the lock";
    // Wait until the first instance has settled (its window, its threads and the libraries they load
    // may still create their files), so that everything new below comes from the second start.
    const QString koren = QString::fromStdString(home.dir().path());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return QDir(koren + "/home/.local/share/Velmora/Katalix 1/Users/ktlx1_admin").exists(); },
        60000))
        << "the first instance made its data folders";
    auto pred = Soubory(koren, runtime);
    // The loop takes a snapshot every 750 ms. Any change resets klid to 0, and the loop stops
    // after two unchanged snapshots in a row or after 30 rounds (about 22 s). pred always holds
    // the latest snapshot.
    for (int klid = 0, kolo = 0; klid < 2 && kolo < 30; ++kolo) {
        QTest::qWait(750);
        const auto ted = Soubory(koren, runtime);
        klid = ted == pred ? klid + 1 : 0;
        pred = ted;
    }
    QProcess druhy;
    druhy.setProcessEnvironment(env);
    druhy.start(program, {});
    // The second instance must exit on its own within 30 s, with a normal exit and code 0.
    ASSERT_TRUE(druhy.waitForFinished(30000));
    EXPECT_EQ(druhy.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(druhy.exitCode(), 0);
    std::vector<QString> nove;
    // Only paths absent from pred are collected; files that disappeared are ignored.
    for (const QString& p : Soubory(koren, runtime))
        if (!pred.count(p)) nove.push_back(p);
    // gtest builds the streamed message only when the check fails, so front() is reached only when
    // nove is not empty.
    EXPECT_TRUE(nove.empty()) << "the second start creates no files: " << nove.front().toStdString();
    EXPECT_EQ(prvni.state(), QProcess::Running) << "the first one keeps running";
    // The first instance never exits on its own here, so it is killed and reaped.
    prvni.kill();
    prvni.waitForFinished(10000);
}
