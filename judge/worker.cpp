#include "judge/worker.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>
#include <thread>

#include "judge/files.hpp"
#include "judge/supervisor.hpp"

namespace twinroot {

std::string describe(FileKind kind) {
    switch (kind) {
        case FileKind::missing: return "no file";
        case FileKind::regular: return "a file";
        case FileKind::link: return "a symbolic link";
        case FileKind::folder: return "a folder";
        case FileKind::fifo: return "a FIFO";
        case FileKind::socket: return "a socket";
        case FileKind::device: return "a device";
        case FileKind::unreadable: return "an unreadable file";
    }
    return "?";
}

namespace {

// The host ids a worker's sandbox may take when the judge is root: blocks of
// 65536 in the top of the range that systemd leaves to containers
// (0x60000000 to 0x6fffffff), which no user or system service has; the
// judge's process id and the worker pick the block.
constexpr std::uint32_t idBlocksStart = 0x60000000, idBlockSize = 65536, idBlocks = 4096;

// A message the supervisor sends, at most: a run's files and its log.
constexpr std::uint64_t maxMessageBytes = std::uint64_t{1} << 34;

// Whether the lines "INSIDE OUTSIDE COUNT" of a uid_map or gid_map give this
// namespace the ids [first, first + count).
bool mapsIds(std::string_view map, std::uint64_t first, std::uint64_t count) {
    std::istringstream lines{std::string(map)};
    for (std::uint64_t inside, outside, length; lines >> inside >> outside >> length;)
        if (inside <= first && first + count <= inside + length) return true;
    return false;
}

void writeProcFile(pid_t pid, const char* name, const std::string& text) {
    const fs::path path = fs::path("/proc") / std::to_string(pid) / name;
    const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    const bool written = fd >= 0 && write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    const std::runtime_error error = systemError("cannot write " + text.substr(0, text.find('\n')) + " to " + path.string());
    if (fd >= 0) close(fd);
    if (!written) throw error;
}

}  // namespace

IdMap idMapFor(unsigned workerIndex, std::string_view uidMap, std::string_view gidMap, uid_t uid, gid_t gid) {
    const std::uint32_t block = (static_cast<std::uint32_t>(getpid()) * 64 + workerIndex) % idBlocks;
    const std::uint32_t first = idBlocksStart + block * idBlockSize;
    if (uid == 0 && mapsIds(uidMap, first, idBlockSize) && mapsIds(gidMap, first, idBlockSize))
        return {first, first, idBlockSize};
    return {uid, gid, 1};
}

Worker::Worker(const WorkerSettings& settings_, unsigned index_)
    : settings(settings_), index(index_),
      idMap(idMapFor(index_, readFile("/proc/self/uid_map"), readFile("/proc/self/gid_map"), geteuid(), getegid())) {
    try {
        if (settings.cgroups)
            cgroup = std::make_unique<WorkerCgroup>(*settings.cgroups,
                                                    "twinroot-worker" + std::to_string(index) + "-" + std::to_string(getpid()));
    } catch (const std::exception& error) {
        throw SandboxFailure(std::string("cannot make a worker's cgroup: ") + error.what());
    }
    start();
}

Worker::~Worker() { stop(); }

void Worker::start() {
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) throw SandboxFailure(systemError("socketpair").what());
    socket = ends[0];
    const int null = open("/dev/null", O_RDWR | O_CLOEXEC);
    std::vector<std::pair<int, int>> fds{{null, 0}, {null, 1}, {STDERR_FILENO, 2}, {ends[1], socketFd}};
    const std::vector<int> joinFds = cgroup ? cgroup->joinFds() : std::vector<int>{};
    for (std::size_t at = 0; at < joinFds.size(); ++at) fds.emplace_back(joinFds[at], firstJoinFd + static_cast<int>(at));
    try {
        // Its name, not the judge's path, is what a room's /proc could show.
        pid = startProgram(settings.supervisor, {"twinroot-supervisor", std::string(superviseMode),
                                                 settings.sandboxed ? "1" : "0", settings.rooms.string(),
                                                 std::to_string(joinFds.size())},
                           fds);
    } catch (const std::exception& error) {
        close(null);
        close(ends[1]);
        throw SandboxFailure(error.what());
    }
    close(null);
    close(ends[1]);
    stoppingOnFailure([&] {
        if (settings.sandboxed) {
            MessageReader made(receive(toolWallMs));
            if (made.kind == MessageKind::userNamespace) {
                const std::string count = std::to_string(idMap.count);
                if (idMap.count == 1) writeProcFile(pid, "setgroups", "deny");
                writeProcFile(pid, "uid_map", "0 " + std::to_string(idMap.hostUid) + " " + count + "\n");
                writeProcFile(pid, "gid_map", "0 " + std::to_string(idMap.hostGid) + " " + count + "\n");
                send(MessageWriter(MessageKind::mapped));
            } else if (made.kind == MessageKind::failed) {
                throw SandboxFailure(made.text());
            }
        }
        MessageReader ready(receive(toolWallMs));
        if (ready.kind == MessageKind::failed) throw SandboxFailure(ready.text());
        if (ready.kind != MessageKind::ready) throw SandboxFailure("the supervisor sent a message out of turn");
    });
}

// Any failure leaves the sandbox in no known state: it goes, and the next
// run gets a new one; a failure of the judge's side (the cgroup's files, a
// program that cannot be read) is the sandbox's too.
template <class Work>
auto Worker::stoppingOnFailure(Work work) -> decltype(work()) {
    try {
        return work();
    } catch (const SandboxFailure&) {
        stop();
        throw;
    } catch (const std::exception& error) {
        stop();
        throw SandboxFailure(error.what());
    }
}

void Worker::stop() {
    if (socket >= 0) close(socket);
    socket = -1;
    if (pid < 0) return;
    // The closed socket ends the supervisor; one that does not end goes,
    // and with it its rooms.
    for (int waited = 0; waitpid(pid, nullptr, WNOHANG) == 0; ++waited) {
        if (waited == 2000) {
            kill(-pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    pid = -1;
    installed.clear();
}

void Worker::send(const MessageWriter& message) {
    if (!sendMessage(socket, message)) throw SandboxFailure("the worker's supervisor has gone");
}

// The next message, waiting at most `timeoutMs`.
std::string Worker::receive(long timeoutMs) {
    pollfd ready{socket, POLLIN, 0};
    int polled;
    while ((polled = poll(&ready, 1, static_cast<int>(timeoutMs))) < 0 && errno == EINTR) {
    }
    if (polled == 0) throw SandboxFailure("the worker's supervisor did not answer in " + std::to_string(timeoutMs) + " ms");
    const std::optional<std::string> message = receiveMessage(socket, maxMessageBytes);
    if (!message) {
        int status = 0;
        std::string how = "has gone";
        if (pid > 0 && waitpid(pid, &status, 0) == pid) {
            Ending ending;
            setStatus(status, ending);
            how = describe(ending);
            pid = -1;
        }
        throw SandboxFailure("the worker's supervisor " + how);
    }
    return *message;
}

std::string Worker::programPath(const fs::path& hostPath) {
    if (!settings.sandboxed) return hostPath.string();
    for (const auto& [path, host] : programs)
        if (host == hostPath) return path;
    // A name of the worker's own, not the host's: the run sees no host path.
    const std::string path = "/programs/program-" + std::to_string(programs.size()) + hostPath.extension().string();
    programs.emplace(path, hostPath);
    return path;
}

RunResult Worker::run(const RunRequest& request) {
    return stoppingOnFailure([&] { return runOnce(request); });
}

RunResult Worker::runOnce(const RunRequest& request) {
    // A supervisor that failed before is made again first.
    if (pid < 0) start();
    RoomOrder order{request, {}, 0, 0};
    // The run's own id: the block's ids after the sandbox's root, one per run
    // in turn; with one id, root's, whose capabilities the run drops.
    if (idMap.count > 1) order.uid = order.gid = 1 + runs % (idMap.count - 1);
    ++runs;
    // The programs named since the sandbox was made go in with the run.
    for (const auto& [path, host] : programs)
        if (!installed.contains(path)) order.installs.push_back({fs::path(path).filename().string(), readFile(host)});
    if (cgroup) cgroup->prepare(request.limits.memoryBytes, request.limits.processes);
    send(encode(order));
    for (const BoxFile& program : order.installs) installed.insert("/programs/" + program.name);

    RunResult result;
    Ending& ending = result.ending;
    MessageReader first(receive(toolWallMs));
    if (first.kind == MessageKind::failed) {
        const std::string why = first.text();
        receive(toolWallMs);
        throw SandboxFailure(why);
    }
    if (first.kind != MessageKind::started) throw SandboxFailure("the supervisor sent a message out of turn");
    const auto started = Clock::time_point(std::chrono::nanoseconds(first.number()));
    const auto deadline = started + std::chrono::milliseconds(request.limits.wallMs);
    bool killed = false, reported = false;
    for (;;) {
        // Every 20 ms the run's CPU time, its memory's peak and the clock,
        // until the run has ended or has been told to end.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd ready{socket, POLLIN, 0};
        const int polled =
            killed || reported ? 1 : poll(&ready, 1, static_cast<int>(std::clamp<decltype(left)>(left, 0, 20)));
        if (polled < 0 && errno != EINTR) throw SandboxFailure(systemError("poll").what());
        if (polled > 0) {
            MessageReader message(receive(toolWallMs));
            if (message.kind == MessageKind::gone) break;
            if (message.kind != MessageKind::ended || reported)
                throw SandboxFailure("the supervisor sent a message out of turn");
            const RoomReport report = decodeRoomReport(message);
            ending.exitStatus = report.ending.exitStatus;
            ending.signal = report.ending.signal;
            ending.wallMs = report.ending.wallMs;
            ending.cpuMs = report.ending.cpuMs;
            ending.peakKiB = report.ending.peakKiB;
            result.taken = report.taken;
            result.folderBytes = report.folderBytes;
            reported = true;
            continue;
        }
        if (polled < 0) continue;
        if (cgroup) {
            cgroup->sample();
            if (cgroup->cpuMs() > request.limits.cpuMs) {
                ending.stoppedAtCpuLimit = killed = true;
                send(MessageWriter(MessageKind::kill));
                continue;
            }
        }
        if (left <= 0) {
            ending.stoppedAtWallLimit = killed = true;
            send(MessageWriter(MessageKind::kill));
        }
    }
    if (!reported) {
        ending.signal = SIGKILL;
        ending.wallMs = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started).count();
        result.taken.assign(request.take.size(), TakenFile{});
    }
    if (cgroup) {
        // The PID namespace has gone with its init; what stays in the cgroup
        // for a moment is the kernel's own work on the dead processes.
        for (int waited = 0; !cgroup->empty(); ++waited) {
            if (waited == 10'000) throw SandboxFailure("the run's processes do not leave its cgroup");
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        const RunUsage usage = cgroup->usage();
        ending.cpuMs = usage.cpuMs;
        ending.peakKiB = usage.peakKiB;
        ending.oomKills = usage.oomKills;
        ending.memoryFailures = usage.memoryMax;
        ending.forkFailures = usage.forkFailures;
    }
    return result;
}

}  // namespace twinroot
