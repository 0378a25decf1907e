// katalix1: starts the newest main program (katalix100 ... katalix199) found in its own folder,
// handing on its own arguments (`katalix sbirka.dtb` opens the catalogue). It has no window, no
// settings and no options of its own, and writes nothing. Only the platform part below differs
// between Linux and Windows.

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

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

// Qt's options whose value is the next argument: that value is no file name.
constexpr const char* kQtOptionsWithValue[] = {
    "-platform",    "-platformpluginpath", "-platformtheme", "-plugin", "-qwindowgeometry",
    "-qwindowicon", "-qwindowtitle",       "-session",       "-style",  "-stylesheet",
    "-display",     "-geometry",           "-title",         "-name",
};

bool TakesValue(const char* option) {
    if (option[0] == '-' && option[1] == '-') ++option; // Qt takes --platform for -platform
    for (const char* o : kQtOptionsWithValue)
        if (std::strcmp(option, o) == 0) return true;
    return false;
}

// Which arguments name files, by the program's own rules: options begin with "-" until "--",
// an address begins with "file:" or holds "://". The program runs in its own folder, so a
// relative file name is made absolute against the folder that the launcher was started in.
template <typename Char>
std::vector<bool> FileArguments(const std::vector<std::basic_string<Char>>& arguments) {
    std::vector<bool> files(arguments.size(), false);
    bool options = true;
    bool value = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        // Only ASCII matters to the rules.
        std::string text;
        for (Char c : arguments[i])
            text.push_back(c > 0 && c < 128 ? static_cast<char>(c) : '?');
        if (value) {
            value = false;
        } else if (options && text == "--") {
            options = false;
        } else if (options && !text.empty() && text[0] == '-') {
            value = TakesValue(text.c_str());
        } else {
            files[i] = !text.empty() && text.rfind("file:", 0) != 0 && text.find("://") == std::string::npos;
        }
    }
    return files;
}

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

std::wstring Wide(const char* text, UINT codePage = CP_UTF8) {
    const int length = MultiByteToWideChar(codePage, 0, text, -1, nullptr, 0);
    if (length <= 0) return std::wstring();
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(codePage, 0, text, -1, wide.data(), length);
    wide.resize(static_cast<size_t>(length - 1));
    return wide;
}

// Our arguments as the program will see them, file names made absolute against the current
// folder (called before it changes). Wide, so that any file name survives.
using Arguments = std::vector<std::wstring>;

Arguments OwnArguments() {
    Arguments arguments;
    int count = 0;
    LPWSTR* list = CommandLineToArgvW(GetCommandLineW(), &count);
    if (list == nullptr) return arguments;
    for (int i = 1; i < count; ++i)
        arguments.emplace_back(list[i]);
    LocalFree(list);
    const std::vector<bool> files = FileArguments(arguments);
    for (size_t i = 0; i < arguments.size(); ++i) {
        if (!files[i]) continue;
        const DWORD length = GetFullPathNameW(arguments[i].c_str(), 0, nullptr, nullptr);
        if (length == 0) continue;
        std::wstring full(length, L'\0');
        const DWORD written = GetFullPathNameW(arguments[i].c_str(), length, full.data(), nullptr);
        if (written == 0 || written >= length) continue;
        full.resize(written);
        arguments[i] = full;
    }
    return arguments;
}

// Quoted so that the program's command line parser gives back exactly this argument.
std::wstring Quote(const std::wstring& argument) {
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) return argument;
    std::wstring quoted = L"\"";
    size_t backslashes = 0;
    for (wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted.push_back(c);
    }
    quoted.append(backslashes * 2, L'\\');
    quoted.push_back(L'"');
    return quoted;
}

void Start(const std::string& folder, const char* name, const Arguments& arguments) {
    const std::string path = folder + (folder.back() == '\\' ? "" : "\\") + name;
    std::wstring parameters;
    for (const std::wstring& argument : arguments)
        parameters += (parameters.empty() ? L"" : L" ") + Quote(argument);
    ShellExecuteW(nullptr, L"open", Wide(path.c_str(), CP_ACP).c_str(),
                  parameters.empty() ? nullptr : parameters.c_str(), Wide(folder.c_str(), CP_ACP).c_str(),
                  SW_SHOW);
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

// Our arguments as the program will see them, file names made absolute against the current
// folder (called before it changes).
using Arguments = std::vector<std::string>;

Arguments OwnArguments(int argc, char** argv) {
    Arguments arguments(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
    const std::vector<bool> files = FileArguments(arguments);
    char current[PATH_MAX];
    if (getcwd(current, sizeof current) == nullptr) return arguments;
    const std::string folder = current;
    for (size_t i = 0; i < arguments.size(); ++i)
        if (files[i] && arguments[i][0] != '/')
            arguments[i] = (folder == "/" ? folder : folder + "/") + arguments[i];
    return arguments;
}

// Started by its absolute path (never looked up through PATH), in a session of its own, and
// handed to init through a short-lived middle process: it must outlive us, must not be hit by
// signals sent to our process group or terminal, and must never linger as our zombie.
void Start(const std::string& folder, const char* name, const Arguments& arguments) {
    const std::string path = (folder == "/" ? folder : folder + "/") + name;
    std::vector<char*> argv{const_cast<char*>(path.c_str())};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const pid_t middle = fork();
    if (middle == 0) {
        setsid();
        if (fork() == 0) {
            execv(path.c_str(), argv.data());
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

int Run(const Arguments& arguments) {
    std::string folder;
    if (MakeOwnFolderCurrent(folder)) {
        for (int number = 99; number >= 0; --number) {
            char name[32];
            std::snprintf(name, sizeof name, kNameFormat, number);
            if (IsPresent(name)) {
                Start(folder, name, arguments);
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
    return Run(OwnArguments());
}
#else
int main(int argc, char** argv) {
    return Run(OwnArguments(argc, argv));
}
#endif
