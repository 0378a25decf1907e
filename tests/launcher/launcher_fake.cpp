// Stand-in for the main program in the launcher tests. Copied into a test folder under a
// candidate name (katalix107, katalix107.exe, ...), it records how it was started into
// "<own name>.started" beside itself: its working folder, its arguments and (Linux) its session.
// When a file "hold" lies beside it, it keeps running until a file "release" appears, then
// writes "<own name>.done"; that lets a test see that the launcher does not wait for it.

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#ifdef _WIN32
#include <direct.h>
#include <windows.h>
#else
#include <climits>
#include <unistd.h>
#endif

namespace {

#ifdef _WIN32
constexpr char kSeparator = '\\';

std::string OwnPath() {
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    return length > 0 && length < MAX_PATH ? std::string(path, length) : std::string();
}

std::string CurrentFolder() {
    char path[MAX_PATH];
    return _getcwd(path, MAX_PATH) ? std::string(path) : std::string();
}
#else
constexpr char kSeparator = '/';

std::string OwnPath() {
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
    return length > 0 && static_cast<size_t>(length) < sizeof path ? std::string(path, length)
                                                                   : std::string();
}

std::string CurrentFolder() {
    char path[PATH_MAX];
    return getcwd(path, sizeof path) ? std::string(path) : std::string();
}
#endif

bool Exists(const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file) std::fclose(file);
    return file != nullptr;
}

// Written beside and renamed, so a polling test never reads half a report.
bool WriteFile(const std::string& path, const std::string& text) {
    const std::string temporary = path + ".tmp";
    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    if (std::fclose(file) != 0 || !written) return false;
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::string own = OwnPath();
    const std::string::size_type cut = own.rfind(kSeparator);
    if (cut == std::string::npos) return 2;
    const std::string folder = own.substr(0, cut + 1);
    const std::string report = own + ".started";

    std::string text = "cwd=" + CurrentFolder() + "\n";
    text += "args=" + std::to_string(argc - 1) + "\n";
    for (int i = 1; i < argc; ++i)
        text += std::string("arg=") + argv[i] + "\n";
#ifndef _WIN32
    text += "session=" + std::to_string(getsid(0)) + "\n";
#endif
    if (!WriteFile(report, text)) return 3;

    if (Exists(folder + "hold")) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!Exists(folder + "release") && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        WriteFile(own + ".done", "done\n");
    }
    return 0;
}
