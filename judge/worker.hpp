// The judge's side of a worker: one sandbox that lives as long as the judge's
// session, with a small supervisor inside (supervisor.hpp), in which every run
// of one of the judge's threads is made.
//
// The judge keeps the clock, the cgroups and the verdicts; the supervisor only
// makes rooms and reports. A run's figures come from the run's cgroup and from
// the supervisor's wait, which the run cannot reach: it sees neither the
// socket nor the judge's files.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "judge/cgroups.hpp"
#include "judge/channel.hpp"
#include "judge/process.hpp"

namespace twinroot {

// The limits of one run.
struct Limits {
    long cpuMs;
    long wallMs;
    rlim_t memoryBytes;      // the run's memory, and the stack limit of each of its processes
    bool limitAddressSpace;  // without cgroups: enforce memoryBytes as the address-space limit
    rlim_t fileBytes;        // the run's writable space, its folder, and the size of any file it writes
    int processes;           // processes and threads of the run, with cgroups
};

// Where a run's limits are enforced.
enum class Enforcement {
    cgroups,     // memory, CPU time and processes of the whole run, by cgroups
    perProcess,  // by each process's resource limits only
};

// A file put into a run's folder before it starts.
struct BoxFile {
    std::string name;
    std::string bytes;
};

// What a file taken from a run's folder after the run was; only a regular
// file has bytes.
enum class FileKind { missing, regular, link, folder, fifo, socket, device, unreadable };
std::string describe(FileKind kind);

struct TakenFile {
    FileKind kind = FileKind::missing;
    std::string bytes;
    bool cut = false;  // longer than was asked for: only the first bytes are here
};

// One run: the command (its first word a path as the run sees it: a program
// of programPath() or a system one under /usr), its environment, the files of
// its folder, and the files taken back from it, each with at most how many
// bytes; with `log`, its standard output and error go to that file of its
// folder instead of /dev/null.
struct RunRequest {
    std::vector<std::string> command;
    std::vector<std::string> environment;
    std::vector<BoxFile> files;
    std::vector<std::pair<std::string, std::uint64_t>> take;
    std::string log;
    Limits limits;
};

struct RunResult {
    Ending ending;
    std::vector<TakenFile> taken;  // as `take` asked
    std::uint64_t folderBytes = 0;  // what the run's folder held when it ended, in the sandbox
};

// The sandbox could not be made, or a run's program could not be started:
// the judge's fault or the machine's, never a verdict.
struct SandboxFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// How the judge's workers are made.
struct WorkerSettings {
    fs::path supervisor;  // the judge's own program
    bool sandboxed;       // false: runs in folders under `rooms`, unisolated
    fs::path rooms;       // the judge's scratch folder, for runs without the sandbox
    std::optional<CgroupPlaces> cgroups;
};

// The user and group ids a worker's sandbox maps: a block of unused host ids
// of its own when the judge may map one, each run one id of it; otherwise the
// judge's own id alone, shared by every run.
struct IdMap {
    uid_t hostUid;
    gid_t hostGid;
    std::uint32_t count;  // 1: the judge's own id
};
IdMap idMapFor(unsigned workerIndex, std::string_view uidMap, std::string_view gidMap, uid_t uid, gid_t gid);

class Worker {
public:
    Worker(const WorkerSettings& settings, unsigned index);  // throws SandboxFailure
    ~Worker();
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    // The path under which the worker's runs see the program at `hostPath`,
    // copied into the sandbox's /programs with the next run.
    std::string programPath(const fs::path& hostPath);

    // Makes one run under its limits and waits for it; throws SandboxFailure
    // when the run could not be made or its program not started.
    RunResult run(const RunRequest& request);

    Enforcement enforcement() const { return cgroup ? Enforcement::cgroups : Enforcement::perProcess; }
    const IdMap& ids() const { return idMap; }

private:
    void start();
    void stop();
    RunResult runOnce(const RunRequest& request);
    template <class Work>
    auto stoppingOnFailure(Work work) -> decltype(work());
    void send(const MessageWriter& message);
    std::string receive(long timeoutMs);

    WorkerSettings settings;
    unsigned index;
    IdMap idMap;
    std::unique_ptr<WorkerCgroup> cgroup;
    pid_t pid = -1;
    int socket = -1;
    std::uint32_t runs = 0;
    std::map<std::string, fs::path> programs;  // the sandbox's path of each program, and the host's
    std::set<std::string> installed;           // those copied into this sandbox since it was made
};

}  // namespace twinroot
