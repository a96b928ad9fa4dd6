// TEMPORARY stand-in until the cgroup unit lands: v1 only.
#include "judge/cgroups.hpp"
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstring>
#include <sstream>
#include <stdexcept>
#include <thread>
#include "judge/files.hpp"
namespace twinroot {
namespace {
void writeControl(const fs::path& path, const std::string& text) {
    const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) throw std::runtime_error("cannot open " + path.string() + ": " + std::strerror(errno));
    const ssize_t written = write(fd, text.data(), text.size());
    close(fd);
    if (written != static_cast<ssize_t>(text.size())) throw std::runtime_error("cannot write " + path.string());
}
long keyed(const fs::path& path, std::string_view key) {
    std::istringstream lines(readFile(path));
    std::string name; long value = 0;
    while (lines >> name >> value) if (name == key) return value;
    return 0;
}
long number(const fs::path& path) {
    const std::string text = readFile(path);
    return parseNumber<long>(std::string_view(text).substr(0, text.find('\n'))).value_or(0);
}
}
CgroupSetup setUpCgroups() {
    std::istringstream lines(readFile("/proc/self/cgroup"));
    std::optional<fs::path> memory, pids, cpu;
    for (std::string line; std::getline(lines, line);) {
        const std::size_t a = line.find(':'), b = line.find(':', a + 1);
        const std::string c = line.substr(a + 1, b - a - 1);
        const fs::path p = fs::path(line.substr(b + 1)).relative_path();
        if (c == "memory") memory = "/sys/fs/cgroup/memory" / p;
        if (c == "pids") pids = "/sys/fs/cgroup/pids" / p;
        if (c == "cpuacct") cpu = "/sys/fs/cgroup/cpuacct" / p;
    }
    if (!memory || !pids || !cpu || geteuid() != 0) return {std::nullopt, "note: no cgroups"};
    return {CgroupPlaces{CgroupVersion::v1, *memory, *pids, *cpu}, ""};
}
WorkerCgroup::WorkerCgroup(const CgroupPlaces& places, const std::string& name) {
    for (const fs::path& dir : {places.memory / name, places.pids / name, places.cpu / name}) {
        if (mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST) throw std::runtime_error("cannot create " + dir.string());
        dirs.push_back(dir);
        fds.push_back(open((dir / "cgroup.procs").c_str(), O_WRONLY | O_CLOEXEC));
    }
}
WorkerCgroup::~WorkerCgroup() {
    for (int fd : fds) close(fd);
    for (const fs::path& dir : dirs)
        for (int attempt = 0; rmdir(dir.c_str()) != 0 && errno == EBUSY && attempt < 3000; ++attempt)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
}
void WorkerCgroup::prepare(rlim_t memoryBytes, int processes) {
    writeControl(dirs[0] / "memory.force_empty", "0");
    writeControl(dirs[0] / "memory.limit_in_bytes", std::to_string(memoryBytes));
    writeControl(dirs[0] / "memory.max_usage_in_bytes", "0");
    writeControl(dirs[0] / "memory.failcnt", "0");
    writeControl(dirs[1] / "pids.max", std::to_string(processes));
    writeControl(dirs[2] / "cpuacct.usage", "0");
    oomBase = keyed(dirs[0] / "memory.oom_control", "oom_kill");
    maxBase = keyed(dirs[1] / "pids.events", "max");
}
long WorkerCgroup::cpuMs() const { return number(dirs[2] / "cpuacct.usage") / 1'000'000; }
RunUsage WorkerCgroup::usage() const {
    return {cpuMs(), number(dirs[0] / "memory.max_usage_in_bytes") / 1024,
            keyed(dirs[0] / "memory.oom_control", "oom_kill") - oomBase, number(dirs[0] / "memory.failcnt"),
            keyed(dirs[1] / "pids.events", "max") - maxBase};
}
bool WorkerCgroup::empty() const { return readFile(dirs[0] / "cgroup.procs").empty() && readFile(dirs[1] / "cgroup.procs").empty(); }
}
