// TEMPORARY stand-in until the cgroup unit lands: v1 only.
#pragma once
#include <sys/resource.h>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>
namespace twinroot {
namespace fs = std::filesystem;
enum class CgroupVersion { v1, v2 };
struct CgroupPlaces { CgroupVersion version; fs::path memory, pids, cpu; };
struct CgroupSetup { std::optional<CgroupPlaces> places; std::string note; };
CgroupSetup setUpCgroups();
struct RunUsage { long cpuMs; long peakKiB; long oomKills; long memoryMax; long forkFailures; };
struct WorkerCgroup {
    WorkerCgroup(const CgroupPlaces& places, const std::string& name);
    ~WorkerCgroup();
    void prepare(rlim_t memoryBytes, int processes);
    const std::vector<int>& joinFds() const { return fds; }
    long cpuMs() const;
    void sample() {}
    RunUsage usage() const;
    bool empty() const;
    std::vector<fs::path> dirs;
    std::vector<int> fds;
    long oomBase = 0;
    long maxBase = 0;
};
}
