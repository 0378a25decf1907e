/*
 * Wraps a libpq connection. Spojeni connects, runs plain SQL, caches prepared statements by their
 * text, and turns error results into exceptions: Omezeni for constraint violations and Chyba
 * otherwise. Prikaz binds its parameters, prepares through Spojeni::Priprav on the first Krok or
 * Zmeneno, keeps the binary result and reads it a row at a time. Transakce sends BEGIN when built
 * and ROLLBACK when destroyed, unless Potvrd has committed.
 */
#include "server/pg.h"

#include <poll.h>

#include <cstring>

namespace pg {

Spojeni::Spojeni(const std::string& adresa) {
    // The address first, then what this program sets: a dead database must not hang a request.
    const char* klice[] = {"dbname", "connect_timeout", "application_name", nullptr};
    // connect_timeout is in seconds. With expand_dbname set to 1, the address is parsed as a full
    // connection string or URI, not only as a database name.
    const char* hodnoty[] = {adresa.c_str(), "5", "katalix-server", nullptr};
    c_ = PQconnectdbParams(klice, hodnoty, 1);
    if (!c_ || PQstatus(c_) != CONNECTION_OK) {
        std::string chyba = c_ ? PQerrorMessage(c_) : "out of memory";
        while (!chyba.empty() && chyba.back() == '\n')
            chyba.pop_back();
        // Frees the failed connection before throwing, since the destructor does not run when the
        // constructor throws.
        PQfinish(c_);
        c_ = nullptr;
        throw Chyba("cannot connect to the database: " + chyba);
    }
    Proved("SET client_min_messages=warning");
}

Spojeni::~Spojeni() {
    PQfinish(c_);
}

bool Spojeni::Zdrave() const {
    return c_ && PQstatus(c_) == CONNECTION_OK;
}

bool Spojeni::Necinne() const {
    return Zdrave() && PQtransactionStatus(c_) == PQTRANS_IDLE;
}

bool Spojeni::OverNecinne() {
    if (!Necinne()) return false;
    // Nothing is asked on an idle connection, so anything to read is the server's farewell (or the
    // end of the connection): the connection is not used again.
    pollfd p{PQsocket(c_), POLLIN, 0};
    // A zero timeout only peeks. A result of 0 means nothing is waiting; readable data, end of
    // stream or a poll error all give false.
    const int r = ::poll(&p, 1, 0);
    return r == 0;
}

void Spojeni::Selhani(PGresult* r, const std::string& co) {
    const char* stav = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    std::string zprava = r ? PQresultErrorMessage(r) : PQerrorMessage(c_);
    while (!zprava.empty() && zprava.back() == '\n')
        zprava.pop_back();
    PQclear(r);
    // SQLSTATE class 23 is integrity constraint violation, so callers can catch Omezeni to tell a
    // refused row from other failures.
    if (stav && std::strncmp(stav, "23", 2) == 0) throw Omezeni();
    throw Chyba("database: " + co + ": " + zprava);
}

void Spojeni::Proved(const std::string& sql) {
    PGresult* r = PQexec(c_, sql.c_str());
    const auto s = PQresultStatus(r);
    // TUPLES_OK is accepted too, so a SELECT run for its effect, such as setval, passes. Errors
    // name the statement by its first 60 characters.
    if (s != PGRES_COMMAND_OK && s != PGRES_TUPLES_OK) Selhani(r, sql.substr(0, 60));
    PQclear(r);
}

const std::string& Spojeni::Priprav(const std::string& sql) {
    auto it = pripravene_.find(sql);
    if (it != pripravene_.end()) return it->second;
    // Names are p0, p1, and so on, by the count so far. Entries are never removed, so names stay
    // unique on this connection. A failed prepare throws before anything is cached.
    const std::string nazev = "p" + std::to_string(pripravene_.size());
    PGresult* r = PQprepare(c_, nazev.c_str(), sql.c_str(), 0, nullptr);
    if (PQresultStatus(r) != PGRES_COMMAND_OK) Selhani(r, "prepare");
    PQclear(r);
    // The returned reference stays valid as the map grows, because unordered_map keeps its
    // elements in place on rehash.
    return pripravene_.emplace(sql, nazev).first->second;
}

Prikaz::~Prikaz() {
    PQclear(r_);
}

Prikaz& Prikaz::Cislo(int64_t v) {
    hodnoty_.push_back(std::to_string(v));
    formaty_.push_back(0);
    nully_.push_back(false);
    return *this;
}

Prikaz& Prikaz::Text(const std::string& v) {
    hodnoty_.push_back(v);
    formaty_.push_back(0);
    nully_.push_back(false);
    return *this;
}

Prikaz& Prikaz::Bajty(const std::string& v) {
    hodnoty_.push_back(v);
    formaty_.push_back(1);
    nully_.push_back(false);
    return *this;
}

Prikaz& Prikaz::Null() {
    hodnoty_.emplace_back();
    formaty_.push_back(0);
    nully_.push_back(true);
    return *this;
}

void Prikaz::Spust() {
    const std::string& nazev = s_.Priprav(sql_);
    std::vector<const char*> h(hodnoty_.size());
    std::vector<int> d(hodnoty_.size());
    for (size_t i = 0; i < hodnoty_.size(); ++i) {
        // A null pointer marks SQL NULL. Lengths matter only for the binary (Bajty) parameters.
        h[i] = nully_[i] ? nullptr : hodnoty_[i].data();
        d[i] = static_cast<int>(hodnoty_[i].size());
    }
    r_ = PQexecPrepared(s_.c(), nazev.c_str(), static_cast<int>(h.size()), h.data(), d.data(),
                        formaty_.data(), 1);
    const auto s = PQresultStatus(r_);
    if (s != PGRES_COMMAND_OK && s != PGRES_TUPLES_OK) {
        // r_ is cleared because Selhani frees the result and throws; this stops the destructor
        // from freeing it again.
        PGresult* r = r_;
        r_ = nullptr;
        s_.Selhani(r, sql_.substr(0, 60));
    }
}

bool Prikaz::Krok() {
    if (!r_) Spust();
    // radek_ starts at -1, so the first call moves to row 0.
    return ++radek_ < PQntuples(r_);
}

int64_t Prikaz::Zmeneno() {
    if (!r_) Spust();
    // PQcmdTuples gives an empty string for commands that report no count, which atoll reads as 0.
    return std::atoll(PQcmdTuples(r_));
}

bool Prikaz::JeNull(int c) const {
    return PQgetisnull(r_, radek_, c) != 0;
}

int64_t Prikaz::Int(int c) const {
    // NULL reads as 0; JeNull tells the two apart.
    if (JeNull(c)) return 0;
    const auto* p = reinterpret_cast<const unsigned char*>(PQgetvalue(r_, radek_, c));
    const int n = PQgetlength(r_, radek_, c);
    uint64_t v = 0;
    for (int i = 0; i < n; ++i)
        v = (v << 8) | p[i];
    // Binary integers are big-endian two's complement of 2, 4 or 8 bytes.
    if (n == 2) return static_cast<int16_t>(v);
    if (n == 4) return static_cast<int32_t>(v);
    return static_cast<int64_t>(v);
}

std::string Prikaz::Str(int c) const {
    return std::string(PQgetvalue(r_, radek_, c), static_cast<size_t>(PQgetlength(r_, radek_, c)));
}

Transakce::~Transakce() {
    // No ROLLBACK is sent on a lost connection, where it could only fail.
    if (!hotovo_ && s_.Zdrave()) PQclear(PQexec(s_.c(), "ROLLBACK"));
}

} // namespace pg
