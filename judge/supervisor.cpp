#include "judge/supervisor.hpp"

#include <fcntl.h>
#include <grp.h>
#include <linux/capability.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>

#include "judge/files.hpp"

namespace twinroot {

// The request and the report cross the socket field by field, in this order.
MessageWriter encode(const RoomOrder& order) {
    MessageWriter message(MessageKind::run);
    const RunRequest& request = order.request;
    message.number(static_cast<std::int64_t>(order.installs.size()));
    for (const BoxFile& program : order.installs) message.text(program.name).text(program.bytes);
    for (const std::vector<std::string>* words : {&request.command, &request.environment}) {
        message.number(static_cast<std::int64_t>(words->size()));
        for (const std::string& word : *words) message.text(word);
    }
    message.number(static_cast<std::int64_t>(request.files.size()));
    for (const BoxFile& file : request.files) message.text(file.name).text(file.bytes);
    message.number(static_cast<std::int64_t>(request.take.size()));
    for (const auto& [name, maxBytes] : request.take) message.text(name).number(static_cast<std::int64_t>(maxBytes));
    const Limits& limits = request.limits;
    message.text(request.log).number(limits.cpuMs).number(limits.wallMs).number(static_cast<std::int64_t>(limits.memoryBytes));
    message.number(limits.limitAddressSpace).number(static_cast<std::int64_t>(limits.fileBytes)).number(limits.processes);
    message.number(order.uid).number(order.gid);
    return message;
}

RoomOrder decodeRoomOrder(MessageReader& message) {
    RoomOrder order;
    RunRequest& request = order.request;
    for (std::int64_t count = message.number(); count > 0; --count) {
        std::string name = message.text();
        order.installs.push_back({std::move(name), message.text()});
    }
    for (std::vector<std::string>* words : {&request.command, &request.environment})
        for (std::int64_t count = message.number(); count > 0; --count) words->push_back(message.text());
    for (std::int64_t count = message.number(); count > 0; --count) {
        std::string name = message.text();
        request.files.push_back({std::move(name), message.text()});
    }
    for (std::int64_t count = message.number(); count > 0; --count) {
        std::string name = message.text();
        request.take.emplace_back(std::move(name), static_cast<std::uint64_t>(message.number()));
    }
    request.log = message.text();
    Limits& limits = request.limits;
    limits.cpuMs = message.number();
    limits.wallMs = message.number();
    limits.memoryBytes = static_cast<rlim_t>(message.number());
    limits.limitAddressSpace = message.number() != 0;
    limits.fileBytes = static_cast<rlim_t>(message.number());
    limits.processes = static_cast<int>(message.number());
    order.uid = static_cast<uid_t>(message.number());
    order.gid = static_cast<gid_t>(message.number());
    if (request.command.empty()) throw std::runtime_error("a run without a command");
    return order;
}

MessageWriter encode(const RoomReport& report) {
    MessageWriter message(MessageKind::ended);
    const Ending& ending = report.ending;
    message.number(ending.exitStatus).number(ending.signal).number(ending.wallMs).number(ending.cpuMs).number(ending.peakKiB);
    message.number(static_cast<std::int64_t>(report.folderBytes)).number(static_cast<std::int64_t>(report.taken.size()));
    for (const TakenFile& file : report.taken) message.number(static_cast<int>(file.kind)).number(file.cut).text(file.bytes);
    return message;
}

RoomReport decodeRoomReport(MessageReader& message) {
    RoomReport report;
    Ending& ending = report.ending;
    ending.exitStatus = static_cast<int>(message.number());
    ending.signal = static_cast<int>(message.number());
    ending.wallMs = message.number();
    ending.cpuMs = message.number();
    ending.peakKiB = message.number();
    report.folderBytes = static_cast<std::uint64_t>(message.number());
    for (std::int64_t count = message.number(); count > 0; --count) {
        TakenFile file;
        const std::int64_t kind = message.number();
        if (kind < 0 || kind > static_cast<int>(FileKind::unreadable)) throw std::runtime_error("a bad file kind");
        file.kind = static_cast<FileKind>(kind);
        file.cut = message.number() != 0;
        file.bytes = message.text();
        report.taken.push_back(std::move(file));
    }
    return report;
}

namespace {

// Where the sandbox's root is put together before it becomes the root: a
// folder every system has, covered by the sandbox's own tmpfs.
constexpr const char* newRoot = "/tmp";
constexpr const char* boxPath = "/box";
constexpr const char* programsPath = "/programs";
constexpr const char* hostProcPath = "/.host-proc";
// A run's folder holds its input and what it writes; files, not inodes,
// are what it needs.
constexpr int boxInodes = 4096;
constexpr rlim_t boxSlackBytes = 64 << 10;

std::int64_t monotonicNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

[[noreturn]] void fail(const std::string& what) { throw Failure(what + ": " + std::strerror(errno)); }

void check(bool done, const std::string& what) {
    if (!done) fail(what);
}

// Where the room's init reports: a pipe to the supervisor.
int reportFd = -1;

// The signals a room's init waits for, blocked: a child's end, and without
// the sandbox SIGTERM, the supervisor's order to end the run (killing init
// would not end the run's processes there). In the sandbox a SIGTERM that
// init leaves at its default never reaches it from its own PID namespace.
sigset_t waitedSignals(bool sandboxed) {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGCHLD);
    if (!sandboxed) sigaddset(&signals, SIGTERM);
    return signals;
}

void sendOrExit(int fd, std::string_view message) {
    if (!sendMessage(fd, message)) _exit(1);
}

void sendOrExit(const MessageWriter& message) { sendOrExit(reportFd, message.bytes); }

void writeText(const std::string& path, const std::string& text) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    check(fd >= 0 && writeAll(fd, text.data(), text.size()), "cannot write " + path);
    close(fd);
}

// The flags a mount already has that a remount inside a user namespace
// must keep: the kernel locks them.
unsigned long lockedFlags(const std::string& path) {
    struct statvfs fs{};
    check(statvfs(path.c_str(), &fs) == 0, "statvfs " + path);
    unsigned long flags = 0;
    for (auto [from, to] : {std::pair<unsigned long, unsigned long>{ST_NOSUID, MS_NOSUID}, {ST_NODEV, MS_NODEV},
                            {ST_NOEXEC, MS_NOEXEC}, {ST_NOATIME, MS_NOATIME}, {ST_NODIRATIME, MS_NODIRATIME},
                            {ST_RELATIME, MS_RELATIME}})
        if (fs.f_flag & from) flags |= to;
    return flags;
}

void bindReadOnly(const std::string& from, const std::string& to) {
    check(mount(from.c_str(), to.c_str(), nullptr, MS_BIND | MS_REC, nullptr) == 0, "bind " + from);
    check(mount(nullptr, to.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY | lockedFlags(to), nullptr) == 0,
          "remount " + to + " read-only");
}

// The worker's sandbox: namespaces and a read-only root. The judge writes the
// user namespace's id maps between the first step and the rest.
void makeSandbox() {
    check(unshare(CLONE_NEWUSER) == 0, "unshare(CLONE_NEWUSER)");
    sendOrExit(socketFd, MessageWriter(MessageKind::userNamespace).bytes);
    const std::optional<std::string> mapped = receiveMessage(socketFd, 16);
    if (!mapped || MessageReader(*mapped).kind != MessageKind::mapped) _exit(1);
    // Root of the namespace: host id 0 is not mapped in it, so the judge's
    // root becomes the block's first id, and its groups go.
    check(setresgid(0, 0, 0) == 0 && setresuid(0, 0, 0) == 0, "become the sandbox's root");
    if (setgroups(0, nullptr) != 0 && errno != EPERM) fail("setgroups");
    // Its memory is nobody's to read from here on (the judge has written
    // its maps): no core, no ptrace by a run.
    check(prctl(PR_SET_DUMPABLE, 0) == 0, "prctl(PR_SET_DUMPABLE)");
    // No user namespace below this one: in one of its own a run would have
    // every capability again, and the kernel's code for them.
    writeText("/proc/sys/user/max_user_namespaces", "0");
    check(unshare(CLONE_NEWNS | CLONE_NEWNET | CLONE_NEWUTS | CLONE_NEWIPC) == 0, "unshare the sandbox's namespaces");
    check(sethostname("twinroot", 8) == 0, "sethostname");
    check(mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0, "make the mounts private");
    check(mount("tmpfs", newRoot, "tmpfs", MS_NOSUID | MS_NODEV, "mode=0755,size=1m") == 0, "mount the new root");
    const std::string root = newRoot;
    for (const char* dir : {"/usr", "/etc", "/dev", "/proc", boxPath, programsPath})
        check(mkdir((root + dir).c_str(), 0755) == 0, "mkdir " + root + dir);
    bindReadOnly("/usr", root + "/usr");
    // The links or folders at the top that programs and the dynamic loader
    // look in, as the system has them.
    for (const char* top : {"/bin", "/sbin", "/lib", "/lib32", "/lib64", "/libx32"}) {
        struct stat status{};
        if (lstat(top, &status) != 0) continue;
        if (S_ISLNK(status.st_mode)) {
            char target[4096];
            const ssize_t size = readlink(top, target, sizeof target - 1);
            check(size > 0, std::string("readlink ") + top);
            target[size] = '\0';
            check(symlink(target, (root + top).c_str()) == 0, std::string("symlink ") + top);
        } else if (S_ISDIR(status.st_mode)) {
            check(mkdir((root + top).c_str(), 0755) == 0, std::string("mkdir ") + top);
            bindReadOnly(top, root + top);
        }
    }
    if (access("/etc/ld.so.cache", R_OK) == 0) {
        writeText(root + "/etc/ld.so.cache", "");
        bindReadOnly("/etc/ld.so.cache", root + "/etc/ld.so.cache");
    }
    // The devices a program may open, bound one by one: no terminal, no
    // shared memory, no disk.
    for (const char* device : {"/dev/null", "/dev/zero", "/dev/full", "/dev/random", "/dev/urandom"}) {
        writeText(root + device, "");
        check(mount(device, (root + device).c_str(), nullptr, MS_BIND, nullptr) == 0, std::string("bind ") + device);
    }
    check(mount("tmpfs", (root + programsPath).c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "mode=0755") == 0,
          "mount /programs");
    // The kernel lets a user namespace mount a /proc of its own only where
    // a whole /proc is visible already: the host's stays, at a place that
    // every room unmounts once it has its own.
    check(mkdir((root + hostProcPath).c_str(), 0555) == 0 &&
              mount("/proc", (root + hostProcPath).c_str(), nullptr, MS_BIND | MS_REC, nullptr) == 0,
          "bind /proc");
    // pivot_root with both roots at one place, then the old one unmounted:
    // nothing of the host's file tree stays reachable.
    check(chdir(newRoot) == 0, "chdir to the new root");
    check(syscall(SYS_pivot_root, ".", ".") == 0, "pivot_root");
    check(umount2(".", MNT_DETACH) == 0, "unmount the old root");
    check(chdir("/") == 0, "chdir /");
    check(mount(nullptr, "/", nullptr, MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr) == 0,
          "remount the root read-only");
}

// What a file of the run's folder is, and its bytes if it is a regular file,
// read whatever its mode: the room's init may read any file of the run's.
TakenFile takeFile(int folder, const std::string& name, std::uint64_t maxBytes) {
    TakenFile taken;
    auto kindOf = [](mode_t mode) {
        return S_ISREG(mode) ? FileKind::regular : S_ISDIR(mode) ? FileKind::folder : S_ISLNK(mode) ? FileKind::link
             : S_ISFIFO(mode) ? FileKind::fifo : S_ISSOCK(mode) ? FileKind::socket : FileKind::device;
    };
    struct stat status{};
    if (fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT) taken.kind = FileKind::unreadable;
        return taken;
    }
    taken.kind = kindOf(status.st_mode);
    if (taken.kind != FileKind::regular) return taken;
    // Without the sandbox the file is the judge's user's own: it gets its
    // reading right back first.
    if ((status.st_mode & S_IRUSR) == 0) fchmodat(folder, name.c_str(), status.st_mode | S_IRUSR, 0);
    const int fd = openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0 || fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        taken.kind = FileKind::unreadable;
        if (fd >= 0) close(fd);
        return taken;
    }
    {
        char buffer[65536];
        ssize_t got = 0;
        while (taken.bytes.size() <= maxBytes && (got = read(fd, buffer, sizeof buffer)) > 0)
            taken.bytes.append(buffer, static_cast<std::size_t>(got));
        if (got < 0) taken.kind = FileKind::unreadable;
        if (taken.bytes.size() > maxBytes) {
            taken.bytes.resize(maxBytes);
            taken.cut = true;
        }
    }
    close(fd);
    return taken;
}

// The steps of a program's start, each reported by number when it fails.
enum class Step : std::int32_t {
    starting, session, joinCgroup, cgroupNamespace, folder, streams, limits, capabilities, user, keyring, noNewPrivileges, exec
};
constexpr const char* stepNames[] = {"start",
                                     "start a session",
                                     "join the run's cgroup",
                                     "make the run's cgroup namespace",
                                     "enter the run's folder",
                                     "open the standard streams",
                                     "set the resource limits",
                                     "drop the capabilities",
                                     "take the run's user and group",
                                     "make a session keyring",
                                     "set no_new_privs",
                                     "exec"};

struct StartRecord {
    std::int32_t step;
    std::int32_t error;
    std::int64_t time;
};

// The program's side of a run, from the fork to the exec: only plain system
// calls. The record goes on `report` (close-on-exec) just before the exec,
// and again if the exec fails.
[[noreturn]] void startProgram(const RoomOrder& order, char* const* argv, char* const* environment, int folderFd,
                               int logFd, int joinFds, bool sandboxed, int report) {
    const Limits& limits = order.request.limits;
    auto failAt = [&](Step step) {
        const StartRecord record{static_cast<std::int32_t>(step), errno, 0};
        [[maybe_unused]] const bool written = writeAll(report, reinterpret_cast<const char*>(&record), sizeof record);
        _exit(127);
    };
    // The program gets every signal's default action and none blocked.
    for (int number = 1; number < NSIG; ++number) signal(number, SIG_DFL);
    sigset_t unblocked;
    sigemptyset(&unblocked);
    sigprocmask(SIG_SETMASK, &unblocked, nullptr);
    if (setsid() < 0) failAt(Step::session);
    // "0" is the writing process itself; the descriptors were opened by the
    // judge, whose rights the kernel checks.
    for (int fd = firstJoinFd; fd < firstJoinFd + joinFds; ++fd)
        if (write(fd, "0", 1) != 1) failAt(Step::joinCgroup);
    if (sandboxed && unshare(CLONE_NEWCGROUP) != 0) failAt(Step::cgroupNamespace);
    if (fchdir(folderFd) != 0) failAt(Step::folder);
    const int null = open("/dev/null", O_RDWR);
    if (null < 0 || dup2(null, 0) < 0 || dup2(logFd >= 0 ? logFd : null, 1) < 0 || dup2(logFd >= 0 ? logFd : null, 2) < 0)
        failAt(Step::streams);
    // The kernel counts whole seconds: a run over a fractional limit goes on
    // to the next whole second and is judged by its measured time. With a
    // cgroup the judge stops the run at the limit itself, and each process's
    // own limit is a backstop a second later.
    const auto cpuSeconds = static_cast<rlim_t>((limits.cpuMs + 999) / 1000 + (joinFds > 0 ? 1 : 0));
    const rlimit core{0, 0}, cpu{cpuSeconds, cpuSeconds + 1}, file{limits.fileBytes, limits.fileBytes},
        stack{limits.memoryBytes, limits.memoryBytes};
    if (setrlimit(RLIMIT_CORE, &core) != 0 || setrlimit(RLIMIT_CPU, &cpu) != 0 || setrlimit(RLIMIT_FSIZE, &file) != 0 ||
        setrlimit(RLIMIT_STACK, &stack) != 0)
        failAt(Step::limits);
    // A cgroup's memory limit counts the memory used, not the address space
    // reserved, so that AddressSanitizer builds run under it.
    if (joinFds == 0 && limits.limitAddressSpace && setrlimit(RLIMIT_AS, &stack) != 0) failAt(Step::limits);
    if (sandboxed) {
        // No capability survives: none in the bounding set, none inheritable,
        // none ambient, and then an id that is not the namespace's root (or,
        // with one id, root's capabilities cleared).
        for (int cap = 0; prctl(PR_CAPBSET_READ, cap) >= 0; ++cap)
            if (prctl(PR_CAPBSET_DROP, cap) != 0) failAt(Step::capabilities);
        if (prctl(PR_CAP_AMBIENT, PR_CAP_AMBIENT_CLEAR_ALL, 0, 0, 0) != 0) failAt(Step::capabilities);
        if (setresgid(order.gid, order.gid, order.gid) != 0 || setresuid(order.uid, order.uid, order.uid) != 0) failAt(Step::user);
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct none[2]{};
        if (syscall(SYS_capset, &header, none) != 0) failAt(Step::capabilities);
        // A keyring of its own; the user keyring is the run's id's alone.
        if (syscall(SYS_keyctl, 1 /* KEYCTL_JOIN_SESSION_KEYRING */, nullptr) < 0) failAt(Step::keyring);
    }
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) failAt(Step::noNewPrivileges);
    if ((report > 3 && close_range(3, static_cast<unsigned>(report) - 1, 0) != 0) ||
        close_range(static_cast<unsigned>(report) + 1, ~0U, 0) != 0)
        failAt(Step::streams);
    const StartRecord record{static_cast<std::int32_t>(Step::starting), 0, monotonicNanoseconds()};
    if (!writeAll(report, reinterpret_cast<const char*>(&record), sizeof record)) _exit(127);
    execve(argv[0], argv, environment);
    failAt(Step::exec);
    _exit(127);
}

std::vector<char*> pointers(std::vector<std::string>& words) {
    std::vector<char*> result;
    for (std::string& word : words) result.push_back(word.data());
    result.push_back(nullptr);
    return result;
}

// Removes a run's folder without the sandbox, whose folders the run may have
// left without rights for their owner, the judge's user.
void removeFolder(const std::string& folder) {
    std::error_code error;
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, error);
    for (auto entry = fs::recursive_directory_iterator(folder, error); !error && entry != fs::recursive_directory_iterator();
         entry.increment(error))
        if (entry->is_directory(error) && !entry->is_symlink(error))
            fs::permissions(entry->path(), fs::perms::owner_all, fs::perm_options::add, error);
    fs::remove_all(folder, error);
}

// Ends every process of the run but the room's init, and reaps them. In the
// sandbox, init is the PID namespace's first process and kill(-1) reaches
// everything in it; without it, init is a subreaper, every orphan of the run
// comes to it, and each child is killed until none is left.
void endTheRest(bool sandboxed) {
    for (;;) {
        if (sandboxed) kill(-1, SIGKILL);
        else {
            std::ifstream children("/proc/self/task/" + std::to_string(getpid()) + "/children");
            for (pid_t child; children >> child;) kill(child, SIGKILL);
        }
        const pid_t reaped = waitpid(-1, nullptr, 0);
        if (reaped < 0 && errno == ECHILD) return;
    }
}

// The room's init: the run's folder and /proc, the program, the wait, the
// files; reports on the socket and exits.
[[noreturn]] void room(const RoomOrder& order, bool sandboxed, const std::string& rooms, int joinFds, unsigned serial) {
    const RunRequest& request = order.request;
    std::string folder = boxPath;
    try {
        if (sandboxed) {
            // The output limit, and room for the input: one file can reach
            // the limit, where its size limit stops it, and files together
            // cannot pass it by more.
            const std::string options = "size=" + std::to_string(request.limits.fileBytes + boxSlackBytes) + ",nr_inodes=" +
                                        std::to_string(boxInodes) + ",mode=0700,uid=" + std::to_string(order.uid) +
                                        ",gid=" + std::to_string(order.gid);
            check(mount("tmpfs", boxPath, "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0, "mount the run's folder");
            // Only the run's own processes, of its own PID namespace.
            check(mount("proc", "/proc", "proc", MS_NOSUID | MS_NODEV | MS_NOEXEC, "hidepid=2") == 0, "mount /proc");
            check(umount2(hostProcPath, MNT_DETACH) == 0, "unmount the host's /proc");
            check(mount(nullptr, programsPath, nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr) == 0,
                  "remount /programs read-only");
        } else {
            check(prctl(PR_SET_CHILD_SUBREAPER, 1) == 0, "become a subreaper");
            folder = rooms + "/box-" + std::to_string(getppid()) + "-" + std::to_string(serial);
            check(mkdir(folder.c_str(), 0700) == 0, "mkdir " + folder);
        }
        const int folderFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        check(folderFd >= 0, "open " + folder);
        for (const BoxFile& file : request.files) {
            const int fd = openat(folderFd, file.name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
            check(fd >= 0 && writeAll(fd, file.bytes.data(), file.bytes.size()) &&
                      (!sandboxed || fchown(fd, order.uid, order.gid) == 0),
                  "write the run's " + file.name);
            close(fd);
        }
        int logFd = -1;
        if (!request.log.empty()) {
            logFd = openat(folderFd, request.log.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            check(logFd >= 0 && (!sandboxed || fchown(logFd, order.uid, order.gid) == 0), "create the run's log");
        }
        std::vector<std::string> command = request.command, environment = request.environment;
        const std::vector<char*> argv = pointers(command), env = pointers(environment);
        int report[2];
        check(pipe2(report, O_CLOEXEC) == 0, "pipe2");
        const pid_t program = fork();
        check(program >= 0, "fork");
        if (program == 0) startProgram(order, argv.data(), env.data(), folderFd, logFd, joinFds, sandboxed, report[1]);
        close(report[1]);
        StartRecord record{};
        const bool gotFirst = readAll(report[0], reinterpret_cast<char*>(&record), sizeof record);
        StartRecord failure{};
        constexpr auto starting = static_cast<std::int32_t>(Step::starting);
        if (gotFirst && record.step == starting && readAll(report[0], reinterpret_cast<char*>(&failure), sizeof failure))
            record = failure;
        if (!gotFirst || record.step != starting) {
            const bool known = gotFirst && record.step > starting && record.step <= static_cast<std::int32_t>(Step::exec);
            const auto step = static_cast<std::size_t>(known ? record.step : starting);
            const std::string what = gotFirst ? std::strerror(record.error) : "it ended before its start";
            endTheRest(sandboxed);
            throw Failure("cannot " + std::string(stepNames[step]) +
                          (step == static_cast<std::size_t>(Step::exec) ? " " + request.command[0] : "") + ": " + what);
        }
        sendOrExit(MessageWriter(MessageKind::started).number(record.time));

        RoomReport result;
        int status = 0;
        rusage usage{};
        const sigset_t waited = waitedSignals(sandboxed);
        for (pid_t reaped = 0; reaped != program;) {
            reaped = wait4(-1, &status, WNOHANG, &usage);
            check(reaped >= 0, "wait4");
            if (reaped != 0) continue;
            // Told to end the run, outside a PID namespace of its own.
            if (sigwaitinfo(&waited, nullptr) == SIGTERM) {
                endTheRest(sandboxed);
                if (!sandboxed) removeFolder(folder);
                _exit(0);
            }
        }
        result.ending.wallMs = (monotonicNanoseconds() - record.time) / 1'000'000;
        setStatus(status, result.ending);
        result.ending.cpuMs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000L +
                              (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000L;
        result.ending.peakKiB = usage.ru_maxrss;
        endTheRest(sandboxed);
        // Every process of the run is gone: its folder holds still.
        struct statvfs space{};
        if (sandboxed && fstatvfs(folderFd, &space) == 0)
            result.folderBytes = static_cast<std::uint64_t>(space.f_blocks - space.f_bfree) * space.f_frsize;
        for (const auto& [name, maxBytes] : request.take) result.taken.push_back(takeFile(folderFd, name, maxBytes));
        sendOrExit(encode(result));
        if (!sandboxed) removeFolder(folder);
    } catch (const std::exception& error) {
        if (!sandboxed) removeFolder(folder);
        sendOrExit(MessageWriter(MessageKind::failed).text(error.what()));
    }
    _exit(0);
}

// One run: the room in its own namespaces, and, while it lasts, the judge's
// order to end it. The room reports on a pipe, and the supervisor passes on
// each of its messages once it is whole: a room killed while it writes
// leaves a message cut short, which goes nowhere.
void runOne(const RoomOrder& order, bool sandboxed, const std::string& rooms, int joinFds, unsigned serial) {
    for (const BoxFile& program : order.installs) {
        const std::string path = std::string(programsPath) + "/" + program.name;
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0755);
        if (fd < 0 || !writeAll(fd, program.bytes.data(), program.bytes.size())) fail("cannot install " + path);
        close(fd);
    }
    int fromRoom[2];
    check(pipe2(fromRoom, O_CLOEXEC) == 0, "pipe2");
    const unsigned long flags = sandboxed ? CLONE_NEWPID | CLONE_NEWNS | CLONE_NEWIPC : 0;
    // A fork into new namespaces; the supervisor is single-threaded.
    const pid_t init = static_cast<pid_t>(syscall(SYS_clone, flags | SIGCHLD, nullptr, nullptr, nullptr, nullptr));
    if (init < 0) {
        const Failure error("clone the run's namespaces: " + std::string(std::strerror(errno)));
        close(fromRoom[0]);
        close(fromRoom[1]);
        throw error;
    }
    if (init == 0) {
        close(fromRoom[0]);
        reportFd = fromRoom[1];
        prctl(PR_SET_NAME, "twinroot-room");
        // Gone with the supervisor, and with it every process of the run;
        // the judge's socket is the supervisor's alone.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() == 1) _exit(1);
        close(socketFd);
        const sigset_t waited = waitedSignals(sandboxed);
        sigprocmask(SIG_BLOCK, &waited, nullptr);
        room(order, sandboxed, rooms, joinFds, serial);
    }
    // In the sandbox the room's init is its PID namespace's first process,
    // whose end ends every process of it.
    const int stopSignal = sandboxed ? SIGKILL : SIGTERM;
    close(fromRoom[1]);
    std::string pending;
    for (bool open = true; open;) {
        pollfd fds[2] = {{socketFd, POLLIN, 0}, {fromRoom[0], POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            kill(init, stopSignal);
            break;
        }
        if (fds[0].revents != 0) {
            std::optional<std::string> message;
            try {
                message = receiveMessage(socketFd, 16);
            } catch (const std::exception&) {
            }
            // The judge is gone, or ends the run: the room's init goes, and
            // with it every process of its PID namespace.
            if (!message || MessageReader(*message).kind == MessageKind::kill) kill(init, stopSignal);
            if (!message) _exit(1);
        }
        if (fds[1].revents == 0) continue;
        char buffer[65536];
        const ssize_t got = read(fromRoom[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) open = false;
        else pending.append(buffer, static_cast<std::size_t>(got));
        for (std::uint64_t size; pending.size() >= sizeof size;) {
            std::memcpy(&size, pending.data(), sizeof size);
            if (pending.size() < sizeof size + size) break;
            sendOrExit(socketFd, std::string_view(pending).substr(sizeof size, size));
            pending.erase(0, sizeof size + size);
        }
    }
    close(fromRoom[0]);
    while (waitpid(init, nullptr, 0) < 0 && errno == EINTR) {
    }
    sendOrExit(socketFd, MessageWriter(MessageKind::gone).bytes);
}

}  // namespace

int supervise(int argc, char** argv) {
    if (argc != 5) return 2;
    const bool sandboxed = std::string_view(argv[2]) == "1";
    const std::string rooms = argv[3];
    const std::optional<int> joinFds = parseNumber<int>(argv[4]);
    if (!joinFds) return 2;
    // It ends when the judge closes its socket, and with no signal of a
    // terminal's.
    if (!sandboxed) prctl(PR_SET_DUMPABLE, 0);
    prctl(PR_SET_NAME, "twinroot-super");
    for (int number : {SIGPIPE, SIGINT, SIGHUP, SIGTERM, SIGQUIT}) signal(number, SIG_IGN);
    try {
        if (sandboxed) makeSandbox();
        sendOrExit(socketFd, MessageWriter(MessageKind::ready).bytes);
    } catch (const std::exception& error) {
        sendOrExit(socketFd, MessageWriter(MessageKind::failed).text(std::string("cannot make the sandbox: ") + error.what()).bytes);
        return 1;
    }
    for (unsigned serial = 0;; ++serial) {
        const std::optional<std::string> message = receiveMessage(socketFd, std::uint64_t{1} << 34);
        if (!message) return 0;
        MessageReader reader(*message);
        // An order to end a run that has ended already.
        if (reader.kind == MessageKind::kill) continue;
        try {
            if (reader.kind != MessageKind::run) throw std::runtime_error("an unknown message");
            runOne(decodeRoomOrder(reader), sandboxed, rooms, *joinFds, serial);
        } catch (const std::exception& error) {
            sendOrExit(socketFd, MessageWriter(MessageKind::failed).text(error.what()).bytes);
            sendOrExit(socketFd, MessageWriter(MessageKind::gone).bytes);
        }
    }
}

}  // namespace twinroot
