#pragma once
// A PostgreSQL connection over libpq: statements prepared once per connection, parameters always
// bound (numbers and texts as text, byte strings as binary), results read in binary.

#include <libpq-fe.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

namespace pg {

struct Chyba : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// A unique or other constraint refused the row.
struct Omezeni : Chyba {
    Omezeni() : Chyba("database: constraint") {}
};

class Spojeni {
  public:
    explicit Spojeni(const std::string& adresa);
    ~Spojeni();
    Spojeni(const Spojeni&) = delete;
    Spojeni& operator=(const Spojeni&) = delete;

    // False once the connection is lost (the database restarted or went away).
    bool Zdrave() const;
    bool Necinne() const; // connected and outside any transaction
    // An idle connection that the server has closed meanwhile (it restarted): found before anything
    // is sent on it. False when it is broken.
    bool OverNecinne();
    void Proved(const std::string& sql);
    // The name of the statement, prepared on first use.
    const std::string& Priprav(const std::string& sql);
    PGconn* c() { return c_; }
    [[noreturn]] void Selhani(PGresult* r, const std::string& co);

  private:
    PGconn* c_ = nullptr;
    std::unordered_map<std::string, std::string> pripravene_;
};

// One run of a prepared statement.
class Prikaz {
  public:
    Prikaz(Spojeni& s, const std::string& sql) : s_(s), sql_(sql) {}
    ~Prikaz();
    Prikaz(const Prikaz&) = delete;
    Prikaz& operator=(const Prikaz&) = delete;

    Prikaz& Cislo(int64_t v);
    Prikaz& Text(const std::string& v);
    Prikaz& Bajty(const std::string& v);
    Prikaz& Null();
    // Runs the statement when not yet run; true while there is another row.
    bool Krok();
    int64_t Zmeneno(); // rows changed by an INSERT/UPDATE/DELETE
    bool JeNull(int c) const;
    int64_t Int(int c) const;
    std::string Str(int c) const;

  private:
    void Spust();
    Spojeni& s_;
    std::string sql_;
    std::vector<std::string> hodnoty_;
    std::vector<int> formaty_;
    std::vector<bool> nully_;
    PGresult* r_ = nullptr;
    int radek_ = -1;
};

class Transakce {
  public:
    explicit Transakce(Spojeni& s) : s_(s) { s_.Proved("BEGIN"); }
    ~Transakce();
    void Potvrd() {
        s_.Proved("COMMIT");
        hotovo_ = true;
    }

  private:
    Spojeni& s_;
    bool hotovo_ = false;
};

} // namespace pg
