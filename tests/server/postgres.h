#pragma once
// A private PostgreSQL for the tests: initdb into a temporary folder and pg_ctl on a Unix socket in
// that folder, started once per test binary and removed at its end. When the tests run as root the
// cluster runs as the unprivileged user "nobody". KATALIX_TEST_BACKEND=postgresql runs the server
// tests over it instead of SQLite.

#include <string>

namespace testpg {

bool Zapnuto(); // the tests run over PostgreSQL
// Why PostgreSQL cannot run here (its server binaries are missing); empty when it can.
const std::string& DuvodPreskoceni();
// A new empty database on the private cluster (started on first use); its address.
std::string NovaDatabaze();
// Stops the cluster (fast shutdown, connections cut) and, when `znovu`, starts it again.
void Zastav(bool znovu);
void Spust();

} // namespace testpg

// The address of a fresh database for one test: PostgreSQL when switched on, else a SQLite file
// in `slozka`.
std::string TestovaciDatabaze(const std::string& slozka);
