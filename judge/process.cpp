/*
 * Starts programs with posix_spawn and bounds how long spawn() lets them run. spawn() sets up the
 * child's directory, streams and attributes, starts it and passes its pid to waitFor(), which
 * watches a pidfd, kills the child at the deadline and reaps it into an Ending. startProgram()
 * uses the same set-up helpers but returns the pid at once, so waiting for that child is left to
 * its caller.
 */
#include "judge/process.hpp"

#include <elf.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <string.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>

namespace twinroot {

std::atomic<bool> interrupted{false};
// A signal handler may touch only lock-free atomics, so the build stops where this type would need
// a lock.
static_assert(std::atomic<bool>::is_always_lock_free);

void checkInterrupt() {
    if (interrupted) throw std::runtime_error("interrupted");
}

// Reads errno when called, so it must come before any clean-up that could change errno; waitFor()
// keeps the returned error while it kills and reaps.
std::runtime_error systemError(const std::string& what) {
    return std::runtime_error(what + ": " + std::strerror(errno));
}

std::string describe(const Ending& ending) {
    // The limits come before the signal because a child killed at its deadline also has signal 9,
    // which would hide the cause.
    if (ending.stoppedAtWallLimit) return "was stopped at the wall-clock limit";
    if (ending.stoppedAtCpuLimit) return "was stopped at the CPU-time limit";
    if (ending.signal != 0) {
        const char* name = sigabbrev_np(ending.signal);
        return std::string("was killed by ") + (name ? std::string("SIG") + name : "signal " + std::to_string(ending.signal));
    }
    return "ended with exit status " + std::to_string(ending.exitStatus);
}

// Only the field that applies is written: wait status 0x0300 sets exitStatus to 3, status 9 sets
// signal to 9 and leaves exitStatus as it was.
void setStatus(int waitStatus, Ending& ending) {
    if (WIFEXITED(waitStatus)) ending.exitStatus = WEXITSTATUS(waitStatus);
    if (WIFSIGNALED(waitStatus)) ending.signal = WTERMSIG(waitStatus);
}

namespace {

long millisecondsSince(Clock::time_point start) {
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

// Frees the pid for reuse, so any kill() must come before this call. A signal that interrupts the
// wait only restarts it.
void reap(pid_t pid, Ending& ending) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) throw systemError("waitpid");
    setStatus(status, ending);
}

// Waits for a started child to end, and kills it when it is still running
// wallMs after `start`.
Ending waitFor(pid_t pid, Clock::time_point start, long wallMs) {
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
        // Rounded up: with 0.4 ms left poll() waits 1 ms, where rounding down would give 0 and
        // stop the child early.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd ended{pidfd, POLLIN, 0};
        // Waits in slices of at most a second. The timeout is never negative, which poll() would
        // take as forever, and at 0 it still looks once, so a child that has just ended is not
        // marked as stopped.
        const int polled = poll(&ended, 1, static_cast<int>(std::clamp<decltype(left)>(left, 0, 1000)));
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
    ending.wallMs = millisecondsSince(start);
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
    // A process group of its own, and SIGPIPE back to its default: the judge
    // ignores it, and an ignored signal would stay ignored.
    SpawnAttributes() {
        checkSpawnCall(posix_spawnattr_init(&value), "posix_spawnattr_init");
        sigset_t defaults;
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGPIPE);
        checkSpawnCall(posix_spawnattr_setsigdefault(&value, &defaults), "posix_spawnattr_setsigdefault");
        checkSpawnCall(posix_spawnattr_setpgroup(&value, 0), "posix_spawnattr_setpgroup");
        checkSpawnCall(posix_spawnattr_setflags(&value, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP),
                       "posix_spawnattr_setflags");
    }
    ~SpawnAttributes() { posix_spawnattr_destroy(&value); }
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;
};

// The pointers lead into `words`, which must stay alive and unchanged until the spawn returns; the
// closing null marks the end of the list.
std::vector<char*> argvOf(std::vector<std::string>& words) {
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    return argv;
}

}  // namespace

Ending spawn(std::vector<std::string> command, const fs::path& workDir, const Streams& streams, long wallMs) {
    std::vector<char*> argv = argvOf(command);
    const std::string dir = workDir.string();
    SpawnActions actions;
    // File actions run in the child in the order they are added: with the directory changed first,
    // relative stream paths start from workDir.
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
    const SpawnAttributes attributes;
    const auto start = Clock::now();
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, argv[0], &actions.value, &attributes.value, argv.data(), environ);
    // The error may also come from a file action: a missing input file or work directory gives "No
    // such file or directory" after the command's name.
    if (error != 0) throw std::runtime_error("cannot start " + command[0] + ": " + std::strerror(error));
    return waitFor(pid, start, wallMs);
}

pid_t startProgram(const fs::path& program, const std::vector<std::string>& argv,
                   const std::vector<std::pair<int, int>>& fds) {
    std::vector<std::string> words = argv;
    std::vector<char*> args = argvOf(words);
    SpawnActions actions;
    // Each descriptor goes first above every target, then to its place, so
    // that no move overwrites a descriptor still to be moved.
    int above = 0;
    // For the pairs {3, 4} and {4, 3}, `above` is 4: the copies go to 5 and 6, then 5 goes to 4
    // and 6 to 3. Moving 3 to 4 directly would lose the old 4.
    for (const auto& [from, to] : fds) above = std::max({above, from, to});
    for (std::size_t index = 0; index < fds.size(); ++index)
        checkSpawnCall(posix_spawn_file_actions_adddup2(&actions.value, fds[index].first, above + 1 + static_cast<int>(index)),
                       "posix_spawn_file_actions_adddup2");
    // A copy's number never equals its target, so each dup2 makes a real duplicate, without the
    // close-on-exec flag.
    for (std::size_t index = 0; index < fds.size(); ++index)
        checkSpawnCall(posix_spawn_file_actions_adddup2(&actions.value, above + 1 + static_cast<int>(index), fds[index].second),
                       "posix_spawn_file_actions_adddup2");
    // In the example closing starts at 5 and takes the temporary copies with it. With an empty
    // `fds`, -1 makes it start at 0.
    int highest = -1;
    for (const auto& fd : fds) highest = std::max(highest, fd.second);
    checkSpawnCall(posix_spawn_file_actions_addclosefrom_np(&actions.value, highest + 1), "posix_spawn_file_actions_addclosefrom_np");
    const SpawnAttributes attributes;
    char* noEnvironment[] = {nullptr};
    pid_t pid = 0;
    const int error = posix_spawn(&pid, program.c_str(), &actions.value, &attributes.value, args.data(), noEnvironment);
    if (error != 0) throw std::runtime_error("cannot start " + program.string() + ": " + std::strerror(error));
    return pid;
}

std::optional<rlim_t> staticMemory(const fs::path& program) {
    std::ifstream in(program, std::ios::binary);
    Elf64_Ehdr header{};
    // A file too short for the header fails the read. The entry size must match Elf64_Phdr because
    // the loop steps by it.
    if (!in.read(reinterpret_cast<char*>(&header), sizeof header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_phentsize != sizeof(Elf64_Phdr))
        return std::nullopt;
    rlim_t total = 0;
    for (unsigned index = 0; index < header.e_phnum; ++index) {
        Elf64_Phdr segment{};
        in.seekg(static_cast<std::streamoff>(header.e_phoff + index * sizeof segment));
        if (!in.read(reinterpret_cast<char*>(&segment), sizeof segment)) return std::nullopt;
        // The size in memory counts, not the size in the file: a zeroed array of 1,000,000
        // four-byte ints adds 4,000,000 bytes though the file holds none of them.
        if (segment.p_type == PT_LOAD) total += segment.p_memsz;
    }
    return total;
}

}  // namespace twinroot
