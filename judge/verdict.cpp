#include "judge/verdict.hpp"

#include <signal.h>

namespace twinroot {

const char* statusName(Status status) {
    switch (status) {
        case ok: return "OK";
        case compilationError: return "CE";
        case runTimeError: return "RE";
        case timeLimit: return "TL";
        case presentationError: return "PE";
        case wrongAnswer: return "WA";
        case checkFailed: return "CF";
        case memoryLimit: return "ML";
    }
    return "??";
}

std::string mebibytes(long kibibytes) { return std::to_string((kibibytes + 1023) / 1024) + " MiB"; }

namespace {

std::string limitMiB(rlim_t bytes) { return std::to_string(bytes / mebibyte) + " MiB"; }

// "killed by SIGSEGV", "exit status 3".
std::string howItEnded(const Ending& ending) {
    const std::string text = describe(ending);
    return ending.signal != 0 ? text.substr(std::string_view("was ").size()) : text.substr(std::string_view("ended with ").size());
}

}  // namespace

// Memory first when the cgroup's OOM killer ended a process of the run.
//
// Time: the wall-clock limit, the whole run's CPU time (the cgroup's, checked
// while it runs) or a measured time past the limit, or a process's CPU limit
// (SIGXCPU at the soft limit; SIGKILL at the hard one, which is past the
// limit by any measure).
//
// Memory, with cgroups: the OOM killer (above), or the run ended abnormally
// after its memory met the limit (an allocation that the kernel refused at
// the limit). Both are certain.
//
// Memory, per process: the address-space limit makes an allocation fail and
// the program ends abnormally; the kernel does not say why, but it reports
// the peak resident memory. A container that grows by doubling holds its old
// and new buffers at once while it copies, so when the limit stops its growth
// its peak is past half the limit: an abnormal end at or above half the limit
// counts as ML. Without the address-space limit (AddressSanitizer builds) a
// peak above the limit is ML however the run ended. A single request larger
// than the whole limit fails before it uses any memory and shows as RE.
//
// A run killed by SIGXFSZ tried to write past the output-file limit. Its
// output is cut off and it ended abnormally; the status codes have no
// output-limit code, so it is RE.
std::optional<RunStatus> runStatus(const Ending& ending, const Limits& limits, Enforcement enforcement) {
    const std::string peak = "peak " + mebibytes(ending.peakKiB);
    const std::string limit = limitMiB(limits.memoryBytes);
    // The OOM killer acts at once; a time limit may come later, with what is
    // left of the run waiting for its killed process.
    if (enforcement == Enforcement::cgroups && ending.oomKills > 0)
        return RunStatus{memoryLimit, "killed at the memory limit of " + limit + " (" + peak + ")"};
    const std::string cpu = std::to_string(ending.cpuMs) + " ms of CPU time";
    if (ending.stoppedAtWallLimit)
        return RunStatus{timeLimit, "stopped at the wall-clock limit of " + std::to_string(limits.wallMs) + " ms (" + cpu + ")"};
    if (ending.stoppedAtCpuLimit || ending.cpuMs > limits.cpuMs)
        return RunStatus{timeLimit, cpu + ", past the limit of " + std::to_string(limits.cpuMs) + " ms"};
    // Each process's own CPU limit is in whole seconds (the limit rounded up,
    // as the process layer sets it) and the kernel counts it on its own: its
    // SIGXCPU can come while the run's measured time is below the limit (many
    // busy threads), so the reason names that limit, not the measure.
    if (ending.signal == SIGXCPU)
        return RunStatus{timeLimit, "killed by SIGXCPU at the per-process CPU limit of " +
                                        std::to_string((limits.cpuMs + 999) / 1000) + " s; the run measured " + cpu};
    const bool abnormal = ending.exitStatus != 0;
    if (enforcement == Enforcement::cgroups) {
        if (abnormal && ending.memoryFailures > 0)
            return RunStatus{memoryLimit, howItEnded(ending) +
                                              " after its memory met the limit of " + limit + " (" + peak + ")"};
    } else {
        const rlim_t peakBytes = static_cast<rlim_t>(ending.peakKiB) * 1024;
        if (peakBytes > limits.memoryBytes) return RunStatus{memoryLimit, peak + ", past the limit of " + limit};
        if (abnormal && peakBytes >= limits.memoryBytes / 2)
            return RunStatus{memoryLimit, "ended abnormally with a " + peak + ", at least half the limit of " + limit};
    }
    if (!abnormal) return std::nullopt;
    std::string reason = howItEnded(ending);
    if (ending.signal == SIGXFSZ) reason += ": it wrote past the output limit of " + limitMiB(limits.fileBytes);
    if (ending.forkFailures > 0)
        reason += "; " + std::to_string(ending.forkFailures) + " forks refused at the process cap of " +
                  std::to_string(limits.processes);
    return RunStatus{runTimeError, reason};
}

std::optional<RunStatus> staticMemoryStatus(std::optional<rlim_t> staticBytes, const Limits& limits) {
    if (!staticBytes || *staticBytes <= limits.memoryBytes) return std::nullopt;
    return RunStatus{memoryLimit, "its static memory of " + mebibytes(static_cast<long>(*staticBytes / 1024)) +
                                      " is past the limit of " + limitMiB(limits.memoryBytes) + "; not started"};
}

int groupPoints(const TestGroup& group, const std::vector<Verdict>& verdicts) {
    for (int test = group.firstTest; test <= group.lastTest; ++test)
        if (verdicts[static_cast<std::size_t>(test - 1)].status != ok) return 0;
    return group.score;
}

}  // namespace twinroot
