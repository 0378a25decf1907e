/*
 * Implements the folder, environment and file helpers the tests use. TempDir creates a uniquely
 * named folder under the system temp path with mkdtemp and removes the whole tree when it is
 * destroyed. IsolatedHome owns such a folder, saves HOME and three XDG variables, points them into
 * it, and on destruction restores each one or unsets it if it had been absent. HexFixture turns a
 * commented hex text file into raw bytes.
 */
#include "support/TestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <cctype>

#include "core/text/Cp1250.h"

namespace fs = std::filesystem;

TempDir::TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "katalix-test-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in the buffer itself, so tmpl then holds the path of the created
    // folder; a failure throws instead of leaving path_ empty.
    if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
}

TempDir::~TempDir() {
    std::error_code ec;
    // Owner rights are added back first so that remove_all can enter folders a test left
    // unreadable or unwritable. The error_code overloads keep the destructor from throwing, and
    // their errors are ignored.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

// The order fixes the slots used in saved_ and had_.
static const char* const kVars[4] = {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR"};

IsolatedHome::IsolatedHome() {
    for (int i = 0; i < 4; ++i) {
        // Saved before setenv overwrites them; a variable that is absent is only marked as
        // missing.
        if (const char* v = std::getenv(kVars[i])) {
            saved_[i] = v;
            had_[i] = true;
        }
    }
    fs::create_directories(dir_ / "home/.local/share");
    fs::create_directories(dir_ / "home/.config");
    fs::create_directories(dir_ / "runtime");
    // Owner-only access on the runtime folder, as the XDG base directory rules require for
    // XDG_RUNTIME_DIR.
    fs::permissions(dir_ / "runtime", fs::perms::owner_all, fs::perm_options::replace);
    ::setenv("HOME", (dir_ / "home").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (dir_ / "home/.local/share").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (dir_ / "home/.config").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (dir_ / "runtime").c_str(), 1);
}

IsolatedHome::~IsolatedHome() {
    for (int i = 0; i < 4; ++i) {
        // A variable that did not exist before is removed rather than set to an empty string.
        if (had_[i])
            ::setenv(kVars[i], saved_[i].c_str(), 1);
        else
            ::unsetenv(kVars[i]);
    }
}

std::string ReadFile(const std::string& path) {
    // A file that cannot be opened yields an empty string, without an error.
    std::ifstream f(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, std::string_view data) {
    // Binary mode writes the bytes unchanged; any existing file is truncated. Write errors are not
    // reported.
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(data.data(), std::streamsize(data.size()));
}

std::string Cz(std::string_view utf8) {
    return ZUtf8(utf8);
}

std::string HexFixture(const std::string& name) {
    std::ifstream f(std::string(KATALIX_FIXTURES) + "/" + name);
    if (!f) throw std::runtime_error("missing fixture " + name);
    std::string out, line;
    // Each line is handled on its own: text after '#' is dropped, then every non-hex character is
    // skipped and the remaining digits are taken in pairs. Example: the line "ff d8 # start" gives
    // digits "ffd8" and the bytes 0xff 0xd8; a line "a b c" gives "abc", so only 0xab is produced
    // and the odd trailing digit is dropped.
    while (std::getline(f, line)) {
        line = line.substr(0, line.find('#'));
        std::string digits;
        for (char c : line)
            if (std::isxdigit(static_cast<unsigned char>(c))) digits += c;
        for (size_t i = 0; i + 1 < digits.size(); i += 2)
            out.push_back(char(std::stoi(digits.substr(i, 2), nullptr, 16)));
    }
    return out;
}
