/*
 * Forks a child that drops its groups, group and user to 65534 before running the work, then waits
 * and returns the child's exit code, or -1 when the fork or the wait fails.
 */
#include "AplikaceSupport.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

int JakoNobody(const std::function<int()>& prace) {
    const pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setresgid(65534, 65534, 65534) != 0 ||
            ::setresuid(65534, 65534, 65534) != 0)
            ::_exit(200);
        // This stays the exit code when the work throws.
        int kod = 202;
        try {
            kod = prace();
        } catch (...) {
        }
        ::_exit(kod);
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}
