// The judge's status for a run from how it ended, before any check: the
// time, memory and output limits, rule by rule and at their edges.

#include <signal.h>

#include <gtest/gtest.h>

#include "judge/verdict.hpp"

namespace {

using namespace twinroot;

constexpr long mebibyteKiB = 1024;

struct StatusCase {
    const char* what;
    bool limitAddressSpace;
    Ending ending;  // stoppedAtWallLimit, stoppedAtCpuLimit, exitStatus, signal, cpuMs, wallMs, peakKiB
    std::optional<Status> status;
};

TEST(RunStatus, FollowsTheLimitsInOrder) {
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
        const Limits limits{1000, 3000, 256 * mebibyte, c.limitAddressSpace, 64 * mebibyte, 64};
        const std::optional<RunStatus> status = runStatus(c.ending, limits, Enforcement::perProcess);
        EXPECT_EQ(status ? std::optional<Status>(status->status) : std::nullopt, c.status) << c.what;
    }
}

}  // namespace
