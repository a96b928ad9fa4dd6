// The judge's process layer: starting trusted programs, and running a
// solution in a sandbox under limits that count its whole process tree.
//
// A solution run is made by a small helper process (the judge itself, with
// --run-one): it creates the run's cgroups, forks a child that joins them,
// takes the per-process limits and execs bubblewrap, which starts the
// solution in fresh namespaces. The helper waits, kills whatever is left,
// reads the cgroups' figures and prints how the run ended on a pipe that only
// the judge holds.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <atomic>
#include <stdexcept>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace twinroot {

namespace fs = std::filesystem;

constexpr rlim_t mebibyte = rlim_t{1} << 20;

// The package's tools and the compiler are trusted; their wall-clock bound
// only keeps a broken one from hanging the judge.
constexpr long toolWallMs = 60'000, compilerWallMs = 300'000;

// Set by SIGINT, SIGTERM and SIGHUP: the judge finishes the runs under way,
// which are bounded by their limits, removes its directories and stops.
extern std::atomic<bool> interrupted;
void checkInterrupt();

std::runtime_error systemError(const std::string& what);

// The limits of one solution run.
struct Limits {
    long cpuMs;
    long wallMs;
    rlim_t memoryBytes;      // the run's memory, and the stack limit of each of its processes
    bool limitAddressSpace;  // without cgroups: enforce memoryBytes as the address-space limit
    rlim_t fileBytes;        // the size of any file a run writes
    int processes;           // processes and threads of the run, the sandbox's own included
};

// Where a run's limits are enforced.
enum class Enforcement {
    cgroups,     // memory, CPU time and processes of the whole run, by cgroups
    perProcess,  // by each process's resource limits only
};

// The directories of the judge's own cgroups, below which each run gets
// cgroups of its own: the v1 memory, pids and cpuacct hierarchies, and the
// v2 tree (for cgroup.kill).
struct CgroupPlaces {
    fs::path memory, pids, cpuacct, unified;
};

// Where the judge's cgroups are, read from /proc/self/cgroup's text and the
// cgroup file systems under `mountRoot`; none when a hierarchy is missing.
std::optional<CgroupPlaces> findCgroups(std::string_view procSelfCgroup, const fs::path& mountRoot);

// The judge's cgroup places when runs can get cgroups of their own there
// (a trial cgroup is created and removed in each); none otherwise.
std::optional<CgroupPlaces> usableCgroups();

// How a process ended.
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

std::string describe(const Ending& ending);

// Where a process's standard streams go: a file each, or, when empty, the
// judge's own stream.
struct Streams {
    std::string in = "/dev/null";
    std::string out = "/dev/null";
    std::string err = "/dev/null";
};

// The process group a started program joins. Ctrl-C on a terminal signals
// its foreground process group: the compiler stays in the judge's and stops
// with it, the judge's other programs go in a group of their own, so that the
// runs under way finish and the judge stops after them.
enum class ProcessGroup { judge, own };

// Starts a trusted program (a package tool, the compiler) with posix_spawn
// and waits for it; throws when it cannot start. With `captured`, its
// standard output and error are collected there through pipes instead.
struct Captured {
    std::string out, err;
};
Ending spawn(std::vector<std::string> command, const fs::path& workDir, const Streams& streams, long wallMs,
             ProcessGroup group = ProcessGroup::own, Captured* captured = nullptr);

// The program a run starts, and the interpreter that reads it, if any.
struct Program {
    fs::path path;
    std::string interpreter;  // empty for an executable
};

// The descriptor on which a sandbox waits for the run helper before its
// program starts.
constexpr int startFd = 3;

// The command that starts `program` in the sandbox, with `workDir` as its
// writable working directory; the program and the interpreter are the only
// files of the judge's it sees. Without cgroups the program is the first
// process of its PID namespace: bubblewrap's own first process would hide
// the program's CPU time and peak memory from the helper's wait.
std::vector<std::string> sandboxCommand(const fs::path& bwrap, const Program& program, const fs::path& workDir,
                                        Enforcement enforcement);

// The command that starts `program` directly, without a sandbox.
std::vector<std::string> directCommand(const Program& program);

// Runs `command` as a solution run under `limits`, through the run helper
// `self`; `workDir` is the run's directory (the working directory when there
// is no sandbox). Throws when the run could not be made.
Ending launch(const fs::path& self, const std::vector<std::string>& command, const fs::path& workDir,
              const Limits& limits, Enforcement enforcement, bool sandboxed);

// The run helper's entry: judge --run-one ...
constexpr std::string_view runOneMode = "--run-one";
int runOne(int argc, char** argv);

// The memory that an ELF executable's loaded segments take before it runs
// (code, data and zero-filled static arrays); none for a file that is not a
// 64-bit ELF executable.
std::optional<rlim_t> staticMemory(const fs::path& program);

}  // namespace twinroot
