#include "judge/sandbox.hpp"

#include <elf.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <climits>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include "judge/files.hpp"

namespace twinroot {

std::atomic<bool> interrupted{false};
static_assert(std::atomic<bool>::is_always_lock_free);

void checkInterrupt() {
    if (interrupted) throw std::runtime_error("interrupted");
}

std::runtime_error systemError(const std::string& what) {
    return std::runtime_error(what + ": " + std::strerror(errno));
}

namespace {

using Clock = std::chrono::steady_clock;

long millisecondsSince(Clock::time_point start) {
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

// Writes a cgroup control file with one write, as the kernel expects.
void writeControl(const fs::path& path, const std::string& text) {
    const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) throw systemError("cannot open " + path.string());
    const ssize_t written = write(fd, text.data(), text.size());
    const int error = errno;
    close(fd);
    if (written != static_cast<ssize_t>(text.size())) {
        errno = error;
        throw systemError("cannot write " + text + " to " + path.string());
    }
}

// The number after `key` in a file of "key value" lines, 0 when it is not
// there.
long keyedValue(const fs::path& path, std::string_view key) {
    std::istringstream lines(readFile(path));
    std::string name;
    long value = 0;
    while (lines >> name >> value)
        if (name == key) return value;
    return 0;
}

long numberIn(const fs::path& path) {
    const std::string text = readFile(path);
    return parseNumber<long>(std::string_view(text).substr(0, text.find('\n'))).value_or(0);
}

}  // namespace

std::optional<CgroupPlaces> findCgroups(std::string_view procSelfCgroup, const fs::path& mountRoot) {
    // Each line is "ID:CONTROLLERS:PATH"; the v2 tree's line is "0::PATH".
    std::optional<fs::path> memory, pids, cpuacct, unified;
    std::istringstream lines{std::string(procSelfCgroup)};
    for (std::string line; std::getline(lines, line);) {
        const std::size_t first = line.find(':'), second = line.find(':', first + 1);
        if (first == std::string::npos || second == std::string::npos) continue;
        const std::string controllers = line.substr(first + 1, second - first - 1);
        const fs::path path = fs::path(line.substr(second + 1)).relative_path();
        if (controllers.empty()) {
            unified = mountRoot / "unified" / path;
            continue;
        }
        std::istringstream names(controllers);
        for (std::string name; std::getline(names, name, ',');) {
            if (name == "memory") memory = mountRoot / "memory" / path;
            if (name == "pids") pids = mountRoot / "pids" / path;
            if (name == "cpuacct") cpuacct = mountRoot / "cpuacct" / path;
        }
    }
    if (!memory || !pids || !cpuacct || !unified) return std::nullopt;
    std::error_code error;
    for (const fs::path& file : {*memory / "cgroup.procs", *pids / "cgroup.procs", *cpuacct / "cpuacct.usage",
                                 *unified / "cgroup.procs"})
        if (!fs::exists(file, error)) return std::nullopt;
    return CgroupPlaces{*memory, *pids, *cpuacct, *unified};
}

namespace {

// The cgroups of one run, one in each hierarchy, created with the run's
// limits and removed when the object goes (once the run's processes are).
struct RunCgroups {
    std::vector<fs::path> dirs;  // memory, pids, cpuacct, unified: as many as are made
    fs::path memory, pids, cpuacct, unified;

    RunCgroups(const CgroupPlaces& places, const std::string& name, const Limits& limits)
        : memory(places.memory / name), pids(places.pids / name), cpuacct(places.cpuacct / name),
          unified(places.unified / name) {
        for (const fs::path& dir : {memory, pids, cpuacct, unified}) {
            if (mkdir(dir.c_str(), 0755) != 0) throw systemError("cannot create the cgroup " + dir.string());
            dirs.push_back(dir);
        }
        writeControl(memory / "memory.limit_in_bytes", std::to_string(limits.memoryBytes));
        // With swap accounting, swap counts towards the same limit.
        if (fs::exists(memory / "memory.memsw.limit_in_bytes"))
            writeControl(memory / "memory.memsw.limit_in_bytes", std::to_string(limits.memoryBytes));
        writeControl(pids / "pids.max", std::to_string(limits.processes));
        if (!fs::exists(unified / "cgroup.kill")) throw std::runtime_error("no cgroup.kill in " + unified.string());
    }
    ~RunCgroups() {
        // A cgroup stays busy for a moment after its last process is gone,
        // for seconds on a loaded machine: up to 30 s, first every
        // millisecond, then every 10.
        for (auto dir = dirs.rbegin(); dir != dirs.rend(); ++dir)
            for (int attempt = 0; rmdir(dir->c_str()) != 0 && errno == EBUSY && attempt < 3100; ++attempt)
                std::this_thread::sleep_for(std::chrono::milliseconds(attempt < 100 ? 1 : 10));
    }
    RunCgroups(const RunCgroups&) = delete;
    RunCgroups& operator=(const RunCgroups&) = delete;

    long cpuMs() const { return numberIn(cpuacct / "cpuacct.usage") / 1'000'000; }
    void kill() const { writeControl(unified / "cgroup.kill", "1"); }
    bool empty() const { return readFile(unified / "cgroup.procs").empty(); }
};

}  // namespace

std::optional<CgroupPlaces> usableCgroups() {
    try {
        const std::optional<CgroupPlaces> places = findCgroups(readFile("/proc/self/cgroup"), "/sys/fs/cgroup");
        if (!places) return std::nullopt;
        const RunCgroups trial(*places, "twinroot-trial-" + std::to_string(getpid()), {1000, 1000, mebibyte, false, mebibyte, 1});
        return places;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::string describe(const Ending& ending) {
    if (ending.stoppedAtWallLimit) return "was stopped at the wall-clock limit";
    if (ending.stoppedAtCpuLimit) return "was stopped at the CPU-time limit";
    if (ending.signal != 0) {
        const char* name = sigabbrev_np(ending.signal);
        return std::string("was killed by ") + (name ? std::string("SIG") + name : "signal " + std::to_string(ending.signal));
    }
    return "ended with exit status " + std::to_string(ending.exitStatus);
}

namespace {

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
// wallMs after it started. `check`, when given, is asked every few
// milliseconds whether to stop the child early. `started` says whether the
// program has started yet: the wall-clock limit counts from then, so that a
// sandbox slow to set up on a loaded machine does not eat into it (its setup
// is bounded by toolWallMs).
template <class Check, class Started>
Ending waitFor(pid_t pid, Clock::time_point start, long wallMs, Check check, int checkEveryMs, Started started) {
    Ending ending;
    // Through syscall(): glibc 2.36 declares pidfd_open without C linkage.
    const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (pidfd < 0) {
        const std::runtime_error error = systemError("pidfd_open");
        kill(pid, SIGKILL);
        reap(pid, ending);
        throw error;
    }
    bool running = started();
    if (running) start = Clock::now();
    auto deadline = start + std::chrono::milliseconds(running ? wallMs : toolWallMs);
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd ended{pidfd, POLLIN, 0};
        const int polled = poll(&ended, 1, static_cast<int>(std::clamp<decltype(left)>(left, 0, running ? checkEveryMs : 1)));
        if (polled > 0) break;
        if (polled == 0 && !running && started()) {
            running = true;
            start = Clock::now();
            deadline = start + std::chrono::milliseconds(wallMs);
            continue;
        }
        if (polled == 0 && left <= 0) {
            kill(pid, SIGKILL);
            ending.stoppedAtWallLimit = true;
            break;
        }
        if (polled == 0 && check()) {
            ending.stoppedAtCpuLimit = true;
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
    ending.wallMs = millisecondsSince(start);
    return ending;
}

Ending waitFor(pid_t pid, Clock::time_point start, long wallMs) {
    return waitFor(pid, start, wallMs, [] { return false; }, INT_MAX, [] { return true; });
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

// Both ends of a pipe, closed when the object goes.
struct Pipe {
    int fds[2]{-1, -1};
    Pipe() {
        if (pipe2(fds, O_CLOEXEC) != 0) throw systemError("pipe2");
    }
    ~Pipe() {
        for (int fd : fds)
            if (fd >= 0) close(fd);
    }
    void closeEnd(int end) {
        close(fds[end]);
        fds[end] = -1;
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
};

// Reads both pipes to their end; the writer is bounded by its wall limit.
void collect(int outFd, int errFd, Captured& captured) {
    std::array<std::pair<int, std::string*>, 2> sources{{{outFd, &captured.out}, {errFd, &captured.err}}};
    char buffer[4096];
    while (sources[0].first >= 0 || sources[1].first >= 0) {
        pollfd fds[2] = {{sources[0].first, POLLIN, 0}, {sources[1].first, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            throw systemError("poll");
        }
        for (std::size_t index = 0; index < 2; ++index) {
            auto& [fd, sink] = sources[index];
            if (fd < 0 || fds[index].revents == 0) continue;
            const ssize_t got = read(fd, buffer, sizeof buffer);
            if (got > 0) sink->append(buffer, static_cast<std::size_t>(got));
            else if (got == 0 || errno != EINTR) fd = -1;
        }
    }
}

}  // namespace

Ending spawn(std::vector<std::string> command, const fs::path& workDir, const Streams& streams, long wallMs,
             ProcessGroup group, Captured* captured) {
    std::vector<char*> argv;
    for (std::string& word : command) argv.push_back(word.data());
    argv.push_back(nullptr);
    const std::string dir = workDir.string();
    SpawnActions actions;
    checkSpawnCall(posix_spawn_file_actions_addchdir_np(&actions.value, dir.c_str()), "posix_spawn_file_actions_addchdir_np");
    const std::array<std::pair<const std::string*, int>, 3> redirections{{{&streams.in, O_RDONLY},
                                                                         {&streams.out, O_WRONLY | O_CREAT | O_TRUNC},
                                                                         {&streams.err, O_WRONLY | O_CREAT | O_TRUNC}}};
    std::optional<Pipe> outPipe, errPipe;
    if (captured) {
        outPipe.emplace();
        errPipe.emplace();
        checkSpawnCall(posix_spawn_file_actions_adddup2(&actions.value, outPipe->fds[1], 1), "posix_spawn_file_actions_adddup2");
        checkSpawnCall(posix_spawn_file_actions_adddup2(&actions.value, errPipe->fds[1], 2), "posix_spawn_file_actions_adddup2");
    }
    for (int fd = 0; fd < 3; ++fd) {
        const auto& [path, flags] = redirections[static_cast<std::size_t>(fd)];
        if (!path->empty() && (fd == 0 || !captured))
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
    const auto start = Clock::now();
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, argv[0], &actions.value, &attributes.value, argv.data(), environ);
    if (error != 0) throw std::runtime_error("cannot start " + command[0] + ": " + std::strerror(error));
    if (captured) {
        outPipe->closeEnd(1);
        errPipe->closeEnd(1);
        try {
            collect(outPipe->fds[0], errPipe->fds[0], *captured);
        } catch (...) {
            kill(pid, SIGKILL);
            Ending ignored;
            reap(pid, ignored);
            throw;
        }
    }
    return waitFor(pid, start, wallMs);
}

std::vector<std::string> sandboxCommand(const fs::path& bwrap, const Program& program, const fs::path& workDir,
                                        Enforcement enforcement) {
    std::vector<std::string> command{
        bwrap.string(),
        // Namespaces of its own: user, PID, network, IPC, UTS, mount and
        // cgroup; an unprivileged user inside, no capabilities, its own
        // session (no terminal to push input into), gone with its parent.
        "--unshare-user", "--unshare-pid", "--unshare-net", "--unshare-ipc", "--unshare-uts", "--unshare-cgroup-try",
        "--uid", "65534", "--gid", "65534", "--cap-drop", "ALL", "--new-session", "--die-with-parent",
        "--hostname", "twinroot",
        "--clearenv", "--setenv", "PATH", "/usr/bin:/bin", "--setenv", "LANG", "C.UTF-8",
        // A read-only system: /usr, and the links or folders at the top that
        // programs and the dynamic loader look in.
        "--ro-bind", "/usr", "/usr"};
    for (const char* top : {"/bin", "/sbin", "/lib", "/lib32", "/lib64", "/libx32"}) {
        std::error_code error;
        const fs::file_status status = fs::symlink_status(top, error);
        if (fs::is_symlink(status)) command.insert(command.end(), {"--symlink", fs::read_symlink(top).string(), top});
        else if (fs::is_directory(status)) command.insert(command.end(), {"--ro-bind", top, top});
    }
    command.insert(command.end(), {"--ro-bind-try", "/etc/ld.so.cache", "/etc/ld.so.cache",
                                   "--proc", "/proc"});
    // The devices a program may open, bound one by one: a full /dev (with
    // its own devpts) costs more to set up than the run itself.
    for (const char* device : {"/dev/null", "/dev/zero", "/dev/full", "/dev/random", "/dev/urandom"})
        command.insert(command.end(), {"--dev-bind", device, device});
    command.insert(command.end(), {
                                   "--bind", workDir.string(), "/box", "--chdir", "/box",
                                   "--ro-bind", program.path.string(), "/program",
                                   // Its last step before the program starts is to read
                                   // a byte from the helper: the byte's going marks the
                                   // program's start.
                                   "--block-fd", std::to_string(startFd)});
    if (enforcement == Enforcement::perProcess) command.push_back("--as-pid-1");
    command.push_back("--");
    if (!program.interpreter.empty()) command.push_back(program.interpreter);
    command.push_back("/program");
    return command;
}

std::vector<std::string> directCommand(const Program& program) {
    if (program.interpreter.empty()) return {program.path.string()};
    return {program.interpreter, program.path.string()};
}

namespace {

struct ResourceLimit {
    int resource;
    rlimit value;
};

// The child's side of a solution run, between fork and exec: only calls
// that are safe after fork. `joinFds` are the run's cgroup.procs files.
[[noreturn]] void startRun(char* const* argv, const char* workDir, const std::vector<ResourceLimit>& limits,
                           const std::vector<int>& joinFds, int errorPipe, int startPipe) {
    auto redirect = [](const char* path, int flags, int fd) {
        const int opened = open(path, flags);
        return opened >= 0 && dup2(opened, fd) >= 0;
    };
    bool ready = setpgid(0, 0) == 0;
    // "0" is the writing process itself.
    for (int fd : joinFds) ready = ready && write(fd, "0", 1) == 1;
    ready = ready && chdir(workDir) == 0 && redirect("/dev/null", O_RDONLY, 0) && redirect("/dev/null", O_WRONLY, 1) &&
            redirect("/dev/null", O_WRONLY, 2);
    // The run gets its three standard streams, the start pipe at startFd for
    // bubblewrap, and no other open file; the error pipe closes itself at exec.
    const int error = fcntl(errorPipe, F_DUPFD_CLOEXEC, startFd + 1);
    ready = ready && error > startFd && dup2(startPipe, startFd) == startFd;
    if (error > startFd + 1) close_range(startFd + 1, static_cast<unsigned>(error) - 1, 0);
    close_range(static_cast<unsigned>(error) + 1, ~0U, 0);
    errorPipe = error;
    for (const ResourceLimit& limit : limits) ready = ready && setrlimit(limit.resource, &limit.value) == 0;
    if (ready) execv(argv[0], argv);
    const int failure = errno;
    [[maybe_unused]] const ssize_t written = write(errorPipe, &failure, sizeof failure);
    _exit(127);
}

// One solution run under its limits, made by the run helper: cgroups, fork,
// limits, exec, wait, kill what is left. Throws when the run cannot start.
Ending runCommand(std::vector<std::string> command, const fs::path& workDir, const Limits& limits,
                  Enforcement enforcement, bool sandboxed) {
    std::vector<char*> argv;
    for (std::string& word : command) argv.push_back(word.data());
    argv.push_back(nullptr);
    const std::string dir = workDir.string();
    // The kernel counts whole seconds: a run over a fractional limit goes on
    // to the next whole second and is judged by its measured time.
    const auto cpuSeconds = static_cast<rlim_t>((limits.cpuMs + 999) / 1000);
    std::vector<ResourceLimit> resourceLimits{{RLIMIT_CORE, {0, 0}},
                                              {RLIMIT_CPU, {cpuSeconds, cpuSeconds + 1}},
                                              {RLIMIT_FSIZE, {limits.fileBytes, limits.fileBytes}},
                                              {RLIMIT_STACK, {limits.memoryBytes, limits.memoryBytes}}};
    // A cgroup's memory limit counts the memory used, not the address space
    // reserved, so that AddressSanitizer builds run under it.
    if (enforcement == Enforcement::perProcess && limits.limitAddressSpace)
        resourceLimits.push_back({RLIMIT_AS, {limits.memoryBytes, limits.memoryBytes}});

    std::optional<RunCgroups> cgroups;
    std::vector<int> joinFds;
    struct FdCloser {
        std::vector<int>& fds;
        ~FdCloser() {
            for (int fd : fds) close(fd);
        }
    } closer{joinFds};
    if (enforcement == Enforcement::cgroups) {
        const std::optional<CgroupPlaces> places = findCgroups(readFile("/proc/self/cgroup"), "/sys/fs/cgroup");
        if (!places) throw std::runtime_error("the judge's cgroups are gone");
        cgroups.emplace(*places, "twinroot-run-" + std::to_string(getpid()), limits);
        for (const fs::path& group : {cgroups->memory, cgroups->pids, cgroups->cpuacct, cgroups->unified}) {
            const int fd = open((group / "cgroup.procs").c_str(), O_WRONLY | O_CLOEXEC);
            if (fd < 0) throw systemError("cannot open " + (group / "cgroup.procs").string());
            joinFds.push_back(fd);
        }
    }

    Pipe errorPipe, startPipe;
    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid < 0) throw systemError("fork");
    if (pid == 0) startRun(argv.data(), dir.c_str(), resourceLimits, joinFds, errorPipe.fds[1], startPipe.fds[0]);
    errorPipe.closeEnd(1);
    startPipe.closeEnd(0);
    // The byte that a sandbox takes when its program starts; without one the
    // program starts at once.
    if (sandboxed && write(startPipe.fds[1], "s", 1) != 1) throw systemError("cannot write the start pipe");
    auto started = [&] {
        int waiting = 0;
        return !sandboxed || (ioctl(startPipe.fds[1], FIONREAD, &waiting) == 0 && waiting == 0);
    };
    int startError = 0;
    ssize_t got;
    while ((got = read(errorPipe.fds[0], &startError, sizeof startError)) < 0 && errno == EINTR) {
    }
    if (got > 0) {
        Ending ignored;
        reap(pid, ignored);
        throw std::runtime_error("cannot start " + command[0] + ": " + std::strerror(startError));
    }
    Ending ending;
    if (cgroups) {
        const long cpuLimitMs = limits.cpuMs;
        const RunCgroups& run = *cgroups;
        ending = waitFor(pid, start, limits.wallMs, [&] {
            if (run.cpuMs() <= cpuLimitMs) return false;
            run.kill();
            return true;
        }, 20, started);
        // Whatever is left goes, and the helper, a subreaper, reaps every
        // process of the run it adopts until it has no child left and the
        // cgroup is empty: a killed process that nobody has reaped yet no
        // longer shows in cgroup.procs, but it keeps the cgroup from being
        // removed.
        run.kill();
        const auto giveUp = Clock::now() + std::chrono::seconds(10);
        for (;;) {
            const pid_t reaped = waitpid(-1, nullptr, WNOHANG);
            if (reaped > 0) continue;
            if (reaped < 0 && errno == ECHILD && run.empty()) break;
            if (Clock::now() > giveUp) throw std::runtime_error("the run's processes do not end");
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ending.cpuMs = run.cpuMs();
        ending.peakKiB = numberIn(run.memory / "memory.max_usage_in_bytes") / 1024;
        ending.memoryFailures = numberIn(run.memory / "memory.failcnt");
        ending.oomKills = keyedValue(run.memory / "memory.oom_control", "oom_kill");
        ending.forkFailures = keyedValue(run.pids / "pids.events", "max");
    } else {
        ending = waitFor(pid, start, limits.wallMs, [] { return false; }, INT_MAX, started);
        // Whatever is left in the run's process group goes with it; the
        // helper, a subreaper, has adopted those orphans and waits until
        // they are gone. In the sandbox, the end of its PID namespace has
        // ended every process already.
        kill(-pid, SIGKILL);
        while (waitpid(-pid, nullptr, 0) > 0 || errno == EINTR) {
        }
    }
    // bubblewrap ends with the run's exit status, or 128 + N when signal N
    // ended it.
    if (sandboxed && ending.exitStatus > 128 && ending.exitStatus < 128 + NSIG) {
        ending.signal = ending.exitStatus - 128;
        ending.exitStatus = -1;
    }
    return ending;
}

}  // namespace

// The run helper is the judge itself, started as
//   judge --run-one CPU_MS WALL_MS MEMORY_BYTES ADDRESS_LIMIT FILE_BYTES PROCESSES CGROUPS SANDBOXED WORK_DIR COMMAND...
// and it prints how the run ended on its standard output, a pipe to the
// judge. A fresh small process forks the run, so that a resident peak that
// the kernel reports counts the run's memory and not the judge's, whose
// pages a forked child shares and whose peak an exec after vfork or
// posix_spawn inherits.
int runOne(int argc, char** argv) {
    constexpr int fixed = 11;
    const auto cpuMs = argc > fixed ? parseNumber<long>(argv[2]) : std::nullopt;
    const auto wallMs = argc > fixed ? parseNumber<long>(argv[3]) : std::nullopt;
    const auto memoryBytes = argc > fixed ? parseNumber<rlim_t>(argv[4]) : std::nullopt;
    const auto fileBytes = argc > fixed ? parseNumber<rlim_t>(argv[6]) : std::nullopt;
    const auto processes = argc > fixed ? parseNumber<int>(argv[7]) : std::nullopt;
    if (!cpuMs || !wallMs || !memoryBytes || !fileBytes || !processes) {
        std::cerr << "judge " << runOneMode << ": bad arguments\n";
        return 2;
    }
    try {
        // Gone with the judge, and the parent of what the run leaves behind.
        if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || prctl(PR_SET_CHILD_SUBREAPER, 1) != 0) throw systemError("prctl");
        const Limits limits{*cpuMs, *wallMs, *memoryBytes, std::string_view(argv[5]) == "1", *fileBytes, *processes};
        const Enforcement enforcement = std::string_view(argv[8]) == "cgroups" ? Enforcement::cgroups : Enforcement::perProcess;
        const bool sandboxed = std::string_view(argv[9]) == "1";
        // bubblewrap clears the run's environment, but its own process in the
        // sandbox keeps what it was started with, which a run can read in
        // /proc/1/environ.
        if (sandboxed && clearenv() != 0) throw std::runtime_error("cannot clear the environment");
        const Ending ending =
            runCommand(std::vector<std::string>(argv + fixed, argv + argc), argv[10], limits, enforcement, sandboxed);
        std::cout << ending.stoppedAtWallLimit << ' ' << ending.stoppedAtCpuLimit << ' ' << ending.exitStatus << ' '
                  << ending.signal << ' ' << ending.cpuMs << ' ' << ending.wallMs << ' ' << ending.peakKiB << ' '
                  << ending.oomKills << ' ' << ending.memoryFailures << ' ' << ending.forkFailures << '\n';
        return 0;
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
        return 1;
    }
}

Ending launch(const fs::path& self, const std::vector<std::string>& command, const fs::path& workDir,
              const Limits& limits, Enforcement enforcement, bool sandboxed) {
    std::vector<std::string> helper{self.string(),
                                    std::string(runOneMode),
                                    std::to_string(limits.cpuMs),
                                    std::to_string(limits.wallMs),
                                    std::to_string(limits.memoryBytes),
                                    limits.limitAddressSpace ? "1" : "0",
                                    std::to_string(limits.fileBytes),
                                    std::to_string(limits.processes),
                                    enforcement == Enforcement::cgroups ? "cgroups" : "per-process",
                                    sandboxed ? "1" : "0",
                                    workDir.string()};
    helper.insert(helper.end(), command.begin(), command.end());
    // The helper's output comes through pipes: a process outside the
    // terminal's foreground group may be stopped when it writes to the
    // terminal, and a run must not reach where its verdict is written.
    Captured captured;
    const Ending ran = spawn(helper, workDir.parent_path(), {}, limits.wallMs + toolWallMs, ProcessGroup::own, &captured);
    Ending ending;
    std::istringstream fields(captured.out);
    if (ran.exitStatus != 0 ||
        !(fields >> ending.stoppedAtWallLimit >> ending.stoppedAtCpuLimit >> ending.exitStatus >> ending.signal >>
          ending.cpuMs >> ending.wallMs >> ending.peakKiB >> ending.oomKills >> ending.memoryFailures >>
          ending.forkFailures)) {
        std::string message = captured.err;
        if (message.ends_with('\n')) message.pop_back();
        throw std::runtime_error(message.empty() ? "the run helper " + describe(ran) + " for " + command.back() : message);
    }
    return ending;
}

std::optional<rlim_t> staticMemory(const fs::path& program) {
    std::ifstream in(program, std::ios::binary);
    Elf64_Ehdr header{};
    if (!in.read(reinterpret_cast<char*>(&header), sizeof header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_phentsize != sizeof(Elf64_Phdr))
        return std::nullopt;
    rlim_t total = 0;
    for (unsigned index = 0; index < header.e_phnum; ++index) {
        Elf64_Phdr segment{};
        in.seekg(static_cast<std::streamoff>(header.e_phoff + index * sizeof segment));
        if (!in.read(reinterpret_cast<char*>(&segment), sizeof segment)) return std::nullopt;
        if (segment.p_type == PT_LOAD) total += segment.p_memsz;
    }
    return total;
}

}  // namespace twinroot
