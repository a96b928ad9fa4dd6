// Starting the judge's trusted programs (the validator, the checker, the
// valuer, a worker's supervisor) and the few system helpers the process
// layer shares. Solutions never run this way: they run in a worker's
// sandbox (worker.hpp).
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace twinroot {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr rlim_t mebibyte = rlim_t{1} << 20;

// The package's tools are trusted; their wall-clock bound only keeps a broken
// one from hanging the judge.
constexpr long toolWallMs = 60'000;

// Set by SIGINT, SIGTERM and SIGHUP: the judge finishes the runs under way,
// which are bounded by their limits, removes its directories and stops.
extern std::atomic<bool> interrupted;
void checkInterrupt();

// The error of the last failed call, with what was being done.
std::runtime_error systemError(const std::string& what);

// How a process or a run ended.
struct Ending {
    bool stoppedAtWallLimit = false;
    bool stoppedAtCpuLimit = false;  // killed when the whole run's CPU time passed the limit
    int exitStatus = -1;             // -1 when a signal ended it
    int signal = 0;
    long cpuMs = 0;
    long wallMs = 0;
    long peakKiB = 0;         // peak memory: the cgroup's, or the process's resident peak
    long oomKills = 0;        // processes of the run that the memory cgroup's OOM killer ended
    long memoryFailures = 0;  // times the run's memory use met the cgroup limit
    long forkFailures = 0;    // forks and clones refused at the process cap
};

// "ended with exit status 3", "was killed by SIGSEGV", ...
std::string describe(const Ending& ending);

// The exit status or signal of a wait status, into `ending`.
void setStatus(int waitStatus, Ending& ending);

// Where a process's standard streams go: a file each, or, when empty, the
// judge's own stream.
struct Streams {
    std::string in = "/dev/null";
    std::string out = "/dev/null";
    std::string err = "/dev/null";
};

// Starts a trusted program with posix_spawn, in a process group of its own
// (Ctrl-C reaches the judge, which lets the runs under way finish), and
// waits for it, killing it after `wallMs`; throws when it cannot start.
Ending spawn(std::vector<std::string> command, const fs::path& workDir, const Streams& streams, long wallMs);

// Starts `program` with `argv` in a process group of its own, with an empty
// environment and exactly the descriptors of `fds` (the judge's descriptor,
// the number it gets in the program); returns its process id or throws.
pid_t startProgram(const fs::path& program, const std::vector<std::string>& argv,
                   const std::vector<std::pair<int, int>>& fds);

// The memory that an ELF executable's loaded segments take before it runs
// (code, data and zero-filled static arrays); none for a file that is not a
// 64-bit ELF executable.
std::optional<rlim_t> staticMemory(const fs::path& program);

}  // namespace twinroot
