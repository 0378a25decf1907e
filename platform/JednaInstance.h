#pragma once
// One running instance per user: a lock file plus a local server through which a second start
// asks the running program to raise its window. Needs a running Qt event loop in the first
// process for the request to arrive.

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

    // True when this is the only instance (it then listens for raise requests and calls
    // `zvednout` on the Qt main thread). False when another instance runs: it has been asked to
    // raise its window, and the caller exits with code 0 without touching any file.
    bool Prvni(std::function<void()> zvednout);

  private:
    struct Data;
    std::unique_ptr<Data> d_;
};

} // namespace platforma
