/*
 * Finds the cgroups that the judge can use, makes a folder of its own there, and gives each worker
 * a cgroup below it that limits and measures one run at a time. setUpCgroups locates the places
 * with findCgroups, makes the folder and proves it with a trial worker; if a step fails it returns
 * the reason and no places. Each run needs prepare before it and usage after it, because usage
 * subtracts the bases that prepare stored, with sample in between where the kernel's peak cannot
 * be reset. Workers must be gone before tearDownCgroups, as a cgroup with children cannot be
 * removed. Under v2, judges that share a base lock it for set-up and undo.
 */
#include "judge/cgroups.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "judge/files.hpp"

namespace twinroot {

namespace {

// One leaf serves all judges under the same base, while a judge's own folder is the prefix
// followed by its process id.
constexpr const char* leafName = "twinroot-leaf";
constexpr const char* judgePrefix = "twinroot-judge-";
// These must stay the same controllers as v2Enable turns on, or the check in missingControllers no
// longer vouches for that write.
constexpr std::string_view v2Controllers[] = {"cpu", "memory", "pids"};
constexpr const char* delegationHint =
    "; as a normal user, run the judge in a delegated scope: systemd-run --user --scope -p Delegate=yes JUDGE...";

// A caller that closes a descriptor first passes the error it saved, because close may change
// errno.
std::runtime_error failure(const std::string& what, int error = errno) {
    return std::runtime_error(what + ": " + std::strerror(error));
}

std::vector<std::string> words(std::string_view text, char separator) {
    std::vector<std::string> result;
    std::string word;
    std::istringstream in{std::string(text)};
    while (std::getline(in, word, separator))
        if (!word.empty()) result.push_back(word);
    return result;
}

bool contains(const std::vector<std::string>& list, std::string_view word) {
    return std::find(list.begin(), list.end(), word) != list.end();
}

// A mountinfo field: spaces and the like are written as \ooo.
std::string unescaped(const std::string& field) {
    std::string result;
    for (std::size_t at = 0; at < field.size(); ++at) {
        // "\040" gives 0 * 64 + 4 * 8 + 0 = 32, a space. A backslash with fewer than three
        // characters after it is kept as it stands.
        if (field[at] == '\\' && at + 3 < field.size()) {
            result += static_cast<char>((field[at + 1] - '0') * 64 + (field[at + 2] - '0') * 8 + (field[at + 3] - '0'));
            at += 3;
        } else {
            result += field[at];
        }
    }
    return result;
}

// `root` is the folder within the cgroup tree that the mount shows, and `point` is where it shows
// it.
struct Mount {
    std::string fsType;
    fs::path root, point;
    std::vector<std::string> options;  // the super block's
};

std::vector<Mount> cgroupMounts(std::string_view mountinfo) {
    std::vector<Mount> mounts;
    std::istringstream lines{std::string(mountinfo)};
    for (std::string line; std::getline(lines, line);) {
        // ID PARENT MAJOR:MINOR ROOT POINT OPTIONS [TAGS...] - TYPE SOURCE SUPER_OPTIONS
        const std::vector<std::string> fields = words(line, ' ');
        const auto dash = std::find(fields.begin(), fields.end(), "-");
        // The number of tags varies, so the root and point are counted from the left, but the type
        // and super block options from the dash. The options are dash[3], hence at least four
        // fields from the dash on.
        if (fields.size() < 5 || dash == fields.end() || fields.end() - dash < 4) continue;
        if (dash[1] != "cgroup" && dash[1] != "cgroup2") continue;
        // Unescaping comes after the split, so a space inside a path does not break its field in
        // two.
        mounts.push_back({dash[1], unescaped(fields[3]), unescaped(fields[4]), words(dash[3], ',')});
    }
    return mounts;
}

// The folder of cgroup `path` (as /proc/self/cgroup names it) under a
// mount, when the mount shows it.
std::optional<fs::path> folderIn(const Mount& mount, const fs::path& root, const std::string& path) {
    // With mount root /user, the path /user/job gives "job", below the mount point, while /other
    // gives "../other", which this mount does not show.
    const fs::path relative = fs::path(path).lexically_relative(mount.root);
    if (relative.empty() || *relative.begin() == "..") return std::nullopt;
    // relative_path drops the leading slash; appending an absolute path would discard `root`.
    const fs::path point = (root / mount.point.relative_path()).lexically_normal();
    return relative == "." ? point : point / relative;
}

// The controllers of a v2 cgroup that its children can get, of those the
// judge needs: which are missing.
std::vector<std::string> missingControllers(const fs::path& dir) {
    // A list that cannot be read stays empty, so every needed controller then counts as missing.
    std::vector<std::string> has;
    try {
        std::string text = readFile(dir / "cgroup.controllers");
        std::replace(text.begin(), text.end(), '\n', ' ');
        has = words(text, ' ');
    } catch (const std::exception&) {
    }
    std::vector<std::string> missing;
    for (std::string_view name : v2Controllers)
        if (!contains(has, name)) missing.emplace_back(name);
    return missing;
}

std::string joined(const std::vector<std::string>& list) {
    std::string result;
    for (const std::string& item : list) result += (result.empty() ? "" : ", ") + item;
    return result;
}

}  // namespace

// Prefers v2 if its cgroup offers all the needed controllers, else takes v1 if its three
// hierarchies are there. Otherwise the places are empty and the message says why. For each
// hierarchy the first mount that shows the cgroup is kept. Paths are looked up below `root`, which
// setUpCgroups gives as "/".
CgroupSetup findCgroups(std::string_view procSelfCgroup, std::string_view mountinfo, const fs::path& root) {
    const std::vector<Mount> mounts = cgroupMounts(mountinfo);
    std::optional<fs::path> unified, memory, pids, cpu;
    std::string v2Note;
    std::istringstream lines{std::string(procSelfCgroup)};
    for (std::string line; std::getline(lines, line);) {
        // ID:CONTROLLERS:PATH; the v2 tree's line is 0::PATH.
        const std::size_t first = line.find(':'), second = line.find(':', first + 1);
        if (first == std::string::npos || second == std::string::npos) continue;
        const std::vector<std::string> controllers = words(line.substr(first + 1, second - first - 1), ',');
        const std::string path = line.substr(second + 1);
        for (const Mount& mount : mounts) {
            const std::optional<fs::path> dir = folderIn(mount, root, path);
            if (!dir) continue;
            // Only the v2 line has no controllers, and only a cgroup2 mount can show its path.
            if (controllers.empty() && mount.fsType == "cgroup2" && !unified) {
                // In a leaf that another judge made, the judges share its parent.
                unified = dir->filename() == leafName ? dir->parent_path() : *dir;
            }
            // The same path may exist under several v1 mounts, so the controller must be in both
            // the line and the mount's options. Controllers mounted together, as in "cpu,cpuacct",
            // are found by either name.
            if (!controllers.empty() && mount.fsType == "cgroup") {
                if (contains(controllers, "memory") && contains(mount.options, "memory") && !memory) memory = dir;
                if (contains(controllers, "pids") && contains(mount.options, "pids") && !pids) pids = dir;
                if (contains(controllers, "cpuacct") && contains(mount.options, "cpuacct") && !cpu) cpu = dir;
            }
        }
    }
    std::error_code error;
    if (unified) {
        const std::vector<std::string> missing = missingControllers(*unified);
        if (missing.empty()) return {CgroupPlaces{CgroupVersion::v2, *unified, *unified, *unified}, ""};
        // Kept as a note and not returned yet: on a system with both versions the controllers may
        // belong to the v1 hierarchies, which are tried next.
        v2Note = "no cgroups: the judge's cgroup " + unified->string() + " lacks the " + joined(missing) +
                 " controller" + (missing.size() > 1 ? "s" : "") + " of cgroup v2";
    }
    // With an error code, exists answers false where it would otherwise throw, so an unreadable
    // folder counts as absent.
    if (memory && pids && cpu && fs::exists(*memory / "memory.limit_in_bytes", error) &&
        fs::exists(*pids / "cgroup.procs", error) && fs::exists(*cpu / "cpuacct.usage", error))
        return {CgroupPlaces{CgroupVersion::v1, *memory, *pids, *cpu}, ""};
    if (!v2Note.empty()) return {std::nullopt, v2Note + delegationHint};
    return {std::nullopt, "no cgroups: neither a cgroup v2 tree nor the cgroup v1 memory, pids and cpuacct hierarchies"};
}

namespace {

// Writes a cgroup control file with one write, as the kernel expects.
void writeControl(const fs::path& path, const std::string& text) {
    // No O_CREAT: a control file that the kernel does not offer is an error here.
    const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) throw failure("cannot open " + path.string());
    const ssize_t written = write(fd, text.data(), text.size());
    // Saved before close, which may overwrite it.
    const int error = errno;
    close(fd);
    if (written != static_cast<ssize_t>(text.size())) throw failure("cannot write " + text + " to " + path.string(), error);
}

// For writes whose failure the caller can live with or answers with another step.
bool tryControl(const fs::path& path, const std::string& text) {
    try {
        writeControl(path, text);
        return true;
    } catch (const std::runtime_error&) {
        return false;
    }
}

// Takes the first line only, as control files end in a line feed. Text that does not parse as a
// number counts as 0.
long numberIn(const std::string& text) {
    return parseNumber<long>(std::string_view(text).substr(0, text.find('\n'))).value_or(0);
}

// The number after `key` in a text of "key value" lines, 0 when it is not
// there.
long keyedValue(const std::string& text, std::string_view key) {
    std::istringstream lines(text);
    std::string name;
    long value = 0;
    // Reading stops at the first value that is not a number, so a key after it would count as 0.
    // From "max 3" and "oom_kill 1" on two lines, oom_kill gives 1.
    while (lines >> name >> value)
        if (name == key) return value;
    return 0;
}

// A control file's text read again through a descriptor kept open.
std::string readAgain(int fd) {
    // Reading at offset 0 fetches the current values without moving the descriptor's position. A
    // failed read gives an empty text, which numberIn and keyedValue turn into 0.
    char buffer[4096];
    const ssize_t got = pread(fd, buffer, sizeof buffer, 0);
    return got > 0 ? std::string(buffer, static_cast<std::size_t>(got)) : std::string();
}

// O_CLOEXEC keeps the descriptor out of programs started with exec. The caller owns it and must
// close it.
int openControl(const fs::path& path, int flags) {
    const int fd = open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) throw failure("cannot open " + path.string());
    return fd;
}

std::vector<long> processesIn(const fs::path& dir) {
    std::vector<long> pids;
    std::istringstream in(readFile(dir / "cgroup.procs"));
    for (long pid; in >> pid;) pids.push_back(pid);
    return pids;
}

// Moves every process of `from` into `to`; new children of theirs may still
// arrive, so it passes again until `from` is empty. Processes that end on
// the way are no matter.
void moveProcesses(const fs::path& from, const fs::path& to) {
    // The bound keeps a group that forks without end from holding the judge here for good.
    for (int pass = 0; pass < 100; ++pass) {
        const std::vector<long> pids = processesIn(from);
        if (pids.empty()) return;
        for (long pid : pids) {
            // The kernel takes one process id per write to cgroup.procs, so each process gets a
            // write of its own.
            const int fd = openControl(to / "cgroup.procs", O_WRONLY);
            const std::string text = std::to_string(pid);
            const bool moved = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
            const int error = errno;
            close(fd);
            if (!moved && error != ESRCH) throw failure("cannot move process " + text + " into " + to.string(), error);
        }
    }
    throw std::runtime_error("the processes of " + from.string() + " keep coming");
}

// rmdir, waiting for a cgroup that stays busy a moment after its last
// process has gone (seconds on a loaded machine): up to 30 s, first every
// millisecond, then every 10.
bool removeCgroup(const fs::path& dir) {
    for (int attempt = 0; attempt < 3100; ++attempt) {
        // A folder that is not there counts as removed, so an undo can run after a set-up that
        // never got as far as making it.
        if (rmdir(dir.c_str()) == 0 || errno == ENOENT) return true;
        // Only EBUSY can pass with time; waiting does not help against other errors.
        if (errno != EBUSY) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(attempt < 100 ? 1 : 10));
    }
    return false;
}

// Judges that share a v2 cgroup take turns to set it up and to undo it.
struct CgroupLock {
    int fd;
    explicit CgroupLock(const fs::path& dir) : fd(open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        if (fd < 0) throw failure("cannot open " + dir.string());
        // A signal may interrupt the wait, which then starts again. On any other error the
        // descriptor is closed by hand, since a constructor that throws gets no destructor call.
        while (flock(fd, LOCK_EX) != 0)
            if (errno != EINTR) {
                const int error = errno;
                close(fd);
                throw failure("cannot lock " + dir.string(), error);
            }
    }
    // Closing the descriptor gives up the lock.
    ~CgroupLock() { close(fd); }
    CgroupLock(const CgroupLock&) = delete;
    CgroupLock& operator=(const CgroupLock&) = delete;
};

const std::string v2Enable = "+cpu +memory +pids", v2Disable = "-cpu -memory -pids";

// The other judges' folders and any other cgroup below `base`, stale
// folders of judges that are gone removed first.
bool othersBelow(const fs::path& base, const fs::path& own) {
    // Call with the base locked, since it removes folders as well as looking. The result tells
    // undoV2 whether the base's controllers are still in use.
    bool others = false;
    std::error_code error;
    for (auto entry = fs::directory_iterator(base, error); !error && entry != fs::directory_iterator(); entry.increment(error)) {
        if (!entry->is_directory() || entry->path() == own || entry->path().filename() == leafName) continue;
        const std::string name = entry->path().filename();
        // The folder's name ends in its judge's process id: twinroot-judge-4711 is stale once
        // /proc/4711 is gone.
        if (name.starts_with(judgePrefix) && !fs::exists("/proc/" + name.substr(std::string_view(judgePrefix).size()))) {
            std::error_code ignored;
            // The worker cgroups go first, because rmdir refuses a cgroup that has children. The
            // control files inside do not hinder it.
            for (const auto& worker : fs::directory_iterator(entry->path(), ignored))
                if (worker.is_directory()) rmdir(worker.path().c_str());
            // A stale folder that cannot be removed still counts as another cgroup below the base.
            if (rmdir(entry->path().c_str()) == 0) continue;
        }
        others = true;
    }
    return others;
}

// The v2 undo, with the base locked.
void undoV2(const fs::path& base, const fs::path& own) {
    // Takes no lock itself, as both callers already hold it. The own folder goes first; the shared
    // parts are undone only if no other cgroup is left below the base.
    removeCgroup(own);
    const fs::path leaf = base / leafName;
    std::error_code error;
    // Without a leaf no processes were moved out of the base, so there are none to bring back.
    if (!fs::exists(leaf, error) || othersBelow(base, own)) return;
    // Must come before the move: a cgroup below the tree's root cannot take processes while it
    // hands these controllers to its children.
    if (!tryControl(base / "cgroup.subtree_control", v2Disable)) return;
    try {
        moveProcesses(leaf, base);
        removeCgroup(leaf);
    } catch (const std::exception&) {
        // The processes stay in the leaf, which stays.
    }
}

// Makes the judge's folder below `base`; the v2 steps with the base locked.
void makeFolders(const CgroupPlaces& base, const CgroupPlaces& own) {
    // All v2 places are the same folder, so the memory path stands for the three.
    if (base.version == CgroupVersion::v2) {
        const CgroupLock lock(base.memory);
        try {
            // The tree's root may hold processes and hand controllers down;
            // any other cgroup must be empty first.
            if (fs::exists(base.memory / "cgroup.type")) {
                // The kernel gives cgroup.type to every cgroup but the tree's root, which is how
                // the two cases are told apart. An existing leaf is fine: another judge may have
                // made it.
                const fs::path leaf = base.memory / leafName;
                if (mkdir(leaf.c_str(), 0755) != 0 && errno != EEXIST) throw failure("cannot make the cgroup " + leaf.string());
                moveProcesses(base.memory, leaf);
            }
            // Follows the move, since the kernel refuses to enable these controllers for children
            // while the cgroup itself holds processes.
            writeControl(base.memory / "cgroup.subtree_control", v2Enable);
            if (mkdir(own.memory.c_str(), 0755) != 0) throw failure("cannot make the cgroup " + own.memory.string());
            // Controllers are handed down one level at a time; without this the worker cgroups
            // would have no memory.max or pids.max. The judge's folder can do it because no
            // process is put in it directly.
            writeControl(own.memory / "cgroup.subtree_control", v2Enable);
        } catch (...) {
            // Runs while `lock` is still held, so no other judge sees the base half set up.
            undoV2(base.memory, own.memory);
            throw;
        }
        return;
    }
    std::vector<fs::path> made;
    for (const fs::path& dir : {own.memory, own.pids, own.cpu}) {
        // Hierarchies mounted together share one folder, which a second mkdir would reject.
        if (std::find(made.begin(), made.end(), dir) != made.end()) continue;
        if (mkdir(dir.c_str(), 0755) != 0) {
            // The error is built before the clean-up, whose rmdir calls may change errno.
            const std::runtime_error error = failure("cannot make the cgroup " + dir.string());
            for (auto at = made.rbegin(); at != made.rend(); ++at) rmdir(at->c_str());
            throw error;
        }
        made.push_back(dir);
    }
}

}  // namespace

// Does not throw for a missing or unusable cgroup: the result then has no places, and its message
// gives the reason with a hint for the version found.
CgroupSetup setUpCgroups() {
    CgroupSetup found;
    try {
        found = findCgroups(readFile("/proc/self/cgroup"), readFile("/proc/self/mountinfo"), "/");
    } catch (const std::exception& error) {
        return {std::nullopt, std::string("no cgroups: ") + error.what()};
    }
    if (!found.places) return found;
    const CgroupPlaces& base = *found.places;
    // The process id keeps the folders of running judges apart and lets othersBelow recognise
    // stale ones.
    const std::string folder = judgePrefix + std::to_string(getpid());
    const CgroupPlaces own{base.version, base.memory / folder, base.pids / folder, base.cpu / folder};
    const std::string hint = base.version == CgroupVersion::v2 ? delegationHint : "; cgroup v1 limits need root";
    try {
        makeFolders(base, own);
    } catch (const std::exception& error) {
        return {std::nullopt, std::string("no cgroups: ") + error.what() + hint};
    }
    try {
        // Making the folders does not prove that limits can be set, so one worker is made and
        // prepared with 1 MiB and one process. It is destroyed at the end of this block, also on
        // an exception, so its folder is gone before tearDownCgroups runs.
        WorkerCgroup trial(own, "trial");
        trial.prepare(rlim_t{1} << 20, 1);
    } catch (const std::exception& error) {
        tearDownCgroups(own);
        return {std::nullopt, std::string("no cgroups: ") + error.what() + hint};
    }
    return {own, ""};
}

// Takes the judge's own places, as setUpCgroups returned them, so the shared base is the parent
// folder. Errors are swallowed; what could not be removed stays.
void tearDownCgroups(const CgroupPlaces& places) {
    if (places.version == CgroupVersion::v2) {
        const fs::path base = places.memory.parent_path();
        try {
            const CgroupLock lock(base);
            undoV2(base, places.memory);
        } catch (const std::exception&) {
        }
        return;
    }
    // Where two places are one folder, the second removal finds nothing and counts as done.
    for (const fs::path& dir : {places.cpu, places.pids, places.memory}) removeCgroup(dir);
}

// `name` must be new below the judge's folder, since an existing cgroup makes mkdir fail. Either
// the whole worker is made or release undoes the part that was.
WorkerCgroup::WorkerCgroup(const CgroupPlaces& places, const std::string& name)
    : version_(places.version), memory_(places.memory / name), pids_(places.pids / name), cpu_(places.cpu / name) {
    try {
        for (const fs::path& dir : {memory_, pids_, cpu_}) {
            // Under v2 the three paths are equal and give one folder and one descriptor; under v1
            // there are up to three.
            if (std::find(dirs_.begin(), dirs_.end(), dir) != dirs_.end()) continue;
            if (mkdir(dir.c_str(), 0755) != 0) throw failure("cannot make the cgroup " + dir.string());
            // Recorded before the open, so that release removes the folder even if the open fails.
            dirs_.push_back(dir);
            joins_.push_back(openControl(dir / "cgroup.procs", O_WRONLY));
        }
        if (version_ == CgroupVersion::v1) {
            cpuFd_ = openControl(cpu_ / "cpuacct.usage", O_RDONLY);
        } else {
            cpuFd_ = openControl(cpu_ / "cpu.stat", O_RDONLY);
            currentFd_ = openControl(memory_ / "memory.current", O_RDONLY);
            // Since Linux 6.12 a write resets memory.peak, for reads through
            // the same descriptor; before, it is the cgroup's lifetime peak.
            peakFd_ = open((memory_ / "memory.peak").c_str(), O_RDWR | O_CLOEXEC);
            // Kernels without memory.peak leave the descriptor at -1; the worker then relies on
            // sample.
            if (peakFd_ < 0) peakFd_ = open((memory_ / "memory.peak").c_str(), O_RDONLY | O_CLOEXEC);
            else peakResets_ = write(peakFd_, "reset\n", 6) == 6;
        }
    } catch (...) {
        // The destructor does not run for an object whose constructor throws.
        release();
        throw;
    }
}

WorkerCgroup::~WorkerCgroup() { release(); }

// Leaves the lists empty and the descriptors at -1, so a second call does nothing. Removal waits
// for a busy cgroup, so this can take a while just after a run.
void WorkerCgroup::release() {
    for (int fd : joins_) close(fd);
    for (int fd : {cpuFd_, currentFd_, peakFd_})
        if (fd >= 0) close(fd);
    joins_.clear();
    cpuFd_ = currentFd_ = peakFd_ = -1;
    for (auto dir = dirs_.rbegin(); dir != dirs_.rend(); ++dir) removeCgroup(*dir);
    dirs_.clear();
}

// Sets the limits and takes the bases for one run. Memory still charged from earlier is added to
// the limit, so the run gets its full share: 1048576 bytes with 4096 charged gives a limit of
// 1052672.
void WorkerCgroup::prepare(rlim_t memoryBytes, int processes) {
    // Leftover processes would be charged to the next run and use up its limits.
    if (!empty()) throw std::runtime_error("the cgroup " + memory_.string() + " still holds processes");
    const auto limit = [&](long charged) { return std::to_string(memoryBytes + static_cast<rlim_t>(charged)); };
    if (version_ == CgroupVersion::v1) {
        // Reclaims what earlier runs left charged (page cache), where it can.
        tryControl(memory_ / "memory.force_empty", "0");
        // Read after the reclaim, so that only what could not be freed is added.
        charged_ = numberIn(readFile(memory_ / "memory.usage_in_bytes"));
        // The memory and swap limit may never be below the memory limit.
        const fs::path memsw = memory_ / "memory.memsw.limit_in_bytes";
        const bool swap = fs::exists(memsw);
        // When the new limit is above the old memory and swap limit, the first write fails; that
        // limit is then raised and the write repeated. When the limit falls, the first write
        // succeeds and the memory and swap limit follows below.
        if (!tryControl(memory_ / "memory.limit_in_bytes", limit(charged_))) {
            if (swap) writeControl(memsw, limit(charged_));
            writeControl(memory_ / "memory.limit_in_bytes", limit(charged_));
        }
        if (swap) writeControl(memsw, limit(charged_));
        // Restarts the peak from the present use, so usage reads this run's peak.
        writeControl(memory_ / "memory.max_usage_in_bytes", "0");
        // A charge is checked against the memory and swap limit first: a hit
        // counts in one of the two failure counters.
        writeControl(memory_ / "memory.failcnt", "0");
        if (swap) writeControl(memory_ / "memory.memsw.failcnt", "0");
        // Set back to zero, which is why cpuMs subtracts no base under v1.
        writeControl(cpu_ / "cpuacct.usage", "0");
        // This counter is not reset, so usage takes the difference.
        oomBase_ = keyedValue(readFile(memory_ / "memory.oom_control"), "oom_kill");
    } else {
        const long current = numberIn(readAgain(currentFd_));
        // Asks the kernel to free everything still charged. The write fails if less than that can
        // be freed, which does not matter here, since the rest is read next.
        if (current > 0 && fs::exists(memory_ / "memory.reclaim")) tryControl(memory_ / "memory.reclaim", std::to_string(current));
        charged_ = numberIn(readAgain(currentFd_));
        writeControl(memory_ / "memory.max", limit(charged_));
        // Without swap the run cannot get past its memory limit by having pages swapped out.
        if (fs::exists(memory_ / "memory.swap.max")) writeControl(memory_ / "memory.swap.max", "0");
        // Follows the reclaim, so that the new peak starts from the lowered charge.
        if (peakResets_ && write(peakFd_, "reset\n", 6) != 6) throw failure("cannot reset " + (memory_ / "memory.peak").string());
        peakBase_ = peakFd_ >= 0 ? numberIn(readAgain(peakFd_)) : 0;
        highest_ = 0;
        // The event counters and the CPU time run on through the cgroup's life, so each run is
        // measured against its start.
        const std::string events = readFile(memory_ / "memory.events");
        oomBase_ = keyedValue(events, "oom_kill");
        maxBase_ = keyedValue(events, "max");
        cpuBase_ = keyedValue(readAgain(cpuFd_), "usage_usec");
    }
    // The limit as written, charge included, for usage to compare peaks with.
    limit_ = static_cast<long>(memoryBytes) + charged_;
    // The kernel counts threads here as well as processes.
    writeControl(pids_ / "pids.max", std::to_string(processes));
    forkBase_ = keyedValue(readFile(pids_ / "pids.events"), "max");
}

long WorkerCgroup::cpuMs() const {
    // cpuacct.usage is in nanoseconds and usage_usec in microseconds. Under v2 a difference of
    // 1250900 gives 1250 ms, rounded down.
    if (version_ == CgroupVersion::v1) return numberIn(readAgain(cpuFd_)) / 1'000'000;
    return (keyedValue(readAgain(cpuFd_), "usage_usec") - cpuBase_) / 1000;
}

// Meant to be called repeatedly during a run: a rise and fall between two calls goes unseen. Does
// nothing under v1 or with a resettable peak, where the kernel records the highest use itself.
void WorkerCgroup::sample() {
    if (version_ == CgroupVersion::v2 && !peakResets_) highest_ = std::max(highest_, numberIn(readAgain(currentFd_)));
}

// Reads what the run used since prepare. Peaks are handled with the earlier charge included, as
// the limit is, and the charge is taken off only at the end.
RunUsage WorkerCgroup::usage() const {
    RunUsage usage;
    usage.cpuMs = cpuMs();
    long peak = 0;
    if (version_ == CgroupVersion::v1) {
        peak = numberIn(readFile(memory_ / "memory.max_usage_in_bytes"));
        usage.oomKills = keyedValue(readFile(memory_ / "memory.oom_control"), "oom_kill") - oomBase_;
        usage.memoryMax = numberIn(readFile(memory_ / "memory.failcnt"));
        // With swap accounting a hit may be in either counter, so both are added.
        if (fs::exists(memory_ / "memory.memsw.failcnt")) usage.memoryMax += numberIn(readFile(memory_ / "memory.memsw.failcnt"));
        // Recent kernels leave the failure counters at 0; a peak at the
        // limit met it.
        if (usage.memoryMax == 0 && peak >= limit_) usage.memoryMax = 1;
    } else {
        const std::string events = readFile(memory_ / "memory.events");
        usage.oomKills = keyedValue(events, "oom_kill") - oomBase_;
        usage.memoryMax = keyedValue(events, "max") - maxBase_;
        const long kernelPeak = peakFd_ >= 0 ? numberIn(readAgain(peakFd_)) : 0;
        if (peakResets_) {
            peak = kernelPeak;
        } else {
            // The highest use seen; a lifetime peak that rose was this
            // run's; a run that met the limit used all of it.
            peak = std::max(highest_, kernelPeak > peakBase_ ? kernelPeak : 0);
            if (usage.memoryMax > 0) peak = std::max(peak, limit_);
        }
    }
    // A peak of 5242880 bytes with 1048576 charged before gives 4096 KiB. The floor of 0 covers a
    // run with no samples or with a peak below the earlier charge.
    usage.peakKiB = std::max(0L, peak - charged_) / 1024;
    usage.forkFailures = keyedValue(readFile(pids_ / "pids.events"), "max") - forkBase_;
    return usage;
}

// Looks at each of the worker's folders, since under v1 a process can be in one hierarchy's cgroup
// and not in another's.
bool WorkerCgroup::empty() const {
    for (const fs::path& dir : dirs_)
        if (!processesIn(dir).empty()) return false;
    return true;
}

}  // namespace twinroot
