/*
 * Runs one throwaway PostgreSQL cluster per test process and hands out fresh databases on it. A
 * function-local static Cluster holds the state, and each public function takes its mutex.
 * DuvodPreskoceni and NovaDatabaze call Priprav first, which picks the binaries, creates a
 * temporary folder, runs initdb and starts the server through SpustJako. Databases are created
 * over libpq on the cluster's Unix socket and returned as connection URIs. Zastav and Spust let
 * tests stop and restart the server under running clients, and the static's destructor stops it
 * and deletes the folder at process exit.
 */
#include "postgres.h"

#include <fcntl.h>
#include <grp.h>
#include <libpq-fe.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace fs = std::filesystem;

namespace testpg {
namespace {

// User and group id that the children switch to when the tests run as root; Priprav also gives
// them the folder.
constexpr uid_t kNobody = 65534;

// Uses KATALIX_PG_BIN when set, else the first of the 15, 16 and 17 folders whose initdb is
// executable. Otherwise it returns the 15 path, which Priprav then reports as missing.
std::string SlozkaBinarek() {
    if (const char* s = std::getenv("KATALIX_PG_BIN")) return s;
    for (const char* s :
         {"/usr/lib/postgresql/15/bin", "/usr/lib/postgresql/16/bin", "/usr/lib/postgresql/17/bin"})
        if (::access((std::string(s) + "/initdb").c_str(), X_OK) == 0) return s;
    return "/usr/lib/postgresql/15/bin";
}

// Runs a PostgreSQL program as the cluster's owner; its output goes to `log`.
int SpustJako(const std::vector<std::string>& argv, const std::string& slozka, const std::string& log) {
    // Returns -1 when fork fails or the child dies by a signal, else the child's exit status; 126,
    // 125 and 127 mark a failed chdir, privilege drop and exec.
    const pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        // Appends, so repeated pg_ctl runs share one log; if it cannot be opened the child keeps
        // the parent's output.
        const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (fd >= 0) {
            dup2(fd, 1);
            dup2(fd, 2);
        }
        if (chdir(slozka.c_str()) != 0) _exit(126);
        // PostgreSQL refuses to run as root.
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0))
            _exit(125);
        // execv takes a null-terminated char* array; the pointers borrow argv's strings, and the
        // first element is also the path run, so callers pass full paths.
        std::vector<char*> a;
        for (const auto& s : argv)
            a.push_back(const_cast<char*>(s.c_str()));
        a.push_back(nullptr);
        execv(a[0], a.data());
        _exit(127);
    }
    int stav = 0;
    waitpid(pid, &stav, 0);
    return WIFEXITED(stav) ? WEXITSTATUS(stav) : -1;
}

// Mutated only under m. bezi records a successful start, so Zastav and the destructor stop only a
// running server; a non-empty duvod means the binaries are missing.
struct Cluster {
    std::mutex m;
    std::string bin, slozka, duvod;
    bool bezi = false, pripraven = false;
    // Names never repeat within a process because the counter only grows under the mutex.
    std::atomic<int> databazi{0};

    std::string Data() const { return slozka + "/data"; }
    std::string Log() const { return slozka + "/postgres.log"; }
    std::string Adresa(const std::string& db) const {
        return "postgresql:///" + db + "?host=" + slozka + "&user=katalix";
    }

    void Priprav() {
        // pripraven is set before any step, so a missing binary or a thrown initdb error is not
        // retried by later calls.
        if (pripraven) return;
        pripraven = true;
        bin = SlozkaBinarek();
        if (::access((bin + "/initdb").c_str(), X_OK) != 0 ||
            ::access((bin + "/pg_ctl").c_str(), X_OK) != 0) {
            duvod = "the PostgreSQL server binaries are missing (" + bin +
                    "/initdb): scripts/install-deps installs postgresql-15";
            return;
        }
        // mkdtemp rewrites the trailing XXXXXX in place, so the template must be a mutable buffer.
        std::string vzor = (fs::temp_directory_path() / "katalix-pg-XXXXXX").string();
        if (!mkdtemp(vzor.data())) throw std::runtime_error("mkdtemp");
        slozka = vzor;
        if (geteuid() == 0 && chown(slozka.c_str(), kNobody, kNobody) != 0) throw std::runtime_error("chown");
        // Trust authentication for superuser katalix matches the user in Adresa, so connecting
        // needs no password.
        const int r = SpustJako({bin + "/initdb", "-D", Data(), "-U", "katalix", "--auth=trust", "-E", "UTF8",
                                 "--locale=C", "--no-sync"},
                                slozka, slozka + "/initdb.log");
        if (r != 0)
            throw std::runtime_error("initdb failed (" + std::to_string(r) + "), see " + slozka +
                                     "/initdb.log");
        Spust();
    }
    void Spust() {
        // Only the socket in the private folder; durability is not what these tests measure.
        const std::string volby = "-k " + slozka +
                                  " -c listen_addresses='' -c fsync=off -c synchronous_commit=off "
                                  "-c full_page_writes=off -c max_connections=300";
        // -w with -t 60 waits up to a minute for the server to accept connections, so a zero
        // return lets NovaDatabaze connect at once.
        if (SpustJako({bin + "/pg_ctl", "-D", Data(), "-l", Log(), "-w", "-t", "60", "-o", volby, "start"},
                      slozka, slozka + "/pg_ctl.log") != 0)
            throw std::runtime_error("pg_ctl start failed, see " + Log());
        bezi = true;
    }
    // Fast shutdown, waiting for it to finish; the result is ignored and bezi is cleared either
    // way.
    void Zastav() {
        if (!bezi) return;
        SpustJako({bin + "/pg_ctl", "-D", Data(), "-m", "fast", "-w", "stop"}, slozka,
                  slozka + "/pg_ctl.log");
        bezi = false;
    }
    // remove_all takes an error_code so that a failure here cannot throw from a destructor.
    ~Cluster() {
        if (slozka.empty()) return;
        Zastav();
        std::error_code ec;
        fs::remove_all(slozka, ec);
    }
};

Cluster& C() {
    static Cluster c;
    return c;
}

} // namespace

bool Zapnuto() {
    const char* b = std::getenv("KATALIX_TEST_BACKEND");
    return b && std::string(b) == "postgresql";
}

const std::string& DuvodPreskoceni() {
    std::lock_guard l(C().m);
    C().Priprav();
    return C().duvod;
}

std::string NovaDatabaze() {
    std::lock_guard l(C().m);
    C().Priprav();
    if (!C().duvod.empty()) throw std::runtime_error(C().duvod);
    // Only letters, digits and underscores; pid 4242 on its third call gives t4242_3.
    const std::string jmeno = "t" + std::to_string(getpid()) + "_" + std::to_string(++C().databazi);
    PGconn* c = PQconnectdb(C().Adresa("postgres").c_str());
    if (PQstatus(c) != CONNECTION_OK) {
        const std::string chyba = PQerrorMessage(c);
        PQfinish(c);
        throw std::runtime_error("cannot reach the test PostgreSQL: " + chyba);
    }
    // template0 gives an empty database regardless of what template1 holds.
    PGresult* r = PQexec(c, ("CREATE DATABASE " + jmeno + " TEMPLATE template0").c_str());
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    // Read before PQclear and PQfinish free the connection's state.
    const std::string chyba = PQerrorMessage(c);
    PQclear(r);
    PQfinish(c);
    if (!ok) throw std::runtime_error("CREATE DATABASE: " + chyba);
    return C().Adresa(jmeno);
}

// Expects the cluster to have been prepared through DuvodPreskoceni or NovaDatabaze, since bin and
// slozka are empty before that.
void Zastav(bool znovu) {
    std::lock_guard l(C().m);
    C().Zastav();
    if (znovu) C().Spust();
}

void Spust() {
    std::lock_guard l(C().m);
    C().Spust();
}

} // namespace testpg

std::string TestovaciDatabaze(const std::string& slozka) {
    return testpg::Zapnuto() ? testpg::NovaDatabaze() : slozka + "/k.db";
}
