#pragma once
// Temporary folders and an isolated home for tests: nothing touches the real user's files.

#include <string>
#include <string_view>

class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string operator/(std::string_view name) const { return path_ + "/" + std::string(name); }

  private:
    std::string path_;
};

// Points HOME and the XDG folders into a fresh temporary folder for the life of the object.
class IsolatedHome {
  public:
    IsolatedHome();
    ~IsolatedHome();
    const TempDir& dir() const { return dir_; }

  private:
    TempDir dir_;
    std::string saved_[4];
    bool had_[4] = {};
};

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, std::string_view data);
// UTF-8 source text to windows-1250 bytes.
std::string Cz(std::string_view utf8);
// Bytes of a hex fixture in tests/fixtures: pairs of hex digits, '#' starts a comment.
std::string HexFixture(const std::string& name);
