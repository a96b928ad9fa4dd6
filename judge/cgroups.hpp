// The judge's cgroups: where it may make them (cgroup v1 or v2, as root or in
// a subtree delegated to its user), and one reused cgroup per worker, whose
// figures are each run's own.
//
// The judge makes every cgroup in a folder of its own, twinroot-judge-PID,
// below its cgroup in each hierarchy. On cgroup v2 a cgroup that hands
// controllers to its children must hold no process itself: the judge moves
// the processes of its cgroup (itself, and whatever started it there: a
// shell, ctest) into a leaf twinroot-leaf beside its folder, which the last
// judge to end there moves back and removes. A judge started in such a leaf
// uses the leaf's parent.
//
// A run joins its worker's cgroup by writing "0" to descriptors the judge
// opened; the unit never writes cgroup.kill and never clones into a cgroup.
// On kernels before the fix, cgroup.kill on a v2 cgroup followed by
// CLONE_INTO_CGROUP into the same cgroup kills every later child, so a
// reused cgroup must not meet both; the runs end with their PID namespace.
#pragma once

#include <sys/resource.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace twinroot {

namespace fs = std::filesystem;

enum class CgroupVersion { v1, v2 };

// Where the judge makes its workers' cgroups: on v1 the cgroups in the
// memory, pids and cpuacct hierarchies (one path twice where two are mounted
// together), on v2 one folder of the unified tree, in all three fields.
struct CgroupPlaces {
    CgroupVersion version;
    fs::path memory, pids, cpu;
};

// Places, or none and the one line that says why and how to get them.
struct CgroupSetup {
    std::optional<CgroupPlaces> places;
    std::string note;
};

// Where the judge's own cgroups are, from the texts of /proc/self/cgroup and
// /proc/self/mountinfo and the files under `root` (the mount points are
// below it): cgroup v2 where the judge's cgroup there has the memory, pids
// and cpu controllers, else the v1 memory, pids and cpuacct hierarchies, else
// none. Only reads.
CgroupSetup findCgroups(std::string_view procSelfCgroup, std::string_view mountinfo, const fs::path& root);

// Called once at the judge's start: finds its cgroups, makes its folder in
// them (on v2 after moving its cgroup's processes into the leaf and enabling
// +cpu +memory +pids below it) and tries a worker's cgroup there. Undoes
// what it made when a step fails, and then has a note.
CgroupSetup setUpCgroups();

// At the judge's end, with every WorkerCgroup gone: removes the judge's
// folder, and on v2, when no other judge uses the same cgroup, moves the
// leaf's processes back and removes the leaf.
void tearDownCgroups(const CgroupPlaces& places);

// A run's figures, all since prepare().
struct RunUsage {
    long cpuMs = 0;
    long peakKiB = 0;       // without what stayed charged from earlier runs
    long oomKills = 0;      // processes the OOM killer ended
    long memoryMax = 0;     // times the run's memory met the limit
    long forkFailures = 0;  // forks and clones refused at the process cap
};

// One worker's cgroup (one per hierarchy on v1), made once and reused for
// every run of that worker.
class WorkerCgroup {
public:
    // Throws std::runtime_error naming the path and the error.
    WorkerCgroup(const CgroupPlaces& places, const std::string& name);
    // Removes it, waiting a bounded time until it is empty.
    ~WorkerCgroup();
    WorkerCgroup(const WorkerCgroup&) = delete;
    WorkerCgroup& operator=(const WorkerCgroup&) = delete;

    // Before each run, with no process in it: the run's memory limit (plus
    // what stays charged from earlier runs, after reclaiming what can be),
    // no swap, the process cap; resets the counters that can be reset and
    // takes the others as baselines.
    void prepare(rlim_t memoryBytes, int processes);
    // O_WRONLY descriptors of cgroup.procs, one per hierarchy: a process
    // writes "0" to each to join, also from inside a sandbox's namespaces.
    const std::vector<int>& joinFds() const { return joins_; }
    // The CPU time of every process of the run so far; cheap enough for
    // every 20 ms.
    long cpuMs() const;
    // Called as often as cpuMs() during a run: keeps the highest memory use
    // seen where the kernel keeps no peak that can be reset.
    void sample();
    // After the run's processes are gone.
    RunUsage usage() const;
    // No process is left in it.
    bool empty() const;

private:
    void release();  // closes the descriptors and removes the cgroups

    CgroupVersion version_;
    std::vector<fs::path> dirs_;  // each made, in the order made
    fs::path memory_, pids_, cpu_;
    std::vector<int> joins_;
    int cpuFd_ = -1;      // cpuacct.usage, or cpu.stat
    int currentFd_ = -1;  // v2 memory.current
    int peakFd_ = -1;     // v2 memory.peak, when it exists
    bool peakResets_ = false;
    long charged_ = 0;  // bytes charged before the run
    long limit_ = 0;
    long cpuBase_ = 0, oomBase_ = 0, maxBase_ = 0, forkBase_ = 0, peakBase_ = 0, highest_ = 0;
};

}  // namespace twinroot
