#pragma once
// One running instance per user: a lock file plus a local server through which a second start
// asks the running program to raise its window, or hands it a file to open. Needs a running Qt
// event loop in the first process for the request to arrive.

#include <functional>
#include <memory>
#include <string>

namespace platforma {

class JednaInstance {
  public:
    explicit JednaInstance(std::string nazev = "Katalix");
    ~JednaInstance();
    JednaInstance(const JednaInstance&) = delete;
    JednaInstance& operator=(const JednaInstance&) = delete;

    // True when this is the only instance: it then listens, and on the Qt main thread calls
    // `zvednout` for every later start and `otevrit` with the file that such a start names.
    // False when another instance runs: it has been asked to raise its window (and to open
    // `soubor`, an absolute path, when one is given), and the caller exits with code 0 without
    // touching any file.
    bool Prvni(std::function<void()> zvednout, const std::string& soubor = {},
               std::function<void(const std::string&)> otevrit = {});

  private:
    struct Data;
    std::unique_ptr<Data> d_;
};

} // namespace platforma
