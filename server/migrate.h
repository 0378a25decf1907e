#pragma once
// Moves a server from its SQLite file to PostgreSQL: every row of every table, ids kept, all in one
// transaction that commits only when each table's row count and checksum agree on both sides.

#include <ostream>
#include <string>

// The target must hold no rows. Prints one line per table (rows, SHA-256) to `vystup`.
bool MigrujDoPostgres(const std::string& zdroj, const std::string& cil, std::ostream& vystup,
                      std::string& chyba);
