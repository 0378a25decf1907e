// The widget tests' own main: the offscreen platform unless told otherwise, a private runtime
// folder, and one QApplication for every test.
#include <QApplication>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>

#include "ui/OknaQt.h"

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    std::string runtime = "/tmp/katalix-ui-runtime-XXXXXX";
    if (mkdtemp(runtime.data())) {
        chmod(runtime.c_str(), 0700);
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    }
    QApplication app(argc, argv);
    NastavAplikaci();
    ::testing::InitGoogleTest(&argc, argv);
    const int r = RUN_ALL_TESTS();
    std::string prikaz = "rm -rf '" + runtime + "'";
    (void)std::system(prikaz.c_str());
    return r;
}
