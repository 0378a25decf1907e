// The launcher as a real process in a temporary folder: which candidate it starts, how it starts
// it, and the error box. "Linux/..." and "LinuxLauncher..." run the native katalix1; the same cases
// under "Windows/..." run katalix1.exe under wine (`make test-windows`, which sets
// KATALIX_WINDOWS_BUILD to the folder of the cross-built katalix1.exe and launcher_fake.exe).

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <poll.h>
#include <signal.h>
#include <sstream>
#include <string>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <grp.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr char kTitle[] = "Aplikace nenalezena!";
constexpr uid_t kNobody = 65534;

// ---- processes ---------------------------------------------------------------------------

struct Spawn {
    std::vector<std::string> argv;
    std::string cwd;
    std::map<std::string, std::string> env; // added to the cleaned environment
    bool unprivileged = false;              // as nobody, when we are root
    int execFd = -1;                        // run this open file instead of argv[0]
    int stdoutFd = -1;
    int stderrFd = -1;
    int keepFd = -1; // left open in the child
};

bool IsRoot() {
    return geteuid() == 0;
}

// Our environment without anything that would give a child a display or a wine setup by accident.
std::vector<std::string> ChildEnvironment(const std::map<std::string, std::string>& extra) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string key = entry.substr(0, entry.find('='));
        if (key == "DISPLAY" || key == "WAYLAND_DISPLAY" || key == "XAUTHORITY" || key == "QT_QPA_PLATFORM" ||
            key.rfind("WINE", 0) == 0 || extra.count(key))
            continue;
        env.push_back(entry);
    }
    for (const auto& [key, value] : extra)
        env.push_back(key + "=" + value);
    return env;
}

pid_t Start(const Spawn& s) {
    std::vector<std::string> envStrings = ChildEnvironment(s.env);
    std::vector<char*> argv, envp;
    for (const auto& a : s.argv)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const auto& e : envStrings)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    const bool dropPrivileges = s.unprivileged && IsRoot();

    const pid_t pid = fork();
    if (pid != 0) return pid;
    // The child: only async-signal-safe calls from here on.
    if (!s.cwd.empty() && chdir(s.cwd.c_str()) != 0) _exit(120);
    if (dropPrivileges) {
        if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(121);
    }
    // Nothing we start may outlive a crashed test run.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (s.stdoutFd >= 0) dup2(s.stdoutFd, STDOUT_FILENO);
    if (s.stderrFd >= 0) dup2(s.stderrFd, STDERR_FILENO);
    const int devnull = open("/dev/null", O_RDONLY);
    if (devnull >= 0) dup2(devnull, STDIN_FILENO);
    for (int fd = 3; fd < 1024; ++fd)
        if (fd != s.keepFd && fd != s.execFd) close(fd);
    if (s.execFd >= 0)
        fexecve(s.execFd, argv.data(), envp.data());
    else
        execve(argv[0], argv.data(), envp.data());
    _exit(122);
}

// The exit code, or nothing when the process was still running after `limit` (it is killed).
std::optional<int> Wait(pid_t pid, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    int status = 0;
    for (;;) {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (done < 0) return std::nullopt;
        if (std::chrono::steady_clock::now() > end) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return std::nullopt;
        }
        std::this_thread::sleep_for(10ms);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Runs to the end and returns the exit code and what it printed.
std::pair<std::optional<int>, std::string> Run(Spawn s, std::chrono::milliseconds limit) {
    int out[2];
    if (pipe(out) != 0) return {std::nullopt, ""};
    s.stdoutFd = out[1];
    const pid_t pid = Start(s);
    close(out[1]);
    std::string text;
    char buffer[512];
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        pollfd p{out[0], POLLIN, 0};
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
        const ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n <= 0) break;
        text.append(buffer, static_cast<size_t>(n));
    }
    close(out[0]);
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    return {Wait(pid, std::max(left, std::chrono::milliseconds(1000))), text};
}

// ---- files ---------------------------------------------------------------------------------

// A temporary folder that nobody may use as well (the unreadable-file cases run as nobody).
class TempDir {
  public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "katalix-launcher-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        path_ = pattern;
        fs::permissions(path_, fs::perms::all);
    }
    ~TempDir() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const fs::path& path() const { return path_; }
    fs::path Folder(const std::string& name) const {
        const fs::path folder = path_ / name;
        fs::create_directory(folder);
        fs::permissions(folder, fs::perms::all);
        return folder;
    }

  private:
    fs::path path_;
};

void CopyWithMode(const fs::path& from, const fs::path& to, fs::perms mode) {
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
    fs::permissions(to, mode);
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool WaitForFile(const fs::path& path, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!fs::exists(path)) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

std::vector<std::string> Reports(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.size() > 8 && name.compare(name.size() - 8, 8, ".started") == 0)
            names.push_back(name.substr(0, name.size() - 8));
    }
    std::sort(names.begin(), names.end());
    return names;
}

// "key=value" lines of a report; repeated keys keep their order.
std::multimap<std::string, std::string> ParseReport(const std::string& text) {
    std::multimap<std::string, std::string> values;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        const auto eq = line.find('=');
        if (eq != std::string::npos) values.emplace(line.substr(0, eq), line.substr(eq + 1));
    }
    return values;
}

// ---- a display -----------------------------------------------------------------------------

// An Xvfb of our own on a display number it picks itself.
class Xvfb {
  public:
    Xvfb() {
        int fds[2];
        if (pipe(fds) != 0) return;
        Spawn s;
        // -noreset: the box helper's xdotool connects and leaves ten times a second, and a
        // connection that comes during the reset after each of them is refused.
        s.argv = {"/usr/bin/Xvfb", "-displayfd", std::to_string(fds[1]), "-nolisten", "tcp", "-noreset",
                  "-screen",       "0",          "1024x768x24"};
        s.keepFd = fds[1];
        const int quiet = open("/dev/null", O_WRONLY);
        s.stdoutFd = quiet;
        s.stderrFd = quiet;
        pid_ = Start(s);
        close(quiet);
        close(fds[1]);
        std::string number;
        char c;
        pollfd p{fds[0], POLLIN, 0};
        while (poll(&p, 1, 15000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        if (!number.empty()) display_ = ":" + number;
    }
    ~Xvfb() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            if (!Wait(pid_, 5s)) kill(pid_, SIGKILL);
        }
    }
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;

    const std::string& display() const { return display_; }

  private:
    pid_t pid_ = -1;
    std::string display_;
};

// Waits for the box, saves its picture when asked to, closes it; returns how many were seen.
// `launcher` is watched: once it has ended, no box can come any more.
std::optional<int> CloseBox(const std::string& display, pid_t launcher, const std::string& picture) {
    Spawn s;
    s.argv = {"/bin/bash", KATALIX_BOX_HELPER, display, kTitle, std::to_string(launcher)};
    if (!picture.empty()) s.argv.push_back(picture);
    auto [code, out] = Run(s, 120s);
    if (!code) return std::nullopt;
    return std::atoi(out.c_str());
}

std::string PicturePath(const char* name) {
    const char* dir = std::getenv("KATALIX_SCREENSHOT_DIR");
    return dir && *dir ? (fs::path(dir) / name).string() : std::string();
}

// ---- the two platforms ---------------------------------------------------------------------

enum class Os { Linux, Windows };

class Platform {
  public:
    virtual ~Platform() = default;
    // Empty when the platform can run here; otherwise why not.
    virtual std::string Unavailable() = 0;
    // Whether it was asked for, so that being unavailable is a failure rather than a skip.
    virtual bool Required() const = 0;
    virtual std::string Suffix() const = 0;
    virtual fs::path Launcher() const = 0;
    virtual fs::path Fake() const = 0;
    // How the fake reports the folder `folder` as its working folder.
    virtual std::string Shown(const fs::path& folder) const = 0;
    // Starts the launcher `program`; `env` is for a native one (the display of its box).
    virtual pid_t StartLauncher(const fs::path& program, const fs::path& cwd,
                                const std::vector<std::string>& args, bool unprivileged,
                                const std::map<std::string, std::string>& env) = 0;
    // The display that the platform's boxes appear on; empty: the test brings its own.
    virtual std::string SharedDisplay() = 0;
    virtual const char* PictureName() const = 0;
};

class LinuxPlatform : public Platform {
  public:
    std::string Unavailable() override { return ""; }
    bool Required() const override { return true; }
    std::string Suffix() const override { return ""; }
    fs::path Launcher() const override { return KATALIX_LAUNCHER; }
    fs::path Fake() const override { return KATALIX_LAUNCHER_FAKE; }
    std::string Shown(const fs::path& folder) const override { return folder.string(); }
    pid_t StartLauncher(const fs::path& program, const fs::path& cwd, const std::vector<std::string>& args,
                        bool unprivileged, const std::map<std::string, std::string>& env) override {
        Spawn s;
        s.argv = {program.string()};
        s.argv.insert(s.argv.end(), args.begin(), args.end());
        s.cwd = cwd.string();
        s.unprivileged = unprivileged;
        s.env = env;
        return Start(s);
    }
    std::string SharedDisplay() override { return ""; }
    const char* PictureName() const override { return "launcher-error-linux.png"; }
};

// One wine prefix and one display for all Windows cases: a prefix takes about 10 s to create.
// When we are root, wine runs as nobody throughout (a prefix belongs to one user), so that a
// file without read rights is unreadable for it.
class WindowsPlatform : public Platform {
  public:
    std::string Unavailable() override {
        const char* build = std::getenv("KATALIX_WINDOWS_BUILD");
        if (!build || !*build) return "KATALIX_WINDOWS_BUILD is not set (make test-windows)";
        build_ = build;
        required_ = true;
        if (!fs::exists(Launcher()) || !fs::exists(Fake()))
            return "no katalix1.exe and launcher_fake.exe in " + build_.string();
        if (!tried_) Prepare();
        return ready_ ? "" : failure_;
    }
    bool Required() const override { return required_; }
    std::string Suffix() const override { return ".exe"; }
    fs::path Launcher() const override { return build_ / "katalix1.exe"; }
    fs::path Fake() const override { return build_ / "launcher_fake.exe"; }
    std::string Shown(const fs::path& folder) const override {
        std::string path = "Z:" + folder.string();
        std::replace(path.begin(), path.end(), '/', '\\');
        return path;
    }
    pid_t StartLauncher(const fs::path& program, const fs::path& cwd, const std::vector<std::string>& args,
                        bool, const std::map<std::string, std::string>&) override {
        Spawn s = Wine({"/usr/bin/wine", program.string()});
        s.argv.insert(s.argv.end(), args.begin(), args.end());
        s.cwd = cwd.string();
        return Start(s);
    }
    std::string SharedDisplay() override { return xvfb_->display(); }
    const char* PictureName() const override { return "launcher-error-windows.png"; }

    void Finish() {
        if (ready_) RunWine({"/usr/bin/wineserver", "-k"}, 30s);
        ready_ = false;
        xvfb_.reset();
        if (log_ >= 0) close(log_);
        log_ = -1;
        home_.reset();
    }

  private:
    // Wine's own processes outlive the command and would hold a pipe open: they write to a file.
    Spawn Wine(std::vector<std::string> argv) const {
        Spawn s;
        s.stdoutFd = s.stderrFd = log_;
        s.argv = argv;
        s.unprivileged = true;
        const fs::path home = home_->path();
        s.env = {{"HOME", home.string()},
                 {"WINEPREFIX", (home / "prefix").string()},
                 {"WINEARCH", "win64"},
                 {"WINEDEBUG", "-all"},
                 {"WINEDLLOVERRIDES", "mscoree,mshtml,winemenubuilder.exe="},
                 {"XDG_RUNTIME_DIR", (home / "run").string()},
                 {"DISPLAY", xvfb_->display()}};
        return s;
    }

    std::optional<int> RunWine(std::vector<std::string> argv, std::chrono::milliseconds limit) {
        return Wait(Start(Wine(std::move(argv))), limit);
    }

    void Prepare() {
        tried_ = true;
        failure_ = "cannot set up wine";
        xvfb_ = std::make_unique<Xvfb>();
        if (xvfb_->display().empty()) {
            failure_ = "Xvfb did not start";
            return;
        }
        home_ = std::make_unique<TempDir>();
        log_ = open((home_->path() / "wine.log").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        fs::create_directory(home_->path() / "run");
        fs::permissions(home_->path() / "run", fs::perms::owner_all);
        if (IsRoot()) {
            fs::permissions(home_->path(), fs::perms::owner_all);
            if (chown(home_->path().c_str(), kNobody, kNobody) != 0 ||
                chown((home_->path() / "run").c_str(), kNobody, kNobody) != 0)
                return;
        }
        // Kept alive between the cases, so that each wine start is quick.
        RunWine({"/usr/bin/wineserver", "-p60"}, 30s);
        const auto code = RunWine({"/usr/bin/wine", "wineboot", "-i"}, 180s);
        if (!code || *code != 0) {
            failure_ = "wineboot failed: " + ReadFile(home_->path() / "wine.log");
            return;
        }
        ready_ = true;
    }

    fs::path build_;
    std::unique_ptr<Xvfb> xvfb_;
    std::unique_ptr<TempDir> home_;
    int log_ = -1;
    bool required_ = false;
    bool tried_ = false;
    bool ready_ = false;
    std::string failure_;
};

LinuxPlatform& Linux() {
    static LinuxPlatform platform;
    return platform;
}

WindowsPlatform& Windows() {
    static WindowsPlatform platform;
    return platform;
}

class WineCleanup : public testing::Environment {
  public:
    void TearDown() override { Windows().Finish(); }
};
[[maybe_unused]] testing::Environment* const wineCleanup = testing::AddGlobalTestEnvironment(new WineCleanup);

#define REQUIRE_PLATFORM(p)                                                                                  \
    if (const std::string why = (p).Unavailable(); !why.empty()) {                                           \
        if ((p).Required()) FAIL() << why;                                                                   \
        GTEST_SKIP() << why;                                                                                 \
    }

Platform& Of(Os os) {
    if (os == Os::Linux) return Linux();
    return Windows();
}

// ---- the cases -----------------------------------------------------------------------------

enum class Kind { Program, Folder, NotExecutable, Unreadable };

struct Entry {
    const char* name; // without the platform's suffix
    Kind kind = Kind::Program;
};

struct Case {
    const char* title;
    std::vector<Entry> files;
    const char* expected; // nullptr: the error box
    std::vector<std::string> args = {};
    bool fromElsewhere = false; // started from another working folder, as through a shortcut
    bool linuxOnly = false;
    // What the program gets: "{cwd}/NAME" is NAME in the folder the launcher was started in,
    // "{abs}PATH" the absolute PATH, both as the platform writes them.
    std::vector<std::string> passed = {};
};

const Case kCases[] = {
    {"NewestOfTwo", {{"katalix105"}, {"katalix107"}}, "katalix107"},
    {"NumberZeroAlone", {{"katalix100"}}, "katalix100"},
    {"HighestNumber", {{"katalix100"}, {"katalix199"}, {"katalix150"}}, "katalix199"},
    {"ThreeDigitsNeverFound", {{"katalix1100"}, {"katalix103"}}, "katalix103"},
    {"FolderIsNoCandidate", {{"katalix199", Kind::Folder}, {"katalix105"}}, "katalix105"},
    {"UnreadableSkipped", {{"katalix107", Kind::Unreadable}, {"katalix105"}}, "katalix105"},
    // Windows knows no execute permission.
    {"NotExecutableSkipped",
     {{"katalix107", Kind::NotExecutable}, {"katalix105"}},
     "katalix105",
     {},
     false,
     true},
    // File names are made absolute against the caller's folder, since the program runs in its
    // own; options (with the values of Qt's), addresses and absolute names pass unchanged.
    {"ArgumentsPassedOn",
     {{"katalix107"}},
     "katalix107",
     {"sbirka.dtb", "-platform", "offscreen", "--help", "dva slova.dtb", "/tmp/jinde/x.dtb",
      "file:///tmp/a.dtb", "-title=a \"b\" c\\", "--", "-pomlcka.dtb"},
     true,
     false,
     {"{cwd}/sbirka.dtb", "-platform", "offscreen", "--help", "{cwd}/dva slova.dtb", "{abs}/tmp/jinde/x.dtb",
      "file:///tmp/a.dtb", "-title=a \"b\" c\\", "--", "{cwd}/-pomlcka.dtb"}},
    // The shortcut's folder holds a newer program: it must not be the one started.
    {"OwnFolderFromElsewhere", {{"katalix105"}}, "katalix105", {}, true},
    {"EmptyFolderShowsBox", {}, nullptr},
    {"WrongNamesShowBox", {{"katalix17"}, {"katalix1100"}}, nullptr},
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.title;
}
void PrintTo(Os os, std::ostream* out) {
    *out << (os == Os::Linux ? "Linux" : "Windows");
}

class LauncherCases : public testing::TestWithParam<std::tuple<Os, Case>> {};
class LauncherRuns : public testing::TestWithParam<Os> {};

// What the native launcher needs to show its box on `display`.
std::map<std::string, std::string> BoxEnvironment(const std::string& display, const TempDir& temp) {
    const fs::path runtime = temp.path() / "runtime";
    fs::create_directory(runtime);
    fs::permissions(runtime, fs::perms::owner_all);
    return {{"DISPLAY", display},
            {"QT_QPA_PLATFORM", "xcb"},
            {"XDG_RUNTIME_DIR", runtime.string()},
            {"LSAN_OPTIONS", "print_suppressions=0:suppressions=" KATALIX_LSAN_SUPPRESSIONS}};
}

void Install(Platform& p, const fs::path& folder, const Entry& entry) {
    const fs::path path = folder / (entry.name + p.Suffix());
    switch (entry.kind) {
    case Kind::Program:
        CopyWithMode(p.Fake(), path, fs::perms(0755));
        break;
    case Kind::Folder:
        fs::create_directory(path);
        break;
    case Kind::NotExecutable:
        CopyWithMode(p.Fake(), path, fs::perms(0644));
        break;
    case Kind::Unreadable:
        // May be run, may not be read: a launcher that only asks about running it is caught.
        CopyWithMode(p.Fake(), path, fs::perms(0311));
        break;
    }
}

fs::path InstallLauncher(Platform& p, const fs::path& folder) {
    const fs::path launcher = folder / ("katalix1" + p.Suffix());
    CopyWithMode(p.Launcher(), launcher, fs::perms(0755));
    return launcher;
}

// The launcher started `name` in `folder` with `folder` as its working folder and handed it
// `passed` (see Case) for the launcher's own working folder `cwd`.
void ExpectStarted(Platform& p, const fs::path& folder, const std::string& name,
                   const std::vector<std::string>& passed, const fs::path& cwd) {
    const fs::path report = folder / (name + p.Suffix() + ".started");
    ASSERT_TRUE(WaitForFile(report, 20s)) << name << " was not started";
    const auto values = ParseReport(ReadFile(report));
    EXPECT_EQ(values.find("cwd")->second, p.Shown(folder));
    std::vector<std::string> expected;
    for (const std::string& a : passed) {
        if (a.rfind("{cwd}/", 0) == 0)
            expected.push_back(p.Shown(cwd / a.substr(6)));
        else if (a.rfind("{abs}", 0) == 0)
            expected.push_back(p.Shown(a.substr(5)));
        else
            expected.push_back(a);
    }
    EXPECT_EQ(values.find("args")->second, std::to_string(expected.size()));
    std::vector<std::string> got;
    for (auto [it, end] = values.equal_range("arg"); it != end; ++it)
        got.push_back(it->second);
    EXPECT_EQ(got, expected);
    EXPECT_EQ(Reports(folder), std::vector<std::string>{name + p.Suffix()});
}

TEST_P(LauncherCases, StartsTheNewestOrShowsTheBox) {
    const auto& [os, c] = GetParam();
    Platform& p = Of(os);
    REQUIRE_PLATFORM(p);

    TempDir temp;
    const fs::path folder = temp.Folder("program");
    const fs::path elsewhere = temp.Folder("shortcut");
    const fs::path launcher = InstallLauncher(p, folder);
    for (const Entry& entry : c.files)
        Install(p, folder, entry);
    if (c.fromElsewhere) Install(p, elsewhere, {"katalix199"});
    const bool unprivileged = std::any_of(c.files.begin(), c.files.end(),
                                          [](const Entry& e) { return e.kind == Kind::Unreadable; });

    std::unique_ptr<Xvfb> ownDisplay;
    std::map<std::string, std::string> env;
    std::string display;
    if (!c.expected) {
        display = p.SharedDisplay();
        if (display.empty()) {
            ownDisplay = std::make_unique<Xvfb>();
            display = ownDisplay->display();
            env = BoxEnvironment(display, temp);
        }
        ASSERT_FALSE(display.empty()) << "no display";
    }
    const fs::path cwd = c.fromElsewhere ? elsewhere : folder;
    const pid_t pid = p.StartLauncher(launcher, cwd, c.args, unprivileged, env);
    if (!c.expected) {
        const bool first = std::string(c.title) == "EmptyFolderShowsBox";
        EXPECT_EQ(CloseBox(display, pid, first ? PicturePath(p.PictureName()) : ""), 1);
    }
    EXPECT_EQ(Wait(pid, 30s), 0);

    if (c.expected) {
        ExpectStarted(p, folder, c.expected, c.passed, cwd);
    } else {
        std::this_thread::sleep_for(300ms);
        EXPECT_TRUE(Reports(folder).empty());
    }
    EXPECT_TRUE(Reports(elsewhere).empty());
}

// The launcher ends at once: it neither waits for the program nor takes it down with it.
TEST_P(LauncherRuns, DoesNotWaitForTheProgram) {
    const Os os = GetParam();
    Platform& p = Of(os);
    REQUIRE_PLATFORM(p);

    TempDir temp;
    const fs::path folder = temp.Folder("program");
    const fs::path launcher = InstallLauncher(p, folder);
    Install(p, folder, {"katalix107"});
    std::ofstream(folder / "hold").put('\n');

    const pid_t pid = p.StartLauncher(launcher, folder, {}, false, {});
    EXPECT_EQ(Wait(pid, 30s), 0);
    const fs::path report = folder / ("katalix107" + p.Suffix() + ".started");
    const fs::path done = folder / ("katalix107" + p.Suffix() + ".done");
    ASSERT_TRUE(WaitForFile(report, 20s));
    EXPECT_FALSE(fs::exists(done)) << "the program ended before it was released";
    if (os == Os::Linux) {
        // In a session of its own: a hang-up or a signal to the launcher's group does not reach it.
        const auto values = ParseReport(ReadFile(report));
        EXPECT_NE(values.find("session")->second, std::to_string(getsid(0)));
    }
    std::ofstream(folder / "release").put('\n');
    EXPECT_TRUE(WaitForFile(done, 20s)) << "the program did not run on after the launcher ended";
}

std::vector<Case> CasesFor(Os os) {
    std::vector<Case> cases;
    for (const Case& c : kCases)
        if (os == Os::Linux || !c.linuxOnly) cases.push_back(c);
    return cases;
}

std::string CaseName(const testing::TestParamInfo<std::tuple<Os, Case>>& info) {
    return std::get<1>(info.param).title;
}

INSTANTIATE_TEST_SUITE_P(Linux, LauncherCases,
                         testing::Combine(testing::Values(Os::Linux), testing::ValuesIn(CasesFor(Os::Linux))),
                         CaseName);
INSTANTIATE_TEST_SUITE_P(Windows, LauncherCases,
                         testing::Combine(testing::Values(Os::Windows),
                                          testing::ValuesIn(CasesFor(Os::Windows))),
                         CaseName);
INSTANTIATE_TEST_SUITE_P(Linux, LauncherRuns, testing::Values(Os::Linux));
INSTANTIATE_TEST_SUITE_P(Windows, LauncherRuns, testing::Values(Os::Windows));

// A launcher whose own folder is gone must not fall back to the current folder, where a
// stranger's katalix107 waits: it shows the box instead.
TEST(LinuxLauncher, OwnFolderGoneShowsBoxAndStartsNothing) {
    TempDir temp;
    const fs::path folder = temp.Folder("program");
    const fs::path current = temp.Folder("current");
    const fs::path launcher = InstallLauncher(Linux(), folder);
    Install(Linux(), current, {"katalix107"});
    const int fd = open(launcher.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    fs::remove_all(folder);

    Xvfb xvfb;
    ASSERT_FALSE(xvfb.display().empty());
    Spawn s;
    s.argv = {"katalix1"};
    s.cwd = current.string();
    s.execFd = fd;
    s.env = BoxEnvironment(xvfb.display(), temp);
    const pid_t pid = Start(s);
    close(fd);
    EXPECT_EQ(CloseBox(xvfb.display(), pid, ""), 1);
    EXPECT_EQ(Wait(pid, 30s), 0);
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(Reports(current).empty());
}

} // namespace
