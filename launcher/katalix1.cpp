// katalix1: starts the newest main program (katalix100 ... katalix199) found in its own folder.
// It has no window, no settings and no options, and writes nothing. Only the platform part below
// differs between Linux and Windows.

#include <cstdio>
#include <string>

#ifdef _WIN32
#include <direct.h>
#include <windows.h>
#include <shellapi.h>
#include <shlwapi.h>
#else
#include <QApplication>
#include <QMessageBox>
#include <QString>
#include <cerrno>
#include <climits>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

// UTF-8; each platform converts it for its message box.
constexpr char kNotFoundText[] = "Spouštěcí soubor aplikace Katalix nebyl nalezen!\n"
                                 "Pravděpodobně je nutné aplikaci přeinstalovat.\n"
                                 "Pokud problém přetrvá, kontaktujte výrobce.";
constexpr char kNotFoundTitle[] = "Aplikace nenalezena!";

#ifdef _WIN32

constexpr char kNameFormat[] = "katalix1%02d.exe";

// The folder of our own executable, made current. False when either step fails: searching
// whatever folder happens to be current (a shortcut's working folder) could start a stranger.
bool MakeOwnFolderCurrent(std::string& folder) {
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return false;
    if (!PathRemoveFileSpecA(path)) return false;
    folder = path;
    if (folder.size() >= 2 && folder[1] == ':') {
        char letter = folder[0];
        if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
        // The drive number counts from A = 0; the C runtime's _chdrive counts from A = 1.
        const int drive = letter - 65;
        if (drive < 0 || drive >= 26 || _chdrive(drive + 1) != 0) return false;
    }
    return _chdir(folder.c_str()) == 0;
}

bool IsPresent(const char* name) {
    FILE* file = std::fopen(name, "rb");
    if (file == nullptr) return false;
    std::fclose(file);
    return true;
}

void Start(const std::string& folder, const char* name) {
    const std::string path = folder + (folder.back() == '\\' ? "" : "\\") + name;
    ShellExecuteA(nullptr, "open", path.c_str(), nullptr, folder.c_str(), SW_SHOW);
}

std::wstring Wide(const char* utf8) {
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
    if (length <= 0) return std::wstring();
    std::wstring text(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8, -1, text.data(), length);
    text.resize(static_cast<size_t>(length - 1));
    return text;
}

// Wide characters, so the Czech letters do not depend on the system's code page.
void ShowNotFound() {
    MessageBoxW(nullptr, Wide(kNotFoundText).c_str(), Wide(kNotFoundTitle).c_str(), MB_ICONERROR | MB_OK);
}

#else

constexpr char kNameFormat[] = "katalix1%02d";

// The folder of our own executable, made current. False when either step fails: searching
// whatever folder happens to be current (a shortcut's working folder) could start a stranger.
bool MakeOwnFolderCurrent(std::string& folder) {
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
    if (length <= 0 || static_cast<size_t>(length) >= sizeof path) return false;
    folder.assign(path, static_cast<size_t>(length));
    const std::string::size_type slash = folder.rfind('/');
    if (slash == std::string::npos) return false;
    folder.resize(slash == 0 ? 1 : slash);
    return chdir(folder.c_str()) == 0;
}

// A regular file that we may execute and can open for reading; a folder of that name is none.
bool IsPresent(const char* name) {
    FILE* file = std::fopen(name, "rb");
    if (file == nullptr) return false;
    struct stat info {};
    const bool regular = fstat(fileno(file), &info) == 0 && S_ISREG(info.st_mode);
    std::fclose(file);
    return regular && access(name, X_OK) == 0;
}

// Started by its absolute path (never looked up through PATH), in a session of its own, and
// handed to init through a short-lived middle process: it must outlive us, must not be hit by
// signals sent to our process group or terminal, and must never linger as our zombie.
void Start(const std::string& folder, const char* name) {
    const std::string path = (folder == "/" ? folder : folder + "/") + name;
    char* const argv[] = {const_cast<char*>(path.c_str()), nullptr};
    const pid_t middle = fork();
    if (middle == 0) {
        setsid();
        if (fork() == 0) {
            execv(path.c_str(), argv);
            _exit(127);
        }
        _exit(0);
    }
    if (middle > 0) {
        while (waitpid(middle, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
}

void ShowNotFound() {
    // No arguments reach Qt: the launcher has no options, not even Qt's own.
    static char name[] = "katalix1";
    static char* argv[] = {name, nullptr};
    int argc = 1;
    QApplication application(argc, argv);
    QMessageBox::critical(nullptr, QString::fromUtf8(kNotFoundTitle), QString::fromUtf8(kNotFoundText),
                          QMessageBox::Ok);
}

#endif

int Run() {
    std::string folder;
    if (MakeOwnFolderCurrent(folder)) {
        for (int number = 99; number >= 0; --number) {
            char name[32];
            std::snprintf(name, sizeof name, kNameFormat, number);
            if (IsPresent(name)) {
                Start(folder, name);
                return 0;
            }
        }
    }
    ShowNotFound();
    return 0;
}

} // namespace

#ifdef _WIN32
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    return Run();
}
#else
int main() {
    return Run();
}
#endif
