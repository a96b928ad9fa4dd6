// The judge's status for a run from how it ended, before any check: the
// time, memory and output limits, rule by rule and at their edges.

#include <signal.h>

#include <gtest/gtest.h>

#include "judge/verdict.hpp"

namespace {

using namespace twinroot;

// Peaks are in KiB while limits are in bytes, so 256 * mebibyteKiB (262144 KiB) and 256 * mebibyte
// are the same amount of memory.
constexpr long mebibyteKiB = 1024;

struct StatusCase {
    const char* what;
    bool limitAddressSpace;
    // Filled by position, so the order of these fields in Ending must hold for the cases to mean
    // what they say; the fields left out, such as oomKills, keep their defaults.
    Ending ending;  // stoppedAtWallLimit, stoppedAtCpuLimit, exitStatus, signal, cpuMs, wallMs, peakKiB
    // Empty when the limits settle nothing and the output still has to be checked.
    std::optional<Status> status;
};

// Per process there is no count of refused allocations, so a failed end is judged by its peak:
// from half the limit on it is a memory limit, below that a run-time error. With 256 MiB the edge
// is 131072 KiB, and 131071 KiB falls on the other side.
TEST(RunStatus, FollowsTheLimitsInOrder) {
    // Where two rules fit, the earlier one wins: SIGXCPU with a peak of 250 MiB is a time limit.
    // The wall-clock case has wallMs 10, far below 3000, so the stop flag decides there and not
    // the measured time.
    const StatusCase cases[] = {
        {"a normal end goes to the checker", true, {false, false, 0, 0, 5, 10, 2 * mebibyteKiB}, std::nullopt},
        {"CPU time at the limit", true, {false, false, 0, 0, 1000, 10, 2 * mebibyteKiB}, std::nullopt},
        {"CPU time past the limit, ended normally", true, {false, false, 0, 0, 1001, 10, 2 * mebibyteKiB}, timeLimit},
        {"SIGXCPU at the soft CPU limit", true, {false, false, -1, SIGXCPU, 1000, 10, 2 * mebibyteKiB}, timeLimit},
        {"SIGKILL at the hard CPU limit", true, {false, false, -1, SIGKILL, 2000, 10, 2 * mebibyteKiB}, timeLimit},
        {"stopped at the wall-clock limit", true, {true, false, -1, SIGKILL, 3, 10, 2 * mebibyteKiB}, timeLimit},
        {"time before memory", true, {false, false, -1, SIGXCPU, 1000, 10, 250 * mebibyteKiB}, timeLimit},
        {"abort at half the limit", true, {false, false, -1, SIGABRT, 40, 10, 128 * mebibyteKiB}, memoryLimit},
        {"abort just below half the limit", true, {false, false, -1, SIGABRT, 40, 10, 128 * mebibyteKiB - 1}, runTimeError},
        {"exit status 1 near the limit", true, {false, false, 1, 0, 40, 10, 250 * mebibyteKiB}, memoryLimit},
        {"SIGSEGV with little memory", true, {false, false, -1, SIGSEGV, 1, 10, 2 * mebibyteKiB}, runTimeError},
        {"exit status 3 with little memory", true, {false, false, 3, 0, 1, 10, 2 * mebibyteKiB}, runTimeError},
        {"SIGXFSZ at the output limit", true, {false, false, -1, SIGXFSZ, 30, 10, 2 * mebibyteKiB}, runTimeError},
        {"no address limit: a normal end past the limit", false, {false, false, 0, 0, 90, 10, 256 * mebibyteKiB + 1}, memoryLimit},
        {"no address limit: a normal end at the limit", false, {false, false, 0, 0, 90, 10, 256 * mebibyteKiB}, std::nullopt},
        {"no address limit: a crash at half the limit", false, {false, false, -1, SIGSEGV, 90, 10, 128 * mebibyteKiB}, memoryLimit},
    };
    for (const StatusCase& c : cases) {
        // In order: CPU ms, wall ms, memory in bytes, whether the address space is limited, output
        // in bytes, and the process cap. The two 64s are therefore 64 MiB and 64 processes.
        const Limits limits{1000, 3000, 256 * mebibyte, c.limitAddressSpace, 64 * mebibyte, 64};
        const std::optional<RunStatus> status = runStatus(c.ending, limits, Enforcement::perProcess);
        EXPECT_EQ(status ? std::optional<Status>(status->status) : std::nullopt, c.status) << c.what;
    }
}

// With cgroups the counters replace the guess from the peak. An OOM kill gives a memory limit even
// after exit status 0, while memoryFailures counts only when the run also failed: 3 of them before
// a normal end change nothing, 2 before SIGABRT do.
TEST(RunStatus, HoldsTheWholeRunWithCgroups) {
    struct CgroupCase {
        const char* what;
        Ending ending;
        std::optional<Status> status;
        // Compared as a whole, so a change of wording in runStatus must be made here too; empty
        // goes with no status.
        const char* reason;
    };
    // Leaves both stop flags at their defaults; the cases that need one set it afterwards.
    auto ending = [](int exitStatus, int signal, long cpuMs, long peakKiB, long oomKills, long memoryFailures, long forkFailures) {
        Ending result;
        result.exitStatus = exitStatus;
        result.signal = signal;
        result.cpuMs = cpuMs;
        // At most 1015 ms in these cases, well under the wall limit of 3000 ms, so wall time never
        // decides one by its length.
        result.wallMs = cpuMs + 5;
        result.peakKiB = peakKiB;
        result.oomKills = oomKills;
        result.memoryFailures = memoryFailures;
        result.forkFailures = forkFailures;
        return result;
    };
    Ending cpuStopped = ending(-1, SIGKILL, 1010, 2048, 0, 0, 0);
    cpuStopped.stoppedAtCpuLimit = true;
    // Both an OOM kill and a wall-clock stop: memory is expected to win, the reverse of the
    // per-process order, because the kill is certain evidence.
    Ending oomThenWall = ending(-1, SIGKILL, 400, 256 * mebibyteKiB, 1, 7, 0);
    oomThenWall.stoppedAtWallLimit = true;
    const CgroupCase cases[] = {
        {"a normal end near the limit goes to the checker", ending(0, 0, 5, 255 * mebibyteKiB, 0, 0, 0), std::nullopt, ""},
        {"a normal end after the limit was met and reclaimed", ending(0, 0, 5, 256 * mebibyteKiB, 0, 3, 0), std::nullopt, ""},
        {"an OOM kill, however the run ended", ending(0, 0, 90, 256 * mebibyteKiB, 1, 9, 0), memoryLimit,
         "killed at the memory limit of 256 MiB (peak 256 MiB)"},
        {"an OOM kill before the wall-clock limit", oomThenWall, memoryLimit, "killed at the memory limit of 256 MiB (peak 256 MiB)"},
        {"an abort after an allocation failed at the limit", ending(-1, SIGABRT, 30, 256 * mebibyteKiB, 0, 2, 0), memoryLimit,
         "killed by SIGABRT after its memory met the limit of 256 MiB (peak 256 MiB)"},
        {"an abort with little memory", ending(-1, SIGABRT, 30, 3 * mebibyteKiB, 0, 0, 0), runTimeError, "killed by SIGABRT"},
        {"a crash at half the limit is no ML with cgroups", ending(-1, SIGSEGV, 30, 200 * mebibyteKiB, 0, 0, 0), runTimeError,
         "killed by SIGSEGV"},
        {"stopped for the whole run's CPU time", cpuStopped, timeLimit, "1010 ms of CPU time, past the limit of 1000 ms"},
        {"SIGXCPU at a process's own limit, the run's measure below the limit", ending(-1, SIGXCPU, 959, 2048, 0, 0, 0),
         timeLimit, "killed by SIGXCPU at the per-process CPU limit of 1 s; the run measured 959 ms of CPU time"},
        {"SIGXCPU with the run's measure past the limit", ending(-1, SIGXCPU, 1010, 2048, 0, 0, 0), timeLimit,
         "1010 ms of CPU time, past the limit of 1000 ms"},
        {"forks refused at the cap", ending(1, 0, 30, 3 * mebibyteKiB, 0, 0, 12), runTimeError,
         "exit status 1; 12 forks refused at the process cap of 64"},
        {"past the output limit", ending(-1, SIGXFSZ, 30, 3 * mebibyteKiB, 0, 0, 0), runTimeError,
         "killed by SIGXFSZ: it wrote past the output limit of 64 MiB"},
    };
    const Limits limits{1000, 3000, 256 * mebibyte, false, 64 * mebibyte, 64};
    for (const CgroupCase& c : cases) {
        const std::optional<RunStatus> status = runStatus(c.ending, limits, Enforcement::cgroups);
        EXPECT_EQ(status ? std::optional<Status>(status->status) : std::nullopt, c.status) << c.what;
        EXPECT_EQ(status ? status->reason : "", c.reason) << c.what;
    }
}

// An unknown size (nullopt) and one of exactly 256 MiB both let the program start; only a size
// past the limit gives a status.
TEST(RunStatus, GivesAProgramWhoseStaticMemoryPassesTheLimitML) {
    const Limits limits{1000, 3000, 256 * mebibyte, true, 64 * mebibyte, 64};
    EXPECT_EQ(staticMemoryStatus(std::nullopt, limits), std::nullopt);
    EXPECT_EQ(staticMemoryStatus(256 * mebibyte, limits), std::nullopt);
    // The 5000 bytes over 300 MiB show that the reason rounds up to whole MiB, giving 301.
    const std::optional<RunStatus> past = staticMemoryStatus(300 * mebibyte + 5000, limits);
    ASSERT_TRUE(past.has_value());
    EXPECT_EQ(past->status, memoryLimit);
    EXPECT_EQ(past->reason, "its static memory of 301 MiB is past the limit of 256 MiB; not started");
}

}  // namespace
