// judge: the contest system's stand-in, and the twinroot package's main job.
//
// It validates every test with the package's validator, runs each solution
// on every test under limits in a directory of its own, asks the checker
// about every answer of a run that ended normally, feeds the results to the
// package's valuer exactly as the contest system does, and prints one table:
// a row per test, a column per solution, then each group's points and each
// solution's score. With --sweep it runs each solution for every n instead,
// on every core, and reports the failures and the slowest run.
//
// It verifies the package's own and trusted solutions. It is not a sandbox:
// a run gets resource limits and an empty directory, nothing more.

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <mutex>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

constexpr int maxN = 2323;
constexpr const char* inputName = "twinroot.in";
constexpr const char* outputName = "twinroot.out";

// The valuer's groups. The valuer alone scores; the judge knows them to
// label its rows, to show each group's points and to cross-check the total.
struct TestGroup {
    int firstTest;
    int lastTest;
    int score;
};
constexpr std::array<TestGroup, 4> testGroups{{{1, 4, 0}, {5, 5, 30}, {6, 14, 30}, {15, 29, 40}}};

// The contest system's status codes, as the valuer receives them.
enum Status { ok = 0, runTimeError = 2, timeLimit = 3, presentationError = 4, wrongAnswer = 5, checkFailed = 6, memoryLimit = 12 };

const char* statusName(Status status) {
    switch (status) {
        case ok: return "OK";
        case runTimeError: return "RE";
        case timeLimit: return "TL";
        case presentationError: return "PE";
        case wrongAnswer: return "WA";
        case checkFailed: return "CF";
        case memoryLimit: return "ML";
    }
    return "??";
}

constexpr rlim_t mebibyte = rlim_t{1} << 20;

// The limits of one solution run.
struct Limits {
    long cpuMs;
    long wallMs;
    rlim_t memoryBytes;
    bool limitAddressSpace;  // enforce memoryBytes as the address-space limit
    rlim_t fileBytes;
};

// The package's tools and the compiler are trusted; their wall-clock bound
// only keeps a broken one from hanging the judge.
constexpr long toolWallMs = 60'000, compilerWallMs = 300'000;

// Set by SIGINT, SIGTERM and SIGHUP: the judge finishes the run under way,
// which is bounded by its limits, removes its directories and stops.
std::atomic<bool> interrupted{false};
static_assert(std::atomic<bool>::is_always_lock_free);

void onInterrupt(int) { interrupted = true; }

void checkInterrupt() {
    if (interrupted) throw std::runtime_error("interrupted");
}

std::runtime_error systemError(const std::string& what) {
    return std::runtime_error(what + ": " + std::strerror(errno));
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) throw std::runtime_error("cannot write " + path.string());
}

template <class Number>
std::optional<Number> parseNumber(std::string_view text) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// A fresh directory under the system's temporary directory, removed with
// everything in it when the object goes.
struct TempDir {
    fs::path path;

    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "twinroot-judge-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw systemError("mkdtemp");
        path = pattern;
    }
    ~TempDir() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
};

// Where a process's standard streams go: a file each, or, when empty, the
// judge's own stream.
struct Streams {
    std::string in = "/dev/null";
    std::string out = "/dev/null";
    std::string err = "/dev/null";
};

// How a process ended.
struct Ending {
    bool stoppedAtWallLimit = false;
    int exitStatus = -1;  // -1 when a signal ended it
    int signal = 0;
    long cpuMs = 0;
    long peakKiB = 0;  // peak resident memory, as the kernel counts it
};

std::string describe(const Ending& ending) {
    if (ending.stoppedAtWallLimit) return "was stopped at the wall-clock limit";
    if (ending.signal != 0) {
        const char* name = sigabbrev_np(ending.signal);
        return std::string("was killed by ") + (name ? std::string("SIG") + name : "signal " + std::to_string(ending.signal));
    }
    return "ended with exit status " + std::to_string(ending.exitStatus);
}

void reap(pid_t pid, Ending& ending) {
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0)
        if (errno != EINTR) throw systemError("wait4");
    if (WIFEXITED(status)) ending.exitStatus = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) ending.signal = WTERMSIG(status);
    ending.cpuMs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000L +
                   (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000L;
    ending.peakKiB = usage.ru_maxrss;
}

// Waits for a started child to end, and kills it when it is still running
// wallMs after `start`.
Ending waitFor(pid_t pid, std::chrono::steady_clock::time_point start, long wallMs) {
    Ending ending;
    // Through syscall(): glibc 2.36 declares pidfd_open without C linkage.
    const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (pidfd < 0) {
        const std::runtime_error error = systemError("pidfd_open");
        kill(pid, SIGKILL);
        reap(pid, ending);
        throw error;
    }
    const auto deadline = start + std::chrono::milliseconds(wallMs);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        pollfd ended{pidfd, POLLIN, 0};
        const int polled = poll(&ended, 1, static_cast<int>(std::clamp<decltype(left)>(left, 0, INT_MAX)));
        if (polled > 0) break;
        if (polled == 0 && left <= 0) {
            kill(pid, SIGKILL);
            ending.stoppedAtWallLimit = true;
            break;
        }
        if (polled < 0 && errno != EINTR) {
            const std::runtime_error error = systemError("poll");
            kill(pid, SIGKILL);
            close(pidfd);
            reap(pid, ending);
            throw error;
        }
    }
    close(pidfd);
    reap(pid, ending);
    return ending;
}

// posix_spawn and its helpers return an error number instead of setting errno.
void checkSpawnCall(int error, const char* call) {
    if (error != 0) throw std::runtime_error(std::string(call) + ": " + std::strerror(error));
}

// A spawn's file actions and attributes, destroyed however the spawn goes.
struct SpawnActions {
    posix_spawn_file_actions_t value;
    SpawnActions() { checkSpawnCall(posix_spawn_file_actions_init(&value), "posix_spawn_file_actions_init"); }
    ~SpawnActions() { posix_spawn_file_actions_destroy(&value); }
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;
};

struct SpawnAttributes {
    posix_spawnattr_t value;
    SpawnAttributes() { checkSpawnCall(posix_spawnattr_init(&value), "posix_spawnattr_init"); }
    ~SpawnAttributes() { posix_spawnattr_destroy(&value); }
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;
};

// The process group a started program joins. Ctrl-C on a terminal signals
// its foreground process group: the compiler stays in the judge's and stops
// with it, the judge's other programs go in a group of their own, so that a
// run under way finishes and the judge stops after it.
enum class ProcessGroup { judge, own };

// Starts a trusted program (a package tool, the compiler, the judge's own
// run helper) with posix_spawn: the judge's memory is not copied, so a start
// costs the same however large the judge has grown. Throws when the program
// cannot start.
Ending spawn(std::vector<std::string> command, const fs::path& workDir, const Streams& streams, long wallMs,
             ProcessGroup group = ProcessGroup::own) {
    std::vector<char*> argv;
    for (std::string& word : command) argv.push_back(word.data());
    argv.push_back(nullptr);
    const std::string dir = workDir.string();
    SpawnActions actions;
    checkSpawnCall(posix_spawn_file_actions_addchdir_np(&actions.value, dir.c_str()), "posix_spawn_file_actions_addchdir_np");
    const std::array<std::pair<const std::string*, int>, 3> redirections{{{&streams.in, O_RDONLY},
                                                                         {&streams.out, O_WRONLY | O_CREAT | O_TRUNC},
                                                                         {&streams.err, O_WRONLY | O_CREAT | O_TRUNC}}};
    for (int fd = 0; fd < 3; ++fd) {
        const auto& [path, flags] = redirections[static_cast<std::size_t>(fd)];
        if (!path->empty())
            checkSpawnCall(posix_spawn_file_actions_addopen(&actions.value, fd, path->c_str(), flags, 0644),
                           "posix_spawn_file_actions_addopen");
    }
    checkSpawnCall(posix_spawn_file_actions_addclosefrom_np(&actions.value, 3), "posix_spawn_file_actions_addclosefrom_np");
    // The judge ignores SIGPIPE, and an ignored signal would stay ignored.
    SpawnAttributes attributes;
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    checkSpawnCall(posix_spawnattr_setsigdefault(&attributes.value, &defaults), "posix_spawnattr_setsigdefault");
    short flags = POSIX_SPAWN_SETSIGDEF;
    if (group == ProcessGroup::own) {
        flags |= POSIX_SPAWN_SETPGROUP;
        checkSpawnCall(posix_spawnattr_setpgroup(&attributes.value, 0), "posix_spawnattr_setpgroup");
    }
    checkSpawnCall(posix_spawnattr_setflags(&attributes.value, flags), "posix_spawnattr_setflags");
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, argv[0], &actions.value, &attributes.value, argv.data(), environ);
    if (error != 0) throw std::runtime_error("cannot start " + command[0] + ": " + std::strerror(error));
    return waitFor(pid, start, wallMs);
}

struct ResourceLimit {
    int resource;
    rlimit value;
};

// The child's side of a solution run, between fork and exec.
[[noreturn]] void startSolution(char* const* argv, const char* workDir, const std::vector<ResourceLimit>& limits,
                                int errorPipe) {
    auto redirect = [](const char* path, int flags, int fd) {
        const int opened = open(path, flags);
        return opened >= 0 && dup2(opened, fd) >= 0;
    };
    // A process group of its own, so that whatever the solution starts can be
    // killed with it.
    const bool ready = setpgid(0, 0) == 0 && chdir(workDir) == 0 && redirect("/dev/null", O_RDONLY, 0) && redirect("/dev/null", O_WRONLY, 1) &&
                       redirect("/dev/null", O_WRONLY, 2);
    // The solution gets its three standard streams and no other open file;
    // the error pipe closes itself at exec.
    if (errorPipe > 3) close_range(3, static_cast<unsigned>(errorPipe) - 1, 0);
    close_range(static_cast<unsigned>(errorPipe) + 1, ~0U, 0);
    for (const ResourceLimit& limit : limits) setrlimit(limit.resource, &limit.value);
    if (ready) execv(argv[0], argv);
    const int error = errno;
    [[maybe_unused]] const ssize_t written = write(errorPipe, &error, sizeof error);
    _exit(127);
}

// One solution run under its limits, made by the judge's run helper (below):
// fork, limits, exec, wait. Throws when the solution cannot start.
Ending runSolution(std::string program, const fs::path& workDir, const Limits& limits) {
    char* argv[] = {program.data(), nullptr};
    const std::string dir = workDir.string();
    // The kernel counts whole seconds: a run over a fractional limit goes on
    // to the next whole second and is judged by its measured time.
    const auto cpuSeconds = static_cast<rlim_t>((limits.cpuMs + 999) / 1000);
    std::vector<ResourceLimit> resourceLimits{{RLIMIT_CORE, {0, 0}},
                                              {RLIMIT_CPU, {cpuSeconds, cpuSeconds + 1}},
                                              {RLIMIT_FSIZE, {limits.fileBytes, limits.fileBytes}}};
    if (limits.limitAddressSpace) resourceLimits.push_back({RLIMIT_AS, {limits.memoryBytes, limits.memoryBytes}});

    int errorPipe[2];
    if (pipe2(errorPipe, O_CLOEXEC) != 0) throw systemError("pipe2");
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid < 0) {
        close(errorPipe[0]);
        close(errorPipe[1]);
        throw systemError("fork");
    }
    if (pid == 0) startSolution(argv, dir.c_str(), resourceLimits, errorPipe[1]);
    close(errorPipe[1]);
    int startError = 0;
    ssize_t got;
    while ((got = read(errorPipe[0], &startError, sizeof startError)) < 0 && errno == EINTR) {
    }
    close(errorPipe[0]);
    if (got > 0) {
        Ending ignored;
        reap(pid, ignored);
        throw std::runtime_error("cannot start " + program + ": " + std::strerror(startError));
    }
    const Ending ending = waitFor(pid, start, limits.wallMs);
    // Whatever is left in the solution's process group goes with it. The
    // helper, a subreaper, has adopted those orphans and waits until they are
    // gone; the group's number stays taken while it has members.
    kill(-pid, SIGKILL);
    while (waitpid(-pid, nullptr, 0) > 0 || errno == EINTR) {
    }
    return ending;
}

// The run helper is the judge itself, started as
//   judge --run-one CPU_MS WALL_MS MEMORY_BYTES LIMIT_ADDRESS_SPACE FILE_BYTES WORK_DIR PROGRAM
// and it prints how the run ended. A fresh small process forks the solution,
// so that the peak memory the kernel reports for the solution counts the
// solution's own memory and not the judge's, whose pages a forked child
// shares and whose peak an exec after vfork or posix_spawn inherits.
constexpr std::string_view runOneMode = "--run-one";

int runOne(char** argv) {
    const auto cpuMs = parseNumber<long>(argv[2]), wallMs = parseNumber<long>(argv[3]);
    const auto memoryBytes = parseNumber<rlim_t>(argv[4]), fileBytes = parseNumber<rlim_t>(argv[6]);
    if (!cpuMs || !wallMs || !memoryBytes || !fileBytes) {
        std::cerr << "judge " << runOneMode << ": bad limits\n";
        return 2;
    }
    try {
        if (prctl(PR_SET_CHILD_SUBREAPER, 1) != 0) throw systemError("prctl");
        const Ending ending =
            runSolution(argv[8], argv[7], {*cpuMs, *wallMs, *memoryBytes, std::string_view(argv[5]) == "1", *fileBytes});
        std::cout << ending.stoppedAtWallLimit << ' ' << ending.exitStatus << ' ' << ending.signal << ' ' << ending.cpuMs
                  << ' ' << ending.peakKiB << '\n';
        return 0;
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
        return 1;
    }
}

// Makes one solution run through the run helper. Its messages go to a file,
// since a process outside the terminal's foreground group may be stopped
// when it writes to the terminal.
Ending launch(const fs::path& self, const fs::path& program, const fs::path& workDir, const Limits& limits,
              const fs::path& report) {
    const fs::path errors = report.parent_path() / "helper.err";
    const Ending helper = spawn({self.string(), std::string(runOneMode), std::to_string(limits.cpuMs),
                                 std::to_string(limits.wallMs), std::to_string(limits.memoryBytes),
                                 limits.limitAddressSpace ? "1" : "0", std::to_string(limits.fileBytes), workDir.string(),
                                 program.string()},
                                workDir.parent_path(), {"/dev/null", report.string(), errors.string()},
                                limits.wallMs + toolWallMs);
    Ending ending;
    std::istringstream fields(readFile(report));
    if (helper.exitStatus != 0 || !(fields >> ending.stoppedAtWallLimit >> ending.exitStatus >> ending.signal >>
                                    ending.cpuMs >> ending.peakKiB)) {
        std::string message = readFile(errors);
        if (message.ends_with('\n')) message.pop_back();
        throw std::runtime_error(message.empty() ? "the run helper " + describe(helper) + " for " + program.string()
                                                 : message);
    }
    return ending;
}

struct Test {
    int number;
    int group;  // 1-based index into testGroups
    int n;
    fs::path input;
};

struct Solution {
    std::string name;
    fs::path program;
    std::optional<int> expectedScore;
};

struct Verdict {
    Status status = ok;
    long cpuMs = 0;
    std::string checkerReport;  // kept when the check failed
};

// A solution named on the command line, with the score it must get if one
// is given.
struct NamedSolution {
    fs::path path;
    std::optional<int> expectedScore;
};

struct Options {
    bool sweep = false;
    bool package = true;
    Limits limits{1000, 0, 256 * mebibyte, true, 64 * mebibyte};
    fs::path self;  // the judge's own program, the run helper
    fs::path data = TWINROOT_DATA;
    fs::path validator = TWINROOT_VALIDATOR;
    fs::path checker = TWINROOT_CHECKER;
    fs::path valuer = TWINROOT_VALUER;
    std::vector<NamedSolution> solutions;
};

// The judge's status for a run that it did not send to the checker, if any.
//
// Memory limit: the address-space limit makes an allocation fail, and the
// program then ends abnormally. The kernel does not say why, but it reports
// the run's peak resident memory. A container that grows by doubling holds its
// old and new buffers at once while it copies, so when the limit stops its
// growth its peak resident memory is past half the limit: an abnormal end at
// or above half the limit counts as ML. Without the address-space limit (for
// AddressSanitizer builds) a peak above the limit is ML however the run
// ended. A single request larger than the whole limit fails before it uses
// any memory and shows as RE.
//
// A run killed by SIGXFSZ tried to write past the output-file limit. Its
// output is cut off and it ended abnormally; the status codes have no
// output-limit code, so it is RE.
std::optional<Status> runStatus(const Ending& ending, const Limits& limits) {
    if (ending.stoppedAtWallLimit || ending.signal == SIGXCPU || ending.cpuMs > limits.cpuMs) return timeLimit;
    const rlim_t peak = static_cast<rlim_t>(ending.peakKiB) * 1024;
    const bool abnormal = ending.exitStatus != 0;
    if (peak > limits.memoryBytes || (abnormal && peak >= limits.memoryBytes / 2)) return memoryLimit;
    if (abnormal) return runTimeError;
    return std::nullopt;
}

// One run of a solution on one input, in a fresh directory that holds only
// the input file, then the check of its answer.
Verdict judgeRun(const Solution& solution, const fs::path& input, const Options& options) {
    const TempDir job;
    const fs::path workDir = job.path / "run";
    fs::create_directory(workDir);
    fs::copy_file(input, workDir / inputName);
    const Ending ending = launch(options.self, solution.program, workDir, options.limits, job.path / "ending");
    Verdict verdict{ok, ending.cpuMs, {}};
    if (const std::optional<Status> status = runStatus(ending, options.limits)) {
        verdict.status = *status;
        return verdict;
    }
    const fs::path output = workDir / outputName;
    // The checker treats a missing file as its own failure; here it is the
    // solution's, as in the contest system.
    if (!fs::is_regular_file(output)) {
        verdict.status = presentationError;
        return verdict;
    }
    const fs::path report = job.path / "checker.err";
    const Ending checked = spawn({options.checker.string(), input.string(), output.string()}, job.path,
                                 {"/dev/null", "/dev/null", report.string()}, toolWallMs);
    switch (checked.exitStatus) {
        case 0: verdict.status = ok; break;
        case 4: verdict.status = presentationError; break;
        case 5: verdict.status = wrongAnswer; break;
        default: {
            std::string text = readFile(report);
            text = text.substr(0, text.find('\n'));
            verdict.status = checkFailed;
            verdict.checkerReport = "checker " + describe(checked) + (text.empty() ? "" : ": " + text);
        }
    }
    return verdict;
}

// A table of left-aligned columns, two spaces apart; the first column holds
// the row's label. Cells are coloured only on a terminal.
struct Cell {
    std::string text;
    const char* colour = nullptr;
};
constexpr const char* green = "\033[32m";
constexpr const char* red = "\033[31m";

void printTable(const std::vector<std::vector<Cell>>& rows) {
    std::vector<std::size_t> widths;
    for (const auto& row : rows)
        for (std::size_t column = 0; column < row.size(); ++column) {
            if (widths.size() <= column) widths.push_back(0);
            widths[column] = std::max(widths[column], row[column].text.size());
        }
    const bool colour = isatty(STDOUT_FILENO) != 0;
    for (const auto& row : rows) {
        std::string line;
        for (std::size_t column = 0; column < row.size(); ++column) {
            if (column > 0) line += "  ";
            const Cell& cell = row[column];
            if (colour && cell.colour) line += std::string(cell.colour) + cell.text + "\033[0m";
            else line += cell.text;
            if (column + 1 < row.size()) line.append(widths[column] - cell.text.size(), ' ');
        }
        std::cout << line.substr(0, line.find_last_not_of(' ') + 1) << '\n';
    }
}

Cell verdictCell(const Verdict& verdict) {
    if (verdict.status == ok) return {"OK " + std::to_string(verdict.cpuMs) + " ms", green};
    return {statusName(verdict.status), red};
}

std::string testLabel(int test, int group, int n) {
    char label[32];
    std::snprintf(label, sizeof label, "%4d  %5d  %4d", test, group, n);
    return label;
}

std::string groupLabel(std::size_t index) {
    const TestGroup& group = testGroups[index];
    const std::string tests = group.firstTest == group.lastTest
                                  ? "test " + std::to_string(group.firstTest)
                                  : "tests " + std::to_string(group.firstTest) + "-" + std::to_string(group.lastTest);
    return "group " + std::to_string(index + 1) + " (" + tests + ")";
}

int groupPoints(const TestGroup& group, const std::vector<Verdict>& verdicts) {
    for (int test = group.firstTest; test <= group.lastTest; ++test)
        if (verdicts[static_cast<std::size_t>(test - 1)].status != ok) return 0;
    return group.score;
}

// What the valuer made of one solution's results: its score, or why there
// is none.
struct Valuation {
    std::optional<int> score;
    std::string problem;
};

// Feeds the valuer as the contest system does: the count, then
// "status score time_ms" per test in test order. The score column is 0 on
// every line, since the tests carry no points of their own.
Valuation valuate(const std::vector<Verdict>& verdicts, const fs::path& valuer, const fs::path& scratch) {
    std::string input = std::to_string(verdicts.size()) + "\n";
    for (const Verdict& verdict : verdicts)
        input += std::to_string(static_cast<int>(verdict.status)) + " 0 " + std::to_string(verdict.cpuMs) + "\n";
    writeFile(scratch / "valuer.in", input);
    const Ending ending = spawn({valuer.string()}, scratch,
                                     {(scratch / "valuer.in").string(), (scratch / "valuer.out").string(),
                                      (scratch / "valuer.err").string()},
                                toolWallMs);
    const std::string out = readFile(scratch / "valuer.out");
    const std::string err = readFile(scratch / "valuer.err");
    Valuation valuation{parseNumber<int>(out), {}};
    if (ending.exitStatus != 0) valuation.problem = "valuer " + describe(ending);
    else if (!valuation.score) valuation.problem = "valuer printed \"" + out + "\" for a score";
    else return valuation;
    valuation.score.reset();
    if (!err.empty()) valuation.problem += "; its messages:\n" + err.substr(0, err.size() - err.ends_with('\n'));
    return valuation;
}

constexpr const char* usage =
    "usage: judge [OPTION...] [SOLUTION[=SCORE]...]\n"
    "\n"
    "Validates the tests, runs the package's solver, solver_shifted and pattern_solver\n"
    "and each SOLUTION on every test, checks and scores them, and prints a table.\n"
    "A SOLUTION is an executable or a C++ source (.cpp, .cc, .cxx), which is compiled\n"
    "with g++ -O2 -std=c++17; =SCORE is the score it must get. Exit status 0 only when\n"
    "every test validated, no check failed, each package solver scored 100 and each\n"
    "SCORE matched.\n"
    "\n"
    "  --sweep               run each solution for every n from 1 to 2323 instead;\n"
    "                        exit status 0 only when every run passed\n"
    "  --no-package          leave out the package's own solvers\n"
    "  --time-limit SECONDS  CPU time of a run (default 1)\n"
    "  --wall-limit SECONDS  wall-clock time of a run (default 3 times the CPU time)\n"
    "  --memory-limit MIB    memory of a run (default 256), enforced as its address space\n"
    "  --no-address-limit    no address-space limit, for AddressSanitizer builds; a run\n"
    "                        is then held to the memory limit by its peak resident memory\n"
    "  --output-limit MIB    size of any file a run writes (default 64)\n"
    "  --data DIR            the tests 01 to 29 (default: the package's data/)\n"
    "  --validator PROGRAM, --checker PROGRAM, --valuer PROGRAM\n"
    "                        use these instead of the package's\n";

[[noreturn]] void usageError(const std::string& message) {
    std::cerr << "judge: " << message << "\n\n" << usage;
    std::exit(2);
}

long parseMilliseconds(const std::string& option, const std::string& text) {
    const std::optional<double> seconds = parseNumber<double>(text);
    if (!seconds || !(*seconds >= 0.001 && *seconds <= 3600))
        usageError(option + " takes a number of seconds from 0.001 to 3600, not \"" + text + "\"");
    return std::lround(*seconds * 1000);
}

rlim_t parseMebibytes(const std::string& option, const std::string& text) {
    const std::optional<int> value = parseNumber<int>(text);
    if (!value || *value < 1 || *value > 1 << 20)
        usageError(option + " takes a number of MiB from 1 to 1048576, not \"" + text + "\"");
    return static_cast<rlim_t>(*value) * mebibyte;
}

NamedSolution parseSolution(const std::string& argument) {
    const std::size_t equals = argument.rfind('=');
    NamedSolution solution{argument.substr(0, equals), std::nullopt};
    if (equals != std::string::npos) {
        solution.expectedScore = parseNumber<int>(std::string_view(argument).substr(equals + 1));
        if (!solution.expectedScore || *solution.expectedScore < 0 || *solution.expectedScore > 100)
            usageError("the score in \"" + argument + "\" is not a number from 0 to 100");
    }
    if (!fs::is_regular_file(solution.path)) usageError("no such file: " + solution.path.string());
    solution.path = fs::absolute(solution.path);
    return solution;
}

Options parseOptions(int argc, char** argv) {
    Options options;
    std::optional<long> wallMs;
    for (int index = 1; index < argc; ++index) {
        const std::string word = argv[index];
        auto value = [&]() -> std::string {
            if (index + 1 == argc) usageError(word + " needs a value");
            return argv[++index];
        };
        if (word == "--help") {
            std::cout << usage;
            std::exit(0);
        } else if (word == "--sweep") options.sweep = true;
        else if (word == "--no-package") options.package = false;
        else if (word == "--time-limit") options.limits.cpuMs = parseMilliseconds(word, value());
        else if (word == "--wall-limit") wallMs = parseMilliseconds(word, value());
        else if (word == "--memory-limit") options.limits.memoryBytes = parseMebibytes(word, value());
        else if (word == "--no-address-limit") options.limits.limitAddressSpace = false;
        else if (word == "--output-limit") options.limits.fileBytes = parseMebibytes(word, value());
        else if (word == "--data") options.data = value();
        else if (word == "--validator") options.validator = value();
        else if (word == "--checker") options.checker = value();
        else if (word == "--valuer") options.valuer = value();
        else if (word.starts_with("--")) usageError("unknown option " + word);
        else options.solutions.push_back(parseSolution(word));
    }
    if (!options.package && options.solutions.empty()) usageError("no solution to run");
    // A solution's file name heads its column and names it in the problems.
    std::vector<std::string> names;
    if (options.package) names = {"solver", "solver_shifted", "pattern_solver"};
    for (const NamedSolution& solution : options.solutions) {
        const std::string name = solution.path.filename().string();
        if (std::find(names.begin(), names.end(), name) != names.end())
            usageError("two solutions are named " + name + "; give them different file names");
        names.push_back(name);
    }
    options.limits.wallMs = wallMs.value_or(3 * options.limits.cpuMs);
    options.self = fs::read_symlink("/proc/self/exe");
    for (fs::path* path : {&options.data, &options.validator, &options.checker, &options.valuer}) *path = fs::absolute(*path);
    return options;
}

// The solution to run for one named on the command line; a source file is
// compiled into the scratch directory first.
Solution namedSolution(const NamedSolution& named, std::size_t index, const fs::path& scratch) {
    Solution solution{named.path.filename().string(), named.path, named.expectedScore};
    const std::string extension = named.path.extension().string();
    if (extension != ".cpp" && extension != ".cc" && extension != ".cxx") return solution;
    checkInterrupt();
    solution.program = scratch / ("solution-" + std::to_string(index));
    std::cerr << "compiling " << named.path.string() << '\n';
    const Ending compiled = spawn({"g++", "-O2", "-std=c++17", "-o", solution.program.string(), named.path.string()},
                                  scratch, {"/dev/null", "", ""}, compilerWallMs, ProcessGroup::judge);
    checkInterrupt();
    if (compiled.exitStatus != 0)
        throw std::runtime_error("cannot compile " + named.path.string() + ": g++ " + describe(compiled));
    return solution;
}

std::string twoDigits(int number) {
    return (number < 10 ? "0" : "") + std::to_string(number);
}

// Every test of the set, each accepted by the validator; the first rejection
// stops the judge with the validator's report.
std::vector<Test> loadTests(const Options& options, const fs::path& scratch) {
    std::vector<Test> tests;
    for (std::size_t group = 0; group < testGroups.size(); ++group)
        for (int number = testGroups[group].firstTest; number <= testGroups[group].lastTest; ++number) {
            checkInterrupt();
            const fs::path input = options.data / twoDigits(number);
            if (!fs::is_regular_file(input)) throw std::runtime_error("missing test " + input.string());
            const fs::path report = scratch / "validator.out";
            const Ending ending = spawn({options.validator.string()}, scratch, {input.string(), report.string(), ""}, toolWallMs);
            if (ending.exitStatus == 3) {
                std::string text = readFile(report);
                if (text.ends_with('\n')) text.pop_back();
                throw std::runtime_error("the validator rejects test " + twoDigits(number) + " (" + input.string() + "):\n" + text);
            }
            if (ending.exitStatus != 0)
                throw std::runtime_error("the validator " + describe(ending) + " on test " + twoDigits(number));
            const std::string text = readFile(input);
            const std::optional<int> n = parseNumber<int>(std::string_view(text).substr(0, text.find('\r')));
            if (!n) throw std::runtime_error("test " + input.string() + " holds no number");
            tests.push_back({number, static_cast<int>(group) + 1, *n, input});
        }
    return tests;
}

// The table of every solution on every test; returns the problems found.
std::vector<std::string> judgeTests(const Options& options, const std::vector<Solution>& solutions, const fs::path& scratch) {
    const std::vector<Test> tests = loadTests(options, scratch);
    std::vector<std::string> problems;
    std::vector<std::vector<Cell>> rows(tests.size() + 1);
    rows[0].push_back({"test  group     n"});
    for (const Test& test : tests) rows[static_cast<std::size_t>(test.number)].push_back({testLabel(test.number, test.group, test.n)});
    std::vector<std::vector<Cell>> groupRows(testGroups.size());
    for (std::size_t group = 0; group < testGroups.size(); ++group) groupRows[group].push_back({groupLabel(group)});
    std::vector<Cell> scoreRow{{"score"}}, expectedRow{{"expected"}};

    for (const Solution& solution : solutions) {
        std::vector<Verdict> verdicts;
        bool checkReported = false;
        for (const Test& test : tests) {
            checkInterrupt();
            verdicts.push_back(judgeRun(solution, test.input, options));
            const Verdict& verdict = verdicts.back();
            rows[static_cast<std::size_t>(test.number)].push_back(verdictCell(verdict));
            // One checker report per solution: a broken checker fails every test.
            if (verdict.status == checkFailed && !std::exchange(checkReported, true))
                problems.push_back(solution.name + ", test " + std::to_string(test.number) + ": " + verdict.checkerReport);
        }
        rows[0].push_back({solution.name});
        int points = 0;
        for (std::size_t group = 0; group < testGroups.size(); ++group) {
            const int groupScore = groupPoints(testGroups[group], verdicts);
            groupRows[group].push_back({std::to_string(groupScore)});
            points += groupScore;
        }
        const Valuation valuation = valuate(verdicts, options.valuer, scratch);
        const std::optional<int> score = valuation.score;
        if (!score) problems.push_back(solution.name + ": " + valuation.problem);
        else if (*score != points)
            problems.push_back(solution.name + ": the valuer's score " + std::to_string(*score) + " is not the groups' " +
                               std::to_string(points));
        else if (solution.expectedScore && *score != *solution.expectedScore)
            problems.push_back(solution.name + ": scored " + std::to_string(*score) + ", expected " +
                               std::to_string(*solution.expectedScore));
        const bool good = score && *score == points && (!solution.expectedScore || *score == *solution.expectedScore);
        scoreRow.push_back({score ? std::to_string(*score) : statusName(checkFailed), good ? green : red});
        expectedRow.push_back({solution.expectedScore ? std::to_string(*solution.expectedScore) : ""});
    }

    checkInterrupt();
    rows.push_back({});
    rows.insert(rows.end(), groupRows.begin(), groupRows.end());
    rows.push_back(scoreRow);
    rows.push_back(expectedRow);
    printTable(rows);
    return problems;
}

// Every solution for every n, on every core; returns the problems found.
std::vector<std::string> sweep(const Options& options, const std::vector<Solution>& solutions, const fs::path& scratch) {
    const fs::path inputs = scratch / "inputs";
    fs::create_directory(inputs);
    for (int n = 1; n <= maxN; ++n) writeFile(inputs / std::to_string(n), std::to_string(n) + "\r\n");

    const std::size_t total = solutions.size() * maxN;
    std::vector<Verdict> verdicts(total);
    std::atomic<std::size_t> next{0};
    std::size_t done = 0, shownPercent = 0;
    std::mutex mutex;
    std::exception_ptr failure;
    const bool progress = isatty(STDERR_FILENO) != 0;
    auto work = [&] {
        for (std::size_t job; !interrupted && (job = next++) < total;) {
            try {
                const Solution& solution = solutions[job / maxN];
                const fs::path input = inputs / std::to_string(job % maxN + 1);
                verdicts[job] = judgeRun(solution, input, options);
            } catch (...) {
                const std::lock_guard lock(mutex);
                if (!failure) failure = std::current_exception();
                next = total;
            }
            const std::lock_guard lock(mutex);
            ++done;
            // A line per percent, not per run.
            if (progress && (done == 1 || done * 100 / total != shownPercent)) {
                shownPercent = done * 100 / total;
                std::fprintf(stderr, "\rsweep: %zu of %zu runs", done, total);
            }
        }
    };
    {
        // Threads join when they go, also when starting one more fails.
        std::vector<std::jthread> workers;
        try {
            for (unsigned count = std::max(1U, std::thread::hardware_concurrency()); count > 0; --count)
                workers.emplace_back(work);
        } catch (...) {
            next = total;
            throw;
        }
    }
    if (progress) std::fprintf(stderr, "\n");
    if (failure) std::rethrow_exception(failure);
    checkInterrupt();

    constexpr std::size_t failuresShown = 10;
    std::vector<std::string> problems;
    std::vector<std::vector<Cell>> rows{{{"solution"}, {"passed"}, {"slowest run"}}};
    for (std::size_t index = 0; index < solutions.size(); ++index) {
        const Solution& solution = solutions[index];
        std::size_t passed = 0, slowest = 0;
        std::string failed;
        std::size_t failures = 0;
        bool checkReported = false;
        for (std::size_t n = 1; n <= maxN; ++n) {
            const Verdict& verdict = verdicts[index * maxN + n - 1];
            if (verdict.cpuMs > verdicts[index * maxN + slowest].cpuMs) slowest = n - 1;
            if (verdict.status == ok) {
                ++passed;
                continue;
            }
            // One checker report per solution: a broken checker fails every n.
            if (verdict.status == checkFailed && !checkReported) {
                checkReported = true;
                problems.push_back(solution.name + ", n = " + std::to_string(n) + ": " + verdict.checkerReport);
            }
            if (++failures <= failuresShown)
                failed += (failures > 1 ? ", n = " : "n = ") + std::to_string(n) + " " + statusName(verdict.status);
        }
        if (failures > failuresShown) failed += " and " + std::to_string(failures - failuresShown) + " more";
        if (failures > 0) problems.push_back(solution.name + ": " + failed);
        rows.push_back({{solution.name},
                        {std::to_string(passed) + "/" + std::to_string(maxN), failures == 0 ? green : red},
                        {"n = " + std::to_string(slowest + 1) + ", " +
                         std::to_string(verdicts[index * maxN + slowest].cpuMs) + " ms"}});
    }
    printTable(rows);
    return problems;
}

int judgeMain(int argc, char** argv) {
    const Options options = parseOptions(argc, argv);
    struct sigaction handler {};
    handler.sa_handler = onInterrupt;
    for (int number : {SIGINT, SIGTERM, SIGHUP}) sigaction(number, &handler, nullptr);
    // A closed standard output must not kill the judge before it cleans up.
    handler.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &handler, nullptr);

    const TempDir scratch;
    std::vector<Solution> solutions;
    if (options.package)
        solutions = {{"solver", TWINROOT_SOLVER, 100}, {"solver_shifted", TWINROOT_SOLVER_SHIFTED, 100},
                     {"pattern_solver", TWINROOT_PATTERN_SOLVER, 100}};
    for (const NamedSolution& named : options.solutions)
        solutions.push_back(namedSolution(named, solutions.size(), scratch.path));

    const std::vector<std::string> problems =
        options.sweep ? sweep(options, solutions, scratch.path) : judgeTests(options, solutions, scratch.path);
    if (!problems.empty()) std::cout << '\n';
    for (const std::string& problem : problems) std::cout << problem << '\n';
    std::cout.flush();
    return problems.empty() ? 0 : 1;
}

#ifndef TWINROOT_NO_MAIN
int main(int argc, char** argv) {
    if (argc == 9 && argv[1] == runOneMode) return runOne(argv);
    try {
        return judgeMain(argc, argv);
    } catch (const std::exception& error) {
        std::cout.flush();
        std::cerr << "judge: " << error.what() << '\n';
        return 1;
    }
}
#endif
